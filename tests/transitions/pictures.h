// Pictures for the transition tests: a pattern in which neighbouring pixels differ (so a
// strip or block taken from the wrong place shows), and the colours a transition draws
// from, for the shared pixel comparison.
#ifndef VEMO2GL_TESTS_TRANSITIONS_PICTURES_H
#define VEMO2GL_TESTS_TRANSITIONS_PICTURES_H

#include "allegro_session.h"

#include <cstdint>

// Packed colour of the pattern at (x, y); the blue byte keeps it clear of magenta.
inline std::uint32_t pattern_rgb(int x, int y, int seed)
{
    return static_cast<std::uint32_t>(((x * 5 + seed) & 0xFF) << 16 |
                                      ((y * 3 + seed * 7) & 0xFF) << 8 | 0x33);
}

inline Bitmap pattern(int w, int h, int seed)
{
    Bitmap bmp(create_bitmap(w, h));
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            putpixel(bmp.get(), x, y, colour(pattern_rgb(x, y, seed)));
    return bmp;
}

// The colour a transition draws from at (x, y): the picture, or its colour stand-in.
inline Expected picture_or(BITMAP *img, std::uint32_t rgb)
{
    if (!img)
        return everywhere(rgb);
    return colours_of(img);
}

#endif
