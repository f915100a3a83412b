// The OpenGL display: gfxGL opens it through AllegroGL with every setting a preference
// and sets up the fixed-function state the presentation draws with. It may be called
// again to change the display; AllegroGL is installed only the first time, since a second
// install_allegro_gl() saves AllegroGL's own blitters as the ones to fall back to and the
// next colour-converting blit then calls itself for ever.
//
// AllegroGL's window set-up ends by waiting, with Allegro's X lock held, for the first
// Expose event of its new window, polling for it with no time limit. A window is created
// at the top of the stacking order but mapped where it then stands: when other programs'
// windows, created after it, were mapped first, it is mapped fully covered, no Expose
// comes, and the set-up waits for as long as they stay (it happens when a dozen programs
// start together). So while set_gfx_mode runs, a watcher thread on a connection of its
// own raises the new window after a moment and sends it an Expose of its own, which
// ends the wait either way; and if the display is still not up after kGiveUp seconds,
// it says so and ends the process with status 1.
// State: whether AllegroGL is installed, the last result, the sprite canvas's display
// size, and the watcher's flag.
#include "present/kept_texture.h"
#include "present/present_state.h"
#include "program/messages.h"
#include "program/startup_state.h"
#include "sprites/sprite_state.h"

#include <alleggl.h>
#include <xalleg.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace vemo2gl::detail::present {
namespace {
// The system driver's list of graphics drivers once AllegroGL has put its own in place:
// while the system driver still shows it, AllegroGL is installed (allegro_exit and a new
// allegro_init keep it, the same system driver coming back).
_DRIVER_INFO *(*allegro_gl_driver_list)() = nullptr;
bool display_ok = false;          // the last gfxGL opened its display
int canvas_w = 0, canvas_h = 0;   // the display size the sprite canvas was made for

// Seconds before the watcher first helps the window set-up along, between its tries,
// and before it gives up.
constexpr double kFirstNudge = 0.3;
constexpr double kNudgeEvery = 0.5;
constexpr int kGiveUp = 15;

struct Watch {
    std::atomic<int> done{0};
    char display_name[256] = "";
    char give_up_message[256] = "";
    std::size_t give_up_length = 0;
};

double since(const timespec &start)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec - start.tv_sec) +
           static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
}

// Raises the window AllegroGL is setting up and sends it an Expose: either ends the wait.
void nudge(Display *own)
{
    const Window window = __atomic_load_n(&_xwin.window, __ATOMIC_RELAXED);
    if (window == None)
        return;
    XRaiseWindow(own, window);
    XEvent expose = {};
    expose.xexpose.type = Expose;
    expose.xexpose.display = own;
    expose.xexpose.window = window;
    expose.xexpose.count = 0;
    XSendEvent(own, window, False, ExposureMask, &expose);
    XFlush(own);
}

void *watch_setup(void *arg)
{
    Watch *watch = static_cast<Watch *>(arg);
    timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    Display *own = nullptr;
    double next = kFirstNudge;
    while (!watch->done.load()) {
        const timespec step = {0, 20 * 1000 * 1000};
        nanosleep(&step, nullptr);
        const double waited = since(start);
        if (waited >= kGiveUp) {
            ssize_t written = write(STDERR_FILENO, watch->give_up_message, watch->give_up_length);
            (void)written;
            _exit(1);
        }
        if (waited < next || watch->done.load())
            continue;
        next = waited + kNudgeEvery;
        if (!own)
            own = XOpenDisplay(watch->display_name[0] ? watch->display_name : nullptr);
        if (own)
            nudge(own);
    }
    if (own)
        XCloseDisplay(own);
    return nullptr;
}

