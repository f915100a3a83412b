// Module state of the OpenGL presentation, exposed for tests.
#ifndef VEMO2GL_PRESENT_STATE_H
#define VEMO2GL_PRESENT_STATE_H

#include "toolkit.h"
#include <GL/gl.h>

namespace present {
extern int GLw, GLh;      // size given to the latest renderGL call
extern int GLcr_bmp;      // 1 once GLbmp2 exists
extern BITMAP *GLbmp2;    // staging bitmap, first call's size, never resized
extern GLuint GLtex;      // texture of the current frame, deleted at the end of each call
}

#endif
