// Row-widening scroller: a picture scrolling vertically through a strip that holds two
// copies of it, every row stretched sideways by its own factor (growing toward the
// bottom) and sampled from its own moving horizontal offset, drawn turned onto the
// destination. Bitmaps and row tables are made at the first call and kept for the run.
#include "scroller_state.h"

namespace scroller {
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

// The offsets run between 2 schermox - w and 2 schermox + w, well beyond the strip, so a
// row samples the strip as if it repeated sideways: it starts at the offset taken
// modulo the strip width and reads on into the copy kept to the strip's right.
int strip_x(int offset)
{
    return (offset % schermox + schermox) % schermox;
}
}

using namespace scroller;

void livscroll(BITMAP *img, BITMAP *dest, int w, int h, int sx, int sy, int px, int py,
               int angle)
{
    // Rows 0..h index the tables; a strip narrower than a pixel or a result without a
    // row (h of 1 or less) would show nothing. Later calls must keep the first call's h:
    // a taller one would read rows the strip does not have.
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
        // Pixels the picture never covers stay transparent.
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

    // Tile into the strip proper (its left schermox columns), then refresh the copy.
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

    // Each row is stretched about the middle of bmp3, which keeps its central columns;
    // rows h - 1 and h fall below bmp3 and are clipped.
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

    pivot_sprite(dest, bmp3, px + w / 4, py + h / 2, w / 4, h / 2, itofix(angle));
}
