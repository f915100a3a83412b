// BMP reading, step by step: see reference_bmp.h.
#include "reference_bmp.h"

namespace reference_bmp {
namespace {
using Bytes = std::vector<unsigned char>;

// The unsigned little-endian number of `n` bytes at `at`.
unsigned long number(const Bytes &f, size_t at, int n)
{
    // Starts from the highest byte, so the bytes 0x36 0x04 give 4 * 256 + 54 = 1078. Nothing here
    // checks the range: the caller must know that all `n` bytes lie inside `f`.
    unsigned long v = 0;
    for (int i = n - 1; i >= 0; i--)
        v = v * 256 + f[at + static_cast<size_t>(i)];
    return v;
}

// The same four bytes read as two's complement: from 0x80000000 up, 2^32 is taken off, so
// 0xFFFFFFFE gives -2.
long signed32(const Bytes &f, size_t at)
{
    const unsigned long v = number(f, at, 4);
    return v >= 0x80000000UL ? static_cast<long>(v) - 0x100000000L : static_cast<long>(v);
}

// A colour from a pixel value: the mask's bits, taken from the top down, fill the 8 bits
// of the result, starting again from the mask's top bit when the mask has fewer than 8.
int from_mask(unsigned long pixel, unsigned long mask)
{
    // With mask 0x7C00 and pixel bits 10110 under it, the result repeats them as 10110101, which
    // is 181; five set bits give a full 255. Of a mask wider than 8 bits only the top 8 count.
    std::vector<int> bits;   // the pixel's bits under the mask, highest first
    for (int bit = 31; bit >= 0; bit--)
        if (mask >> bit & 1)
            bits.push_back(static_cast<int>(pixel >> bit & 1));
    // An empty mask gives 0, and leaving here also keeps the remainder below from dividing by
    // zero.
    if (bits.empty())
        return 0;
    int out = 0;
    for (int i = 0; i < 8; i++)
        out = out * 2 + bits[static_cast<size_t>(i) % bits.size()];
    return out;
}
}   // namespace

bool decode(const Bytes &f, Picture *out)
{
    // 18 bytes are the least that hold the header's own size, read next at offset 14.
    if (f.size() < 18 || f[0] != 'B' || f[1] != 'M')
        return false;
    const unsigned long header = number(f, 14, 4);
    // Once this passes, every header field below can be read without another length check.
    if ((header != 12 && header != 40) || f.size() < 14 + header)
        return false;
    long w, h;
    unsigned long bpp, compression = 0, used = 0;
    // The short header has unsigned 16-bit sides and neither compression nor a colour count, so
    // those two stay 0 and the picture is never top-down.
    if (header == 12) {
        w = static_cast<long>(number(f, 18, 2));
        h = static_cast<long>(number(f, 20, 2));
        bpp = number(f, 24, 2);
    } else {
        w = signed32(f, 18);
        h = signed32(f, 22);
        bpp = number(f, 28, 2);
        compression = number(f, 30, 4);
        used = number(f, 46, 4);
    }
    const bool top_down = h < 0;
    if (top_down)
        h = -h;
    // The area has a limit besides the sides: 16384 x 1024 just passes, 16384 x 1025 does not. The
    // sides are tested first, which keeps the product small.
    if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || w * h > 4096L * 4096L)
        return false;
    const bool rle8 = compression == 1 && bpp == 8, rle4 = compression == 2 && bpp == 4;
    const bool fields = compression == 3 && (bpp == 16 || bpp == 32);
    if (!(compression == 0 || rle8 || rle4 || fields))
        return false;
    // The run-length branch counts its rows from the bottom only.
    if (top_down && (rle8 || rle4))
        return false;

    // Filled apart and copied to *out only on success, so a failed decode leaves the caller's
    // picture as it was.
    Picture p;
    p.w = static_cast<int>(w);
    p.h = static_cast<int>(h);
    p.indexed = bpp == 1 || bpp == 4 || bpp == 8;
    if (!p.indexed && bpp != 16 && bpp != 24 && bpp != 32)
        return false;

    // The palette follows the header (and the masks); entries are blue, green, red.
    const size_t entry = header == 12 ? 3 : 4;
    const size_t palette_at = 14 + header + (fields ? 12 : 0);
    if (p.indexed) {
        // A count of 0 stands for the full palette, 256 entries at 8 bits. The upper limit keeps
        // the writes inside the 256 entries of `palette`; dividing by 4 takes 255 to 63.
        unsigned long count = used;
        if (count == 0 || header == 12)
            count = 1UL << bpp;
        if (count > (1UL << bpp) || f.size() < palette_at + count * entry)
            return false;
        for (unsigned long i = 0; i < count; i++) {
            p.palette[i].b = f[palette_at + i * entry] / 4;
            p.palette[i].g = f[palette_at + i * entry + 1] / 4;
            p.palette[i].r = f[palette_at + i * entry + 2] / 4;
        }
    }
    unsigned long red = 0x7C00, green = 0x3E0, blue = 0x1F;
    if (bpp == 32) {
        red = 0xFF0000;
        green = 0xFF00;
        blue = 0xFF;
    }
    if (fields) {
        // Three masks of 4 bytes from offset 54 end at 66.
        if (f.size() < 66)
            return false;
        red = number(f, 54, 4);
        green = number(f, 58, 4);
        blue = number(f, 62, 4);
    }
    // Must not pass the file's end, or the subtraction that measures the uncompressed rows would
    // wrap round.
    const size_t data = number(f, 10, 4);
    if (data > f.size())
        return false;

