// MP3 file streaming, played for real: files made by lame, Allegro's ALSA driver mixing
// into a capture file, the capture compared with libmpg123's own decode of the file.
#include <gtest/gtest.h>

#include "alsa_capture.h"
#include "allegro_session.h"
#include "music/almp3_state.h"
#include "music/music_state.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

namespace almp3 = vemo2gl::detail::almp3;
namespace music = vemo2gl::detail::music;

namespace {

std::string mp3(const std::string &name) { return std::string(MP3_DIR) + "/" + name; }

const int kFrame = 4608;   // bytes of one decoded MPEG-1 stereo frame

// The whole file decoded by libmpg123 reading it itself, as signed 16-bit samples.
struct Decoded {
    std::vector<short> samples;
    int channels = 0;
    long rate = 0;
};
Decoded reference_decode(const std::string &file)
{
    Decoded d;
    mpg123_init();
    mpg123_handle *h = mpg123_new(nullptr, nullptr);
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    EXPECT_EQ(mpg123_open(h, file.c_str()), MPG123_OK);
    int encoding = 0;
    EXPECT_EQ(mpg123_getformat(h, &d.rate, &d.channels, &encoding), MPG123_OK);
    mpg123_format_none(h);
    mpg123_format(h, d.rate, d.channels, MPG123_ENC_SIGNED_16);
    unsigned char buf[16384];
    size_t done = 0;
    int r;
    do {
        r = mpg123_read(h, buf, sizeof buf, &done);
        const short *s = reinterpret_cast<const short *>(buf);
        d.samples.insert(d.samples.end(), s, s + done / 2);
    } while (r == MPG123_OK || r == MPG123_NEW_FORMAT);
    mpg123_close(h);
    mpg123_delete(h);
    return d;
}

// Polls as a game loop would, until the music has stopped and one more poll; the results
// with each run of 0 folded into one 0. The decoder never holds more than two blocks of
// the file beyond the frame it decodes.
std::vector<int> poll_to_end(MP3_FILE_REC *rec)
{
    std::vector<int> results;
    for (int stops = 0; stops < 2;) {
        const int r = poll_mp3_file(rec);
        const long long at = mpg123_framepos(rec->stream->dec);
        EXPECT_LE(rec->stream->fed - (at < 0 ? 0 : at), 2 * 32768);
        if (results.empty() || r != 0 || results.back() != 0)
            results.push_back(r);
        stops += r != 0;
        rest(0);
    }
    return results;
}

int open_descriptors()
{
    int n = 0;
    DIR *d = opendir("/proc/self/fd");
    while (readdir(d))
        n++;
    closedir(d);
    return n;
}

// Where the decoded sound starts in the capture: the stereo frame offset that matches the
// first stretch of the reference best, searched around the first sound heard.
size_t align(const std::vector<short> &cap, const Decoded &ref)
{
    const size_t ch = static_cast<size_t>(ref.channels);
    size_t heard = 0;
    while (heard < cap.size() && cap[heard] == 0)
        heard++;
    const size_t heard_frame = heard / 2;
    size_t best = 0;
    long long best_err = -1;
    const size_t from = heard_frame > 2048 ? heard_frame - 2048 : 0;
    for (size_t off = from; off <= heard_frame + 2048; off++) {
        long long err = 0;
        for (size_t i = 0;
             i < 2048 && (off + i) * 2 + 1 < cap.size() && i * ch < ref.samples.size(); i++)
            err += std::abs(cap[(off + i) * 2] - ref.samples[i * ch]);
        if (best_err < 0 || err < best_err) {
            best_err = err;
            best = off;
        }
    }
    return best;
}

// The reference as the mixer plays it at `rate`: without interpolation, each output
// position takes the source sample it falls on.
Decoded resampled(const Decoded &ref, int rate)
{
    if (ref.rate == rate)
        return ref;
    Decoded out;
    out.channels = ref.channels;
    out.rate = rate;
    const size_t ch = static_cast<size_t>(ref.channels);
    const size_t frames = ref.samples.size() / ch;
    for (size_t j = 0;; j++) {
        const size_t i = static_cast<size_t>(static_cast<long long>(j) * ref.rate / rate);
        if (i >= frames)
            break;
        out.samples.insert(out.samples.end(), ref.samples.begin() + static_cast<long>(i * ch),
                           ref.samples.begin() + static_cast<long>((i + 1) * ch));
    }
    return out;
}

// Frames up to the last one that is not silent.
size_t sounding_frames(const std::vector<short> &samples, size_t channels)
{
    size_t n = samples.size();
    while (n > 0 && samples[n - 1] == 0)
        n--;
    return (n + channels - 1) / channels;
}

// The capture holds the reference and then only silence: heard for the same length
// (within 3 ms), correlated above 0.99 and, where the mixer did not resample, every
// sample within Allegro's pan scaling of a centred voice (under 1/128 of the sample, plus
// one step). A mono reference is heard on both channels. Prints the lengths.
void expect_heard(const std::string &name, const std::vector<short> &cap, const Decoded &ref,
                  bool resampled_by_mixer)
{
    ASSERT_GT(ref.samples.size(), 0u);
    const size_t ch = static_cast<size_t>(ref.channels);
    const size_t frames = sounding_frames(ref.samples, ch);
    const size_t start = align(cap, ref);
    const size_t heard = start < cap.size() / 2 ? sounding_frames(cap, 2) - start : 0;
    const double ms = 1000.0 / ref.rate;
    std::printf("%s: heard %.1f ms of %.1f ms\n", name.c_str(), heard * ms, frames * ms);
    EXPECT_NEAR(heard * ms, frames * ms, 3.0) << "heard for another length";
    ASSERT_LE((start + frames) * 2, cap.size()) << "the capture ends before the music";
    size_t wrong = 0, first_wrong = 0;
    double sum_gw = 0, sum_gg = 0, sum_ww = 0;
    for (size_t i = 0; i < frames; i++)
        for (size_t c = 0; c < 2; c++) {
            const int want = ref.samples[i * ch + (ch == 2 ? c : 0)];
            const int got = cap[(start + i) * 2 + c];
            sum_gw += static_cast<double>(got) * want;
            sum_gg += static_cast<double>(got) * got;
            sum_ww += static_cast<double>(want) * want;
            if (std::abs(got - want) > 1 + std::abs(want) / 128 && wrong++ == 0)
                first_wrong = i;
        }
    EXPECT_GT(sum_gw / std::sqrt(sum_gg * sum_ww + 1e-9), 0.99) << "sounds unlike the decoder";
    if (!resampled_by_mixer) {
        EXPECT_EQ(wrong, 0u) << "first differing frame " << first_wrong << " of " << frames;
    }
    size_t noise = 0;
    for (size_t i = (start + frames) * 2; i < cap.size(); i++)
        noise += cap[i] != 0;
    EXPECT_EQ(noise, 0u) << "sound after the end of the music";
}

// What the layer decodes from the file through open_mp3_file's reading, all of it, with
// no sound device: the blocks handed in as poll_mp3_file hands them (on while the layer
// asks).
std::vector<short> layer_decode(const std::string &file)
{
    std::vector<short> all;
    MP3_FILE_REC *rec = open_mp3_file(file.c_str());
    if (!rec)
        return all;
    ALMP3_MP3STREAM *s = rec->stream;
    std::vector<short> out(static_cast<size_t>(s->frame_samples * s->channels));
    for (almp3::Fill r = almp3::FILLED; r == almp3::FILLED;) {
        music::hand_in_blocks(s, rec->file, music::kBlock);
        r = almp3::decode(s, out.data(), static_cast<int>(out.size() * 2));
        all.insert(all.end(), out.begin(), out.end());
    }
    close_mp3_file(rec);
    return all;
}

}   // namespace

