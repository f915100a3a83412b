/* A C game: the toolkit from C99, with the display asked for as a window. Instead of
   vemo_start, it starts Allegro itself and calls gfxGL for a 640 x 480 window (0 for
   fullscreen), then makes the frame bitmaps `buf` and `gl` that doublebuffering shows.
   clear() blacks out the frame; the version of the library linked is printed on it.
   Esc or the window's close button quits.

   Build it like any C program: cc -std=c99 window_in_c.c $(pkg-config --cflags --libs vemo2gl)
   Run build/examples/window_in_c. */
#include <vemo2gl/toolkit.h>

#include <stdio.h>

/* Set by Allegro's close-button callback, which runs on another thread. */
static volatile int closed = 0;

static void on_close_button(void) { closed = 1; }

int main(void)
{
    int quit = 0, frame = 0;
    if (allegro_init() != 0 || install_keyboard() != 0) {
        fprintf(stderr, "window_in_c: cannot start Allegro\n");
        return 1;
    }
    set_window_title("window_in_c");
    set_close_button_callback(on_close_button);
    set_color_depth(32);
    /* Every setting is a preference: a window of 640 x 480 in 32-bit colour. */
    gfxGL(640, 480, 0, 32);
    if (!screen) {
        fprintf(stderr, "window_in_c: no OpenGL window: %s\n", allegro_error);
        allegro_exit();
        return 1;
    }
    /* Made after the display, so that they take its pixel layout. */
    buf = create_bitmap(640, 480);
    gl = create_bitmap(640, 480);
    if (!buf || !gl) {
        fprintf(stderr, "window_in_c: out of memory for the frame bitmaps\n");
        allegro_exit();
        return 1;
    }

    while (!quit && !closed) {
        while (keypressed())
            if ((readkey() >> 8) == KEY_ESC)
                quit = 1;
        clear(buf);
        rectfill(buf, 100 + frame % 200, 150, 340 + frame % 200, 330, makecol(90, 200, 250));
        textprintf_ex(buf, font, 10, 10, makecol(255, 255, 255), -1,
                      "vemo2gl %d.%d.%d from C (header %s); Esc quits", vemo_version() / 1000000,
                      vemo_version() / 1000 % 1000, vemo_version() % 1000, VEMO2GL_VERSION_STRING);
        doublebuffering();
        frame++;
        rest(16);
    }
    destroy_bitmap(gl);
    destroy_bitmap(buf);
    buf = gl = NULL;
    allegro_exit();
    return 0;
}
END_OF_MAIN()
