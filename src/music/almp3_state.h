// Inside of the MP3 stream layer, exposed for tests, the fuzz target and the benchmark:
// the stream record and the decoding step that poll runs on each free audio buffer.
#ifndef VEMO2GL_MUSIC_ALMP3_STATE_H
#define VEMO2GL_MUSIC_ALMP3_STATE_H

#include <vemo2gl/toolkit.h>
#include "music/almp3.h"

#include <mpg123.h>

struct ALMP3_MP3STREAM {
    mpg123_handle *dec;       // libmpg123 in feed mode; holds the fed data not decoded yet
    int block_size;           // length of the first block; every buffer lent out has it
    unsigned char *lent;      // the block buffer, allocated only when more blocks follow
    bool lent_out;            // the buffer is with the caller
    bool want_block;          // the next block is asked for
    bool last_given;          // the last block has come; no more are asked for
    long long fed;            // bytes handed to the decoder, from the first frame on
    long long newest_start;   // where the newest block begins in those bytes
    bool trailer_cut;         // tags after the audio were found; the data was cut where they begin
    long long tag_left;       // bytes of an ID3v2 tag between the audio still to be dropped
    int channels;             // 1 or 2, from the first frame
    int rate;                 // sampling rate of the first frame
    int frame_samples;        // samples per channel in one frame: 1152 or 576
    AUDIOSTREAM *audio;       // null until play starts it, and again once stopped
    int audio_bytes;          // bytes of 16-bit sound in one audio buffer
    int sound_bytes;          // bytes of decoded sound (not silence) in the last buffer decoded
    bool ending;              // the last sound is queued; only silence follows
    int end_left;             // voice positions still to play before the last sound is heard
    int voice_pos;            // the audio stream's voice position at the last look
    bool stopped;             // ended, corrupt or starved; nothing plays again
};

namespace vemo2gl::detail::almp3 {
// Bytes of an ID3v2 tag (header, body and any footer) that starts the data, 0 when none.
int id3v2_length(const unsigned char *p, int len);

enum Fill { FILLED, USED_UP, CORRUPT, STARVED };
// Decodes `bytes` bytes of signed 16-bit sound into `out` (interleaved when stereo), silence
// past the end of the data, then asks for the next block if decoding reached the newest.
// `sound_bytes` tells how much of the buffer is decoded sound.
// USED_UP: the last block's data ended inside this buffer; STARVED: the data ran out before
// a last block was given; CORRUPT: the decoder could not get past bad data.
Fill decode(ALMP3_MP3STREAM *mp3, short *out, int bytes);
}

#endif
