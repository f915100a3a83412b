// MP3 stream layer: finds the first Layer III frame of the first block, then feeds each
// block the caller hands in to libmpg123 and decodes on demand into Allegro audio-stream
// buffers (unsigned 16-bit, stereo interleaved). At most two blocks are held: the one
// being decoded and the next; the next is asked for once decoding has moved into the
// newest. After the data ends, two buffers of silence let the last sound play out before
// the audio stream is stopped.
#include "music/almp3_state.h"

#include <cstdlib>
#include <cstring>

namespace almp3 {

// What a frame header says, as far as finding and checking frames needs.
struct Header {
    int version;   // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer;     // 1, 2 or 3
    int rate;
    int channels;
    int length;    // bytes of the whole frame
};

// Bit rates in kbit/s by [MPEG-1 or not][layer - 1][index]; index 0 (free format) is not
// accepted, since such frames carry no length to check the next header against.
const int kBitrates[2][3][15] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
};
const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000},
                          {44100, 48000, 32000}};

bool parse_header(const unsigned char *p, Header &h)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return false;
    h.version = (p[1] >> 3) & 3;
    const int layer_bits = (p[1] >> 1) & 3;
    const int bitrate_index = p[2] >> 4;
    const int rate_index = (p[2] >> 2) & 3;
    if (h.version == 1 || layer_bits == 0 || bitrate_index == 0 || bitrate_index == 15 ||
        rate_index == 3 || (p[3] & 3) == 2)
        return false;
    h.layer = 4 - layer_bits;
    h.rate = kRates[h.version][rate_index];
    h.channels = (p[3] >> 6) == 3 ? 1 : 2;
    const int padding = (p[2] >> 1) & 1;
    const int bitrate = kBitrates[h.version == 3 ? 0 : 1][h.layer - 1][bitrate_index] * 1000;
    if (h.layer == 1)
        h.length = (12 * bitrate / h.rate + padding) * 4;
    else if (h.layer == 3 && h.version != 3)
        h.length = 72 * bitrate / h.rate + padding;
    else
        h.length = 144 * bitrate / h.rate + padding;
    return true;
}

// Bytes of an ID3v2 tag at the start of the data, 0 when there is none.
int id3v2_length(const unsigned char *p, int len)
{
    if (len < 10 || std::memcmp(p, "ID3", 3) != 0 || ((p[6] | p[7] | p[8] | p[9]) & 0x80))
        return 0;
    const int body = p[6] << 21 | p[7] << 14 | p[8] << 7 | p[9];
    return 10 + body + ((p[5] & 0x10) ? 10 : 0);
}

// Offset of the first frame in the block: a header whose frame is followed by a header of
// the same kind, or runs to the end of the block. -1 when there is none.
int find_first_frame(const unsigned char *p, int len, Header &h)
{
    for (int pos = id3v2_length(p, len); pos + 4 <= len; pos++) {
        if (!parse_header(p + pos, h))
            continue;
        const int next = pos + h.length;
        Header n;
        if (next + 4 > len ||
            (parse_header(p + next, n) && n.version == h.version && n.layer == h.layer &&
             n.rate == h.rate))
            return pos;
    }
    return -1;
}

bool feed(ALMP3_MP3STREAM *mp3, const unsigned char *data, int len)
{
    if (len <= 0)
        return true;
    if (mpg123_feed(mp3->dec, data, static_cast<size_t>(len)) != MPG123_OK)
        return false;
    mp3->newest_start = mp3->fed;
    mp3->fed += len;
    return true;
}

Fill decode(ALMP3_MP3STREAM *mp3, short *out, int bytes)
{
    unsigned char *dst = reinterpret_cast<unsigned char *>(out);
    size_t got = 0;
    const size_t want = static_cast<size_t>(bytes);
    Fill result = FILLED;
    int idle = 0;  // reads in a row that gave nothing without asking for data
    while (got < want) {
        size_t done = 0;
        const int r = mpg123_read(mp3->dec, dst + got, want - got, &done);
        got += done;
        if (r == MPG123_NEED_MORE || r == MPG123_DONE) {
            result = mp3->last_given ? USED_UP : STARVED;
            break;
        }
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            mpg123_getformat(mp3->dec, &rate, &channels, &encoding);
            if (rate != mp3->rate || channels != mp3->channels ||
                encoding != MPG123_ENC_SIGNED_16) {
                result = CORRUPT;
                break;
            }
        } else if (r != MPG123_OK) {
            result = CORRUPT;
            break;
        }
        idle = done ? 0 : idle + 1;
        if (idle > 64) {
            result = CORRUPT;
            break;
        }
    }
    std::memset(dst + got, 0, want - got);
    if (!mp3->last_given && !mp3->want_block && mpg123_framepos(mp3->dec) >= mp3->newest_start)
        mp3->want_block = true;
    return result;
}

void stop(ALMP3_MP3STREAM *mp3)
{
    if (mp3->audio)
        stop_audio_stream(mp3->audio);
    mp3->audio = nullptr;
    mp3->stopped = true;
}

}  // namespace almp3

