// Fixtures shared by the tests: an Allegro session on the runner's X display (Allegro
// will not start without one), bitmaps made to order, and reading back what OpenGL shows.
#ifndef VEMO2GL_TESTS_ALLEGRO_SESSION_H
#define VEMO2GL_TESTS_ALLEGRO_SESSION_H

#include <vemo2gl/toolkit.h>
#include "pixels.h"
#include "xdisplay.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Starts Allegro once per process with 32-bit colour; fails the test if it cannot.
void start_allegro();
// start_allegro(), then the demo's display: gfxGL(640, 480, 1, 32).
void open_display();

// Colours as packed 0xRRGGBB, independent of the bitmap's pixel layout.
constexpr std::uint32_t kMagenta = 0xFF00FF;
int colour(std::uint32_t rgb);                     // makecol of a packed colour
std::uint32_t rgb_at(BITMAP *bmp, int x, int y);   // packed colour of a pixel

// A w x h memory bitmap filled with one packed colour.
BITMAP *filled(int w, int h, std::uint32_t rgb);

// A bitmap that frees itself, so that leak checks see only the routines' own leaks.
struct BitmapDeleter {
    void operator()(BITMAP *bmp) const { destroy_bitmap(bmp); }
};
using Bitmap = std::unique_ptr<BITMAP, BitmapDeleter>;
inline Bitmap plain(int w, int h, std::uint32_t rgb) { return Bitmap(filled(w, h, rgb)); }

// Keeps Mesa's driver loaded until the process ends, so that leak reports at exit can
// still name (and suppress) its allocations. Call it once the display is open.
void keep_gl_driver_loaded();

// What the display's window shows, as packed colours, top row first; (0, 0) is the
// top-left. Read from the X server after the flip.
using Frame = Shot;
Frame read_front();

// Bytes the process has allocated on the heap and not yet freed (the sanitizer's
// count in the ASan build, glibc's otherwise): the difference of two readings shows
// what a routine keeps.
std::size_t heap_in_use();

// Path of a file in the build's data folder (the demo's pictures).
std::string data_file(const std::string &name);

#endif
