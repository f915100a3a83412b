// The demo's three pictures as the demo and the tour load them, from the folder they run
// in (build/data after a build), with the advice a user of these programs needs when one
// cannot be loaded.
#ifndef VEMO2GL_COMMON_DATA_PICTURES_H
#define VEMO2GL_COMMON_DATA_PICTURES_H

#include <vemo2gl/toolkit.h>

// vemo_load_picture(program, name, pal); on failure it has said what is wrong, and this
// adds where the pictures are to be found.
BITMAP *load_data_picture(const char *program, const char *name, RGB *pal);

#endif
