// MP3 files made with the real lame encoder from sound synthesized by the caller, for the
// music tests' files and the benchmarks' alike.
#ifndef VEMO2GL_TESTS_LAME_H
#define VEMO2GL_TESTS_LAME_H

#include <string>
#include <vector>

// Encodes interleaved signed 16-bit samples, `rate` a second on each of 1 or 2 channels,
// into the file `mp3`: at `kbps` kbit/s, or at a variable bit rate of quality -kbps (0 to
// 9) when kbps is negative; two channels as joint stereo. The raw samples go through a
// file beside `mp3`, removed afterwards. False when a file cannot be written or lame
// fails (lame's own messages are dropped: its libsndfile build warns about raw input on
// every run).
bool lame_encode(const std::vector<short> &samples, int rate, int channels, int kbps,
                 const std::string &mp3);

// Ten seconds of two steady tones, one on each channel, at 44.1 kHz and 128 kbit/s, the
// benchmarks' music: the same file on every run.
bool make_ten_second_tones(const std::string &mp3);

#endif
