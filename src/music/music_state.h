// Inside of MP3 file streaming, exposed for the fuzz target and the benchmarks: how the
// file is read and handed to the stream layer.
#ifndef VEMO2GL_MUSIC_MUSIC_STATE_H
#define VEMO2GL_MUSIC_MUSIC_STATE_H

#include <vemo2gl/toolkit.h>

namespace vemo2gl::detail::music {
const int kBlock = 32768;   // reads of the file ask for this many bytes
// The largest ID3v2 tag: a body whose size is 28 bits, a header and a footer of 10 bytes.
const int kLargestTag = (1 << 28) - 1 + 20;
// The most reads of `block` bytes hand_in_blocks makes in one call: one, and while they
// hold nothing but an ID3v2 tag between joined files, as many as the largest tag touches
// wherever it starts (8 195 of kBlock bytes, 256 MiB).
constexpr long most_reads(long block) { return 2 + (kLargestTag + block - 1) / block; }

// Reads the first block of audio into `data` (kBlock bytes): what follows the ID3v2 tags
// that start the file. Returns the bytes read, 0 when nothing follows the tags, or less
// on a read error.
long first_block(PACKFILE *file, unsigned char *data);

// Reads from `file` and hands the stream every block it asks for, `block` bytes at a time
// (the stream's block size): a full read goes in as a block with more to follow, a short
// one, a failed one included, as the last. A block that held only a tag between joined
// files is followed by the next at once, so the stream has its data when this returns,
// up to most_reads(block) reads.
void hand_in_blocks(ALMP3_MP3STREAM *stream, PACKFILE *file, long block);
}   // namespace vemo2gl::detail::music

#endif
