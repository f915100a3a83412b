// Sizes a work bitmap may have, and pictures in the colour depth a routine draws in.
// Allegro works out a bitmap's byte size and row offsets in int; a request whose bytes
// pass that range would be made too small and then written past, so the routines that
// size work bitmaps from their callers' ints ask here first. Allegro's sprite drawers
// read a picture in the depth of the bitmap they draw onto: a shallower picture would be
// read past the end of its rows, so a picture of another depth is converted first.
#ifndef VEMO2GL_WORK_BITMAP_H
#define VEMO2GL_WORK_BITMAP_H

#include "toolkit.h"

#include <climits>

// Whether create_bitmap can make a w x h bitmap of up to 4 bytes a pixel.
inline bool work_bitmap_fits(int w, int h)
{
    return w > 0 && h > 0 && w <= INT_MAX / 4 / h;
}

namespace vemo2gl::detail {

// A picture in the colour depth `depth`: the picture itself when it has that depth (or
// is null), otherwise a converted copy, kept for as long as this object lives. The copy
// keeps what is transparent: magenta stays magenta, and an 8-bit picture is taken
// through the current palette with its colour 0 (Allegro's 8-bit mask) made magenta, as
// Allegro draws 8-bit sprites onto deeper bitmaps. get() is null when the copy cannot
// be made.
class PictureInDepth {
public:
    PictureInDepth(BITMAP *img, int depth) : picture_(img)
    {
        if (!img || bitmap_color_depth(img) == depth)
            return;
        owned_ = create_bitmap_ex(depth, img->w, img->h);
        picture_ = owned_;
        if (!owned_)
            return;
        if (bitmap_color_depth(img) == 8) {
            clear_to_color(owned_, bitmap_mask_color(owned_));
            draw_sprite(owned_, img, 0, 0);
        } else {
            blit(img, owned_, 0, 0, 0, 0, img->w, img->h);
        }
    }
    ~PictureInDepth()
    {
        if (owned_)
            destroy_bitmap(owned_);
    }
    PictureInDepth(const PictureInDepth &) = delete;
    PictureInDepth &operator=(const PictureInDepth &) = delete;

    BITMAP *get() const { return picture_; }

private:
    BITMAP *picture_;
    BITMAP *owned_ = nullptr;
};

}

#endif
