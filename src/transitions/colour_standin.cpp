// A null picture with a colour stands for a plain area of that colour, made only for as
// long as the caller keeps the ColourStandin.
#include "colour_standin.h"

namespace transitions {

ColourStandin::ColourStandin(BITMAP *img, int col, int w, int h) : picture_(img)
{
    if (img)
        return;
    owned_ = create_bitmap(w, h);
    clear_to_color(owned_, col);
    picture_ = owned_;
}

ColourStandin::~ColourStandin()
{
    if (owned_)
        destroy_bitmap(owned_);
}

}
