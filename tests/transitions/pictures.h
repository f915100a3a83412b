// Pictures for the transition tests: a pattern in which
// neighbouring pixels differ (so a strip or block taken from the wrong place shows), and
// a whole-bitmap comparison that names the first pixel that differs.
#ifndef VEMO2GL_TESTS_TRANSITIONS_PICTURES_H
#define VEMO2GL_TESTS_TRANSITIONS_PICTURES_H

#include "allegro_session.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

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

using Expected = std::function<std::uint32_t(int x, int y)>;

// "" when every pixel of the w x h area matches, else where and how the first differs.
inline std::string first_mismatch(BITMAP *bmp, int w, int h, const Expected &expected)
{
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const std::uint32_t want = expected(x, y), got = rgb_at(bmp, x, y);
            if (want != got) {
                std::ostringstream out;
                out << "(" << x << ", " << y << "): got 0x" << std::hex << got
                    << ", want 0x" << want;
                return out.str();
            }
        }
    return "";
}

// The colour a transition draws from at (x, y): the picture, or its colour stand-in.
inline Expected picture_or(BITMAP *img, std::uint32_t rgb)
{
    if (!img)
        return [rgb](int, int) { return rgb; };
    return [img](int x, int y) { return rgb_at(img, x, y); };
}

inline Expected everywhere(std::uint32_t rgb)
{
    return [rgb](int, int) { return rgb; };
}

#endif
