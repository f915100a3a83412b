// The OpenGL display: gfxGL opens it through AllegroGL with every setting a preference
// and sets up the fixed-function state the presentation draws with.
#include "present/kept_texture.h"
#include "present/present_state.h"

#include <alleggl.h>

#include <cstdio>

void gfxGL(int w, int h, int fullscreen, int depth)
{
    // AllegroGL and the timer install into a running Allegro; before allegro_init there
    // is none, and they would crash.
    if (!system_driver) {
        std::snprintf(allegro_error, ALLEGRO_ERROR_SIZE,
                      "Allegro is not started: call allegro_init (vemo_start does) first");
        std::fprintf(stderr, "gfxGL: cannot open a %d x %d display: %s\n", w, h, allegro_error);
        return;
    }
    vemo2gl::detail::present::forget_frame_texture();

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

    // The caller learns of a failure from `screen` staying null (vemo_start checks it);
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

bool vemo2gl::detail::present::gl_display_open()
{
    return screen && gfx_driver &&
           (gfx_driver->id == GFX_OPENGL_WINDOWED || gfx_driver->id == GFX_OPENGL_FULLSCREEN);
}
