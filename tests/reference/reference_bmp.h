// BMP reading written as plainly as it goes: the whole file in memory, every field read
// at its offset, every pixel found and placed on its own. The picture tests and the
// picture fuzz target hold the loader's pictures against it; it shares no code with the
// loader, so a mistake made there (a row one place off, a nibble swapped) shows.
#ifndef VEMO2GL_TESTS_REFERENCE_BMP_H
#define VEMO2GL_TESTS_REFERENCE_BMP_H

#include <vemo2gl/toolkit.h>

#include <string>
#include <vector>

namespace reference_bmp {
struct Colour {
    int r = 0, g = 0, b = 0;   // 0..255
};

struct Picture {
    int w = 0, h = 0;
    bool indexed = false;         // 1, 4 or 8 bits a pixel
    std::vector<int> index;       // indexed: one a pixel, top row first
    std::vector<Colour> colour;   // the others: one a pixel, top row first
    Colour palette[256];          // indexed: in Allegro's 6-bit steps, black past the file's
};

// Decodes `file`. False when it cannot make a picture of it (not a BMP of a kind it
// knows, too short for what it says, a run-length stream without its end mark, more than
// 16 384 pixels on a side). Pixels that a run-length stream places outside the picture
// are passed over.
bool decode(const std::vector<unsigned char> &file, Picture *out);

// Whether `bmp` (at the depth the loader first decodes into: 8 bits for indexed files)
// and `pal` hold `want`'s pixels; what differs first in *why when not.
bool same(BITMAP *bmp, const RGB *pal, const Picture &want, std::string *why);
}   // namespace reference_bmp

#endif
