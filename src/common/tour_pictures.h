// The pictures the tour and the gallery show besides the demo's own three: some made
// from those, some drawn here to show one routine at its best.
#ifndef VEMO2GL_COMMON_TOUR_PICTURES_H
#define VEMO2GL_COMMON_TOUR_PICTURES_H

#include <vemo2gl/toolkit.h>

// The demo's level: the obstacle picture (magenta floor) drawn over the background.
BITMAP *level_picture(BITMAP *background, BITMAP *obstacles);
// A w x h wallpaper of the player sprite on dark violet, rows offset by half a tile.
BITMAP *wallpaper(BITMAP *player, int w, int h);

// Two bright pictures unlike each other, for the fade: a sunny landscape of sky, sun and
// hills, and wide diagonal stripes under a grid of large player sprites.
BITMAP *landscape(int w, int h);
BITMAP *striped_wallpaper(BITMAP *player, int w, int h);

// The scroller as a checkered floor running to the horizon: livscroll's size, where its
// result lands (600 x 199, centred at (320, 300), clear of a caption below y = 450 when
// turned by up to kFloorTurn either way) and the picture made for that size.
constexpr int kFloorW = 1200, kFloorH = 200;
constexpr int kFloorX = 20, kFloorY = 200;
constexpr int kFloorTurn = 6;
BITMAP *checkered_floor();
// The sky the floor is shown against, w x h.
BITMAP *floor_sky(int w, int h);
// One frame of the floor: the sky, then livscroll sliding the floor sideways by sx and
// turned by angle.
void draw_floor(BITMAP *dest, BITMAP *sky, BITMAP *floor, int sx, int angle);

#endif
