// The collision test exactly as first written: both canvases are refilled whole and both
// sprites drawn whole on every call before the (cw + 1) x (ch + 1) points are scanned.
#include "reference.h"

namespace reference_collision {
int arr = 0;
BITMAP *bit2 = nullptr;
BITMAP *bit4 = nullptr;
int collx = 0, colly = 0;
int collcolore = 0;
int collcolore2 = 0;

int collisione(int sw, int sh, BITMAP *spr1, int cw, int ch, int x1, int y1, BITMAP *spr2,
               int x2, int y2)
{
    const int magenta = makecol(255, 0, 255);
    if (arr == 0) {
        bit2 = create_bitmap(sw, sh);
        rectfill(bit2, 0, 0, sw, sh, magenta);
        bit4 = create_bitmap(sw, sh);
        rectfill(bit4, 0, 0, sw, sh, magenta);
        arr = 1;
    }
    rectfill(bit4, 0, 0, sw, sh, magenta);
    rectfill(bit2, 0, 0, sw, sh, magenta);
    draw_sprite(bit4, spr2, x2, y2);
    draw_sprite(bit2, spr1, x1, y1);
    for (collx = 0; collx <= cw; collx++) {
        for (colly = 0; colly <= ch; colly++) {
            collcolore = getpixel(bit4, x1 + collx, y1 + colly);
            collcolore2 = getpixel(bit2, x1 + collx, y1 + colly);
            if (collcolore != 0xFF00FF && collcolore2 != 0xFF00FF && collcolore != -1)
                return 1;
        }
    }
    return 0;
}
}
