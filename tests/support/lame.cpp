// The lame command line for raw input, and the benchmarks' steady tones.
#include "lame.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

// Writes the samples to a raw file beside the output, has the shell run lame on it, and reports
// success only if both steps worked; the tone maker synthesizes its samples and goes through the
// same path.
bool lame_encode(const std::vector<short> &samples, int rate, int channels, int kbps,
                 const std::string &mp3)
{
    const std::string raw = mp3 + ".raw";
    FILE *f = std::fopen(raw.c_str(), "wb");
    if (!f)
        return false;
    bool written = true;
    for (const short s : samples) {
        // Split by hand so the byte order matches --little-endian on any host.
        const unsigned char le[2] = {static_cast<unsigned char>(s & 0xFF),
                                     static_cast<unsigned char>((s >> 8) & 0xFF)};
        written = written && std::fwrite(le, 1, 2, f) == 2;
    }
    // The close comes first so that it happens even after a failed write; it also flushes, so its
    // own failure counts.
    written = std::fclose(f) == 0 && written;
    char cmd[2048];
    // -s takes kHz, so 44100 becomes 44.1; kbps 128 gives "-b 128", -2 gives "-V 2".
    std::snprintf(cmd, sizeof cmd,
                  "lame --quiet -r -s %g --bitwidth 16 --signed --little-endian -m %s %s %d "
                  "'%s' '%s' 2>/dev/null",
                  rate / 1000.0, channels == 2 ? "j" : "m", kbps < 0 ? "-V" : "-b",
                  kbps < 0 ? -kbps : kbps, raw.c_str(), mp3.c_str());
    const bool made = written && std::system(cmd) == 0;
    std::remove(raw.c_str());
    return made;
}

bool make_ten_second_tones(const std::string &mp3)
{
    std::vector<short> samples;
    samples.reserve(2 * 441000);
    for (long i = 0; i < 441000; i++) {
        // Radians per sample: 0.031 * 44100 / 2π is about 218 Hz, and 0.047 about 330 Hz.
        samples.push_back(static_cast<short>(9000 * std::sin(i * 0.031)));
        samples.push_back(static_cast<short>(9000 * std::sin(i * 0.047)));
    }
    return lame_encode(samples, 44100, 2, 128, mp3);
}
