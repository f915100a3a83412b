// Inside of picture loading, for the tests and the fuzz target: the two steps that
// vemo_load_picture takes on a file, which read it through a function, so that they can
// be given bytes in memory too.
#ifndef VEMO2GL_PROGRAM_LOAD_PICTURE_H
#define VEMO2GL_PROGRAM_LOAD_PICTURE_H

#include <vemo2gl/toolkit.h>

#include <functional>
#include <string>

namespace vemo2gl::detail::picture {
// Fills `into` with the `n` bytes of the file that start at byte `at`; false when they
// cannot be read (errno then says why, where there is a reason).
using ReadAt = std::function<bool(long long at, unsigned char *into, long long n)>;

// Checks the BMP file of `file_size` bytes that `read` reads and decodes it into a new
// memory bitmap at the depth its kind has: 8 bits for 1-, 4- and 8-bit files, 16 for
// plain 16-bit ones, 15 or 16 for bit fields of 5-5-5 or 5-6-5, 24 for 24-bit files, 32
// for 32-bit files and every other set of bit fields. `pal` gets the file's palette (in
// Allegro's 6-bit steps), black past its colours and wholly black for a file without
// one. Null with the reason in *why when the file is refused.
BITMAP *decode(long long file_size, const ReadAt &read, PALETTE pal, std::string *why);

// Brings a picture made by decode() to the current colour depth as load_bitmap does,
// and fills `out` (may be null) as load_bitmap fills its palette. Takes `picture`; null
// when there is no memory for the converted one.
BITMAP *to_current_depth(BITMAP *picture, PALETTE file_pal, RGB *out);
}   // namespace vemo2gl::detail::picture

#endif
