// Fuzz target for MP3 streaming without sound output: arbitrary bytes are read as a file
// through an in-memory packed file and go through creation, the block hand-over and the
// decoding step that poll runs. The first byte picks how the file is read: odd, as
// open_mp3_file reads it (ID3v2 tags passed over, 32 768-byte blocks); even, in blocks of
// 64 + 256 * (byte / 2) bytes. The rest is the file.
#include "music/almp3_state.h"
#include "music/music_state.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace almp3 = vemo2gl::detail::almp3;
namespace music = vemo2gl::detail::music;

namespace {
struct Memory {
    const uint8_t *data;
    size_t size, pos;
};
Memory &memory(void *userdata) { return *static_cast<Memory *>(userdata); }

long mem_fread(void *p, long n, void *userdata)
{
    Memory &m = memory(userdata);
    const size_t k = std::min(static_cast<size_t>(n), m.size - m.pos);
    std::memcpy(p, m.data + m.pos, k);
    m.pos += k;
    return static_cast<long>(k);
}
int mem_getc(void *userdata)
{
    Memory &m = memory(userdata);
    return m.pos < m.size ? m.data[m.pos++] : EOF;
}
int mem_fseek(void *userdata, int offset)
{
    Memory &m = memory(userdata);
    m.pos = std::min(m.size, m.pos + static_cast<size_t>(offset));
    return 0;
}
int mem_feof(void *userdata) { return memory(userdata).pos >= memory(userdata).size; }
int mem_fclose(void *) { return 0; }
int mem_ungetc(int c, void *) { return c; }
int mem_putc(int, void *) { return EOF; }
long mem_fwrite(const void *, long, void *) { return 0; }
int mem_ferror(void *) { return 0; }
const PACKFILE_VTABLE kMemoryFile = {mem_fclose, mem_getc,   mem_ungetc, mem_fread, mem_putc,
                                     mem_fwrite, mem_fseek, mem_feof,   mem_ferror};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool as_file = data[0] & 1;
    const long block = as_file ? music::kBlock : 64 + (data[0] >> 1) * 256;  // 64 .. 32 576
    Memory file{data + 1, size - 1, 0};
    PACKFILE *f = pack_fopen_vtable(&kMemoryFile, &file);
    if (!f)
        return 0;
    std::vector<unsigned char> first(music::kBlock);
    const long len = as_file ? music::first_block(f, first.data()) : pack_fread(first.data(), block, f);
    ALMP3_MP3STREAM *mp3 =
        len > 0 ? vemo2gl::detail::almp3_create_mp3stream(first.data(), static_cast<int>(len), len < block ? -1 : 0)
                : nullptr;
    if (mp3) {
        // Two decoded frames per buffer, as a small play length would give.
        std::vector<short> out(static_cast<size_t>(mp3->frame_samples * mp3->channels * 2));
        for (int polls = 0; polls < 2000; polls++) {
            if (void *buf = vemo2gl::detail::almp3_get_mp3stream_buffer(mp3)) {
                const long n = pack_fread(buf, block, f);
                vemo2gl::detail::almp3_free_mp3stream_buffer(mp3, n == block ? -1 : static_cast<int>(std::max(n, 0L)));
            }
            if (almp3::decode(mp3, out.data(), static_cast<int>(out.size() * 2)) != almp3::FILLED)
                break;
        }
        vemo2gl::detail::almp3_destroy_mp3stream(mp3);
    }
    pack_fclose(f);
    return 0;
}
