// Module state of the rotated and zoomed sprite, exposed for tests.
#ifndef VEMO2GL_SPRITE_STATE_H
#define VEMO2GL_SPRITE_STATE_H

#include <vemo2gl/toolkit.h>

namespace vemo2gl::detail::sprites {
extern int data;           // 1 until the canvas exists, then 0
extern BITMAP *oggetto1;   // magenta work canvas, 3 x the display (or the first dest)
}

#endif
