// Module state of the collision test, exposed for tests.
#ifndef VEMO2GL_COLLISION_STATE_H
#define VEMO2GL_COLLISION_STATE_H

#include <vemo2gl/toolkit.h>

namespace vemo2gl::detail::collision {
extern int arr;               // 1 once the two canvases exist
extern BITMAP *bit2, *bit4;   // canvases of the first and the second sprite
extern int collx, colly;      // scan offsets, kept after a call
extern int collcolore;        // last pixel read from bit4
extern int collcolore2;       // last pixel read from bit2
}

#endif
