// The helper shared by every routine family: clearing a bitmap to black.
#include "toolkit.h"

void clear(BITMAP *bmp)
{
    if (bmp)
        clear_bitmap(bmp);
}
