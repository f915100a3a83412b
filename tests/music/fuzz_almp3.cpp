// Fuzz target for the MP3 stream layer: arbitrary bytes go through creation, the block
// hand-over and the decoding step that poll runs, without any sound output. The first
// byte picks the block size; the rest is the file.
#include "music/almp3_state.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t block = 64 + static_cast<size_t>(data[0]) * 128;  // 64 .. 32 704 bytes
    data++;
    size--;
    std::vector<unsigned char> first(data, data + (size < block ? size : block));
    size_t pos = first.size();
    ALMP3_MP3STREAM *mp3 = almp3_create_mp3stream(first.data(), static_cast<int>(first.size()),
                                                  pos == size ? -1 : 0);
    if (!mp3)
        return 0;
    // Two decoded frames per buffer, as a small play length would give.
    std::vector<short> out(static_cast<size_t>(mp3->frame_samples * mp3->channels * 2));
    for (int polls = 0; polls < 2000; polls++) {
        if (void *buf = almp3_get_mp3stream_buffer(mp3)) {
            const size_t n = size - pos < block ? size - pos : block;
            std::memcpy(buf, data + pos, n);
            pos += n;
            almp3_free_mp3stream_buffer(mp3, n == block ? -1 : static_cast<int>(n));
        }
        if (almp3::decode(mp3, out.data(), static_cast<int>(out.size() * 2)) != almp3::FILLED)
            break;
    }
    almp3_destroy_mp3stream(mp3);
    return 0;
}
