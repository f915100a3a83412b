// Inside of MP3 file streaming, exposed for the fuzz target: how the file is read.
#ifndef VEMO2GL_MUSIC_MUSIC_STATE_H
#define VEMO2GL_MUSIC_MUSIC_STATE_H

#include "toolkit.h"

namespace vemo2gl::detail::music {
const int kBlock = 32768;  // reads of the file ask for this many bytes
// The largest ID3v2 tag: a body whose size is 28 bits, a header and a footer of 10 bytes.
const int kLargestTag = (1 << 28) - 1 + 20;
// The most blocks one poll reads: one, and while they hold nothing but an ID3v2 tag
// between joined files, as many as the largest tag touches wherever in a block it starts.
const int kMostBlocksPerPoll = 2 + (kLargestTag + kBlock - 1) / kBlock;

// Reads the first block of audio into `data` (kBlock bytes): what follows the ID3v2 tags
// that start the file. Returns the bytes read, 0 when nothing follows the tags, or less
// on a read error.
long first_block(PACKFILE *file, unsigned char *data);
}  // namespace music

#endif
