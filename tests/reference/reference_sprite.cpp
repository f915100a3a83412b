// The step-by-step algorithm, kept independent of the fast form it checks.
// The rotated and zoomed sprite: stretched to (w + zx) x (h + zy) onto a magenta canvas
// three times the display's size, the whole canvas drawn turned about its point
// (w/2, h/2) placed at (x + w/2 - zx/2, y + h/2 - zy/2), the whole canvas refilled with
// magenta. With no display open the canvas is three times dest instead, so that
// something shows.
#include "reference.h"

namespace reference_sprites {
int data = 1;                 // 1 until the canvas exists
BITMAP *oggetto1 = nullptr;   // the canvas

void sprite(BITMAP *dest, BITMAP *spr, int w, int h, int x, int y, int angle, int zx, int zy)
{
    const int across = SCREEN_W > 0 ? 3 * SCREEN_W : 3 * dest->w;
    const int down = SCREEN_H > 0 ? 3 * SCREEN_H : 3 * dest->h;
    if (data == 1) {
        oggetto1 = create_bitmap(across, down);
        clear_to_color(oggetto1, makecol(255, 0, 255));
        data = 0;
    }
    stretch_sprite(oggetto1, spr, 0, 0, w + zx, h + zy);
    reference_pivot(dest, oggetto1, x + w / 2 - zx / 2, y + h / 2 - zy / 2, w / 2, h / 2, angle);
    rectfill(oggetto1, 0, 0, across, down, makecol(255, 0, 255));
}
}
