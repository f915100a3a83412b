// The step-by-step algorithm, kept independent of the fast form it checks.
// The row-widening scroller: the picture tiled twice, h rows apart, into a strip with
// draw_sprite; every row of the strip stretched in full by stretch_blit to
// schermox + h * inc[row] pixels about the middle of the result (of which the result
// keeps its central schermox); the result drawn turned onto dest.
//
// The row offsets run far beyond the strip's width, so the strip is read as if it
// repeated sideways: it is kept twice, side by side (each half schermox wide, both drawn
// the same), and a row starts at its offset brought into the first half and reads on
// into the second.
#include "reference.h"

namespace reference_scroller {
int array = 2;                  // set-up phase: 2 no bitmaps, 1 no tables, 0 ready
int schermox = 0;               // strip width, w/2 of the first call
int schermoy = 0;               // h of the first call
BITMAP *bmp2 = nullptr;         // the strip, twice side by side
BITMAP *bmp3 = nullptr;         // the result
float b = 1.0f;                 // running factor that fills inc
float inc[kRows] = {};          // widening factor of each row
int scorrimentox[kRows] = {};   // horizontal offset of each row
int scorrimentoy[kRows] = {};   // vertical offset of each row
int immy1 = 0;                  // vertical scroll, -h .. 0
int a = 0;                      // row counter

void reset()
{
    if (bmp2)
        destroy_bitmap(bmp2);
    if (bmp3)
        destroy_bitmap(bmp3);
    bmp2 = nullptr;
    bmp3 = nullptr;
    array = 2;
    schermox = 0;
    schermoy = 0;
    b = 1.0f;
    for (int row = 0; row < kRows; row++) {
        inc[row] = 0.0f;
        scorrimentox[row] = 0;
        scorrimentoy[row] = 0;
    }
    immy1 = 0;
    a = 0;
}

void livscroll(BITMAP *img, BITMAP *dest, int w, int h, int sx, int sy, int px, int py, int angle)
{
    // Rows 0 .. h index the tables; a strip narrower than a pixel or a result of no row
    // shows nothing; once set up, the scroller works at the first call's h only.
    if (h >= kRows || h < 2 || w / 2 < 1)
        return;
    if (array != 2 && h != schermoy)
        return;

    if (array == 2) {
        schermox = w / 2;
        schermoy = h;
        bmp2 = create_bitmap(2 * schermox, 2 * schermoy - 1);
        bmp3 = create_bitmap(schermox, schermoy - 1);
        if (!bmp2 || !bmp3) {
            reset();
            return;
        }
        clear_to_color(bmp2, makecol(255, 0, 255));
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

    // Tile: each half of the strip gets the same two draws, clipped to that half.
    for (int half = 0; half < 2; half++) {
        set_clip_rect(bmp2, half * schermox, 0, half * schermox + schermox - 1, bmp2->h - 1);
        draw_sprite(bmp2, img, half * schermox, h + immy1);
        draw_sprite(bmp2, img, half * schermox, immy1);
    }
    set_clip_rect(bmp2, 0, 0, bmp2->w - 1, bmp2->h - 1);

    immy1 += sy;
    if (immy1 > 0)
        immy1 = -h;
    if (immy1 < -h)
        immy1 = 0;

    for (a = 0; a <= h; a++) {
        int from = scorrimentox[a];
        while (from < 0)
            from += schermox;
        while (from >= schermox)
            from -= schermox;
        stretch_blit(bmp2, bmp3, from, a, schermox, 1, static_cast<int>(-inc[a] * (h / 2)),
                     a + scorrimentoy[a], static_cast<int>(schermox + h * inc[a]), 1);
        scorrimentox[a] += sx;
        if (scorrimentox[a] >= 2 * schermox + w)
            scorrimentox[a] = 2 * schermox;
        if (scorrimentox[a] <= 2 * schermox - w)
            scorrimentox[a] = 2 * schermox;
    }

    reference_pivot(dest, bmp3, px + w / 4, py + h / 2, w / 4, h / 2, angle);
}
}
