// The whole frame turned in 3D with renderGL: the picture drawn into `gl` goes onto a
// textured quad that swings about X and Y and spins slowly about Z, farther away than
// doublebuffering puts it, so that its edges stay on screen. Space stops and starts the
// turn; Esc or the close button quits.
//
// renderGL draws with the depth test on and does not clear, so this loop clears the
// colour and depth buffers itself after each frame, with glClear from AllegroGL's
// header (doublebuffering does that for its own flat quad).
//
// Run build/examples/turning_frame.
#include <vemo2gl/toolkit.h>

#include <alleggl.h>

#include <cmath>

int main()
{
    if (const int status = vemo_start("turning_frame"))
        return status;
    float t = 0;   // seconds of turning, at about 60 frames a second
    bool turning = true, quit = false;
    while (!quit && !vemo_quitting()) {
        while (keypressed()) {
            const int k = readkey() >> 8;
            if (k == KEY_ESC)
                quit = true;
            else if (k == KEY_SPACE)
                turning = !turning;
        }

        // The frame, drawn straight into `gl`, the bitmap renderGL shows.
        clear_to_color(gl, makecol(30, 140, 120));
        rectfill(gl, 40, 40, 599, 439, makecol(20, 60, 90));
        circlefill(gl, 320, 240, 120, makecol(250, 240, 200));
        textout_centre_ex(gl, font, "renderGL: the frame on a turning quad", 320, 60,
                          makecol(255, 255, 255), -1);
        textout_centre_ex(gl, font, "Space stops the turn, Esc quits", 320, 420,
                          makecol(200, 200, 200), -1);

        if (turning)
            t += 1 / 60.0f;
        // Degrees about X, Y and Z; tz -1.5 sets the quad back from the near plane.
        const float rx = 25 * std::sin(t * 0.9f), ry = 35 * std::sin(t * 0.6f), rz = t * 10;
        renderGL(640, 480, 0, 0, -1.5f, rx, ry, rz, gl);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        rest(16);
    }
    return vemo_end();
}
END_OF_MAIN()
