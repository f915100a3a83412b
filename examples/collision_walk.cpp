// A pixel-exact collision walk: the arrow keys move a ball one pixel a step around a
// ring-shaped wall, and collisione() takes each step back when an opaque pixel of the
// ball would lie on one of the wall. The ball fits through the ring's gap and into its
// middle, where a test of boxes would have stopped it at the ring's outer edge. Held
// arrows keep walking; Esc or the close button quits.
//
// Run build/examples/collision_walk.
#include <vemo2gl/toolkit.h>

#include <cstdio>

namespace {
constexpr int kBall = 21;   // the ball's bitmap, kBall x kBall

// Sprites for collisione are drawn on magenta: only the other pixels can touch.
BITMAP *make_ball()
{
    BITMAP *ball = create_bitmap(kBall, kBall);
    if (ball) {
        clear_to_color(ball, makecol(255, 0, 255));
        circlefill(ball, kBall / 2, kBall / 2, kBall / 2, makecol(240, 210, 40));
    }
    return ball;
}

// A thick ring with a gap on its left, wide enough for the ball.
BITMAP *make_ring()
{
    BITMAP *ring = create_bitmap(240, 240);
    if (ring) {
        clear_to_color(ring, makecol(255, 0, 255));
        circlefill(ring, 120, 120, 119, makecol(180, 80, 60));
        circlefill(ring, 120, 120, 84, makecol(255, 0, 255));
        rectfill(ring, 0, 104, 60, 136, makecol(255, 0, 255));
    }
    return ring;
}
}

int main()
{
    if (const int status = vemo_start("collision_walk"))
        return status;
    BITMAP *ball = make_ball();
    BITMAP *ring = make_ring();
    if (!ball || !ring) {
        std::fprintf(stderr, "collision_walk: out of memory\n");
        vemo_end();
        return 1;
    }
    const int ring_x = 300, ring_y = 120;
    int x = 60, y = 230;   // the ball's top-left
    bool quit = false;
    while (!quit && !vemo_quitting()) {
        // One-shot keys come from Allegro's keyboard buffer; held ones from key[].
        while (keypressed())
            if ((readkey() >> 8) == KEY_ESC)
                quit = true;

        // Two pixels a frame each way, one at a time: every step is tested and taken
        // back at once if the ball would touch the ring. cw, ch are the ball's size
        // less one, since the test looks at offsets 0..cw and 0..ch inclusive.
        const int dx = (key[KEY_RIGHT] ? 1 : 0) - (key[KEY_LEFT] ? 1 : 0);
        const int dy = (key[KEY_DOWN] ? 1 : 0) - (key[KEY_UP] ? 1 : 0);
        bool blocked = false;
        for (int step = 0; step < 2; step++) {
            x += dx;
            if (collisione(640, 480, ball, kBall - 1, kBall - 1, x, y, ring, ring_x, ring_y)) {
                x -= dx;
                blocked = true;
            }
            y += dy;
            if (collisione(640, 480, ball, kBall - 1, kBall - 1, x, y, ring, ring_x, ring_y)) {
                y -= dy;
                blocked = true;
            }
        }

        clear_to_color(buf, makecol(24, 32, 48));
        draw_sprite(buf, ring, ring_x, ring_y);
        draw_sprite(buf, ball, x, y);
        textout_ex(buf, font, blocked ? "blocked: the pixels would touch" : "free", 10, 10,
                   makecol(255, 255, 255), -1);
        textout_ex(buf, font, "arrows walk into the ring through its gap, Esc quits", 10, 464,
                   makecol(160, 160, 160), -1);

        doublebuffering();
        rest(16);   // about 60 frames a second
    }
    destroy_bitmap(ring);
    destroy_bitmap(ball);
    return vemo_end();
}
END_OF_MAIN()
