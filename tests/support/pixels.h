// The tests' one pixel comparison: a bitmap or a window's shot against what it should
// show, pixel by pixel, reporting the first pixel that differs as "expected X, got Y at
// (x, y)" and how many differ in all.
#ifndef VEMO2GL_TESTS_PIXELS_H
#define VEMO2GL_TESTS_PIXELS_H

#include <vemo2gl/toolkit.h>
#include "xdisplay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

// A pixel value at (x, y): a raw pixel, or a packed 0xRRGGBB colour.
using Expected = std::function<std::uint32_t(int x, int y)>;

// Every pixel the same packed colour.
Expected everywhere(std::uint32_t rgb);
// The packed colours of a bitmap, read at its own colour depth.
Expected colours_of(BITMAP *bmp);
// The raw pixel values of a bitmap, as getpixel gives them.
Expected raw_pixels(BITMAP *bmp);

// How two pictures differ.
struct Difference {
    std::string sizes;            // not empty when their sizes do not match: both sizes
    long count = 0;               // pixels that differ
    long total = 0;               // pixels compared
    int x = -1, y = -1;           // the first that differs, row by row from the top
    std::uint32_t expected = 0;   // what it should be there
    std::uint32_t got = 0;        // what it is
    bool none() const { return sizes.empty() && count == 0; }
    double share() const { return total ? static_cast<double>(count) / total : 0.0; }
};
// "expected 0x.., got 0x.. at (x, y), n of N pixels differ", or "no pixel differs".
std::ostream &operator<<(std::ostream &out, const Difference &d);

// The comparison itself: a w x h area, pixel values equal or, with a tolerance, no
// channel further apart than that. Rows for which `same_row` holds are taken as equal
// without reading them (a shortcut for bitmaps whose rows can be compared as bytes).
Difference compare_pixels(int w, int h, const Expected &expected, const Expected &got,
                          int tolerance = 0, const std::function<bool(int y)> &same_row = {});

// A w x h area of two pixel sources, values equal.
Difference pixel_difference(int w, int h, const Expected &expected, const Expected &got);
// Raw pixel values of two bitmaps of one size and depth (the byte above red, green and
// blue counts too).
Difference pixel_difference(BITMAP *expected, BITMAP *got);
// The packed colours of the w x h area of a bitmap from its top-left corner (the whole
// bitmap when w and h are left out).
Difference pixel_difference(BITMAP *got, const Expected &expected);
Difference pixel_difference(BITMAP *got, int w, int h, const Expected &expected);
// Two shots of a window, rows y1 to y2 inclusive (all rows when left out), each channel
// within `tolerance`.
Difference pixel_difference(const Shot &expected, const Shot &got, int tolerance = 0, int y1 = 0,
                            int y2 = -1);

// The same as gtest assertions: EXPECT_TRUE(same_pixels(...)) prints the difference.
template <typename... Args>
::testing::AssertionResult same_pixels(Args &&...args)
{
    const Difference d = pixel_difference(std::forward<Args>(args)...);
    if (d.none())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << d;
}

#endif