// ---- Opening ---------------------------------------------------------------------------

TEST(OpenMp3File, RefusesWhatItCannotPlayAndKeepsNothing)
{
    start_allegro();
    const int fds = open_descriptors();
    for (const char *name :
         {"missing.mp3", "empty.mp3", "text.mp3", "layer1.mp3", "layer2.mp3", "free_format.mp3",
          "tagged_layer2.mp3", "tag_only.mp3", "tag_cut.mp3"}) {
        EXPECT_EQ(open_mp3_file(mp3(name).c_str()), nullptr) << name;
        EXPECT_EQ(open_descriptors(), fds) << name << " left a file open";
    }
}

// The first read decides the stream: under 32 768 bytes it is also the last block. An
// ID3v2 tag at the start is read past first, so the block begins after it.
TEST(OpenMp3File, FirstBlockMakesTheStream)
{
    start_allegro();
    struct Case {
        const char *name;
        int block, last, channels, rate, frame_samples;
    };
    const Case cases[] = {
        {"short.mp3", 17135, true, 2, 44100, 1152},
        {"id3.mp3", 19469 - 2034, true, 2, 44100, 1152},
        {"mono22.mp3", 16300, true, 1, 22050, 576},
        {"block.mp3", 32768, false, 2, 44100, 1152},
        {"block_plus1.mp3", 32768, false, 2, 44100, 1152},
        {"blocks4.mp3", 32768, false, 2, 44100, 1152},
    };
    for (const Case &c : cases) {
        MP3_FILE_REC *rec = open_mp3_file(mp3(c.name).c_str());
        ASSERT_NE(rec, nullptr) << c.name;
        const ALMP3_MP3STREAM *s = rec->stream;
        EXPECT_EQ(s->block_size, c.block) << c.name;
        EXPECT_EQ(s->last_given, c.last) << c.name;
        EXPECT_EQ(s->want_block, !c.last) << c.name << ": the second block is asked for at once";
        EXPECT_EQ(s->channels, c.channels) << c.name;
        EXPECT_EQ(s->rate, c.rate) << c.name;
        EXPECT_EQ(s->frame_samples, c.frame_samples) << c.name;
        close_mp3_file(rec);
    }
}

