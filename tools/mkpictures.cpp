// Draws the demo's three pictures into the folder given as the only argument:
//   vemo2b.bmp  640 x 480 background (a dusk gradient with a faint floor grid)
//   vemo2c.bmp  22 x 22 player sprite (a yellow ball; magenta corners are transparent)
//   vemo2a.bmp  640 x 480 obstacle picture: magenta floor with brick walls
// The player starts at (10, 300); walking right it meets the first wall at x = 120,
// which has a gap higher up to walk through. Needs no display.
#define ALLEGRO_NO_CLEAR_BITMAP_ALIAS
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {
struct Rect {
    int x1, y1, x2, y2;   // inclusive corners
};

// Walls of the obstacle picture. Every gap is at least 40 pixels, wide enough for the
// 22-pixel player.
constexpr Rect kWalls[] = {
    {0, 0, 639, 7},   // frame
    {0, 472, 639, 479},   {0, 0, 7, 479},
    {632, 0, 639, 479},   {120, 8, 135, 139},     // first wall, gap at y 140..199
    {120, 200, 135, 471}, {136, 230, 330, 245},   // a ledge out of the first wall
    {330, 100, 345, 245}, {430, 60, 445, 379},    // third wall, gap at y 380..439
    {430, 440, 445, 471}, {480, 150, 599, 165},
};

void brick_wall(BITMAP *bmp, const Rect &r)
{
    rectfill(bmp, r.x1, r.y1, r.x2, r.y2, makecol(170, 68, 40));
    const int mortar = makecol(96, 38, 24);
    for (int y = r.y1; y <= r.y2; y += 8) {
        hline(bmp, r.x1, y, r.x2, mortar);
        const int shift = ((y - r.y1) / 8) % 2 ? 8 : 0;
        for (int x = r.x1 + shift; x <= r.x2; x += 16)
            vline(bmp, x, y, y + 7 < r.y2 ? y + 7 : r.y2, mortar);
    }
}

BITMAP *background()
{
    BITMAP *bmp = create_bitmap(640, 480);
    for (int y = 0; y < 480; y++)
        hline(bmp, 0, y, 639, makecol(20 + y / 12, 30 + y / 8, 70 + y / 6));
    const int grid = makecol(60, 90, 130);
    for (int x = 0; x < 640; x += 32)
        vline(bmp, x, 0, 479, grid);
    for (int y = 0; y < 480; y += 32)
        hline(bmp, 0, y, 639, grid);
    return bmp;
}

BITMAP *player()
{
    BITMAP *bmp = create_bitmap(22, 22);
    clear_to_color(bmp, makecol(255, 0, 255));
    circlefill(bmp, 10, 10, 10, makecol(255, 210, 40));
    circlefill(bmp, 11, 11, 10, makecol(255, 210, 40));
    circlefill(bmp, 7, 8, 2, makecol(30, 30, 30));
    circlefill(bmp, 14, 8, 2, makecol(30, 30, 30));
    arc(bmp, 11, 11, itofix(160), itofix(224), 6, makecol(30, 30, 30));
    return bmp;
}

BITMAP *obstacles()
{
    BITMAP *bmp = create_bitmap(640, 480);
    clear_to_color(bmp, makecol(255, 0, 255));
    for (const Rect &r : kWalls)
        brick_wall(bmp, r);
    return bmp;
}

// Writes the picture and releases it.
bool save(BITMAP *bmp, const std::string &path)
{
    PALETTE pal;
    get_palette(pal);
    const bool ok = bmp && save_bitmap(path.c_str(), bmp, pal) == 0;
    if (!ok)
        std::fprintf(stderr, "mkpictures: cannot write %s\n", path.c_str());
    destroy_bitmap(bmp);
    return ok;
}
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkpictures FOLDER\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "mkpictures: cannot start Allegro: %s\n", allegro_error);
        return 1;
    }
    set_color_depth(32);
    const std::string dir = argv[1];
    const bool ok = save(background(), dir + "/vemo2b.bmp") &&
                    save(player(), dir + "/vemo2c.bmp") && save(obstacles(), dir + "/vemo2a.bmp");
    return ok ? 0 : 1;
}
