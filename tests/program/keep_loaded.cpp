// Preloaded into a program under test in the sanitizer build, so that LeakSanitizer's
// check at the program's exit can name every allocation it finds. Libraries the program
// opens while it runs are closed again by its shut-down, before the check: Mesa opens its
// GL driver (swrast_dri.so) with the display and closes it when allegro_exit closes the
// display; Allegro opens its sound and graphics modules at allegro_init and closes them in
// allegro_exit. What such a library allocated and still held then shows as leaked from
// "<unknown module>", which no suppression can match. Opened here with RTLD_NODELETE,
// every library stays mapped until the process ends: its allocations are named, and the
// memory its own variables still point at is reachable, as it was while it was loaded.
// The program's own code is not affected, and neither is what it loses itself.
//
// It is preloaded after the sanitizer's runtime, which wraps dlopen too: a dlopen call
// reaches the sanitizer's wrapper, then this one (the next definition after it), then
// libc's.
#include <dlfcn.h>

extern "C" void *dlopen(const char *file, int flags)
{
    using Open = void *(*)(const char *, int);
    static const Open next = reinterpret_cast<Open>(dlsym(RTLD_NEXT, "dlopen"));
    return next(file, flags | RTLD_NODELETE);
}
