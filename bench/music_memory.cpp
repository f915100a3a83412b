// Memory of MP3 streaming as the file grows: a 10-second MP3 made by lame is repeated
// into files of 10 s, 1 min and 10 min (MPEG frames follow each other freely), and each
// is opened and streamed to its end in a child process of its own, whose peak resident
// size is then printed. Streaming should cost the same for every length.
//
// No sound card is needed: the child runs Allegro without a system driver and does what
// poll_mp3_file does for each audio buffer (hand in the block the stream asks for, then
// decode one buffer), with the decoded sound going nowhere.
//   bench_music_memory [WORKDIR]
#include <vemo2gl/toolkit.h>
#include "music/almp3_state.h"
#include "music/music_state.h"

#include "lame.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace almp3 = vemo2gl::detail::almp3;
namespace music = vemo2gl::detail::music;

namespace {

bool make_files(const std::string &dir)
{
    const std::string ten = dir + "/ten.mp3";
    if (!make_ten_second_tones(ten))
        return false;
    // 6 and 60 copies of the 10-second file.
    for (int copies : {6, 60}) {
        const std::string out = dir + "/x" + std::to_string(copies) + ".mp3";
        std::string cat = "rm -f '" + out + "'";
        for (int i = 0; i < copies; i++)
            cat += " && cat '" + ten + "' >> '" + out + "'";
        if (std::system(cat.c_str()) != 0)
            return false;
    }
    return true;
}

// Streams the file to its end; prints the seconds of sound and the most file data the
// decoder held at once. Runs in the child.
int stream(const char *file)
{
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return 1;
    MP3_FILE_REC *rec = open_mp3_file(file);
    if (!rec)
        return 1;
    ALMP3_MP3STREAM *s = rec->stream;
    std::vector<short> out(4 * s->frame_samples * s->channels);   // a 4-frame audio buffer
    long long buffers = 0, held = 0;
    for (almp3::Fill r = almp3::FILLED; r == almp3::FILLED; buffers++) {
        music::hand_in_blocks(s, rec->file, music::kBlock);
        const long long at = mpg123_framepos(s->dec);   // -1 before the first frame
        if (at >= 0 && s->fed - at > held)
            held = s->fed - at;
        r = almp3::decode(s, out.data(), static_cast<int>(out.size() * 2));
    }
    std::printf("%9.1f  %12lld", buffers * 4.0 * s->frame_samples / s->rate, held);
    close_mp3_file(rec);
    return 0;
}

}   // namespace

int main(int argc, char **argv)
{
    const std::string dir = argc > 1 ? argv[1] : "/tmp";
    if (!make_files(dir)) {
        std::fprintf(stderr,
                     "bench_music_memory: cannot make the MP3 files in %s (is lame "
                     "installed?)\n",
                     dir.c_str());
        return 1;
    }
    std::printf("%-8s %10s  %9s  %12s  %14s  %8s\n", "file", "bytes", "seconds", "held bytes",
                "peak RSS (kB)", "time (s)");
    for (const char *name : {"ten.mp3", "x6.mp3", "x60.mp3"}) {
        const std::string path = dir + "/" + name;
        FILE *f = std::fopen(path.c_str(), "rb");
        std::fseek(f, 0, SEEK_END);
        const long bytes = std::ftell(f);
        std::fclose(f);
        std::printf("%-8s %10ld  ", name, bytes);
        std::fflush(stdout);
        const auto t0 = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            const int rc = stream(path.c_str());
            std::fflush(stdout);
            _exit(rc);
        }
        int status = 0;
        rusage usage{};
        wait4(child, &status, 0, &usage);
        const double secs =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::printf("failed\n");
            return 1;
        }
        std::printf("  %14ld  %8.2f\n", usage.ru_maxrss, secs);
    }
    return 0;
}
