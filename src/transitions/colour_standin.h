// What the three transitions share: the "picture or plain colour" rule (a caller may hand
// a null picture and a colour instead, and the transition then draws from a plain area of
// that colour), bitmaps made only when their size can be allocated, and filling part of a
// bitmap with one colour the way a blit from a plain stand-in would.
#ifndef VEMO2GL_COLOUR_STANDIN_H
#define VEMO2GL_COLOUR_STANDIN_H

#include <vemo2gl/toolkit.h>

#include <cstdint>

namespace vemo2gl::detail::transitions {

// create_bitmap(w, h), or null when w or h is not positive, when the pixels would not fit
// the int byte count Allegro sizes them with, or when memory runs out.
BITMAP *make_bitmap(int w, int h);

// Fills the part of bmp from (x0, y0) up to but excluding (x1, y1), cut to the bitmap, with
// col: what a blit from a bitmap cleared to col would leave there.
void fill_area(BITMAP *bmp, int x0, int y0, int x1, int y1, int col);

// A 32-bit memory bitmap whose rows the transitions may read and write directly.
inline bool plain_32bit(BITMAP *bmp)
{
    return is_memory_bitmap(bmp) && bitmap_color_depth(bmp) == 32;
}

// A 32-bit pixel of a memory bitmap's row.
inline std::uint32_t *row32(BITMAP *bmp, int y)
{
    return reinterpret_cast<std::uint32_t *>(bmp->line[y]);
}

class ColourStandin {
public:
    // img itself when it is not null; otherwise a w x h bitmap cleared to col, or no
    // picture at all when w x h is empty or cannot be allocated (failed() tells which).
    ColourStandin(BITMAP *img, int col, int w, int h);
    ~ColourStandin();
    ColourStandin(const ColourStandin &) = delete;
    ColourStandin &operator=(const ColourStandin &) = delete;

    // The picture to draw from; null when there is nothing to draw.
    BITMAP *get() const { return picture_; }
    // True when a stand-in was needed and could not be made.
    bool failed() const { return failed_; }

private:
    BITMAP *picture_;
    BITMAP *owned_ = nullptr;
    bool failed_ = false;
};

}

#endif
