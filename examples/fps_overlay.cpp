// Paced presentation with doppiobuffering: its regulator slows the loop toward a number
// of frames per measuring period of about two seconds, and its overlay stamps the frames
// per second of the last period ("FPS: n", its count over its real length) in the
// top-left corner: a target of 120 a period reads about "FPS: 60" once settled. Up and
// Down change the target by 20 frames a period, R restarts the regulator; Esc or the
// close button quits. Nothing else paces the loop: no timer, no rest(). The regulator
// adjusts its slow-down once a period, so from a fast start it takes several periods
// (tens of seconds) to settle near the target.
//
// The scene is composed in a bitmap of the example's own; doppiobuffering stamps the
// overlay on it, copies it into `buf` and clears it, and doublebuffering() shows `buf`.
//
// Run build/examples/fps_overlay.
#include <vemo2gl/toolkit.h>

#include <cstdio>

int main()
{
    if (const int status = vemo_start("fps_overlay"))
        return status;
    BITMAP *scene = create_bitmap(640, 480);
    if (!scene) {
        std::fprintf(stderr, "fps_overlay: out of memory for the scene\n");
        vemo_end();
        return 1;
    }

    int target = 120;   // frames a period: 60 a second
    int frame = 0;
    bool quit = false;
    while (!quit && !vemo_quitting()) {
        int reset = 0;
        while (keypressed()) {
            const int k = readkey() >> 8;
            if (k == KEY_ESC)
                quit = true;
            else if (k == KEY_UP && target < 600)
                target += 20;
            else if (k == KEY_DOWN && target > 20)
                target -= 20;
            else if (k == KEY_R)
                reset = 1;
        }

        clear_to_color(scene, makecol(40, 20, 60));
        // A bar that sweeps once every 120 frames: at the target of 120 it takes two
        // seconds on any machine fast enough to draw 60 frames a second.
        const int x = (frame % 120) * 640 / 120;
        rectfill(scene, x, 200, x + 40, 280, makecol(220, 120, 240));
        textprintf_ex(scene, font, 10, 464, makecol(200, 200, 200), -1,
                      "target %d frames a period; Up/Down change it, R restarts, Esc quits",
                      target);

        // Mode 1 waits with extra clears of the OpenGL buffers, which the display of
        // vemo_start allows; show 1 stamps the overlay.
        doppiobuffering(target, scene, buf, 1, reset, 1);
        doublebuffering();
        frame++;
    }
    destroy_bitmap(scene);
    return vemo_end();
}
END_OF_MAIN()
