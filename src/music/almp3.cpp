// MP3 stream layer: finds the first Layer III frame of the first block, then feeds each
// block the caller hands in to libmpg123 and decodes on demand into Allegro audio-stream
// buffers (unsigned 16-bit, stereo interleaved). At most two blocks are held: the one
// being decoded and the next; the next is asked for once decoding has moved into the
// newest. ID3v2 tags between joined files are dropped as the blocks come; tags written
// after the audio (APE, Lyrics3) end the data where they begin.
// After the last sound is queued, silence follows until the stream's voice has played
// past that sound; only then is the audio stream stopped.
#include "music/almp3_state.h"

#include "internal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vemo2gl::detail::almp3 {

// What a frame header says, as far as finding and checking frames needs.
struct Header {
    int version;   // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer;     // 1, 2 or 3
    int rate;
    int channels;
    int length;   // bytes of the whole frame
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
const int kRates[4][3] = {
    {11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};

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
        if (next + 4 > len || (parse_header(p + next, n) && n.version == h.version &&
                               n.layer == h.layer && n.rate == h.rate))
            return pos;
    }
    return -1;
}

// Where tags written after the audio begin, counted in the bytes handed to the decoder,
// or -1 when `data` shows none. An APE tag is known by the 32-byte header or footer that
// frames it; the footer gives the tag's size, so its start is found even when it lies in
// data handed in earlier. A Lyrics3 block is known by its opening word. Neither holds
// frames: the decoder would take their bytes for corrupt data, or play a false frame
// found in them. Words this long do not turn up by chance in MPEG audio.
long long trailer_start(const ALMP3_MP3STREAM *mp3, const unsigned char *data, int len)
{
    static const char ape[] = "APETAGEX", lyrics[] = "LYRICSBEGIN";
    const unsigned char *end = data + len;
    long long start = -1;
    for (const unsigned char *p = data;; p++) {
        p = std::search(p, end, ape, ape + 8);
        if (end - p < 32)
            break;
        const std::uint32_t version = le32(p + 8), size = le32(p + 12), flags = le32(p + 20);
        if ((version != 1000 && version != 2000) || size < 32)
            continue;
        const long long at = mp3->fed + (p - data);
        if (flags & (1u << 29))   // the header, ahead of the items
            start = at;
        else
            start = std::max(0LL, at + 32 - size - ((flags >> 31) ? 32 : 0));
        break;
    }
    const unsigned char *l = std::search(data, end, lyrics, lyrics + 11);
    if (l != end && (start < 0 || mp3->fed + (l - data) < start))
        start = mp3->fed + (l - data);
    return start;
}

// Offset of the first ID3v2 tag header in the data, -1 when there is none. Joined files
// carry one (with cover art, often several blocks long) where each part begins. The
// header is checked whole, version, flags and size, so audio does not pass for one.
int find_id3v2(const unsigned char *data, int len)
{
    static const char id3[] = "ID3";
    const unsigned char *end = data + len;
    for (const unsigned char *p = data;
         (p = std::search(p, end, id3, id3 + 3)) != end && end - p >= 10; p++)
        if (p[3] >= 2 && p[3] <= 4 && p[4] != 0xFF && (p[5] & 0x0F) == 0 && id3v2_length(p, 10))
            return static_cast<int>(p - data);
    return -1;
}

