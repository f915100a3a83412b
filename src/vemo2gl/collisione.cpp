// Pixel-exact collision test. Each sprite is drawn alone onto a magenta canvas of the
// first call's size; the canvases are then compared over the (cw + 1) x (ch + 1) points
// anchored at the first sprite's position, and the first shared opaque point wins.
// Only those points decide the answer, so each call clears and draws the two canvases
// inside the scanned rectangle alone, whatever their size: in the 32-bit depth by laying
// the sprites' rows in directly, and then reading only where both sprites lie; in any
// other depth with draw_sprite clipped to that rectangle.
#include "collision_state.h"

#include <algorithm>
#include <cstdint>

namespace collision {
int arr = 0;
BITMAP *bit2 = nullptr;
BITMAP *bit4 = nullptr;
int collx = 0, colly = 0;
int collcolore = 0;
int collcolore2 = 0;
}

using namespace collision;

namespace {
constexpr int kMagenta = 0xFF00FF;   // the mask colour as a 32-bit pixel
constexpr int kOutside = -1;         // what getpixel gives outside the bitmap

BITMAP *make_canvas(int sw, int sh)
{
    BITMAP *canvas = create_bitmap(sw, sh);
    if (canvas)
        rectfill(canvas, 0, 0, sw, sh, makecol(255, 0, 255));
    return canvas;
}

// getpixel, read straight from the row in the 32-bit depth the canvases are made in.
inline int pixel(BITMAP *bmp, int px, int py)
{
    if (px < 0 || py < 0 || px >= bmp->w || py >= bmp->h)
        return kOutside;
    if (bitmap_color_depth(bmp) == 32)
        return static_cast<int>(reinterpret_cast<const uint32_t *>(bmp->line[py])[px]);
    return getpixel(bmp, px, py);
}

// Clears the canvas inside (l, t)-(r, b), already within the canvas, and draws spr there.
void draw_alone(BITMAP *canvas, BITMAP *spr, int sx, int sy, int l, int t, int r, int b)
{
    set_clip_rect(canvas, l, t, r, b);
    rectfill(canvas, l, t, r, b, makecol(255, 0, 255));
    draw_sprite(canvas, spr, sx, sy);
    set_clip_rect(canvas, 0, 0, canvas->w - 1, canvas->h - 1);
}

// Whether spr can be laid onto the canvas row by row: both 32-bit memory bitmaps, and
// the ground colour the same value as the sprite's mask colour.
bool layable(BITMAP *canvas, BITMAP *spr)
{
    return bitmap_color_depth(canvas) == 32 && bitmap_color_depth(spr) == 32 &&
           is_memory_bitmap(canvas) && is_memory_bitmap(spr) &&
           makecol(255, 0, 255) == MASK_COLOR_32;
}

// What draw_alone leaves, written row by row: inside (l, t)-(r, b) the canvas holds spr's
// own pixel wherever spr at (sx, sy) covers the point (a mask pixel in spr has the very
// value of the ground draw_sprite would have left), and magenta elsewhere.
void lay(BITMAP *canvas, BITMAP *spr, int sx, int sy, int l, int t, int r, int b)
{
    const int from = l > sx ? l : sx;
    const int to = r < sx + spr->w - 1 ? r : sx + spr->w - 1;
    for (int py = t; py <= b; py++) {
        uint32_t *row = reinterpret_cast<uint32_t *>(canvas->line[py]);
        const int sprite_row = py - sy;
        if (sprite_row < 0 || sprite_row >= spr->h || from > to) {
            std::fill(row + l, row + r + 1, uint32_t{kMagenta});
            continue;
        }
        const uint32_t *src = reinterpret_cast<const uint32_t *>(spr->line[sprite_row]);
        std::fill(row + l, row + from, uint32_t{kMagenta});
        std::copy(src + (from - sx), src + (to - sx) + 1, row + from);
        std::fill(row + to + 1, row + r + 1, uint32_t{kMagenta});
    }
}

// The scan of collisione for canvases laid by `lay`. A contact needs both sprites at the
// point, so only the part of (l, t)-(r, b) that both sprites cover is read; that part is
// read column by column like the whole scan, so the first contact found is the same. When
// there is none, the scan's variables are left as the whole scan would have left them.
int scan_laid(BITMAP *spr1, int cw, int ch, int x1, int y1, BITMAP *spr2, int x2, int y2,
              int l, int t, int r, int b)
{
    const int cl = std::max({l, x1, x2});
    const int cr = std::min({r, x1 + spr1->w - 1, x2 + spr2->w - 1});
    const int ct = std::max({t, y1, y2});
    const int cb = std::min({b, y1 + spr1->h - 1, y2 + spr2->h - 1});
    for (int px = cl; px <= cr; px++) {
        for (int py = ct; py <= cb; py++) {
            const int c4 = static_cast<int>(reinterpret_cast<const uint32_t *>(bit4->line[py])[px]);
            const int c2 = static_cast<int>(reinterpret_cast<const uint32_t *>(bit2->line[py])[px]);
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
        collx = cw + 1;
        colly = 0;
    } else {
        // The whole scan's last point, (cw, ch).
        collcolore = pixel(bit4, x1 + cw, y1 + ch);
        collcolore2 = pixel(bit2, x1 + cw, y1 + ch);
        collx = cw + 1;
        colly = ch + 1;
    }
    return 0;
}
}

int collisione(int sw, int sh, BITMAP *spr1, int cw, int ch, int x1, int y1, BITMAP *spr2,
               int x2, int y2)
{
    if (arr == 0) {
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

    // The scanned rectangle, cut to the canvases (both have the first call's size).
    // Every point of the canvas inside it is cleared to magenta before the draws, so no
    // earlier call's sprite can linger at a scanned point.
    const int l = x1 > 0 ? x1 : 0;
    const int t = y1 > 0 ? y1 : 0;
    const int r = x1 + cw < bit2->w - 1 ? x1 + cw : bit2->w - 1;
    const int b = y1 + ch < bit2->h - 1 ? y1 + ch : bit2->h - 1;
    if (l <= r && t <= b) {
        if (layable(bit4, spr2) && layable(bit2, spr1)) {
            lay(bit4, spr2, x2, y2, l, t, r, b);
            lay(bit2, spr1, x1, y1, l, t, r, b);
            return scan_laid(spr1, cw, ch, x1, y1, spr2, x2, y2, l, t, r, b);
        }
        draw_alone(bit4, spr2, x2, y2, l, t, r, b);
        draw_alone(bit2, spr1, x1, y1, l, t, r, b);
    }

    for (collx = 0; collx <= cw; collx++) {
        for (colly = 0; colly <= ch; colly++) {
            collcolore = pixel(bit4, x1 + collx, y1 + colly);
            collcolore2 = pixel(bit2, x1 + collx, y1 + colly);
            if (collcolore != kMagenta && collcolore2 != kMagenta && collcolore != kOutside)
                return 1;
        }
    }
    return 0;
}