// Junk ahead of the first frame (an ID3v2 tag hiding Layer II headers, then bytes with
// no frame in them) is skipped: the decoder is handed the data from the first frame on.
TEST(OpenMp3File, SkipsBytesAheadOfTheFirstFrame)
{
    start_allegro();
    MP3_FILE_REC *rec = open_mp3_file(mp3("id3.mp3").c_str());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->stream->fed, 17135) << "the tag and junk are 2334 bytes";
    close_mp3_file(rec);
}

// ---- Playing to the end ------------------------------------------------------------------

// Each file is played through the four routines into the capture and compared with
// libmpg123's own decode of `reference`: the file itself, or the same audio without the
// tags the file adds. The end must be heard whatever the buffer length: one decoded
// frame, or four, and files whose end falls anywhere in a buffer.
struct Song {
    const char *name;
    const char *reference;   // null: the file itself
    int len;                 // buffer length for play_mp3_file, in decoded frames
    int mixer;               // mixer rate; 0 for the file's own, so nothing is resampled
    int period = 0;          // frames the capture mixes at a time; 0 for a quarter buffer
};
void PrintTo(const Song &song, std::ostream *os) { *os << song.name << " len " << song.len; }
class PlayToTheEnd : public testing::TestWithParam<Song> {};

TEST_P(PlayToTheEnd, SoundsLikeTheDecoderThenSilence)
{
    const Song &song = GetParam();
    const Decoded ref = reference_decode(mp3(song.reference ? song.reference : song.name));
    // Decoded exactly as libmpg123 decodes: nothing added at the start (a VBR header
    // frame or the encoder's delay), changes of rate or channels converted alike.
    const std::vector<short> own = layer_decode(mp3(song.name));
    const size_t ch = static_cast<size_t>(ref.channels);
    const size_t n = sounding_frames(ref.samples, ch) * ch;
    EXPECT_EQ(sounding_frames(own, ch) * ch, n);
    EXPECT_TRUE(
        own.size() >= n &&
        std::equal(ref.samples.begin(), ref.samples.begin() + static_cast<long>(n), own.begin()))
        << "decoded other samples than libmpg123";

    // The capture mixes an eighth of a buffer at a time (a power of two) unless the row
    // says otherwise, so that polls keep up however busy the machine is.
    const int mixer = song.mixer ? song.mixer : static_cast<int>(ref.rate);
    const int samples = song.len * (ref.rate > 32000 ? 1152 : 576);   // per channel
    int period = 64;
    while (period * 2 <= samples * mixer / ref.rate / 8)
        period *= 2;
    if (song.period)
        period = song.period;
    start_sound_capture(mixer, period);
    MP3_FILE_REC *rec = open_mp3_file(mp3(song.name).c_str());
    ASSERT_NE(rec, nullptr);
    const int frame = rec->stream->frame_samples * rec->stream->channels * 2;
    ASSERT_EQ(play_mp3_file(rec, song.len * frame, 255, 128), 0);
    EXPECT_EQ(poll_to_end(rec), (std::vector<int>{0, 1, -1}));
    close_mp3_file(rec);
    expect_heard(song.name, finish_sound_capture(), resampled(ref, mixer), mixer != ref.rate);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PlayToTheEnd,
    testing::Values(
        Song{"short.mp3", nullptr, 4, 0}, Song{"block.mp3", nullptr, 4, 0},
        Song{"blocks4.mp3", nullptr, 4, 0}, Song{"block_plus1.mp3", nullptr, 4, 0},
        Song{"long.mp3", nullptr, 4, 0}, Song{"id3.mp3", nullptr, 4, 0},
        Song{"mono22.mp3", nullptr, 4, 0},
        // Tags ahead of the audio: cover art, just past and just short of the first
        // block, an ID3v2.4 tag with a footer.
        Song{"cover_art.mp3", "tune.mp3", 4, 0}, Song{"tag_past_block.mp3", "tune.mp3", 1, 0},
        Song{"tag_to_block_end.mp3", "tune.mp3", 4, 0}, Song{"tag_footer.mp3", "tune.mp3", 1, 0},
        // Tags after the audio: APE with a header, APE with only a footer (and ID3v1),
        // Lyrics3 and ID3v1.
        Song{"ape2.mp3", "tune.mp3", 4, 0}, Song{"ape1.mp3", "tune.mp3", 1, 0},
        Song{"lyrics3.mp3", "tune.mp3", 4, 0},
        // A VBR header frame first; joined files that change rate or channels.
        Song{"vbr.mp3", nullptr, 1, 0}, Song{"rate_change.mp3", nullptr, 4, 0},
        Song{"channel_change.mp3", nullptr, 1, 0},
        // Joined files, the second with a cover-art tag of its own.
        Song{"joined_tagged.mp3", nullptr, 4, 0},
        // Ends at short buffer lengths, and a file of a few frames.
        Song{"stereo22.mp3", nullptr, 1, 0}, Song{"stereo22.mp3", nullptr, 4, 0},
        Song{"stereo22.mp3", nullptr, 1, 44100}, Song{"few_frames.mp3", nullptr, 1, 0},
        Song{"few_frames.mp3", nullptr, 4, 0},
        // Allegro's usual 1 024-frame period lends the one-frame buffers two to a half of
        // the sample, both at once; mixed at four times the file's rate, a half still
        // spans four periods.
        Song{"stereo11.mp3", nullptr, 1, 44100, 1024}),
    [](const testing::TestParamInfo<Song> &param) {
        const std::string n = param.param.name;
        std::string id = n.substr(0, n.find('.')) + "_" + std::to_string(param.param.len) + "f";
        if (param.param.mixer)
            id += "_mixed" + std::to_string(param.param.mixer);
        if (param.param.period)
            id += "_period" + std::to_string(param.param.period);
        return id;
    });

