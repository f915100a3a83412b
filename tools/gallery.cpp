// Renders the toolkit's pictures for the README into PNG files:
//   gallery DATA_FOLDER OUTPUT_FOLDER
// DATA_FOLDER holds the demo's three pictures (the build's data folder). Every routine
// draws into memory bitmaps, so no display is opened: each transition at its start,
// middle and end, the sprite at three angles and zooms, the scroller's floor at two
// moments, all with the tour's pictures.
// Full 640 x 480 frames are saved at half size to keep the files small.
#include "tour_pictures.h"
#include <vemo2gl/toolkit.h>

#include <loadpng.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {
constexpr int kW = 640, kH = 480;

struct BitmapDeleter {
    void operator()(BITMAP *bmp) const { destroy_bitmap(bmp); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;

std::string out_dir;
int failures = 0;

// Saves a picture, halved when it is a whole frame. The PNG is written from a 24-bit
// copy: a 32-bit bitmap would go out with its unused fourth byte as alpha, all clear.
void save(BITMAP *bmp, const char *name)
{
    Bitmap half;
    if (bmp->w == kW && bmp->h == kH) {
        half.reset(create_bitmap(kW / 2, kH / 2));
        stretch_blit(bmp, half.get(), 0, 0, kW, kH, 0, 0, kW / 2, kH / 2);
        bmp = half.get();
    }
    const Bitmap opaque(create_bitmap_ex(24, bmp->w, bmp->h));
    blit(bmp, opaque.get(), 0, 0, 0, 0, bmp->w, bmp->h);
    const std::string path = out_dir + "/" + name;
    if (save_png(path.c_str(), opaque.get(), nullptr) != 0) {
        std::fprintf(stderr, "gallery: cannot write %s\n", path.c_str());
        failures++;
    }
}

Bitmap load(const std::string &dir, const char *name)
{
    const std::string path = dir + "/" + name;
    Bitmap bmp(load_bitmap(path.c_str(), nullptr));
    if (!bmp) {
        std::fprintf(stderr, "gallery: cannot load %s: run it on the build's data folder\n",
                     path.c_str());
        std::exit(1);
    }
    return bmp;
}

// The fade's destination trails its level by one call, so each level is given twice.
// A's share of a frame goes as the square of its weight, so the two pictures show
// equally near level 96, the middle moment chosen.
void fade(BITMAP *a, BITMAP *b)
{
    Bitmap work(create_bitmap(kW, kH)), dest(create_bitmap(kW, kH));
    clear(work.get());
    const struct {
        int level;
        const char *name;
    } moments[] = {{0, "dissolvenza-1.png"}, {96, "dissolvenza-2.png"}, {255, "dissolvenza-3.png"}};
    for (const auto &m : moments) {
        dissolvenza(work.get(), dest.get(), a, 0, b, 0, kW, kH, m.level);
        dissolvenza(work.get(), dest.get(), a, 0, b, 0, kW, kH, m.level);
        save(dest.get(), m.name);
    }
}

// A dissolve run from its first call to its reported end, saved at the given calls
// and at the last call that drew (call `last_drawn` of the run, 0 meaning the ending
// call itself).
template <typename Step>
void dissolve(Step step, int middle, int last_drawn, const char *prefix)
{
    Bitmap work(create_bitmap(kW, kH)), dest(create_bitmap(kW, kH));
    clear(dest.get());
    std::string name = prefix;
    for (int call = 1;; call++) {
        const int ended = step(work.get(), dest.get());
        if (call == 1)
            save(dest.get(), (name + "-1.png").c_str());
        if (call == middle)
            save(dest.get(), (name + "-2.png").c_str());
        if (call == last_drawn || (last_drawn == 0 && ended))
            save(dest.get(), (name + "-3.png").c_str());
        if (ended)
            return;
        if (call > 100000) {
            std::fprintf(stderr, "gallery: %s never ended\n", prefix);
            failures++;
            return;
        }
    }
}

void sprites(BITMAP *background, BITMAP *player)
{
    constexpr int kCell = 200;
    const struct {
        int angle, zx, zy;
        const char *name;
    } poses[] = {
        {0, 0, 0, "sprite-1.png"}, {32, 40, 40, "sprite-2.png"}, {200, 60, -40, "sprite-3.png"}};
    Bitmap cell(create_bitmap(kCell, kCell));
    for (const auto &p : poses) {
        blit(background, cell.get(), 220, 200, 0, 0, kCell, kCell);
        // The player drawn 100 x 100, centred in the cell before the zoom.
        sprite(cell.get(), player, 100, 100, 50, 50, p.angle, p.zx, p.zy);
        save(cell.get(), p.name);
    }
}

// The tour's checkered floor: upright at the first call, then slid sideways and turned
// as far as the tour turns it.
void scroller()
{
    const Bitmap floor(checkered_floor()), sky(floor_sky(kW, kH)), dest(create_bitmap(kW, kH));
    if (!floor || !sky || !dest) {
        std::fprintf(stderr, "gallery: out of memory for the scroller's pictures\n");
        failures++;
        return;
    }
    draw_floor(dest.get(), sky.get(), floor.get(), 1, 0);
    save(dest.get(), "livscroll-1.png");
    for (int call = 2; call <= 60; call++)
        draw_floor(dest.get(), sky.get(), floor.get(), 1, kFloorTurn);
    save(dest.get(), "livscroll-2.png");
}
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: gallery DATA_FOLDER OUTPUT_FOLDER\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "gallery: cannot start Allegro: %s\n", allegro_error);
        return 1;
    }
    set_color_depth(32);
    out_dir = argv[2];

    const Bitmap background = load(argv[1], "vemo2b.bmp");
    const Bitmap player = load(argv[1], "vemo2c.bmp");
    const Bitmap obstacles = load(argv[1], "vemo2a.bmp");
    const Bitmap level(level_picture(background.get(), obstacles.get()));
    const Bitmap paper(wallpaper(player.get(), kW, kH));

    const Bitmap sunny(landscape(kW, kH));
    const Bitmap stripes(striped_wallpaper(player.get(), kW, kH));
    if (!level || !paper || !sunny || !stripes) {
        std::fprintf(stderr, "gallery: out of memory for the pictures\n");
        return 1;
    }

    fade(sunny.get(), stripes.get());
    dissolve(
        [&](BITMAP *work, BITMAP *dest) {
            return dissolvcas(work, dest, background.get(), 0, paper.get(), 0, kW, kH, 32);
        },
        300, 600, "dissolvcas");
    dissolve(
        [&](BITMAP *work, BITMAP *dest) {
            return dissolvworm(work, dest, paper.get(), 0, level.get(), 0, kW, kH, 3, 16);
        },
        70, 0, "dissolvworm");
    sprites(background.get(), player.get());
    scroller();
    return failures == 0 ? 0 : 1;
}
