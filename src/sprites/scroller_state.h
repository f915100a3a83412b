// Module state of the row-widening scroller, exposed for tests.
#ifndef VEMO2GL_SCROLLER_STATE_H
#define VEMO2GL_SCROLLER_STATE_H

#include <vemo2gl/toolkit.h>

namespace vemo2gl::detail::turn {
struct Runs;
}

namespace vemo2gl::detail::scroller {
constexpr int kRows = 10000;   // size of the row tables; h must stay below it

extern int array;                 // set-up phase: 2 no bitmaps, 1 tables not filled, 0 ready
extern int schermox;              // strip width: w/2 of the first call
extern int schermoy;              // h of the first call
extern BITMAP *bmp2;              // the strip, schermox x (2 schermoy - 1); only its rows
                                  // 0 .. schermoy are read, and kept up to date
extern BITMAP *bmp3;              // result, schermox x (schermoy - 1)
extern float b;                   // running factor used to fill inc
extern float inc[kRows];          // widening factor of each row
extern int scorrimentox[kRows];   // horizontal source offset of each row
extern int scorrimentoy[kRows];   // vertical destination offset of each row
extern int immy1;                 // vertical scroll offset, in -h .. 0
extern int a;                     // row counter

// Whether the strip's rows are tiled and the widened rows filled in their AVX2 form, on
// where the processor has it; tests turn it off to see the other.
extern bool wide_rows;

// The result's rows as runs of one colour (sprites/turn.h), as the last call recorded
// them for its turned draw; null where it did not.
const turn::Runs *result_runs();

// Column of bmp2 (0 .. schermox - 1) where a row with horizontal offset `offset` starts
// sampling. Its schermox-wide span reads the strip as if it repeated sideways: on to the
// strip's right edge, then on from its left edge, so that source pixel s of the row is
// column (strip_x(offset) + s) modulo schermox.
int strip_x(int offset);

// Back to the state before the first call, the bitmaps released, so that one process can
// run the scroller at several sizes.
void reset();
}

#endif
