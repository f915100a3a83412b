// Module state of the falling-column dissolve, exposed for tests.
#ifndef VEMO2GL_DISSOLVWORM_STATE_H
#define VEMO2GL_DISSOLVWORM_STATE_H

#include <vemo2gl/toolkit.h>

namespace vemo2gl::detail::column_dissolve {
constexpr int kColumns = 10000;   // table size: columns start at x below this

extern int diswormflag;                       // 1 while a run is under way
extern BITMAP *diswormdest3;                  // the frame being composed, w x h; read back
                                              // by the next call (moved down), so nothing
                                              // else may draw into it
extern BITMAP *diswormdest4;                  // A as the run found it, every column's strip side
                                              // by side: (last column's x + step) x h; for
                                              // one-pixel columns pasted in tiles, made from
                                              // their column copy only once needed
extern int disrandwoy[kColumns];              // each column's speed in pixels per call
extern float diswormciclo[kColumns];          // how far each column has dropped
extern int diswra;                            // column cursor of the loops
extern int diswormw, diswormh, diswormstep;   // the run's sizes
extern bool gathered_rows;                    // one-pixel columns pasted 8 at a time with AVX2
                                              // gathers (where the processor has them)
extern bool widest_gathers;                   // and 16 at a time with AVX-512, where it has that
extern bool tiled_rows;                       // with gathers, pasted in 8 x 8 tiles from a
                                              // column-major copy of the capture
extern bool shifted_rows;                     // with AVX2, one-pixel columns that all fell
                                              // alike since the last frame composed by
                                              // moving that frame down
}

#endif
