// Fuzz target for picture loading: the input is a BMP file, read from memory through the
// loader's own two steps. Whatever the loader accepts must be the picture that the
// step-by-step reference decoder makes of the same bytes, pixel for pixel and with the
// same palette, so a row shifted or a colour made up fails as surely as a write outside
// the bitmap; and it must then convert to the program's 32-bit colour.
#include "program/load_picture.h"
#include "reference_bmp.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace picture = vemo2gl::detail::picture;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Memory bitmaps need Allegro's system, not a display.
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        std::abort();
    set_color_depth(32);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::vector<unsigned char> file(data, data + size);
    auto read = [&file](long long at, unsigned char *into, long long n) {
        if (at < 0 || n < 0 || static_cast<unsigned long long>(at + n) > file.size())
            return false;
        if (n > 0)
            std::memcpy(into, file.data() + at, static_cast<size_t>(n));
        return true;
    };
    PALETTE pal;
    std::string why;
    BITMAP *bmp = picture::decode(static_cast<long long>(size), read, pal, &why);
    if (!bmp) {
        if (why.empty()) {
            std::fprintf(stderr, "refused without a reason\n");
            std::abort();
        }
        return 0;
    }
    reference_bmp::Picture want;
    if (!reference_bmp::decode(file, &want)) {
        std::fprintf(stderr, "loaded a file the reference cannot read\n");
        std::abort();
    }
    std::string differs;
    if (!reference_bmp::same(bmp, pal, want, &differs)) {
        std::fprintf(stderr, "loaded unlike the reference: %s\n", differs.c_str());
        std::abort();
    }
    RGB out[PAL_SIZE];
    BITMAP *shown = picture::to_current_depth(bmp, pal, out);
    if (!shown || bitmap_color_depth(shown) != 32 || shown->w != want.w || shown->h != want.h) {
        std::fprintf(stderr, "no 32-bit picture of the size loaded\n");
        std::abort();
    }
    destroy_bitmap(shown);
    return 0;
}
