// The first program: the display comes up, each frame is drawn into the back buffer
// `buf` with Allegro's own drawing routines and presented, and Esc or the window's close
// button ends it. Everything a game built on the toolkit needs is in this loop.
//
// Build inside the project (cmake --build build --target first_frame) and run
// build/examples/first_frame.
#include <vemo2gl/toolkit.h>

int main()
{
    // Allegro, the keyboard, 32-bit colour, the toolkit's 640 x 480 bitmaps `buf` and
    // `gl`, and the OpenGL display. On failure it has said why on stderr.
    if (const int status = vemo_start("first_frame"))
        return status;

    int frame = 0;
    bool quit = false;
    while (!quit && !vemo_quitting()) {
        // Keys that do something once (here Esc) are presses: each waits in Allegro's
        // keyboard buffer until readkey() takes it, so a tap that comes and goes within a
        // slow frame still counts, once. Keys held down to keep doing something (moving,
        // turning) are read from key[], which says what is down now; see turning_sprite.
        while (keypressed())
            if (readkey() >> 8 == KEY_ESC)   // the high byte is the key's KEY_* code
                quit = true;

        // Compose the frame in `buf`, top-left (0, 0), 640 x 480, as on any bitmap.
        clear_to_color(buf, makecol(32, 80, 160));
        rectfill(buf, 40, 40, 599, 439, makecol(250, 200, 40));
        circlefill(buf, 320 + (frame % 240) - 120, 240, 60, makecol(200, 40, 40));
        textout_centre_ex(buf, font, "Hello from vemo2gl. Esc quits.", 320, 60, makecol(0, 0, 0),
                          -1);

        // Show it: buf goes to gl, gl onto the textured quad, the buffers are flipped and
        // cleared for the next frame, and buf is cleared to black.
        doublebuffering();
        frame++;
        // About 60 frames a second: the frame's own time plus this rest.
        rest(16);
    }
    // allegro_exit, which releases the display; 0, or 130/143 after Ctrl+C/SIGTERM.
    return vemo_end();
}
END_OF_MAIN()
