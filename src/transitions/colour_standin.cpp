// A null picture with a colour stands for a plain area of that colour, made only for as
// long as the caller keeps the ColourStandin; bitmaps the transitions make are sized
// only where Allegro can size them.
#include "transitions/colour_standin.h"

#include "work_bitmap.h"

#include <algorithm>

namespace vemo2gl::detail::transitions {

BITMAP *make_bitmap(int w, int h)
{
    // Allegro counts a bitmap's bytes (w x h x bytes per pixel) in an int; past that the
    // count wraps and it would hand back a bitmap smaller than its size.
    return work_bitmap_fits(w, h) ? create_bitmap(w, h) : nullptr;
}

void fill_area(BITMAP *bmp, int x0, int y0, int x1, int y1, int col)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, bmp->w);
    y1 = std::min(y1, bmp->h);
    if (x0 >= x1 || y0 >= y1)
        return;
    // clear_to_color fills the clipping rectangle and, unlike rectfill, whatever the
    // drawing mode: the same pixels a blit of plain colour would write.
    int cl, ct, cr, cb;
    get_clip_rect(bmp, &cl, &ct, &cr, &cb);
    const int clipping = bmp->clip;
    set_clip_rect(bmp, x0, y0, x1 - 1, y1 - 1);
    clear_to_color(bmp, col);
    set_clip_rect(bmp, cl, ct, cr, cb);
    set_clip_state(bmp, clipping);
}

ColourStandin::ColourStandin(BITMAP *img, int col, int w, int h) : picture_(img)
{
    if (img || w <= 0 || h <= 0)
        return;
    owned_ = make_bitmap(w, h);
    failed_ = owned_ == nullptr;
    if (owned_)
        clear_to_color(owned_, col);
    picture_ = owned_;
}

ColourStandin::~ColourStandin()
{
    if (owned_)
        destroy_bitmap(owned_);
}

}
