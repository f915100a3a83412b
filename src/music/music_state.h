// Inside of MP3 file streaming, exposed for the fuzz target: how the file is read.
#ifndef VEMO2GL_MUSIC_MUSIC_STATE_H
#define VEMO2GL_MUSIC_MUSIC_STATE_H

#include <vemo2gl/toolkit.h>

namespace vemo2gl::detail::music {
const int kBlock = 32768;  // reads of the file ask for this many bytes

// Reads the first block of audio into `data` (kBlock bytes): what follows the ID3v2 tags
// that start the file. Returns the bytes read, 0 when nothing follows the tags, or less
// on a read error.
long first_block(PACKFILE *file, unsigned char *data);
}  // namespace music

#endif
