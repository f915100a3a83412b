// A checkered floor in perspective under a sky, made with livscroll, which stretches
// every row of a picture by its own factor, more toward the bottom. Left and Right
// (held) slide the floor sideways, Up and Down scroll it; Esc or the close button quits.
//
// The source picture is built as the routine needs it (the toolkit header gives the
// stretch of each row). Row r of the result is magnified 1 + h (2r + 3) / s times, s
// being w/2, so only a few columns about the picture's middle reach the lower rows:
// the floor's tiles must be 1 pixel wide in the picture. A real floor's tiles also get
// taller toward the viewer; the picture's rows are not stretched, so the bands that
// make the tiles' rows are drawn in the picture already growing, band number
// K / (r + c) with c = 1.5 + s / (2h), where the stretch would be none (the horizon).
// With w twice the screen's width the floor fills the screen's width.
//
// Run build/examples/scrolling_floor.
#include <vemo2gl/toolkit.h>

#include <cstdio>

namespace {
constexpr int kW = 1280;   // twice the screen's width: the result is 640 wide
constexpr int kH = 240;    // the result is kH - 1 rows, the lower half of the screen

// kW/2 x kH: columns 1 pixel wide in two colours, swapped in bands of depth.
BITMAP *make_floor()
{
    BITMAP *floor = create_bitmap(kW / 2, kH);
    if (!floor)
        return nullptr;
    const double s = kW / 2, c = 1.5 + s / (2.0 * kH);
    // K makes the lowest tiles about as tall as they are wide there.
    const double k = (kH + c) * s / (2.0 * kH);
    const int light = makecol(80, 120, 200), dark = makecol(30, 40, 80);
    for (int y = 0; y < kH; y++) {
        const int band = static_cast<int>(k / (y + c));
        for (int x = 0; x < kW / 2; x++)
            putpixel(floor, x, y, (x + band) % 2 ? light : dark);
    }
    return floor;
}
}

int main()
{
    if (const int status = vemo_start("scrolling_floor"))
        return status;
    BITMAP *floor = make_floor();
    if (!floor) {
        std::fprintf(stderr, "scrolling_floor: out of memory\n");
        vemo_end();
        return 1;
    }
    bool quit = false;
    while (!quit && !vemo_quitting()) {
        while (keypressed())
            if ((readkey() >> 8) == KEY_ESC)
                quit = true;
        // One column of the picture a frame sideways: at the bottom that is 180 pixels,
        // at the horizon 2, as a floor seen in perspective moves.
        const int sx = (key[KEY_RIGHT] ? 1 : 0) - (key[KEY_LEFT] ? 1 : 0);
        const int sy = (key[KEY_DOWN] ? 1 : 0) - (key[KEY_UP] ? 1 : 0);

        for (int y = 0; y < 241; y++)
            hline(buf, 0, y, 639, makecol(120 + y / 4, 60 + y / 3, 90));
        // Same w and h every call; angle 0 puts the floor's top-left at (0, 241).
        livscroll(floor, buf, kW, kH, sx, sy, 0, 241, 0);
        textout_ex(buf, font, "Left/Right slide the floor, Up/Down scroll it, Esc quits", 10, 10,
                   makecol(255, 255, 255), -1);

        doublebuffering();
        rest(16);   // about 60 frames a second
    }
    destroy_bitmap(floor);
    return vemo_end();
}
END_OF_MAIN()
