// Random-block dissolve: turns picture A into picture B one square block per call, at a
// random place, then completes the picture with all of B and reports the end of the run
// on the call after. State lives between calls in this file's variables; a run's picture
// is made at its start and released at its end.
#include "transitions/dissolvcas_state.h"

#include "internal.h"

#include <cstdlib>

namespace vemo2gl::detail::block_dissolve {
int dispixflag = 0;
BITMAP *dispixdest3 = nullptr;
double dispixciclo = 0.0;
int disrandx = 0, disrandy = 0;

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

int dissolvcas(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB,
               int w, int h, int block)
{
    // The block position is drawn modulo the sizes and the run length divides by the
    // block's area: without a size there is no dissolve, so the run is over at once; so
    // it is without bitmaps to show it on.
    if (w <= 0 || h <= 0 || block <= 0 || !work || !dest) {
        end_run();
        return 1;
    }

    // Twice the blocks that would tile the area: random places repeat, so that many
    // leave only a little of A before the last call fills in the rest. Worked in 64 bits
    // (no area or block overflows) and counted in a double, exact for any run.
    const long long area = static_cast<long long>(w) * h;
    const double calls =
        static_cast<double>(area / (static_cast<long long>(block) * block) * 2);

    // The corner may lie up to a block left of or above the area (the block is cut
    // off there), so the last column and row change only when all of B is copied.
    disrandx = std::rand() % w - block;
    disrandy = std::rand() % h - block;

    // A run goes on with the area it started with; another area starts a new run.
    if (dispixflag && (dispixdest3->w != w || dispixdest3->h != h))
        end_run();
    if (dispixflag == 0) {
        // A run whose picture cannot be made is over at once, drawing nothing.
        dispixdest3 = make_bitmap(w, h);
        if (!dispixdest3) {
            end_run();
            return 1;
        }
        // Where A does not reach, the picture starts black.
        if (imgA)
            clear(dispixdest3);
        copy_picture_part(dispixdest3, imgA, colA, w, h, 0, 0, w, h);
        dispixflag = 1;
    }

    dispixciclo += 1;
    if (dispixciclo < calls)
        copy_picture_part(dispixdest3, imgB, colB, w, h, disrandx, disrandy,
                          disrandx + block, disrandy + block);
    if (dispixciclo == calls)
        copy_picture_part(dispixdest3, imgB, colB, w, h, 0, 0, w, h);
    blit(dispixdest3, work, 0, 0, 0, 0, w, h);

    if (dispixciclo <= calls) {
        blit(work, dest, 0, 0, 0, 0, w, h);
        return 0;
    }

    // The call after the last block: dest keeps the complete B it was shown, and the
    // next call starts a new run from A.
    end_run();
    return 1;
}
}
}  // namespace vemo2gl::detail::block_dissolve

// The toolkit's dissolvcas (toolkit.h).
int dissolvcas(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB,
               int w, int h, int block)
{
    return vemo2gl::detail::block_dissolve::dissolvcas(work, dest, imgA, colA, imgB, colB, w, h,
                                                       block);
}