// Hands `len` bytes to the decoder. ID3v2 tags between the audio are dropped by their
// size, also where they run on into later blocks; tags after the audio end the data
// where they begin, and no further block is asked for then.
bool feed(ALMP3_MP3STREAM *mp3, const unsigned char *data, int len)
{
    while (len > 0 && !mp3->trailer_cut) {
        if (mp3->tag_left > 0) {
            const int drop = static_cast<int>(std::min<long long>(mp3->tag_left, len));
            mp3->tag_left -= drop;
            data += drop;
            len -= drop;
            continue;
        }
        const int tag = find_id3v2(data, len);
        int part = tag < 0 ? len : tag;
        const long long cut = trailer_start(mp3, data, part);
        if (cut >= 0) {
            mp3->trailer_cut = true;
            mp3->last_given = true;
            part = static_cast<int>(std::clamp(cut - mp3->fed, 0LL, static_cast<long long>(part)));
        }
        if (part > 0) {
            if (mpg123_feed(mp3->dec, data, static_cast<size_t>(part)) != MPG123_OK)
                return false;
            mp3->newest_start = mp3->fed;
            mp3->fed += part;
        }
        if (tag < 0 || mp3->trailer_cut)
            break;
        mp3->tag_left = id3v2_length(data + tag, len - tag);
        data += tag;
        len -= tag;
    }
    return true;
}

Fill decode(ALMP3_MP3STREAM *mp3, short *out, int bytes)
{
    unsigned char *dst = reinterpret_cast<unsigned char *>(out);
    size_t got = 0;
    const size_t want = static_cast<size_t>(bytes);
    Fill result = FILLED;
    int idle = 0;   // reads in a row that gave nothing without asking for data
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
            // Bytes of a tag the data was cut at, still held by the decoder, end the music.
            result = mp3->trailer_cut ? USED_UP : CORRUPT;
            break;
        }
        idle = done ? 0 : idle + 1;
        if (idle > 64) {
            result = mp3->trailer_cut ? USED_UP : CORRUPT;
            break;
        }
    }
    mp3->sound_bytes = static_cast<int>(got);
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

// Voice positions from `from` forward to `to` round the audio stream's looping sample.
int ahead(int from, int to, int ring) { return ((to - from) % ring + ring) % ring; }

// Voice positions the sound driver mixes ahead of what it has handed to the sound device:
// one mixing buffer of the driver, counted at the stream's rate.
int mixed_ahead(const ALMP3_MP3STREAM *mp3)
{
    const int buffer = digi_driver && digi_driver->buffer_size ? digi_driver->buffer_size() : 0;
    const int mixer = get_mixer_frequency();
    if (buffer <= 0 || mixer <= 0)
        return static_cast<int>(mp3->audio->samp->len);
    return static_cast<int>((static_cast<long long>(buffer) * mp3->rate + mixer - 1) / mixer) + 1;
}

// The last sound has just been queued in `out`: the voice has `end_left` positions to go
// until the driver has handed that sound to the device. The voice position was read when
// Allegro lent the buffer, which it does only while the voice plays the other half of its
// sample: the sound then lay less than one turn of the sample ahead, however long the
// decoding took. Where the buffer cannot be placed in the sample, a whole turn is waited for.
void begin_ending(ALMP3_MP3STREAM *mp3, const void *out)
{
    const SAMPLE *ring = mp3->audio->samp;
    const int turn = static_cast<int>(ring->len);
    const int frame = 2 * mp3->channels;   // bytes of one voice position
    const long offset =
        static_cast<const unsigned char *>(out) - static_cast<const unsigned char *>(ring->data);
    mp3->ending = true;
    mp3->end_left = turn;
    if (offset >= 0 && offset + mp3->audio_bytes <= static_cast<long>(turn) * frame)
        mp3->end_left =
            ahead(mp3->voice_pos, static_cast<int>((offset + mp3->sound_bytes) / frame), turn);
    mp3->end_left += mixed_ahead(mp3);
}

// Whether the voice has played past the last sound, from how far it moved since the
// last look. A voice that no longer plays has played everything.
bool played_out(ALMP3_MP3STREAM *mp3)
{
    const int pos = voice_get_position(mp3->audio->voice);
    if (pos < 0)
        return true;
    mp3->end_left -= ahead(mp3->voice_pos, pos, static_cast<int>(mp3->audio->samp->len));
    mp3->voice_pos = pos;
    return mp3->end_left <= 0;
}

