// The programs' own word on a picture that cannot be loaded: the toolkit's loader has
// named the file, the folder and the fault; this says where the demo's pictures live.
#include "data_pictures.h"

#include <unistd.h>

#include <cstdio>

BITMAP *load_data_picture(const char *program, const char *name, RGB *pal)
{
    BITMAP *picture = vemo_load_picture(program, name, pal);
    if (picture)
        return picture;
    if (access(name, F_OK) != 0)
        std::fprintf(stderr,
                     "  run %s from the folder that holds vemo2a.bmp, vemo2b.bmp and "
                     "vemo2c.bmp (build/data after a build)\n",
                     program);
    else
        std::fprintf(stderr, "  a build draws the demo's own pictures into build/data\n");
    return nullptr;
}