// set_gfx_mode(GFX_OPENGL, w, h, 0, 0) with the watcher beside it.
int set_mode_watched(int w, int h)
{
    Watch watch;
    if (_xwin.display)
        std::snprintf(watch.display_name, sizeof watch.display_name, "%s",
                      DisplayString(_xwin.display));
    std::snprintf(watch.give_up_message, sizeof watch.give_up_message,
                  "%s: cannot open a %d x %d OpenGL display: AllegroGL's set-up of the window "
                  "did not end within %d s; ending\n",
                  program::program_name(), w, h, kGiveUp);
    watch.give_up_length = std::strlen(watch.give_up_message);

    // The watcher takes no signals: they stay with the threads that handle them.
    sigset_t all, before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    pthread_t thread;
    const bool watching = pthread_create(&thread, nullptr, watch_setup, &watch) == 0;
    pthread_sigmask(SIG_SETMASK, &before, nullptr);

    const int result = set_gfx_mode(GFX_OPENGL, w, h, 0, 0);
    watch.done = 1;
    if (watching)
        pthread_join(thread, nullptr);
    return result;
}

// The sprite canvas is three times the display: a display of another size needs
// another canvas, made at the next sprite call.
void display_size_changed()
{
    if (canvas_w == SCREEN_W && canvas_h == SCREEN_H)
        return;
    if (sprites::oggetto1 && canvas_w != 0) {
        destroy_bitmap(sprites::oggetto1);
        sprites::oggetto1 = nullptr;
        sprites::data = 1;
    }
    canvas_w = SCREEN_W;
    canvas_h = SCREEN_H;
}
}   // namespace
}   // namespace vemo2gl::detail::present

void gfxGL(int w, int h, int fullscreen, int depth)
{
    namespace present = vemo2gl::detail::present;
    namespace program = vemo2gl::detail::program;
    present::display_ok = false;
    // AllegroGL and the timer install into a running Allegro; before allegro_init there
    // is none, and they would crash.
    if (!system_driver) {
        std::snprintf(allegro_error, ALLEGRO_ERROR_SIZE,
                      "Allegro is not started: call allegro_init (vemo_start does) first");
        program::say("gfxGL: cannot open a %d x %d display: %s", w, h, allegro_error);
        return;
    }
    present::forget_frame_texture();

    if (!present::allegro_gl_driver_list ||
        system_driver->gfx_drivers != present::allegro_gl_driver_list) {
        if (install_allegro_gl() != 0) {
            program::say("%s: cannot open a %d x %d OpenGL display: AllegroGL could not start",
                         program::program_name(), w, h);
            return;
        }
        present::allegro_gl_driver_list = system_driver->gfx_drivers;
    }
    install_timer();

    // Everything is a preference, nothing required: where full screen cannot be had
    // AllegroGL falls back to a window of the same client size.
    allegro_gl_clear_settings();
    allegro_gl_set(AGL_COLOR_DEPTH, depth);
    allegro_gl_set(AGL_Z_DEPTH, depth);
    allegro_gl_set(AGL_FULLSCREEN, fullscreen);
    allegro_gl_set(AGL_SUGGEST, AGL_COLOR_DEPTH | AGL_DOUBLEBUFFER | AGL_Z_DEPTH | AGL_FULLSCREEN);
    allegro_gl_set(AGL_RENDERMETHOD, 1);

    // Without a context there is no GL state to set.
    if (present::set_mode_watched(w, h) != 0 || !screen) {
        program::say("%s: cannot open a %d x %d OpenGL display: %s", program::program_name(), w, h,
                     allegro_error[0] ? allegro_error : "no OpenGL display mode available");
        return;
    }
    program::watch_display();
    present::display_size_changed();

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
    present::display_ok = true;
}

int vemo_display_ok()
{
    return vemo2gl::detail::present::display_ok && vemo2gl::detail::present::gl_display_open() ? 1
                                                                                               : 0;
}

bool vemo2gl::detail::present::gl_display_open()
{
    return screen && gfx_driver &&
           (gfx_driver->id == GFX_OPENGL_WINDOWED || gfx_driver->id == GFX_OPENGL_FULLSCREEN);
}
