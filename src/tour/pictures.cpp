// The tour's and the gallery's extra pictures, composed from the demo's.
#include "pictures.h"

BITMAP *level_picture(BITMAP *background, BITMAP *obstacles)
{
    BITMAP *level = create_bitmap(background->w, background->h);
    if (level) {
        blit(background, level, 0, 0, 0, 0, background->w, background->h);
        // Drawn after the blit because draw_sprite skips magenta pixels, leaving the copied
        // background visible there.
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
    // Odd rows start at -20, so a 640-pixel width takes 17 sprites there against 16 in even rows;
    // clipping cuts whatever overhangs the edges.
    for (int row = 0; row * kTile < h; row++)
        for (int x = row % 2 ? -kTile / 2 : 0; x < w; x += kTile)
            draw_sprite(paper, player, x + (kTile - player->w) / 2,
                        row * kTile + (kTile - player->h) / 2);
    return paper;
}
