// The row-widening scroller exactly as first written: the picture is tiled into the strip
// with two draw_sprite calls and the strip copied into its right half, then every row is
// stretched in full by stretch_blit (hundreds of thousands of pixels for the lower rows,
// of which bmp3 keeps its central schermox), and bmp3 is drawn turned. The only change:
// the turned draw converts to fixed point without shifting negative ints.
#include "reference.h"
#include "internal.h"

using vemo2gl::detail::to_fixed;

namespace reference_scroller {
int array = 2;
int schermox = 0;
int schermoy = 0;
BITMAP *bmp2 = nullptr;
BITMAP *bmp3 = nullptr;
float b = 1.0f;
float inc[kRows] = {};
int scorrimentox[kRows] = {};
int scorrimentoy[kRows] = {};
int immy1 = 0;
int a = 0;

namespace {
int strip_x(int offset)
{
    return (offset % schermox + schermox) % schermox;
}
}

void reset()
{
    destroy_bitmap(bmp2);
    destroy_bitmap(bmp3);
    bmp2 = bmp3 = nullptr;
    array = 2;
    schermox = schermoy = 0;
    b = 1.0f;
    for (int i = 0; i < kRows; i++) {
        inc[i] = 0.0f;
        scorrimentox[i] = scorrimentoy[i] = 0;
    }
    immy1 = 0;
    a = 0;
}

void livscroll(BITMAP *img, BITMAP *dest, int w, int h, int sx, int sy, int px, int py,
               int angle)
{
    if (h >= kRows || h <= 1 || w / 2 <= 0 || (array != 2 && h != schermoy))
        return;

    const int magenta = makecol(255, 0, 255);
    if (array == 2) {
        schermox = w / 2;
        schermoy = h;
        bmp2 = create_bitmap(2 * schermox, 2 * schermoy - 1);
        bmp3 = create_bitmap(schermox, schermoy - 1);
        if (!bmp2 || !bmp3) {
            destroy_bitmap(bmp2);
            destroy_bitmap(bmp3);
            bmp2 = bmp3 = nullptr;
            return;
        }
        clear_to_color(bmp2, magenta);
        array = 1;
    }
    if (array == 1) {
        for (a = 0; a <= h; a++) {
            scorrimentoy[a] = schermoy - h;
            scorrimentox[a] = 2 * schermox + static_cast<int>(inc[a]);
            b += 2.0f;
            inc[a] = b;
        }
        array = 0;
    }

    set_clip_rect(bmp2, 0, 0, schermox - 1, bmp2->h - 1);
    draw_sprite(bmp2, img, 0, h + immy1);
    draw_sprite(bmp2, img, 0, immy1);
    set_clip_rect(bmp2, 0, 0, bmp2->w - 1, bmp2->h - 1);
    blit(bmp2, bmp2, 0, 0, schermox, 0, schermox, bmp2->h);

    immy1 += sy;
    if (immy1 > 0)
        immy1 = -h;
    if (immy1 < -h)
        immy1 = 0;

    for (a = 0; a <= h; a++) {
        stretch_blit(bmp2, bmp3, strip_x(scorrimentox[a]), a, schermox, 1,
                     static_cast<int>(-inc[a] * (h / 2)), a + scorrimentoy[a],
                     static_cast<int>(schermox + h * inc[a]), 1);
        scorrimentox[a] += sx;
        if (scorrimentox[a] >= 2 * schermox + w)
            scorrimentox[a] = 2 * schermox;
        if (scorrimentox[a] <= 2 * schermox - w)
            scorrimentox[a] = 2 * schermox;
    }

    // pivot_sprite(dest, bmp3, px + w / 4, py + h / 2, w / 4, h / 2, itofix(angle))
    dest->vtable->pivot_scaled_sprite_flip(dest, bmp3, to_fixed(px + w / 4),
                                           to_fixed(py + h / 2), to_fixed(w / 4),
                                           to_fixed(h / 2), to_fixed(angle), itofix(1),
                                           FALSE);
}
}
