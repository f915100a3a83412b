// Rotated and zoomed sprite: the sprite is stretched onto a large magenta canvas, the
// canvas is drawn turned onto the destination (magenta stays transparent, so only the
// stretched sprite shows), and the canvas is made magenta again for the next call.
// State: the canvas, made at the first call three times the display's size and kept.
#include "sprite_state.h"

namespace sprites {
int data = 1;
BITMAP *oggetto1 = nullptr;
}

using namespace sprites;

namespace {
// The canvas is three times the display in each direction. With no display open that
// would be 0 x 0 and nothing would ever show, so the destination's size stands in.
void canvas_extent(const BITMAP *dest, int *cw, int *ch)
{
    if (SCREEN_W > 0 && SCREEN_H > 0) {
        *cw = 3 * SCREEN_W;
        *ch = 3 * SCREEN_H;
    } else {
        *cw = 3 * dest->w;
        *ch = 3 * dest->h;
    }
}
}

void sprite(BITMAP *dest, BITMAP *spr, int w, int h, int x, int y, int angle, int zx, int zy)
{
    const int magenta = makecol(255, 0, 255);
    int cw, ch;
    canvas_extent(dest, &cw, &ch);

    if (data == 1) {
        oggetto1 = create_bitmap(cw, ch);
        if (!oggetto1)
            return;   // try again at the next call
        clear_to_color(oggetto1, magenta);
        data = 0;
    }

    stretch_sprite(oggetto1, spr, 0, 0, w + zx, h + zy);
    // The turning point is the centre of the unscaled sprite, placed so that the growth
    // is shared between both sides: at angle 0 the stretched top-left lands at
    // (x - zx/2, y - zy/2).
    pivot_sprite(dest, oggetto1, x + w / 2 - zx / 2, y + h / 2 - zy / 2, w / 2, h / 2,
                 itofix(angle));
    rectfill(oggetto1, 0, 0, cw, ch, magenta);
}
