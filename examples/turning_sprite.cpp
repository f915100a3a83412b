// A sprite that turns and zooms under the arrow keys: Left and Right turn it, Up and
// Down make it larger and smaller, Space puts it back; Esc or the close button quits.
// The sprite is drawn here in code, on the mask colour magenta, which sprite() leaves
// transparent. Each frame rests 16 ms after it is shown, about 60 frames a second.
//
// Run build/examples/turning_sprite.
#include <vemo2gl/toolkit.h>

#include <cstdio>

namespace {
constexpr int kSize = 96;   // the sprite's own width and height

// An arrow pointing right, on magenta: its turn is easy to read.
BITMAP *make_arrow()
{
    BITMAP *arrow = create_bitmap(kSize, kSize);
    if (!arrow)
        return nullptr;
    clear_to_color(arrow, makecol(255, 0, 255));
    rectfill(arrow, 8, 38, 60, 57, makecol(40, 200, 90));
    triangle(arrow, 56, 16, 56, 79, 90, 47, makecol(40, 200, 90));
    circlefill(arrow, 20, 47, 6, makecol(250, 250, 250));
    return arrow;
}
}

int main()
{
    if (const int status = vemo_start("turning_sprite"))
        return status;
    BITMAP *arrow = make_arrow();
    if (!arrow) {
        std::fprintf(stderr, "turning_sprite: out of memory\n");
        vemo_end();
        return 1;
    }

    int angle = 0;   // 256 is a full turn
    int zoom = 0;    // pixels added to the sprite's width and height; negative shrinks
    bool quit = false;
    while (!quit && !vemo_quitting()) {
        // Esc and Space act once per press: presses wait in Allegro's keyboard buffer, so
        // even a tap within one slow frame is acted on. The arrows act for as long as they
        // are held: key[] says what is down now.
        while (keypressed()) {
            switch (readkey() >> 8) {
            case KEY_ESC:
                quit = true;
                break;
            case KEY_SPACE:
                angle = zoom = 0;
                break;
            default:
                break;
            }
        }
        if (key[KEY_LEFT])
            angle -= 2;
        if (key[KEY_RIGHT])
            angle += 2;
        if (key[KEY_UP] && zoom < 300)
            zoom += 4;
        if (key[KEY_DOWN] && zoom > -kSize + 8)
            zoom -= 4;

        clear_to_color(buf, makecol(20, 24, 40));
        // sprite() turns about the centre of the w x h rectangle at (x, y). Growth given
        // as zx, zy would leave that centre where the unscaled sprite's is, and a grown
        // sprite would swing about a point off its middle; giving the grown size as w x h
        // (and 0, 0 as zx, zy) keeps the turn about the middle of what is drawn, here the
        // screen's centre.
        const int size = kSize + zoom;
        sprite(buf, arrow, size, size, 320 - size / 2, 240 - size / 2, angle, 0, 0);
        char text[80];
        std::snprintf(text, sizeof text, "angle %d/256  zoom %+d px", angle & 255, zoom);
        textout_ex(buf, font, text, 10, 10, makecol(255, 255, 255), -1);
        textout_ex(buf, font, "Left/Right turn, Up/Down zoom, Space resets, Esc quits", 10, 464,
                   makecol(160, 160, 160), -1);

        doublebuffering();
        rest(16);
    }
    destroy_bitmap(arrow);
    return vemo_end();
}
END_OF_MAIN()
