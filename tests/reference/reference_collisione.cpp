// The step-by-step algorithm, kept independent of the fast form it checks.
// The collision test: each sprite drawn alone onto a magenta canvas the size of the first
// call's sw x sh, both canvases refilled and redrawn whole on every call, then the
// (cw + 1) x (ch + 1) points from (x1, y1) compared column by column; the first point
// where both canvases hold an opaque pixel is a contact.
#include "reference.h"

namespace reference_collision {
int arr = 0;                // 1 once the canvases exist
BITMAP *bit2 = nullptr;     // canvas of the first sprite
BITMAP *bit4 = nullptr;     // canvas of the second sprite
int collx = 0, colly = 0;   // offsets of the scan, kept after a call
int collcolore = 0;         // last pixel read from bit4
int collcolore2 = 0;        // last pixel read from bit2

int collisione(int sw, int sh, BITMAP *spr1, int cw, int ch, int x1, int y1, BITMAP *spr2, int x2,
               int y2)
{
    if (arr == 0) {
        bit2 = create_bitmap(sw, sh);
        rectfill(bit2, 0, 0, sw, sh, makecol(255, 0, 255));
        bit4 = create_bitmap(sw, sh);
        rectfill(bit4, 0, 0, sw, sh, makecol(255, 0, 255));
        arr = 1;
    }
    rectfill(bit4, 0, 0, sw, sh, makecol(255, 0, 255));
    rectfill(bit2, 0, 0, sw, sh, makecol(255, 0, 255));
    draw_sprite(bit4, spr2, x2, y2);
    draw_sprite(bit2, spr1, x1, y1);
    for (collx = 0; collx <= cw; collx++) {
        for (colly = 0; colly <= ch; colly++) {
            collcolore = getpixel(bit4, x1 + collx, y1 + colly);
            collcolore2 = getpixel(bit2, x1 + collx, y1 + colly);
            // 0xFF00FF is magenta in 32 bits; -1 is what getpixel gives off the canvas.
            if (collcolore != 0xFF00FF && collcolore2 != 0xFF00FF && collcolore != -1)
                return 1;
        }
    }
    return 0;
}
}
