// Fuzz target for MP3 streaming without sound output: arbitrary bytes are read as a file
// through an in-memory packed file and go through creation, the block hand-over and the
// decoding step that poll runs. The first byte picks how the file is read: odd, as
// open_mp3_file reads it (ID3v2 tags passed over, 32 768-byte blocks); even, in blocks of
// 64 + 256 * (byte / 2) bytes. The rest is the file.
#include "memory_file.h"
#include "music/almp3_state.h"
#include "music/music_state.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace almp3 = vemo2gl::detail::almp3;
namespace music = vemo2gl::detail::music;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool as_file = data[0] & 1;
    const long block = as_file ? music::kBlock : 64 + (data[0] >> 1) * 256;   // 64 .. 32 576
    PACKFILE *f = open_memory_packfile(data + 1, size - 1);
    if (!f)
        return 0;
    std::vector<unsigned char> first(music::kBlock);
    const long len =
        as_file ? music::first_block(f, first.data()) : pack_fread(first.data(), block, f);
    ALMP3_MP3STREAM *mp3 = len > 0 ? vemo2gl::detail::almp3_create_mp3stream(
                                         first.data(), static_cast<int>(len), len < block ? -1 : 0)
                                   : nullptr;
    if (mp3) {
        // Two decoded frames per buffer, as a small play length would give.
        std::vector<short> out(static_cast<size_t>(mp3->frame_samples * mp3->channels * 2));
        for (int polls = 0; polls < 2000; polls++) {
            music::hand_in_blocks(mp3, f, block);
            if (almp3::decode(mp3, out.data(), static_cast<int>(out.size() * 2)) != almp3::FILLED)
                break;
        }
        vemo2gl::detail::almp3_destroy_mp3stream(mp3);
    }
    pack_fclose(f);
    return 0;
}
