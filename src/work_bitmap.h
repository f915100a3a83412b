// Sizes a work bitmap may have. Allegro works out a bitmap's byte size and row offsets in
// int; a request whose bytes pass that range would be made too small and then written
// past, so the routines that size work bitmaps from their callers' ints ask here first.
#ifndef VEMO2GL_WORK_BITMAP_H
#define VEMO2GL_WORK_BITMAP_H

#include <climits>

// Whether create_bitmap can make a w x h bitmap of up to 4 bytes a pixel.
inline bool work_bitmap_fits(int w, int h)
{
    return w > 0 && h > 0 && w <= INT_MAX / 4 / h;
}

#endif