// A poll before play already hands in the second block (here the 1-byte last one), and
// play still starts from the first frame.
TEST(PollMp3File, BeforePlayReadsAheadAndPlaysFromTheStart)
{
    start_sound_capture();
    MP3_FILE_REC *rec = open_mp3_file(mp3("block_plus1.mp3").c_str());
    ASSERT_NE(rec, nullptr);
    const long long fed = rec->stream->fed;
    EXPECT_EQ(poll_mp3_file(rec), -1);
    EXPECT_EQ(rec->stream->fed, fed + 1);
    EXPECT_TRUE(rec->stream->last_given);
    EXPECT_EQ(poll_mp3_file(rec), -1);
    ASSERT_EQ(play_mp3_file(rec, 4 * kFrame, 255, 128), 0);
    EXPECT_EQ(poll_to_end(rec), (std::vector<int>{0, 1, -1}));
    close_mp3_file(rec);
    expect_heard("block_plus1.mp3", finish_sound_capture(),
                 reference_decode(mp3("block_plus1.mp3")), false);
}

// ---- Play ----------------------------------------------------------------------------------

TEST(PlayMp3File, BufferBelowOneFrameStartsNothing)
{
    start_sound_capture();
    struct Case {
        const char *name;
        int frame;   // bytes of one decoded frame
    };
    for (const Case &c : {Case{"short.mp3", kFrame}, Case{"mono22.mp3", 1152}}) {
        MP3_FILE_REC *rec = open_mp3_file(mp3(c.name).c_str());
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(play_mp3_file(rec, c.frame - 1, 255, 128), -1) << c.name;
        EXPECT_EQ(rec->stream->audio, nullptr) << c.name;
        EXPECT_EQ(poll_mp3_file(rec), -1) << c.name;
        EXPECT_EQ(play_mp3_file(rec, c.frame, 255, 128), 0) << c.name;
        EXPECT_EQ(rec->stream->audio_bytes, c.frame) << c.name;
        EXPECT_EQ(poll_to_end(rec), (std::vector<int>{0, 1, -1})) << c.name;
        close_mp3_file(rec);
    }
    finish_sound_capture();
}

