// The rotated and zoomed sprite exactly as first written: the sprite is stretched onto a
// canvas of three times the display (three times dest when no display is open), the whole
// canvas is drawn turned, and the whole canvas is refilled with magenta.
#include "reference.h"
#include "internal.h"

using vemo2gl::detail::to_fixed;

namespace reference_sprites {
int data = 1;
BITMAP *oggetto1 = nullptr;

void sprite(BITMAP *dest, BITMAP *spr, int w, int h, int x, int y, int angle, int zx, int zy)
{
    const int magenta = makecol(255, 0, 255);
    const int cw = SCREEN_W > 0 ? 3 * SCREEN_W : 3 * dest->w;
    const int ch = SCREEN_H > 0 ? 3 * SCREEN_H : 3 * dest->h;
    if (data == 1) {
        oggetto1 = create_bitmap(cw, ch);
        clear_to_color(oggetto1, magenta);
        data = 0;
    }
    stretch_sprite(oggetto1, spr, 0, 0, w + zx, h + zy);
    // pivot_sprite(dest, oggetto1, x + w/2 - zx/2, y + h/2 - zy/2, w/2, h/2, itofix(angle))
    dest->vtable->pivot_scaled_sprite_flip(dest, oggetto1, to_fixed(x + w / 2 - zx / 2),
                                           to_fixed(y + h / 2 - zy / 2), to_fixed(w / 2),
                                           to_fixed(h / 2), to_fixed(angle), itofix(1),
                                           FALSE);
    rectfill(oggetto1, 0, 0, cw, ch, magenta);
}
}
