// The toolkit's helper `clear`, which every routine family may use, and the number of
// the version the library was built as.
#include <vemo2gl/toolkit.h>

void clear(BITMAP *bmp)
{
    if (bmp)
        clear_bitmap(bmp);
}

int vemo_version() { return VEMO2GL_VERSION; }