TEST(PlayMp3File, SecondPlayChangesNothing)
{
    start_sound_capture();
    MP3_FILE_REC *rec = open_mp3_file(mp3("short.mp3").c_str());
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(play_mp3_file(rec, 3 * kFrame + 5, 200, 100), 0);
    AUDIOSTREAM *audio = rec->stream->audio;
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(rec->stream->audio_bytes, 3 * kFrame) << "whole frames only";
    EXPECT_EQ(audio->len, 3 * 1152);
    EXPECT_EQ(play_mp3_file(rec, 8 * kFrame, 10, 250), 0);
    EXPECT_EQ(rec->stream->audio, audio);
    EXPECT_EQ(rec->stream->audio_bytes, 3 * kFrame);
    EXPECT_EQ(voice_get_volume(audio->voice), 200);
    EXPECT_EQ(voice_get_pan(audio->voice), 100);
    EXPECT_EQ(poll_to_end(rec), (std::vector<int>{0, 1, -1}));
    close_mp3_file(rec);
    finish_sound_capture();
}

// Without Allegro's digital sound installed, play_audio_stream would still hand out a
// stream on Allegro's silent stand-in driver, whose voice never plays: nothing could be
// heard. So nothing starts (play still gives 0), and every poll says the music is not
// playing.
TEST(PlayMp3File, WithoutSoundNothingStarts)
{
    start_allegro();
    MP3_FILE_REC *rec = open_mp3_file(mp3("short.mp3").c_str());
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(play_mp3_file(rec, 4 * kFrame, 255, 128), 0);
    EXPECT_EQ(rec->stream->audio, nullptr);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(poll_mp3_file(rec), -1);
    close_mp3_file(rec);
}

// ---- Close ---------------------------------------------------------------------------------

TEST(CloseMp3File, StopsThePlayingRecordAndClosesItsFile)
{
    start_sound_capture();
    const int fds = open_descriptors();
    MP3_FILE_REC *rec = open_mp3_file(mp3("long.mp3").c_str());
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(play_mp3_file(rec, 4 * kFrame, 255, 128), 0);
    for (int i = 0; i < 20; i++)
        ASSERT_EQ(poll_mp3_file(rec), 0);
    const int voice = rec->stream->audio->voice;
    ASSERT_NE(voice_check(voice), nullptr);
    close_mp3_file(rec);
    EXPECT_EQ(voice_check(voice), nullptr) << "the sound still plays";
    EXPECT_EQ(open_descriptors(), fds);
    finish_sound_capture();
}

// ---- Bad data --------------------------------------------------------------------------------

TEST(PollMp3File, PlaysPastSmallDamage)
{
    start_sound_capture();
    MP3_FILE_REC *rec = open_mp3_file(mp3("damaged.mp3").c_str());
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(play_mp3_file(rec, 4 * kFrame, 255, 128), 0);
    EXPECT_EQ(poll_to_end(rec), (std::vector<int>{0, 1, -1}));
    close_mp3_file(rec);
    // 300 zeroed bytes cost a frame or two; the rest of the 12 seconds is heard.
    const std::vector<short> cap = finish_sound_capture();
    const auto heard = [&](auto first, auto last) {
        return std::find_if(first, last, [](short s) { return s != 0; });
    };
    const size_t from = static_cast<size_t>(heard(cap.begin(), cap.end()) - cap.begin());
    const size_t to =
        cap.size() - static_cast<size_t>(heard(cap.rbegin(), cap.rend()) - cap.rbegin());
    const size_t full = reference_decode(mp3("twelve.mp3")).samples.size();
    EXPECT_GT(to - from, full - 8 * 2304);
}

TEST(PollMp3File, CorruptAndMissingDataStop)
{
    start_sound_capture();
    struct Case {
        const char *name;
        int len;
        std::vector<int> results;
    };
    const Case cases[] = {
        // The data turns to bytes with no frame header after two blocks.
        {"garbage_tail.mp3", 4 * kFrame, {0, -2, -1}},
        // One buffer of 5.7 s (just below the largest play takes) needs more than the
        // two blocks (4 s at 128 kbit/s) held.
        {"long.mp3", 220 * kFrame, {-3, -1}},
    };
    for (const Case &c : cases) {
        MP3_FILE_REC *rec = open_mp3_file(mp3(c.name).c_str());
        ASSERT_NE(rec, nullptr);
        ASSERT_EQ(play_mp3_file(rec, c.len, 255, 128), 0);
        EXPECT_EQ(poll_to_end(rec), c.results) << c.name;
        EXPECT_EQ(rec->stream->audio, nullptr) << c.name << ": the audio stream still runs";
        close_mp3_file(rec);
    }
    finish_sound_capture();
}