    // Pixels that a run-length stream never writes keep this index 0.
    if (p.indexed)
        p.index.assign(static_cast<size_t>(w * h), 0);
    else
        p.colour.assign(static_cast<size_t>(w * h), Colour());

    if (rle8 || rle4) {
        // Positions as the stream counts them: x from the left, y rows from the bottom.
        long x = 0, y = 0;
        size_t at = data;
        auto pixel = [&](int value) {
            // x moves on even when nothing is stored, so a run past the right edge is dropped
            // there and does not wrap into the next row.
            if (x < w && y < h)
                p.index[static_cast<size_t>((h - 1 - y) * w + x)] = value;
            x++;
        };
        for (;;) {
            if (at + 2 > f.size())
                return false;
            const int first = f[at], second = f[at + 1];
            at += 2;
            // A run: `first` pixels from one byte. In 4 bits the two halves alternate, high one
            // first, so 5 and 0x12 give 1, 2, 1, 2, 1.
            if (first > 0) {
                for (int i = 0; i < first; i++) {
                    if (rle8)
                        pixel(second);
                    else if (i % 2 == 0)
                        pixel(second / 16);
                    else
                        pixel(second % 16);
                }
            } else if (second == 0) {
                x = 0;
                y++;
            } else if (second == 1) {
                break;
            } else if (second == 2) {
                if (at + 2 > f.size())
                    return false;
                // A jump right and up; it never goes back, so x and y need no test against 0.
                x += f[at];
                y += f[at + 1];
                at += 2;
            } else {
                // `second` is 3 or more here and counts pixels, not bytes: 5 pixels in 4 bits take
                // 3 bytes.
                const size_t bytes = rle8 ? second : (second + 1) / 2;
                if (at + bytes > f.size())
                    return false;
                for (int i = 0; i < second; i++) {
                    if (rle8)
                        pixel(f[at + i]);
                    else if (i % 2 == 0)
                        pixel(f[at + i / 2] / 16);
                    else
                        pixel(f[at + i / 2] % 16);
                }
                at += bytes;
                // Literal pixels are padded to an even length. If this steps past the file's end,
                // the test at the top of the loop catches it.
                if (bytes % 2 == 1)
                    at++;
            }
        }
        *out = p;
        return true;
    }

    // Uncompressed rows of whole 4-byte words, bottom row first unless top-down.
    const size_t stride = (static_cast<size_t>(w) * bpp + 31) / 32 * 4;
    // Each row counts with its padding, the last one too: 3 pixels of 24 bits are 9 bytes but take
    // 12.
    if (f.size() - data < stride * static_cast<size_t>(h))
        return false;
    for (long row = 0; row < h; row++) {
        const long y = top_down ? row : h - 1 - row;
        const size_t start = data + static_cast<size_t>(row) * stride;
        for (long x = 0; x < w; x++) {
            const size_t at = static_cast<size_t>(y * w + x);
            if (p.indexed) {
                const size_t bit = static_cast<size_t>(x) * bpp;   // from the row's first bit
                const int byte = f[start + bit / 8];
                // At 4 bits, x = 3 starts at bit 12: byte 1, shifted by 8 - 4 - 4 = 0, its low
                // half. Since 1, 4 and 8 divide 8, no pixel straddles two bytes.
                p.index[at] = (byte >> (8 - bpp - bit % 8)) & ((1 << bpp) - 1);
            } else if (bpp == 24) {
                const size_t px = start + static_cast<size_t>(x) * 3;
                p.colour[at] = Colour{f[px + 2], f[px + 1], f[px]};
            } else {
                const unsigned long v = number(f, start + static_cast<size_t>(x) * (bpp / 8),
                                               static_cast<int>(bpp / 8));
                p.colour[at] = Colour{from_mask(v, red), from_mask(v, green), from_mask(v, blue)};
            }
        }
    }
    *out = p;
    return true;
}

bool same(BITMAP *bmp, const RGB *pal, const Picture &want, std::string *why)
{
    // Checked first, since the pixel loop runs over want's size and reads both pictures with it.
    if (bmp->w != want.w || bmp->h != want.h) {
        *why = "size " + std::to_string(bmp->w) + " x " + std::to_string(bmp->h) + ", not " +
               std::to_string(want.w) + " x " + std::to_string(want.h);
        return false;
    }
    const int depth = bitmap_color_depth(bmp);
    // An indexed picture needs exactly 8 bits; for the others every depth but 8 will do.
    if ((depth == 8) != want.indexed) {
        *why = "depth " + std::to_string(depth);
        return false;
    }
    for (int y = 0; y < want.h; y++)
        for (int x = 0; x < want.w; x++) {
            const size_t at = static_cast<size_t>(y * want.w + x);
            const int got = getpixel(bmp, x, y);
            int expected;
            if (want.indexed) {
                expected = want.index[at];
            } else {
                const Colour &c = want.colour[at];
                // Packed at the bitmap's own depth, so that colour bits lost in a shallower bitmap
                // do not count as a difference.
                expected = makecol_depth(depth, c.r, c.g, c.b);
            }
            if (got != expected) {
                *why = "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                       std::to_string(got) + ", not " + std::to_string(expected);
                return false;
            }
        }
    // All 256 entries are compared, so those past the file's count must be black in `pal` too.
    if (want.indexed)
        for (int i = 0; i < 256; i++)
            if (pal[i].r != want.palette[i].r || pal[i].g != want.palette[i].g ||
                pal[i].b != want.palette[i].b) {
                *why = "palette entry " + std::to_string(i);
                return false;
            }
    return true;
}
}   // namespace reference_bmp
