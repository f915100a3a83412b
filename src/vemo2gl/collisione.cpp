// Pixel-exact collision test. Each sprite is drawn alone onto a magenta canvas of the
// first call's size; the canvases are then compared over the (cw + 1) x (ch + 1) points
// anchored at the first sprite's position, and the first shared opaque point wins.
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

    const int magenta = makecol(255, 0, 255);
    rectfill(bit4, 0, 0, sw, sh, magenta);
    rectfill(bit2, 0, 0, sw, sh, magenta);
    draw_sprite(bit4, spr2, x2, y2);
    draw_sprite(bit2, spr1, x1, y1);

    for (collx = 0; collx <= cw; collx++) {
        for (colly = 0; colly <= ch; colly++) {
            collcolore = getpixel(bit4, x1 + collx, y1 + colly);
            collcolore2 = getpixel(bit2, x1 + collx, y1 + colly);
            if (collcolore != kMagenta && collcolore2 != kMagenta && collcolore != kOutside)
                return 1;
        }
    }
    return 0;
}
