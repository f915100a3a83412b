// Inside of MP3 file streaming, exposed for the fuzz target and the benchmarks: how the
// file is read and handed to the stream layer.
#ifndef VEMO2GL_MUSIC_MUSIC_STATE_H
#define VEMO2GL_MUSIC_MUSIC_STATE_H

#include <vemo2gl/toolkit.h>

namespace vemo2gl::detail::music {
const int kBlock = 32768;  // reads of the file ask for this many bytes

// Reads the first block of audio into `data` (kBlock bytes): what follows the ID3v2 tags
// that start the file. Returns the bytes read, 0 when nothing follows the tags, or less
// on a read error.
long first_block(PACKFILE *file, unsigned char *data);

// Reads from `file` and hands the stream every block it asks for, `block` bytes at a time
// (the stream's block size): a full read goes in as a block with more to follow, a short
// one, a failed one included, as the last. A block that held only a tag between joined
// files is followed by the next at once, so the stream has its data when this returns.
void hand_in_blocks(ALMP3_MP3STREAM *stream, PACKFILE *file, long block);
}  // namespace vemo2gl::detail::music

#endif
