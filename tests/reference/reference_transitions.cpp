// The step-by-step algorithm, kept independent of the fast form it checks.
// The three transitions. The fade shows work, clears it and lays A and then B over black
// with Allegro's translucent sprite draw. The block dissolve blits one block of B a call
// (all of B on the last) into the run's picture, the picture to work and work to dest.
// The column dissolve keeps, for each column, a capture of A's strip below it, and every
// call copies B whole into the run's frame, pastes each column's strip at its drop and
// copies the frame to dest. A null picture is a plain area of its colour, made for as
// long as it is drawn from.
#include "reference.h"

#include <cstdlib>

namespace {
// A w x h bitmap cleared to col, standing in for a null picture.
BITMAP *plain_area(int col, int w, int h)
{
    BITMAP *area = create_bitmap(w, h);
    clear_to_color(area, col);
    return area;
}
}

namespace reference_fade {
int dissflag = 0;   // 1 once the fade has been called

void dissolvenza(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
                 int h, int level)
{
    blit(work, dest, 0, 0, 0, 0, w, h);
    clear(work);
    if (dissflag == 0)
        dissflag = 1;

    BITMAP *a = imgA ? imgA : plain_area(colA, w, h);
    set_trans_blender(0, 0, 0, 255 - level);
    draw_trans_sprite(work, a, 0, 0);
    if (a != imgA)
        destroy_bitmap(a);

    BITMAP *b = imgB ? imgB : plain_area(colB, w, h);
    set_trans_blender(0, 0, 0, level);
    draw_trans_sprite(work, b, 0, 0);
    if (b != imgB)
        destroy_bitmap(b);
}
}

namespace reference_block_dissolve {
int dispixflag = 0;               // 1 while a run is under way
BITMAP *dispixdest3 = nullptr;    // the picture being built
double dispixciclo = 0.0;         // calls made in this run
int disrandx = 0, disrandy = 0;   // this call's block

namespace {
void end_run()
{
    if (dispixdest3)
        destroy_bitmap(dispixdest3);
    dispixdest3 = nullptr;
    disrandx = disrandy = 0;
    dispixflag = 0;
    dispixciclo = 0.0;
}
}

int dissolvcas(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
               int h, int block)
{
    // Sizes the run cannot work with end it at once.
    if (w <= 0 || h <= 0 || block <= 0) {
        end_run();
        return 1;
    }
    const double calls = (static_cast<long long>(w) * h / (block * block)) * 2;
    disrandx = std::rand() % w - block;
    disrandy = std::rand() % h - block;
    // Another area starts a new run.
    if (dispixflag && (dispixdest3->w != w || dispixdest3->h != h))
        end_run();
    if (dispixflag == 0) {
        dispixdest3 = create_bitmap(w, h);
        clear(dispixdest3);
        BITMAP *a = imgA ? imgA : plain_area(colA, w, h);
        blit(a, dispixdest3, 0, 0, 0, 0, w, h);
        if (a != imgA)
            destroy_bitmap(a);
        dispixflag = 1;
    }
    BITMAP *b = imgB ? imgB : plain_area(colB, w, h);
    dispixciclo += 1;
    if (dispixciclo < calls)
        blit(b, dispixdest3, disrandx, disrandy, disrandx, disrandy, block, block);
    if (dispixciclo == calls)
        blit(b, dispixdest3, 0, 0, 0, 0, w, h);
    if (b != imgB)
        destroy_bitmap(b);
    blit(dispixdest3, work, 0, 0, 0, 0, w, h);
    if (dispixciclo <= calls) {
        blit(work, dest, 0, 0, 0, 0, w, h);
        return 0;
    }
    end_run();
    return 1;
}
}

namespace reference_column_dissolve {
int diswormflag = 0;                   // 1 while a run is under way
BITMAP *diswormdest3 = nullptr;        // the frame being composed
BITMAP *diswormdest4[kColumns] = {};   // capture of A's strip, by the column's left x
int disrandwoy[kColumns] = {};         // speed of each column, pixels per call
float diswormciclo[kColumns] = {};     // how far each column has dropped
int diswra = 0;                        // column cursor

int dissolvworm(BITMAP *, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
                int h, int speed, int step)
{
    // Sizes the run cannot work with, and a negative speed, end it at once.
    if (h < 20 || step < 1 || step > w || w >= kColumns || speed < 0)
        return 1;

    if (diswormflag == 0) {
        diswormdest3 = create_bitmap(w, h);
        clear(diswormdest3);
        BITMAP *a = imgA ? imgA : plain_area(colA, w, h);
        for (diswra = 0; diswra <= w; diswra += step) {
            diswormdest4[diswra] = create_bitmap(step, h);
            clear(diswormdest4[diswra]);
            blit(a, diswormdest4[diswra], diswra, 0, 0, 0, step, h);
            // Every column moves from the start, at one pixel a call or more: one that
            // stood still could never take the common speed, nor end the run.
            disrandwoy[diswra] = std::rand() % (h / 20);
            if (disrandwoy[diswra] < h / 240)
                disrandwoy[diswra] = h / 240;
            if (disrandwoy[diswra] < 1)
                disrandwoy[diswra] = 1;
        }
        if (a != imgA)
            destroy_bitmap(a);
        diswormflag = 1;
    }

    BITMAP *b = imgB ? imgB : plain_area(colB, w, h);
    blit(b, diswormdest3, 0, 0, 0, 0, w, h);
    if (b != imgB)
        destroy_bitmap(b);
    for (diswra = 0; diswra <= w; diswra += step) {
        diswormciclo[diswra] += disrandwoy[diswra];
        if (diswormciclo[diswra] >= h / 20)
            disrandwoy[diswra] = speed;
        blit(diswormdest4[diswra], diswormdest3, 0, 0, diswra,
             static_cast<int>(diswormciclo[diswra]), step, h);
    }
    blit(diswormdest3, dest, 0, 0, 0, 0, w, h);

    if (!(diswormciclo[step] > 2 * (h + h / 20)))
        return 0;
    for (int x = 0; x < kColumns; x++) {
        if (diswormdest4[x])
            destroy_bitmap(diswormdest4[x]);
        diswormdest4[x] = nullptr;
        disrandwoy[x] = 0;
        diswormciclo[x] = 0.0f;
    }
    destroy_bitmap(diswormdest3);
    diswormdest3 = nullptr;
    diswormflag = 0;
    return 1;
}
}
