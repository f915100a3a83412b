// gtest comes before the GL headers: X11 defines a macro `None` that gtest uses as a name.
#include <gtest/gtest.h>

#include "allegro_session.h"

#include <GL/gl.h>
#include <xalleg.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <dlfcn.h>
#include <link.h>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {
bool allegro_started = false;   // by start_allegro, until the session is ended

int threads_in_process()
{
    int n = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
         it.increment(error))
        n++;
    return n;
}

// Ends the Allegro session, if a test started one, once the last test has run. Left to
// exit(), Allegro's shut-down runs among the exit handlers, just before LeakSanitizer's
// check: the threads it stops (its own and the GL driver's) are joined but still on
// their way out of the kernel when the check stops and scans every thread of the
// process, and one caught half gone now and then crashes the check itself. Ended here,
// and with the kernel given a moment to let the joined threads go, the check finds only
// the main thread.
class EndAllegroSession : public ::testing::Environment {
public:
    void TearDown() override
    {
        allegro_exit();
        allegro_started = false;
        for (int i = 0; i < 1000 && threads_in_process() > 1; i++)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};
::testing::Environment *const end_allegro_session =
    ::testing::AddGlobalTestEnvironment(new EndAllegroSession);
}

void start_allegro()
{
    if (allegro_started)
        return;
    ASSERT_EQ(allegro_init(), 0) << "Allegro needs an X display: run the tests through "
                                    "scripts/with-xvfb.sh (DISPLAY="
                                 << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") << ")";
    set_color_depth(32);
    allegro_started = true;
}

// Mesa unloads its driver when Allegro closes the display at exit, before LeakSanitizer
// reports; the driver's own allocations then show as "<unknown module>" and no
// suppression can name them. Marking the loaded driver never-unload keeps the names.
static int pin_gl_driver(struct dl_phdr_info *info, size_t, void *)
{
    const char *name = info->dlpi_name;
    if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
        dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

void keep_gl_driver_loaded() { dl_iterate_phdr(pin_gl_driver, nullptr); }

void open_display()
{
    start_allegro();
    if (screen)
        return;
    gfxGL(640, 480, 1, 32);
    ASSERT_NE(screen, nullptr) << allegro_error;
    keep_gl_driver_loaded();
}

int colour(std::uint32_t rgb) { return makecol((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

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
    // Mesa's software GL on Xvfb cannot read its front buffer back, so ask the X server
    // for what the window shows. The swap reaches the server through Allegro's own
    // connection: flush that first.
    glFinish();
    XLOCK();
    XSync(_xwin.display, False);
    XUNLOCK();
    return screenshot(_xwin.window);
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
