// The tour's and the gallery's extra pictures: the demo's level and a wallpaper composed
// from the demo's pictures, and pictures drawn here for the fade and the scroller.
#include "tour_pictures.h"

#include <algorithm>
#include <cmath>

namespace {
// A colour between two, t from 0 (a) to 1 (b).
int mix(int r1, int g1, int b1, int r2, int g2, int b2, double t)
{
    return makecol(static_cast<int>(r1 + (r2 - r1) * t), static_cast<int>(g1 + (g2 - g1) * t),
                   static_cast<int>(b1 + (b2 - b1) * t));
}

// A range of hills: the ground from a wavy crest line down to the bottom.
void hills(BITMAP *bmp, int base, int height, double wave, double phase, int colour)
{
    for (int x = 0; x < bmp->w; x++) {
        const double crest =
            std::sin(x / wave + phase) + 0.5 * std::sin(x / (wave * 0.37) + phase * 2);
        vline(bmp, x, base - static_cast<int>(height * crest), bmp->h - 1, colour);
    }
}
}

BITMAP *level_picture(BITMAP *background, BITMAP *obstacles)
{
    BITMAP *level = create_bitmap(background->w, background->h);
    if (level) {
        blit(background, level, 0, 0, 0, 0, background->w, background->h);
        draw_sprite(level, obstacles, 0, 0);
    }
    return level;
}

BITMAP *wallpaper(BITMAP *player, int w, int h)
{
    BITMAP *paper = create_bitmap(w, h);
    if (!paper)
        return nullptr;
    clear_to_color(paper, makecol(40, 16, 56));
    constexpr int kTile = 40;
    for (int row = 0; row * kTile < h; row++)
        for (int x = row % 2 ? -kTile / 2 : 0; x < w; x += kTile)
            draw_sprite(paper, player, x + (kTile - player->w) / 2,
                        row * kTile + (kTile - player->h) / 2);
    return paper;
}

BITMAP *landscape(int w, int h)
{
    BITMAP *bmp = create_bitmap(w, h);
    if (!bmp)
        return nullptr;
    const int horizon = h * 3 / 5;
    for (int y = 0; y < h; y++)
        hline(bmp, 0, y, w - 1,
              mix(70, 150, 250, 215, 240, 255, std::min(1.0, static_cast<double>(y) / horizon)));
    circlefill(bmp, w * 3 / 4, h / 5, h / 9, makecol(255, 245, 180));
    circlefill(bmp, w * 3 / 4, h / 5, h / 12, makecol(255, 215, 60));
    const struct {
        int x, y, rx, ry;
    } clouds[] = {{w / 6, h / 6, w / 12, h / 28},
                  {w / 6 + w / 16, h / 6 - h / 40, w / 16, h / 26},
                  {w / 2, h / 3, w / 10, h / 30},
                  {w / 2 - w / 20, h / 3 + h / 60, w / 14, h / 32},
                  {w * 9 / 10, h * 5 / 13, w / 14, h / 34}};
    for (const auto &c : clouds)
        ellipsefill(bmp, c.x, c.y, c.rx, c.ry, makecol(255, 255, 255));
    hills(bmp, horizon, h / 14, w / 9.0, 0.0, makecol(130, 205, 120));
    hills(bmp, horizon + h / 6, h / 12, w / 6.0, 2.0, makecol(75, 170, 65));
    return bmp;
}

BITMAP *striped_wallpaper(BITMAP *player, int w, int h)
{
    BITMAP *paper = create_bitmap(w, h);
    if (!paper)
        return nullptr;
    constexpr int kStripe = 48;
    const int coral = makecol(255, 120, 90), turquoise = makecol(70, 205, 200);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            putpixel(paper, x, y, (x + y) / kStripe % 2 ? turquoise : coral);
    // Large players, every other row shifted by half a tile.
    constexpr int kTile = 128, kSize = 72;
    for (int row = 0; row * kTile < h + kTile; row++)
        for (int x = row % 2 ? -kTile / 2 : 0; x < w; x += kTile)
            stretch_sprite(paper, player, x + (kTile - kSize) / 2,
                           row * kTile + (kTile - kSize) / 2 - kTile / 4, kSize, kSize);
    return paper;
}

// livscroll stretches row a of a size (w, h) by (w/2 + h (3 + 2a)) / (w/2) about its
// middle: a factor that grows in proportion to a + (w/2 / h + 3) / 2, as the width of a
// floor seen in perspective grows in proportion to the distance below its horizon. So
// the picture's columns become lines running to a vanishing point just above the
// result. What the stretch cannot do is make the rows nearer the eye taller; the
// picture does that itself: its checker rows change where the depth, which goes as the
// inverse of that distance, crosses a whole number, so they are thin near the horizon
// and tall near the bottom. Columns two pixels wide keep two or three squares in view on
// the widest rows, and the pattern repeats every 8 pixels, which divides the picture's
// width, so a sideways scroll wraps without a seam.
BITMAP *checkered_floor()
{
    const int w = kFloorW / 2, h = kFloorH;
    BITMAP *bmp = create_bitmap(w, h);
    if (!bmp)
        return nullptr;
    const double horizon = -(static_cast<double>(w) / h + 3) / 2;
    const int light = makecol(250, 250, 240), dark = makecol(40, 120, 200);
    const int lane = makecol(255, 200, 0);
    for (int y = 0; y < h; y++) {
        const int depth = static_cast<int>(2.0 * h / (y - horizon));
        for (int x = 0; x < w; x++)
            putpixel(bmp, x, y, x % 8 == 0 ? lane : (x / 2 + depth) % 2 ? dark : light);
    }
    return bmp;
}

BITMAP *floor_sky(int w, int h)
{
    BITMAP *bmp = create_bitmap(w, h);
    if (!bmp)
        return nullptr;
    for (int y = 0; y < h; y++) {
        // Dusk above the horizon, dark ground below it where the turned floor leaves gaps.
        const int c =
            y < kFloorY
                ? mix(25, 45, 120, 250, 185, 130, static_cast<double>(y) / kFloorY)
                : mix(60, 40, 70, 20, 15, 30, static_cast<double>(y - kFloorY) / (h - kFloorY));
        hline(bmp, 0, y, w - 1, c);
    }
    return bmp;
}

void draw_floor(BITMAP *dest, BITMAP *sky, BITMAP *floor, int sx, int angle)
{
    blit(sky, dest, 0, 0, 0, 0, sky->w, sky->h);
    livscroll(floor, dest, kFloorW, kFloorH, sx, 0, kFloorX, kFloorY, angle);
}
