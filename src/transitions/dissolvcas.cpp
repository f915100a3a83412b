// Random-block dissolve: turns picture A into picture B one square block per call, at a
// random place, then completes the picture with all of B and reports the end of the run
// on the call after. State lives between calls in this file's variables; a run's picture
// is made at its start and released at its end.
#include "dissolvcas_state.h"

#include "colour_standin.h"

#include <cstdlib>

namespace block_dissolve {
int dispixflag = 0;
BITMAP *dispixdest3 = nullptr;
float dispixciclo = 0.0f;
int disrandx = 0, disrandy = 0;
}

using namespace block_dissolve;
using transitions::ColourStandin;

int dissolvcas(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB,
               int w, int h, int block)
{
    // The block position is drawn modulo the sizes and the run length divides by the
    // block's area: without a size there is no dissolve, so the run is over at once.
    if (w <= 0 || h <= 0 || block <= 0)
        return 1;

    // Twice the blocks that would tile the area: random places repeat, so that many
    // leave only a little of A before the last call fills in the rest. The count of
    // calls made is a float, and so is this.
    const float calls = static_cast<float>((w * h / (block * block)) * 2);

    // The corner may lie up to a block left of or above the area (the block is cut
    // off there), so the last column and row change only when all of B is copied.
    disrandx = std::rand() % w - block;
    disrandy = std::rand() % h - block;

    if (dispixflag == 0) {
        dispixdest3 = create_bitmap(w, h);
        clear(dispixdest3);
        ColourStandin a(imgA, colA, w, h);
        blit(a.get(), dispixdest3, 0, 0, 0, 0, w, h);
        dispixflag = 1;
    }

    ColourStandin b(imgB, colB, w, h);
    dispixciclo += 1;
    if (dispixciclo < calls)
        blit(b.get(), dispixdest3, disrandx, disrandy, disrandx, disrandy, block, block);
    if (dispixciclo == calls)
        blit(b.get(), dispixdest3, 0, 0, 0, 0, w, h);
    blit(dispixdest3, work, 0, 0, 0, 0, w, h);

    if (dispixciclo <= calls) {
        blit(work, dest, 0, 0, 0, 0, w, h);
        return 0;
    }

    // The call after the last block: dest keeps the complete B it was shown, and the
    // next call starts a new run from A.
    destroy_bitmap(dispixdest3);
    dispixdest3 = nullptr;
    disrandx = disrandy = 0;
    dispixflag = 0;
    dispixciclo = 0.0f;
    return 1;
}
