// Pixel-exact collision test. Each sprite is drawn alone onto a magenta canvas of the
// first call's size; the canvases are then compared over the (cw + 1) x (ch + 1) points
// anchored at the first sprite's position, and the first shared opaque point wins.
// Only those points decide the answer, so each call clears and draws the two canvases
// inside the scanned rectangle alone (their clip rectangle), whatever their size.
#include "collision_state.h"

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
