// The step-by-step presentation, with staging bitmap and texture of its own so that it
// runs beside the toolkit's in one process: every frame a new mipmapped texture from
// AllegroGL, its smaller levels made by the driver, drawn once and deleted.
#ifndef VEMO2GL_TESTS_REFERENCE_PRESENT_H
#define VEMO2GL_TESTS_REFERENCE_PRESENT_H

#include <vemo2gl/toolkit.h>

#include <GL/gl.h>

namespace reference_present {
extern int GLw, GLh;
extern int GLcr_bmp;
extern BITMAP *GLbmp2;
extern GLuint GLtex;
void renderGL(int w, int h, float tx, float ty, float tz, float rx, float ry, float rz,
              BITMAP *src);
// buf to gl, gl on the quad through this renderGL, flip, clear the GL buffers, clear buf.
void doublebuffering();
}

#endif
