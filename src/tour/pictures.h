// The pictures the tour and the gallery show besides the demo's own three, made from them.
#ifndef VEMO2GL_TOUR_PICTURES_H
#define VEMO2GL_TOUR_PICTURES_H

#include "toolkit.h"

// The demo's level: the obstacle picture (magenta floor) drawn over the background.
BITMAP *level_picture(BITMAP *background, BITMAP *obstacles);
// A w x h wallpaper of the player sprite on dark violet, rows offset by half a tile.
BITMAP *wallpaper(BITMAP *player, int w, int h);

#endif
