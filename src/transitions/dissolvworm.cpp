// Falling-column dissolve: picture A falls away in step-wide columns to reveal picture B.
// Each column drips at its own small random speed until it has dropped a twentieth of
// the height, then falls at the caller's speed; the run ends once the second column is
// a little over twice the height down. A run's frame and its strips of A are made at the
// start of the run and released at its end.
#include "dissolvworm_state.h"

#include "colour_standin.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace column_dissolve {
int diswormflag = 0;
BITMAP *diswormdest3 = nullptr;
BITMAP *diswormdest4[kColumns] = {};
int disrandwoy[kColumns] = {};
float diswormciclo[kColumns] = {};
int diswra = 0;
}

using namespace column_dissolve;
using transitions::ColourStandin;

namespace {
// Makes the frame and captures each column's strip of A, with the column's starting
// speed: one rand() per column, left to right.
void start_run(BITMAP *imgA, int colA, int w, int h, int step)
{
    // A column starts at h / 240 pixels a call or faster, and never slower than one: below
    // 240 rows a column that drew 0 would stay put and never take the common speed.
    const int slowest = std::max(h / 240, 1);
    diswormdest3 = create_bitmap(w, h);
    clear(diswormdest3);
    ColourStandin a(imgA, colA, w, h);
    // A column only ever shows its own strip of A, so that is all it keeps (a whole
    // picture per column would be hundreds of megabytes for one-pixel columns). Where A
    // does not reach, the strip is black rather than whatever the new bitmap held.
    for (diswra = 0; diswra <= w; diswra += step) {
        BITMAP *strip = create_bitmap(step, h);
        clear(strip);
        blit(a.get(), strip, diswra, 0, 0, 0, step, h);
        diswormdest4[diswra] = strip;
        disrandwoy[diswra] = std::max(std::rand() % (h / 20), slowest);
    }
    diswormflag = 1;
}

void end_run()
{
    for (BITMAP *&strip : diswormdest4) {
        if (strip)
            destroy_bitmap(strip);
        strip = nullptr;
    }
    destroy_bitmap(diswormdest3);
    diswormdest3 = nullptr;
    std::fill(std::begin(disrandwoy), std::end(disrandwoy), 0);
    std::fill(std::begin(diswormciclo), std::end(diswormciclo), 0.0f);
    diswormflag = 0;
}
}

int dissolvworm(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB,
                int colB, int w, int h, int speed, int step)
{
    (void)work;   // every frame is composed in the run's own bitmap
    // Sizes the dissolve cannot run with: the speeds divide by h / 20, columns must
    // advance, the column that ends the run (x = step) must exist, and the tables hold
    // columns up to x = w only below 10000. There is no run then, so it is over at once.
    if (h < 20 || step < 1 || step > w || w >= kColumns)
        return 1;

    if (diswormflag == 0)
        start_run(imgA, colA, w, h, step);

    {
        ColourStandin b(imgB, colB, w, h);
        blit(b.get(), diswormdest3, 0, 0, 0, 0, w, h);
    }
    // Columns start at x = 0, step, ... up to and including w (the last one may lie
    // wholly outside the area, where it is clipped away).
    for (diswra = 0; diswra <= w; diswra += step) {
        diswormciclo[diswra] += disrandwoy[diswra];
        // The new speed counts from the next call on.
        if (diswormciclo[diswra] >= h / 20)
            disrandwoy[diswra] = speed;
        blit(diswormdest4[diswra], diswormdest3, 0, 0, diswra,
             static_cast<int>(diswormciclo[diswra]), step, h);
    }
    blit(diswormdest3, dest, 0, 0, 0, 0, w, h);

    if (diswormciclo[step] > 2 * (h + h / 20)) {
        end_run();
        return 1;
    }
    return 0;
}
