// OpenGL display and textured-quad presentation. gfxGL opens the display once;
// renderGL shows any memory bitmap on one quad under a perspective projection, making
// and deleting a mipmapped texture every frame; doublebuffering is the demo's frame.
// State: the staging bitmap (first call's size, kept for the run) and the frame texture.
#include "present_state.h"

#include <alleggl.h>

BITMAP *buf = nullptr;
BITMAP *gl = nullptr;

namespace present {
int GLw = 0, GLh = 0;
int GLcr_bmp = 0;
BITMAP *GLbmp2 = nullptr;
GLuint GLtex = 0;
}

using namespace present;

void gfxGL(int w, int h, int fullscreen, int depth)
{
    install_allegro_gl();
    install_timer();

    // Everything is a preference, nothing required: where full screen cannot be had
    // AllegroGL falls back to a window of the same client size.
    allegro_gl_clear_settings();
    allegro_gl_set(AGL_COLOR_DEPTH, depth);
    allegro_gl_set(AGL_Z_DEPTH, depth);
    allegro_gl_set(AGL_FULLSCREEN, fullscreen);
    allegro_gl_set(AGL_SUGGEST, AGL_COLOR_DEPTH | AGL_DOUBLEBUFFER | AGL_Z_DEPTH | AGL_FULLSCREEN);
    allegro_gl_set(AGL_RENDERMETHOD, 1);

    // The caller learns of a failure from `screen` staying null (see the demo's start-up);
    // without a context there is no GL state to set.
    if (set_gfx_mode(GFX_OPENGL, w, h, 0, 0) != 0 || !screen)
        return;

    allegro_gl_use_mipmapping(TRUE);

    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    glEnable(GL_COLOR_MATERIAL);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_DEPTH_TEST);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    const GLfloat diffuse[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat position[] = {1.0f, 1.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);

    // The first frame should not draw into buffers holding whatever the driver left.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void renderGL(int w, int h, float tx, float ty, float tz, float rx, float ry, float rz,
              BITMAP *src)
{
    // Without an open display there is no context to draw into.
    if (!screen || !src)
        return;

    GLw = w;
    GLh = h;
    if (GLcr_bmp == 0) {
        GLbmp2 = create_bitmap(GLw, GLh);
        if (!GLbmp2)
            return;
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

    // The texture is flipped on upload, so (0, 1) is the bitmap's top-left corner.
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
    renderGL(640, 480, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f, gl);
    if (screen)
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    clear(buf);
}
