// Preloaded into a program under test (LD_PRELOAD): passes every glXSwapBuffers on to the
// GL library and, at the first, creates the file named by VEMO_SWAP_MARKER, so a test
// learns that the program has shown a frame without touching its window (moving or
// raising a window would itself end some of the waits a test looks for).
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

extern "C" void glXSwapBuffers(Display *display, GLXDrawable drawable)
{
    using Swap = void (*)(Display *, GLXDrawable);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "glXSwapBuffers"));
    static bool marked = false;
    if (real)
        real(display, drawable);
    if (!marked) {
        marked = true;
        if (const char *path = std::getenv("VEMO_SWAP_MARKER")) {
            const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0)
                close(fd);
        }
    }
}
