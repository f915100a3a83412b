// Pixel-exact collision test. Each sprite is drawn alone onto a magenta canvas of the
// first call's size; the canvases are then compared over the (cw + 1) x (ch + 1) points
// anchored at the first sprite's position, and the first shared opaque point wins.
// Only those points decide the answer, so each call clears and draws the two canvases
// inside the scanned rectangle alone, whatever their size: in the 32-bit depth by laying
// the sprites' rows in directly, and then reading only where both sprites lie; in any
// other depth with draw_sprite clipped to that rectangle.
#include "vemo2gl/collision_state.h"

#include "internal.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace vemo2gl::detail::collision {
int arr = 0;
BITMAP *bit2 = nullptr;
BITMAP *bit4 = nullptr;
int collx = 0, colly = 0;
int collcolore = 0;
int collcolore2 = 0;

namespace {
constexpr int kMagenta = static_cast<int>(kMaskPixel);   // the mask colour as getpixel reads it
constexpr int kOutside = -1;                             // what getpixel gives outside the bitmap

BITMAP *make_canvas(int sw, int sh)
{
    BITMAP *canvas = create_bitmap(sw, sh);
    if (canvas)
        rectfill(canvas, 0, 0, sw, sh, mask_colour());
    return canvas;
}

// getpixel, read straight from the row in the 32-bit depth the canvases are made in.
// Coordinates come wide: a position plus an offset may lie past the int range.
inline int pixel(BITMAP *bmp, long long px, long long py)
{
    if (px < 0 || py < 0 || px >= bmp->w || py >= bmp->h)
        return kOutside;
    const int col = static_cast<int>(px), row = static_cast<int>(py);
    if (bitmap_color_depth(bmp) == 32)
        return static_cast<int>(row32(bmp, row)[col]);
    return getpixel(bmp, col, row);
}

// Clears the canvas inside (l, t)-(r, b), already within the canvas, and draws spr there.
void draw_alone(BITMAP *canvas, BITMAP *spr, int sx, int sy, int l, int t, int r, int b)
{
    set_clip_rect(canvas, l, t, r, b);
    rectfill(canvas, l, t, r, b, mask_colour());
    // A sprite wholly outside the rectangle leaves nothing there; it is not handed to
    // draw_sprite, whose own clipping adds its size to the position in int.
    if (sx <= r && sy <= b && sx + (spr->w - 1LL) >= l && sy + (spr->h - 1LL) >= t)
        draw_sprite(canvas, spr, sx, sy);
    set_clip_rect(canvas, 0, 0, canvas->w - 1, canvas->h - 1);
}

// Whether spr can be laid onto the canvas row by row: both 32-bit memory bitmaps, and
// the ground colour the same value as the sprite's mask colour.
bool layable(BITMAP *canvas, BITMAP *spr)
{
    return plain_32bit(canvas) && plain_32bit(spr) && mask_colour() == MASK_COLOR_32;
}

// What draw_alone leaves, written row by row: inside (l, t)-(r, b) the canvas holds spr's
// own pixel wherever spr at (sx, sy) covers the point (a mask pixel in spr has the very
// value of the ground draw_sprite would have left), and magenta elsewhere.
void lay(BITMAP *canvas, BITMAP *spr, int sx, int sy, int l, int t, int r, int b)
{
    const int from = static_cast<int>(std::max<long long>(l, sx));
    const int to = static_cast<int>(std::min<long long>(r, sx + (spr->w - 1LL)));
    for (int py = t; py <= b; py++) {
        uint32_t *row = row32(canvas, py);
        const long long sprite_row = static_cast<long long>(py) - sy;
        if (sprite_row < 0 || sprite_row >= spr->h || from > to) {
            std::fill(row + l, row + r + 1, uint32_t{kMagenta});
            continue;
        }
        const uint32_t *src = row32(spr, static_cast<int>(sprite_row));
        std::fill(row + l, row + from, uint32_t{kMagenta});
        std::copy(src + (from - sx), src + (to - sx) + 1, row + from);
        std::fill(row + to + 1, row + r + 1, uint32_t{kMagenta});
    }
}

// The scan of collisione over the points of (l, t)-(r, b), which lie on the canvases:
// column by column like the whole scan, so the first contact found is the same, since
// no point off the canvases can be a contact. When there is none, the scan's variables
// are left as the whole scan over 0..cw, 0..ch would have left them.
// `Read` gives a canvas pixel at a point known to lie on it.
template <typename Read>
int scan(int cw, int ch, int x1, int y1, int l, int t, int r, int b, Read read)
{
    for (int px = l; px <= r; px++) {
        for (int py = t; py <= b; py++) {
            const int c4 = read(bit4, px, py);
            const int c2 = read(bit2, px, py);
            if (c4 != kMagenta && c2 != kMagenta && c4 != kOutside) {
                collx = px - x1;
                colly = py - y1;
                collcolore = c4;
                collcolore2 = c2;
                return 1;
            }
        }
    }
    if (cw < 0) {
        collx = 0;
    } else if (ch < 0) {
        collx = saturated(cw + 1LL);
        colly = 0;
    } else {
        // The whole scan's last point, (cw, ch).
        collcolore = pixel(bit4, static_cast<long long>(x1) + cw, static_cast<long long>(y1) + ch);
        collcolore2 = pixel(bit2, static_cast<long long>(x1) + cw, static_cast<long long>(y1) + ch);
        collx = saturated(cw + 1LL);
        colly = saturated(ch + 1LL);
    }
    return 0;
}

// The scan for canvases laid by `lay`. A contact needs both sprites at the point, so only
// the part of (l, t)-(r, b) that both sprites cover is read.
int scan_laid(BITMAP *spr1, int cw, int ch, int x1, int y1, BITMAP *spr2, int x2, int y2, int l,
              int t, int r, int b)
{
    const int cl = static_cast<int>(std::max<long long>({l, x1, x2}));
    const int cr =
        static_cast<int>(std::min<long long>({r, x1 + (spr1->w - 1LL), x2 + (spr2->w - 1LL)}));
    const int ct = static_cast<int>(std::max<long long>({t, y1, y2}));
    const int cb =
        static_cast<int>(std::min<long long>({b, y1 + (spr1->h - 1LL), y2 + (spr2->h - 1LL)}));
    // Laid canvases are 32-bit memory bitmaps: their rows are read directly.
    auto row_pixel = [](BITMAP *bmp, int px, int py) {
        return static_cast<int>(row32(bmp, py)[px]);
    };
    return scan(cw, ch, x1, y1, cl, ct, cr, cb, row_pixel);
}

int collisione(int sw, int sh, BITMAP *spr1, int cw, int ch, int x1, int y1, BITMAP *spr2, int x2,
               int y2)
{
    if (!spr1 || !spr2)
        return 0;
    if (arr == 0) {
        if (!work_bitmap_fits(sw, sh))
            return 0;   // no canvas: nothing can touch
        bit2 = make_canvas(sw, sh);
        bit4 = make_canvas(sw, sh);
        if (!bit2 || !bit4) {
            // Try again on a later call rather than scan a canvas that does not exist.
            destroy_bitmap(bit2);
            destroy_bitmap(bit4);
            bit2 = bit4 = nullptr;
            return 0;
        }
        arr = 1;
    }

    // The scanned rectangle, cut to the canvases (both have the first call's size); worked
    // out wide, since a position plus an extent may pass the int range. Every point of the
    // canvas inside it is cleared to magenta before the draws, so no earlier call's sprite
    // can linger at a scanned point.
    const int l = x1 > 0 ? x1 : 0;
    const int t = y1 > 0 ? y1 : 0;
    const int r =
        static_cast<int>(std::min<long long>(static_cast<long long>(x1) + cw, bit2->w - 1));
    const int b =
        static_cast<int>(std::min<long long>(static_cast<long long>(y1) + ch, bit2->h - 1));
    if (l <= r && t <= b) {
        if (layable(bit4, spr2) && layable(bit2, spr1)) {
            lay(bit4, spr2, x2, y2, l, t, r, b);
            lay(bit2, spr1, x1, y1, l, t, r, b);
            return scan_laid(spr1, cw, ch, x1, y1, spr2, x2, y2, l, t, r, b);
        }
        draw_alone(bit4, spr2, x2, y2, l, t, r, b);
        draw_alone(bit2, spr1, x1, y1, l, t, r, b);
    }
    return scan(cw, ch, x1, y1, l, t, r, b,
                [](BITMAP *bmp, int px, int py) { return pixel(bmp, px, py); });
}
}
}   // namespace vemo2gl::detail::collision

// The toolkit's collisione (toolkit.h).
int collisione(int sw, int sh, BITMAP *spr1, int cw, int ch, int x1, int y1, BITMAP *spr2, int x2,
               int y2)
{
    return vemo2gl::detail::collision::collisione(sw, sh, spr1, cw, ch, x1, y1, spr2, x2, y2);
}
