// The helper shared by every routine family: clearing a bitmap to black.
#include <vemo2gl/toolkit.h>

void clear(BITMAP *bmp)
{
    if (bmp)
        clear_bitmap(bmp);
}
