// Start-up and shut-down shared by every program built on the toolkit: Allegro, the
// keyboard, 32-bit colour, the frame bitmaps `buf` and `gl`, the OpenGL display, and the
// ways a desktop program is asked to end.
//
// Every way out goes through the program's own loop and vemo_end, on the main thread.
// Allegro's own signal handlers shut Allegro down from inside the handler: when the
// signal lands while the main thread holds a lock (malloc's, Xlib's, Allegro's) that
// shut-down waits for it forever, or Allegro gives up and aborts. So SIGINT and SIGTERM
// are blocked while Allegro and the display come up (the threads Allegro, Xlib and the
// GL driver start then inherit the mask and never take them), and afterwards Allegro's
// handlers are replaced by one that only notes the signal; a signal that arrived
// meanwhile is delivered at that moment. The window's close button only notes the
// request too. A lost X server cannot be shut down in order (every Allegro and GL call
// would need it), and Xlib's default reaction, exit(), would run Allegro's exit path from
// inside Xlib on whatever thread noticed; the handler here says so and ends the process
// at once instead (SIGPIPE is ignored so that a dropped connection always gets there).
// vemo_start runs once: Allegro cannot be started twice in one process (a second
// allegro_init fails, and the shut-down after it crashes), so a second call, or one after
// the game's own allegro_init, says so and changes nothing.
// State: whether the start-up has run, the signal and close request seen, and the
// message for a lost X server.
#include <vemo2gl/toolkit.h>

#include <X11/Xlib.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace vemo2gl::detail::program {
volatile sig_atomic_t quit_signal = 0;     // SIGINT or SIGTERM once one arrived, else 0
volatile sig_atomic_t close_pressed = 0;   // 1 once the window's close button was pressed
char x_gone_message[160] = "the X server went away; ending\n";
std::size_t x_gone_length = std::strlen(x_gone_message);
bool started = false;   // vemo_start has started Allegro; it stays so for the process

namespace {
// The signals that ask the program to end (vemo_end turns them into exit statuses).
constexpr int kQuitSignals[] = {SIGINT, SIGTERM};
// The signals of a crash or a core-dumping quit: after allegro_init they get back the
// handlers they had before it (the default, or the sanitizer's), so that a crash ends the
// process instead of running Allegro's shut-down from the handler.
constexpr int kCrashSignals[] = {SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGQUIT};
constexpr std::size_t kCrashSignals_n = sizeof kCrashSignals / sizeof kCrashSignals[0];
struct sigaction crash_handlers[kCrashSignals_n];   // as they were before allegro_init

void on_quit_signal(int sig)
{
    if (!quit_signal)
        quit_signal = sig;
}

// Called by Allegro's input thread; nothing more may happen here.
void on_close_button()
{
    close_pressed = 1;
}

// Xlib calls this when the connection breaks and ends the process if it returns; only
// async-signal-safe calls, since any thread may be here with Xlib's locks held.
int on_x_gone(Display *)
{
    ssize_t written = write(STDERR_FILENO, x_gone_message, x_gone_length);
    (void)written;
    _exit(1);
}

sigset_t quit_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kQuitSignals)
        sigaddset(&set, sig);
    return set;
}

// Blocks SIGINT and SIGTERM in this thread, and so in every thread it starts.
void hold_quit_signals()
{
    const sigset_t set = quit_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Puts this file's handlers in place of Allegro's and lets the signals in; one that
// arrived while they were held is handled now.
void take_over_signals()
{
    struct sigaction quit = {};
    quit.sa_handler = on_quit_signal;
    sigemptyset(&quit.sa_mask);
    quit.sa_flags = SA_RESTART;
    for (int sig : kQuitSignals)
        sigaction(sig, &quit, nullptr);
    for (std::size_t i = 0; i < kCrashSignals_n; i++)
        sigaction(kCrashSignals[i], &crash_handlers[i], nullptr);
    const sigset_t set = quit_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

int vemo_start(const char *name)
{
    if (!name)
        name = "vemo_start";
    if (started || system_driver) {
        std::fprintf(stderr,
                     started ? "%s: vemo_start was called a second time; the program is "
                               "already started, and nothing was changed\n"
                               "  call vemo_start once, first in main\n"
                             : "%s: Allegro was started before vemo_start; nothing was "
                               "changed\n"
                               "  vemo_start starts Allegro itself: call it instead of "
                               "allegro_init, first in main\n",
                     name);
        return 1;
    }
    std::snprintf(x_gone_message, sizeof x_gone_message,
                  "%s: the connection to the X server was lost; ending\n", name);
    x_gone_length = std::strlen(x_gone_message);
    XSetIOErrorHandler(on_x_gone);
    // A connection the server has dropped must reach Xlib as a failed write, and so the
    // handler above, not end the process by SIGPIPE's default action on the way.
    signal(SIGPIPE, SIG_IGN);

    for (std::size_t i = 0; i < kCrashSignals_n; i++)
        sigaction(kCrashSignals[i], nullptr, &crash_handlers[i]);
    hold_quit_signals();
    // Every return from here on lets the signals in again, with this file's handlers.
    struct Release {
        ~Release() { take_over_signals(); }
    } release;

    if (allegro_init() != 0) {
        const char *display = std::getenv("DISPLAY");
        const std::string tried = display && display[0]
                                      ? std::string("on the X display \"") + display + "\""
                                      : std::string("with no X display (DISPLAY is not set)");
        std::fprintf(stderr,
                     "%s: cannot start Allegro %s: %s\n"
                     "  %s needs an X display: set DISPLAY, or run it under Xvfb\n",
                     name, tried.c_str(),
                     allegro_error[0] ? allegro_error : "no display could be reached", name);
        return 1;
    }
    started = true;
    // Before the window exists, so that no press of its close button goes unheard.
    set_close_button_callback(on_close_button);
    install_keyboard();
    set_color_depth(32);
    PALETTE black = {};   // no visible effect in 32-bit colour
    set_palette(black);

    buf = create_bitmap(640, 480);
    gl = create_bitmap(640, 480);
    if (!buf || !gl) {
        std::fprintf(stderr, "%s: out of memory for the 640 x 480 frame buffers\n", name);
        return 1;
    }
    clear(gl);
    // The first presentation copies buf; it should show black, not uninitialised memory.
    clear(buf);

    gfxGL(640, 480, 1, 32);
    if (!screen) {
        std::fprintf(stderr, "%s: cannot open a 640 x 480 OpenGL display: %s\n", name,
                     allegro_error[0] ? allegro_error : "no OpenGL display mode available");
        return 1;
    }
    // In case opening the display put another handler in place.
    XSetIOErrorHandler(on_x_gone);
    return 0;
}

int vemo_quitting()
{
    return quit_signal != 0 || close_pressed != 0;
}

int vemo_end()
{
    // From here on a further Ctrl+C waits for the exit already under way.
    hold_quit_signals();
    allegro_exit();
    switch (quit_signal) {
    case SIGINT:
        return 130;
    case SIGTERM:
        return 143;
    default:
        return 0;
    }
}
}
}  // namespace vemo2gl::detail::program

// The toolkit's start-up and shut-down (toolkit.h).
int vemo_start(const char *name)
{
    return vemo2gl::detail::program::vemo_start(name);
}

int vemo_quitting()
{
    return vemo2gl::detail::program::vemo_quitting();
}

int vemo_end()
{
    return vemo2gl::detail::program::vemo_end();
}
