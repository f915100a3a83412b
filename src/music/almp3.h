// MP3 stream layer: MPEG-1/2/2.5 Layer III data handed in block by block, decoded with
// libmpg123 on the caller's thread and played on an Allegro audio stream.
// A stream holds at most two blocks of the file: the one being decoded and the next.
// Nothing runs in the background; decoding happens only in almp3_poll_mp3stream.
#ifndef VEMO2GL_MUSIC_ALMP3_H
#define VEMO2GL_MUSIC_ALMP3_H

struct ALMP3_MP3STREAM;

namespace vemo2gl::detail {
// Starts a stream from its first block (copied; the caller's buffer is free on return).
// The first Layer III frame is looked for, bytes ahead of it skipped; data without one,
// or whose first frame is Layer I or II, gives null. `last` is TRUE when no block follows;
// the stream's block size is `len`.
ALMP3_MP3STREAM *almp3_create_mp3stream(void *data, int len, int last);
// The largest audio buffer play takes, in bytes of decoded sound: about 6 s of 44.1 kHz
// stereo, the audio stream's sample twice that.
const int kMaxAudioBuffer = 1048576;
// Starts the audio stream with as many whole decoded frames per buffer as `len` bytes hold.
// 0 when started (or already playing), -1 when `len` is below one decoded frame or above
// kMaxAudioBuffer. With no sound driver installed (or Allegro's silent one) nothing
// starts, 0 all the same; the polls then give -1.
int almp3_play_mp3stream(ALMP3_MP3STREAM *mp3, int len, int vol, int pan);
// A buffer of the stream's block size to fill when the stream wants its next block, else null.
void *almp3_get_mp3stream_buffer(ALMP3_MP3STREAM *mp3);
// Hands the buffer back: -1 for a full block with more to follow, otherwise the number of
// valid bytes, which makes it the last block. Does nothing when no buffer is out.
void almp3_free_mp3stream_buffer(ALMP3_MP3STREAM *mp3, int bytes_used);
// Decodes and queues at most one audio buffer: 0 playing, 1 ended, -1 not playing,
// -2 corrupt data, -3 data ran out before the next block came.
int almp3_poll_mp3stream(ALMP3_MP3STREAM *mp3);
// Stops the sound if it plays and frees everything; null is ignored.
void almp3_destroy_mp3stream(ALMP3_MP3STREAM *mp3);
}   // namespace vemo2gl::detail

#endif
