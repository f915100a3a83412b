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

// A whole number as 16.16 fixed point, as itofix gives it, but without shifting a
// negative int (undefined in C++17, and positions and angles may well be negative).
fixed to_fixed(int v)
{
    return static_cast<fixed>(static_cast<unsigned>(v) << 16);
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
    // This is pivot_sprite(dest, oggetto1, px, py, w / 2, h / 2, itofix(angle)) with the
    // conversions to fixed point done above rather than by shifting inside Allegro's
    // inline wrapper.
    const int px = x + w / 2 - zx / 2;
    const int py = y + h / 2 - zy / 2;
    dest->vtable->pivot_scaled_sprite_flip(dest, oggetto1, to_fixed(px), to_fixed(py),
                                           to_fixed(w / 2), to_fixed(h / 2),
                                           to_fixed(angle), itofix(1), FALSE);
    rectfill(oggetto1, 0, 0, cw, ch, magenta);
}
