// The step-by-step algorithm, kept independent of the fast form it checks.
// The textured-quad presentation: every frame src is scaled into the staging bitmap,
// AllegroGL makes a new mipmapped texture of it (the driver making the smaller levels),
// the texture is drawn once on the quad under the perspective projection, deleted, and
// the buffers flipped. doublebuffering copies buf to gl, shows gl so, clears the OpenGL
// buffers and buf.
#include "reference_present.h"

#include <alleggl.h>

namespace reference_present {
int GLw = 0, GLh = 0;       // size given to the latest call
int GLcr_bmp = 0;           // 1 once the staging bitmap exists
BITMAP *GLbmp2 = nullptr;   // staging bitmap, of the first call's size
GLuint GLtex = 0;           // texture of the current frame

void renderGL(int w, int h, float tx, float ty, float tz, float rx, float ry, float rz, BITMAP *src)
{
    GLw = w;
    GLh = h;
    if (GLcr_bmp == 0) {
        GLbmp2 = create_bitmap(GLw, GLh);
        GLcr_bmp = 1;
    }
    stretch_blit(src, GLbmp2, 0, 0, src->w, src->h, 0, 0, GLw, GLh);

    glEnable(GL_TEXTURE_2D);
    glDisable(GL_DITHER);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);

    GLtex = allegro_gl_make_texture(GLbmp2);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 40.0);

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(tx, ty, tz - 1.0f);
    glRotatef(rx, 1.0f, 0.0f, 0.0f);
    glRotatef(ry, 0.0f, 1.0f, 0.0f);
    glRotatef(rz, 0.0f, 0.0f, 1.0f);

    glBindTexture(GL_TEXTURE_2D, GLtex);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glEnd();

    glDeleteTextures(1, &GLtex);
    allegro_gl_flip();
}

void doublebuffering()
{
    blit(buf, gl, 0, 0, 0, 0, 640, 480);
    reference_present::renderGL(640, 480, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f, gl);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    clear(buf);
}
}
