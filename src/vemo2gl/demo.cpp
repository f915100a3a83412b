// The demo: a player sprite walks over a background by the arrow keys and is stopped
// pixel by pixel by the walls of an obstacle picture. Every frame is drawn into `buf`
// and shown through the OpenGL presentation; Esc quits.
#include "demo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace vemo2gl {
BITMAP *fondale = nullptr;
BITMAP *bit = nullptr;
BITMAP *bit3 = nullptr;
PALETTE colori = {};
int x = 10, y = 300;
int x2 = 0, y2 = 0;
int tolleranza = 1;
int cont = 0;
}

using namespace vemo2gl;

namespace {
BITMAP *load_picture(const char *name)
{
    BITMAP *picture = load_bitmap(name, colori);
    if (!picture) {
        char cwd[4096];
        if (!getcwd(cwd, sizeof cwd))
            std::strcpy(cwd, ".");
        const char *why = access(name, R_OK) == 0 ? "not a BMP picture Allegro can read"
                                                  : std::strerror(errno);
        std::fprintf(stderr,
                     "vemo2gl: cannot load \"%s\" from %s: %s\n"
                     "  run vemo2gl from the folder that holds vemo2a.bmp, vemo2b.bmp and "
                     "vemo2c.bmp\n",
                     name, cwd, why);
    }
    return picture;
}

// One arrow key: step by (dx, dy), and take the step back if it touches a wall.
void step(int dx, int dy)
{
    x += dx;
    y += dy;
    cont = collisione(640, 480, bit, 21, 21, x, y, bit3, x2, y2);
    if (cont == 1) {
        x -= dx * tolleranza;
        y -= dy * tolleranza;
        cont = 0;
    }
}
}

int demo_start()
{
    if (allegro_init() != 0) {
        std::fprintf(stderr,
                     "vemo2gl: cannot start Allegro: %s\n"
                     "  vemo2gl needs an X display: set DISPLAY, or run it under Xvfb\n",
                     allegro_error[0] ? allegro_error : "no display could be reached");
        return 1;
    }
    install_keyboard();
    set_color_depth(32);
    set_palette(colori);

    buf = create_bitmap(640, 480);
    gl = create_bitmap(640, 480);
    if (!buf || !gl) {
        std::fprintf(stderr, "vemo2gl: out of memory for the 640 x 480 frame buffers\n");
        return 1;
    }
    clear(gl);
    // The first presentation copies buf; it should show black, not uninitialised memory.
    clear(buf);

    gfxGL(640, 480, 1, 32);
    if (!screen) {
        std::fprintf(stderr, "vemo2gl: cannot open a 640 x 480 OpenGL display: %s\n",
                     allegro_error[0] ? allegro_error : "no OpenGL display mode available");
        return 1;
    }

    bit = load_picture("vemo2c.bmp");
    if (!bit)
        return 1;
    bit3 = load_picture("vemo2a.bmp");
    if (!bit3)
        return 1;
    fondale = load_picture("vemo2b.bmp");
    if (!fondale)
        return 1;
    return 0;
}

void demo_frame()
{
    doublebuffering();

    draw_sprite(buf, fondale, 0, 0);
    draw_sprite(buf, bit, x, y);
    draw_sprite(buf, bit3, x2, y2);

    // Each key acts on its own, at the position the keys before it left.
    if (key[KEY_RIGHT])
        step(1, 0);
    if (key[KEY_LEFT])
        step(-1, 0);
    if (key[KEY_UP])
        step(0, -1);
    if (key[KEY_DOWN])
        step(0, 1);
}

int demo_run()
{
    const int status = demo_start();
    if (status != 0)
        return status;
    while (!key[KEY_ESC])
        demo_frame();
    allegro_exit();
    return 0;
}
