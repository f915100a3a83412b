// The "picture or plain colour" rule the three transitions share: a caller may hand a
// null picture and a colour instead, and the transition then draws from a plain area of
// that colour. The stand-in is made when needed and released when this object goes.
#ifndef VEMO2GL_COLOUR_STANDIN_H
#define VEMO2GL_COLOUR_STANDIN_H

#include "toolkit.h"

namespace transitions {

class ColourStandin {
public:
    // img itself when it is not null; otherwise a w x h bitmap cleared to col.
    ColourStandin(BITMAP *img, int col, int w, int h);
    ~ColourStandin();
    ColourStandin(const ColourStandin &) = delete;
    ColourStandin &operator=(const ColourStandin &) = delete;

    // The picture to draw from.
    BITMAP *get() const { return picture_; }

private:
    BITMAP *picture_;
    BITMAP *owned_ = nullptr;
};

}

#endif