void fill_silence(unsigned short *out, int bytes)
{
    std::fill(out, out + bytes / 2, static_cast<unsigned short>(0x8000));
}

}   // namespace vemo2gl::detail::almp3

namespace vemo2gl::detail {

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
    if (mp3->last_given) {   // the first block ended in tags after the audio
        mp3->want_block = false;
        std::free(mp3->lent);
        mp3->lent = nullptr;
    }
    return mp3;
}

int almp3_play_mp3stream(ALMP3_MP3STREAM *mp3, int len, int vol, int pan)
{
    if (!mp3)
        return -1;
    if (mp3->audio || mp3->stopped)
        return 0;
    const int frame_bytes = mp3->frame_samples * mp3->channels * 2;
    const int frames = len / frame_bytes;
    if (frames <= 0 || len > kMaxAudioBuffer)
        return -1;
    // Without a sound driver (before install_sound, or with Allegro's silent one) Allegro
    // still hands out a stream, whose voice never plays: nothing would be heard, and the
    // end would be reported at once as heard. So nothing starts and the polls say so.
    if (!digi_driver || digi_driver->id == DIGI_NONE)
        return 0;
    mp3->audio =
        play_audio_stream(frames * mp3->frame_samples, 16, mp3->channels == 2, mp3->rate, vol, pan);
    mp3->audio_bytes = frames * frame_bytes;
    return 0;
}

void *almp3_get_mp3stream_buffer(ALMP3_MP3STREAM *mp3)
{
    if (!mp3 || !mp3->want_block || mp3->last_given || mp3->lent_out)
        return nullptr;
    mp3->lent_out = true;
    return mp3->lent;
}

void almp3_free_mp3stream_buffer(ALMP3_MP3STREAM *mp3, int bytes_used)
{
    if (!mp3 || !mp3->lent_out)
        return;
    mp3->lent_out = false;
    mp3->want_block = false;
    const int count = bytes_used < 0 || bytes_used > mp3->block_size ? mp3->block_size : bytes_used;
    if (bytes_used >= 0)
        mp3->last_given = true;
    // A block the decoder refuses to take counts as the end of the data.
    const long long fed = mp3->fed;
    if (!almp3::feed(mp3, mp3->lent, count))
        mp3->last_given = true;
    // A block that was all tag gives the decoder nothing: the next one is wanted at once.
    if (mp3->fed == fed && !mp3->last_given)
        mp3->want_block = true;
    if (mp3->last_given) {
        std::free(mp3->lent);
        mp3->lent = nullptr;
    }
}

int almp3_poll_mp3stream(ALMP3_MP3STREAM *mp3)
{
    if (!mp3 || !mp3->audio)
        return -1;
    if (mp3->ending) {
        // Every buffer that comes free is silenced, so that nothing older is heard.
        while (void *out = get_audio_stream_buffer(mp3->audio)) {
            almp3::fill_silence(static_cast<unsigned short *>(out), mp3->audio_bytes);
            free_audio_stream_buffer(mp3->audio);
        }
        if (!almp3::played_out(mp3))
            return 0;
        almp3::stop(mp3);
        return 1;
    }
    auto *out = static_cast<unsigned short *>(get_audio_stream_buffer(mp3->audio));
    if (!out)
        return 0;
    mp3->voice_pos = std::max(0, voice_get_position(mp3->audio->voice));
    const almp3::Fill fill = almp3::decode(mp3, reinterpret_cast<short *>(out), mp3->audio_bytes);
    // Allegro's 16-bit stream samples are unsigned: move the decoder's signed ones up.
    for (int i = 0; i < mp3->audio_bytes / 2; i++)
        out[i] ^= 0x8000;
    free_audio_stream_buffer(mp3->audio);
    switch (fill) {
    case almp3::FILLED:
        return 0;
    case almp3::USED_UP:
        almp3::begin_ending(mp3, out);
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
}   // namespace vemo2gl::detail
