// The tests' one pixel comparison.
#include "pixels.h"

#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <string>

namespace {
std::string size_of(int w, int h) { return std::to_string(w) + " x " + std::to_string(h); }

// Tolerance 0 compares whole 32-bit values. Otherwise each of the four bytes is judged alone: with
// tolerance 2, 0x102030 matches 0x122030 but not 0x132030.
bool close_enough(std::uint32_t a, std::uint32_t b, int tolerance)
{
    if (tolerance == 0)
        return a == b;
    for (int shift = 0; shift < 32; shift += 8) {
        // Both bytes become int before the subtraction; unsigned, 0x10 - 0x12 would wrap to a huge
        // number instead of giving -2.
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (std::abs(d) > tolerance)
            return false;
    }
    return true;
}

}

// The returned function holds only the pointer, so the bitmap must outlive it.
Expected raw_pixels(BITMAP *bmp)
{
    return [bmp](int x, int y) { return static_cast<std::uint32_t>(getpixel(bmp, x, y)); };
}

Expected everywhere(std::uint32_t rgb)
{
    return [rgb](int, int) { return rgb; };
}

Expected colours_of(BITMAP *bmp)
{
    const int depth = bitmap_color_depth(bmp);
    return [bmp, depth](int x, int y) {
        const int c = getpixel(bmp, x, y);
        return static_cast<std::uint32_t>(getr_depth(depth, c) << 16 | getg_depth(depth, c) << 8 |
                                          getb_depth(depth, c));
    };
}

std::ostream &operator<<(std::ostream &out, const Difference &d)
{
    // Sizes come first: a size mismatch leaves count at 0, which would otherwise print as "no
    // pixel differs".
    if (!d.sizes.empty())
        return out << "sizes differ: " << d.sizes;
    if (d.count == 0)
        return out << "no pixel differs";
    // Hex and the fill character stay set on a stream, so they are put back before the decimal
    // coordinates and for the caller's later output. The width lasts for one value, hence the
    // second setw.
    const auto flags = out.flags();
    const char fill = out.fill();
    out << "expected 0x" << std::hex << std::setfill('0') << std::setw(6) << d.expected
        << ", got 0x" << std::setw(6) << d.got;
    out.flags(flags);
    out.fill(fill);
    return out << " at (" << d.x << ", " << d.y << "), " << d.count << " of " << d.total
               << " pixels differ";
}

Difference compare_pixels(int w, int h, const Expected &expected, const Expected &got,
                          int tolerance, const std::function<bool(int y)> &same_row)
{
    Difference d;
    for (int y = 0; y < h; y++) {
        // An empty same_row has to be tested before the call, since calling an empty std::function
        // throws.
        if (same_row && same_row(y))
            continue;
        for (int x = 0; x < w; x++) {
            const std::uint32_t want = expected(x, y), have = got(x, y);
            // The count goes up only for a pixel that differs, and the old value 0 picks out the
            // first one, whose place and values are kept.
            if (!close_enough(want, have, tolerance) && d.count++ == 0) {
                d.x = x;
                d.y = y;
                d.expected = want;
                d.got = have;
            }
        }
    }
    // Rows skipped through same_row count as compared, so share() is a fraction of the whole area.
    // An area without width or height gives 0.
    d.total = static_cast<long>(w > 0 && h > 0 ? 1L * w * h : 0);
    return d;
}

Difference pixel_difference(BITMAP *expected, BITMAP *got)
{
    Difference d;
    // Two null bitmaps count as equal; a single null is reported through sizes, so none() is
    // false.
    if (!expected || !got) {
        if (expected != got)
            d.sizes = expected ? "got no bitmap" : "expected no bitmap";
        return d;
    }
    if (expected->w != got->w || expected->h != got->h ||
        bitmap_color_depth(expected) != bitmap_color_depth(got)) {
        d.sizes = "expected " + size_of(expected->w, expected->h) + " at " +
                  std::to_string(bitmap_color_depth(expected)) + " bits, got " +
                  size_of(got->w, got->h) + " at " + std::to_string(bitmap_color_depth(got)) +
                  " bits";
        return d;
    }
    // Memory bitmaps of one depth: rows whose bytes match are equal pixel for pixel.
    std::function<bool(int)> same_row;
    if (is_memory_bitmap(expected) && is_memory_bitmap(got)) {
        // Bits round up to whole bytes: 15-bit pixels take (15 + 7) / 8 = 2, so a row of 640 is
        // 1280 bytes.
        const std::size_t bytes = static_cast<std::size_t>(got->w) *
                                  static_cast<std::size_t>((bitmap_color_depth(got) + 7) / 8);
        same_row = [=](int y) { return std::memcmp(expected->line[y], got->line[y], bytes) == 0; };
    }
    return compare_pixels(got->w, got->h, raw_pixels(expected), raw_pixels(got), 0, same_row);
}

Difference pixel_difference(int w, int h, const Expected &expected, const Expected &got)
{
    return compare_pixels(w, h, expected, got);
}

Difference pixel_difference(BITMAP *got, int w, int h, const Expected &expected)
{
    if (!got) {
        Difference d;
        d.sizes = "got no bitmap";
        return d;
    }
    // A larger bitmap is accepted, and only its top-left w x h area is compared.
    if (got->w < w || got->h < h) {
        Difference d;
        d.sizes = "expected at least " + size_of(w, h) + ", got " + size_of(got->w, got->h);
        return d;
    }
    return compare_pixels(w, h, expected, colours_of(got));
}

Difference pixel_difference(BITMAP *got, const Expected &expected)
{
    // The zeros just avoid reading through a null pointer; the overload called reports the missing
    // bitmap.
    return pixel_difference(got, got ? got->w : 0, got ? got->h : 0, expected);
}

Difference pixel_difference(const Shot &expected, const Shot &got, int tolerance, int y1, int y2)
{
    if (expected.w != got.w || expected.h != got.h) {
        Difference d;
        d.sizes = "expected " + size_of(expected.w, expected.h) + ", got " + size_of(got.w, got.h);
        return d;
    }
    if (y2 < 0)
        y2 = got.h - 1;
    // Row 0 of the comparison is row y1 of the shots. Shot::at checks no bounds, so y1 to y2 must
    // lie within them.
    const Expected want = [&](int x, int y) { return expected.at(x, y + y1); };
    const Expected have = [&](int x, int y) { return got.at(x, y + y1); };
    Difference d = compare_pixels(got.w, y2 - y1 + 1, want, have, tolerance);
    // Turns the row back into the shot's own numbering: y1 = 450 and a difference in compared row
    // 3 give 453. Without a difference y stays -1.
    d.y += d.count ? y1 : 0;
    return d;
}
