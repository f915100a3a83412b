// gtest comes before the GL headers: X11 defines a macro `None` that gtest uses as a name.
#include <gtest/gtest.h>

#include "allegro_session.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>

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

namespace {
// Mesa unloads its driver when Allegro closes the display at exit, before LeakSanitizer
// reports; the driver's own allocations then show as "<unknown module>" and no
// suppression can name them. Marking the loaded driver never-unload keeps the names.
int pin_gl_driver(struct dl_phdr_info *info, size_t, void *)
{
    const char *name = info->dlpi_name;
    if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}
}

void open_display()
{
    start_allegro();
    if (screen)
        return;
    gfxGL(640, 480, 1, 32);
    ASSERT_NE(screen, nullptr) << allegro_error;
    dl_iterate_phdr(pin_gl_driver, nullptr);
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

std::string data_file(const std::string &name)
{
    const char *dir = std::getenv("VEMO_DATA_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}