ALMP3_MP3STREAM *almp3_create_mp3stream(void *data, int len, int last)
{
    if (!data || len <= 0)
        return nullptr;
    const unsigned char *block = static_cast<const unsigned char *>(data);
    almp3::Header h;
    const int start = almp3::find_first_frame(block, len, h);
    if (start < 0 || h.layer != 3)
        return nullptr;

    // Needed once per process by libmpg123 before 1.27; does nothing in later ones.
    static const int decoder_ready = mpg123_init();
    if (decoder_ready != MPG123_OK)
        return nullptr;
    auto *mp3 = static_cast<ALMP3_MP3STREAM *>(std::calloc(1, sizeof(ALMP3_MP3STREAM)));
    if (!mp3)
        return nullptr;
    mp3->block_size = len;
    mp3->last_given = last != FALSE;
    mp3->want_block = !mp3->last_given;
    mp3->channels = h.channels;
    mp3->rate = h.rate;
    mp3->frame_samples = h.version == 3 ? 1152 : 576;
    mp3->silence_left = -1;
    if (!mp3->last_given)
        mp3->lent = static_cast<unsigned char *>(std::malloc(static_cast<size_t>(len)));

    mp3->dec = mpg123_new(nullptr, nullptr);
    const bool ready =
        mp3->dec && (mp3->last_given || mp3->lent) &&
        mpg123_param(mp3->dec, MPG123_ADD_FLAGS, MPG123_QUIET, 0) == MPG123_OK &&
        mpg123_format_none(mp3->dec) == MPG123_OK &&
        mpg123_format(mp3->dec, h.rate, h.channels == 2 ? MPG123_STEREO : MPG123_MONO,
                      MPG123_ENC_SIGNED_16) == MPG123_OK &&
        mpg123_open_feed(mp3->dec) == MPG123_OK && almp3::feed(mp3, block + start, len - start);
    if (!ready) {
        almp3_destroy_mp3stream(mp3);
        return nullptr;
    }
    return mp3;
}

int almp3_play_mp3stream(ALMP3_MP3STREAM *mp3, int len, int vol, int pan)
{
    if (mp3->audio || mp3->stopped)
        return 0;
    const int frame_bytes = mp3->frame_samples * mp3->channels * 2;
    const int frames = len / frame_bytes;
    if (frames <= 0)
        return -1;
    mp3->audio = play_audio_stream(frames * mp3->frame_samples, 16, mp3->channels == 2,
                                   mp3->rate, vol, pan);
    mp3->audio_bytes = frames * frame_bytes;
    return 0;
}

void *almp3_get_mp3stream_buffer(ALMP3_MP3STREAM *mp3)
{
    if (!mp3->want_block || mp3->last_given || mp3->lent_out)
        return nullptr;
    mp3->lent_out = true;
    return mp3->lent;
}

void almp3_free_mp3stream_buffer(ALMP3_MP3STREAM *mp3, int bytes_used)
{
    if (!mp3->lent_out)
        return;
    mp3->lent_out = false;
    mp3->want_block = false;
    const int count = bytes_used < 0 || bytes_used > mp3->block_size ? mp3->block_size
                                                                       : bytes_used;
    if (bytes_used >= 0)
        mp3->last_given = true;
    // A block the decoder refuses to take counts as the end of the data.
    if (!almp3::feed(mp3, mp3->lent, count))
        mp3->last_given = true;
    if (mp3->last_given) {
        std::free(mp3->lent);
        mp3->lent = nullptr;
    }
}

int almp3_poll_mp3stream(ALMP3_MP3STREAM *mp3)
{
    if (!mp3->audio)
        return -1;
    auto *out = static_cast<unsigned short *>(get_audio_stream_buffer(mp3->audio));
    if (!out)
        return 0;
    const int samples = mp3->audio_bytes / 2;
    if (mp3->silence_left >= 0) {
        for (int i = 0; i < samples; i++)
            out[i] = 0x8000;
        free_audio_stream_buffer(mp3->audio);
        if (--mp3->silence_left > 0)
            return 0;
        almp3::stop(mp3);
        return 1;
    }
    const almp3::Fill fill = almp3::decode(mp3, reinterpret_cast<short *>(out), mp3->audio_bytes);
    // Allegro's 16-bit stream samples are unsigned: move the decoder's signed ones up.
    for (int i = 0; i < samples; i++)
        out[i] ^= 0x8000;
    free_audio_stream_buffer(mp3->audio);
    switch (fill) {
    case almp3::FILLED:
        return 0;
    case almp3::USED_UP:
        mp3->silence_left = 2;
        return 0;
    case almp3::CORRUPT:
        almp3::stop(mp3);
        return -2;
    case almp3::STARVED:
        almp3::stop(mp3);
        return -3;
    }
    return 0;
}

void almp3_destroy_mp3stream(ALMP3_MP3STREAM *mp3)
{
    if (!mp3)
        return;
    if (mp3->audio)
        stop_audio_stream(mp3->audio);
    if (mp3->dec)
        mpg123_delete(mp3->dec);
    std::free(mp3->lent);
    std::free(mp3);
}
