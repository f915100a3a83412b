// The music's decoding step: what poll_mp3_file does for each audio buffer, without the
// sound card (hand the stream the block it asks for, then decode one buffer). The MP3 is
// made here with lame: 10 s of stereo tones at 44.1 kHz, 128 kbit/s. A buffer is four
// MPEG-1 frames, 4 x 1152 stereo samples (18 432 bytes, about 0.1 s of sound); at the
// end of the file it is opened again outside the timing.
#include "bench.h"

#include "music/almp3_state.h"
#include "music/music_state.h"

#include "lame.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace almp3 = vemo2gl::detail::almp3;
namespace music = vemo2gl::detail::music;

namespace {
// Makes the MP3 in a fresh temporary folder; empty on failure (lame missing).
std::string make_mp3()
{
    char dir[] = "/tmp/vemo_bench_mp3.XXXXXX";
    if (!mkdtemp(dir))
        return "";
    const std::string mp3 = std::string(dir) + "/ten.mp3";
    return make_ten_second_tones(mp3) ? mp3 : "";
}

void mp3_decode_buffer(benchmark::State &state)
{
    const std::string file = make_mp3();
    MP3_FILE_REC *rec = file.empty() ? nullptr : open_mp3_file(file.c_str());
    if (!rec) {
        state.SkipWithError("cannot make or open the MP3 (is lame installed?)");
        return;
    }
    std::vector<short> out(4 * rec->stream->frame_samples * rec->stream->channels);
    for (auto _ : state) {
        ALMP3_MP3STREAM *s = rec->stream;
        music::hand_in_blocks(s, rec->file, music::kBlock);
        if (almp3::decode(s, out.data(), static_cast<int>(out.size() * 2)) != almp3::FILLED) {
            state.PauseTiming();
            close_mp3_file(rec);
            rec = open_mp3_file(file.c_str());
            state.ResumeTiming();
        }
        benchmark::ClobberMemory();
    }
    close_mp3_file(rec);
    std::remove(file.c_str());
    rmdir(file.substr(0, file.rfind('/')).c_str());
}
BENCHMARK(mp3_decode_buffer);
}
