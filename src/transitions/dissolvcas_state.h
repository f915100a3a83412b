// Module state of the random-block dissolve, exposed for tests.
#ifndef VEMO2GL_DISSOLVCAS_STATE_H
#define VEMO2GL_DISSOLVCAS_STATE_H

#include <vemo2gl/toolkit.h>

namespace vemo2gl::detail::block_dissolve {
extern int dispixflag;           // 1 while a run is under way
extern BITMAP *dispixdest3;      // the picture being built, w x h, alive for one run
extern double dispixciclo;       // calls made in this run, counted exactly
extern int disrandx, disrandy;   // top-left corner of the last call's block
}

#endif
