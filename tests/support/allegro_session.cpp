// gtest comes before the GL headers: X11 defines a macro `None` that gtest uses as a name.
#include <gtest/gtest.h>

#include "allegro_session.h"

#include <GL/gl.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

void start_allegro()
{
    static bool started = false;
    if (started)
        return;
    ASSERT_EQ(allegro_init(), 0) << "Allegro needs an X display: run the tests through "
                                    "scripts/with-xvfb.sh (DISPLAY="
                                 << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "")
                                 << ")";
    set_color_depth(32);
    started = true;
}

void open_display()
{
    start_allegro();
    if (screen)
        return;
    gfxGL(640, 480, 1, 32);
    ASSERT_NE(screen, nullptr) << allegro_error;
}

int colour(std::uint32_t rgb)
{
    return makecol((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
}

std::uint32_t rgb_at(BITMAP *bmp, int x, int y)
{
    const int c = getpixel(bmp, x, y);
    return static_cast<std::uint32_t>(getr(c) << 16 | getg(c) << 8 | getb(c));
}

BITMAP *filled(int w, int h, std::uint32_t rgb)
{
    BITMAP *bmp = create_bitmap(w, h);
    clear_to_color(bmp, colour(rgb));
    return bmp;
}

Frame read_front()
{
    Frame f;
    f.w = SCREEN_W;
    f.h = SCREEN_H;
    std::vector<unsigned char> raw(static_cast<size_t>(f.w) * f.h * 4);
    glFinish();
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, f.w, f.h, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
    f.px.resize(static_cast<size_t>(f.w) * f.h);
    for (int y = 0; y < f.h; y++) {
        const unsigned char *row = &raw[static_cast<size_t>(f.h - 1 - y) * f.w * 4];
        for (int x = 0; x < f.w; x++) {
            const unsigned char *p = row + x * 4;
            f.px[static_cast<size_t>(y) * f.w + x] =
                static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]);
        }
    }
    return f;
}

std::size_t heap_in_use()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

std::string data_file(const std::string &name)
{
    const char *dir = std::getenv("VEMO_DATA_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}
