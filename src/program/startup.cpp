// Start-up and shut-down shared by every program built on the toolkit: Allegro, the
// keyboard, 32-bit colour, the frame bitmaps `buf` and `gl`, the OpenGL display, and the
// ways a desktop program is asked to end.
//
// Every orderly way out goes through the program's own loop and vemo_end, on the main
// thread. Allegro's own signal handlers shut Allegro down from inside the handler: when
// the signal lands while the main thread holds a lock (malloc's, Xlib's, Allegro's) that
// shut-down waits for it forever, or Allegro gives up and aborts. So SIGINT, SIGTERM and
// SIGHUP are blocked while Allegro and the display come up (the threads Allegro, Xlib and
// the GL driver start then inherit the mask and never take them), and afterwards
// Allegro's handlers are replaced by one that only notes the signal; a signal that
// arrived meanwhile is delivered at that moment. The window's close button only notes
// the request too.
//
// A loop that never reads the request (a game stuck in an endless loop) must still end:
// a second signal while the first is unread, or the first one left unread for
// kPatience seconds (a watcher thread counts them), ends the process at once with the
// signal's usual status, after putting the terminal back as it was; that much a signal
// handler can do safely. A game that handles the signals itself asks vemo_start_with to
// leave them alone.
//
// A lost X server cannot be shut down in order (every Allegro and GL call would need it),
// and Xlib's default reaction, exit(), would run Allegro's exit path from inside Xlib on
// whatever thread noticed; the handler here says so and ends the process at once instead
// (SIGPIPE is ignored so that a dropped connection always gets there). A window destroyed
// by another client is the same loss for this program: the X error about it ends the
// process the same way.
// vemo_start runs once: Allegro cannot be started twice in one process (a second
// allegro_init fails, and the shut-down after it crashes), so a second call, or one after
// the game's own allegro_init, says so and changes nothing.
// State: whether the start-up has run, the signal and close request seen, whether the
// loop has read it, the watcher's semaphores, the terminal's settings and the prepared
// messages for a lost X server and a lost window.
#include "program/messages.h"
#include "program/startup_state.h"

#include <vemo2gl/toolkit.h>

#include <X11/Xlib.h>
#include <xalleg.h>
#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace vemo2gl::detail::program {
std::atomic<int> quit_signal{0};     // SIGINT, SIGTERM or SIGHUP once one arrived, else 0
std::atomic<int> request_read{0};    // 1 once vemo_quitting has reported that signal
std::atomic<int> close_pressed{0};   // 1 once the window's close button was pressed
char x_gone_message[160] = "the X server went away; ending\n";
std::size_t x_gone_length = std::strlen(x_gone_message);
bool started = false;   // vemo_start has started Allegro; it stays so for the process

namespace {
// The signals that ask the program to end (vemo_end turns them into exit statuses).
constexpr int kQuitSignals[] = {SIGINT, SIGTERM, SIGHUP};
// The signals of a crash or a core-dumping quit: after allegro_init they get back the
// handlers they had before it (the default, or the sanitizer's), so that a crash ends the
// process instead of running Allegro's shut-down from the handler.
constexpr int kCrashSignals[] = {SIGABRT, SIGFPE, SIGILL, SIGSEGV, SIGQUIT};
constexpr std::size_t kCrashSignals_n = sizeof kCrashSignals / sizeof kCrashSignals[0];
constexpr std::size_t kQuitSignals_n = sizeof kQuitSignals / sizeof kQuitSignals[0];
// Seconds a request to end may stay unread by the loop before the process ends anyway.
constexpr int kPatience = 3;

struct sigaction crash_handlers[kCrashSignals_n];   // as they were before allegro_init
struct sigaction own_handlers[kQuitSignals_n];      // the game's, before allegro_init
bool own_signals = false;       // the game handles SIGINT, SIGTERM and SIGHUP itself
bool watched = false;           // the watcher thread runs
sem_t asked;                    // posted by the first request
sem_t answered;                 // posted when the loop reads it
bool terminal_saved = false;    // stdin is a terminal and its settings are below
struct termios terminal;        // as they were at vemo_start
char hurry_message[160] = "";   // said when the process ends without its shut-down
std::size_t hurry_length = 0;
char window_gone_message[160] = "";   // said when another client destroyed the window
std::size_t window_gone_length = 0;
int (*earlier_x_error_handler)(Display *, XErrorEvent *) = nullptr;

int status_of(int sig) { return 128 + sig; }

void put_message(char *to, std::size_t size, std::size_t *length, const char *what)
{
    std::snprintf(to, size, "%s: %s\n", program_name(), what);
    *length = std::strlen(to);
}

// Only async-signal-safe calls from here: a signal handler or the watcher calls it.
[[noreturn]] void end_now(int sig)
{
    if (terminal_saved)
        tcsetattr(STDIN_FILENO, TCSANOW, &terminal);
    ssize_t written = write(STDERR_FILENO, hurry_message, hurry_length);
    (void)written;
    _exit(status_of(sig));
}

void on_quit_signal(int sig)
{
    int none = 0;
    if (quit_signal.compare_exchange_strong(none, sig)) {
        if (watched)
            sem_post(&asked);
        return;
    }
    // Asked again before the loop has seen the first request: it is not listening.
    if (!request_read.load())
        end_now(sig);
}

// Waits for a first request, then gives the loop kPatience seconds to read it.
void *watch_requests(void *)
{
    while (sem_wait(&asked) != 0 && errno == EINTR) {
    }
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += kPatience;
    while (sem_timedwait(&answered, &until) != 0) {
        if (errno != EINTR) {
            if (!request_read.load())
                end_now(quit_signal.load());
            break;
        }
    }
    return nullptr;
}

void start_watcher()
{
    if (watched)
        return;
    if (sem_init(&asked, 0, 0) != 0 || sem_init(&answered, 0, 0) != 0)
        return;
    pthread_t thread;
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    watched = pthread_create(&thread, &attr, watch_requests, nullptr) == 0;
    pthread_attr_destroy(&attr);
}

// Called by Allegro's input thread; nothing more may happen here.
void on_close_button() { close_pressed = 1; }

// Xlib calls this when the connection breaks and ends the process if it returns; only
// async-signal-safe calls, since any thread may be here with Xlib's locks held.
int on_x_gone(Display *)
{
    ssize_t written = write(STDERR_FILENO, x_gone_message, x_gone_length);
    (void)written;
    _exit(1);
}

// An error about the program's own window means another client destroyed it: nothing
// can be drawn or read any more, as when the server goes. Other errors go where they
// went before.
int on_x_error(Display *display, XErrorEvent *error)
{
    const bool about_window = error->error_code == BadWindow || error->error_code == BadDrawable;
    if (about_window && _xwin.window != None && error->resourceid == _xwin.window) {
        ssize_t written = write(STDERR_FILENO, window_gone_message, window_gone_length);
        (void)written;
        _exit(1);
    }
    return earlier_x_error_handler ? earlier_x_error_handler(display, error) : 0;
}

sigset_t quit_set()
{
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kQuitSignals)
        sigaddset(&set, sig);
    return set;
}

// Blocks the quit signals in this thread, and so in every thread it starts.
void hold_quit_signals()
{
    const sigset_t set = quit_set();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// Puts this file's handlers (or the game's own) in place of Allegro's and lets the
// signals in; one that arrived while they were held is handled now.
void take_over_signals()
{
    struct sigaction quit = {};
    quit.sa_handler = on_quit_signal;
    sigemptyset(&quit.sa_mask);
    quit.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < kQuitSignals_n; i++)
        sigaction(kQuitSignals[i], own_signals ? &own_handlers[i] : &quit, nullptr);
    for (std::size_t i = 0; i < kCrashSignals_n; i++)
        sigaction(kCrashSignals[i], &crash_handlers[i], nullptr);
    const sigset_t set = quit_set();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

// ALSA writes its own complaints ("ALSA lib pcm.c: ... Unknown PCM default") to stderr
// while Allegro's sound detection tries its devices; the program's own message about the
// sound says what matters. The library is reached by name so that programs without
// sound do not need it; it stays loaded, and with it the quiet handler.
void quiet_alsa_handler(const char *, int, const char *, int, const char *, ...) {}

void quieten_alsa()
{
    void *alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char *, int, const char *, int, const char *, ...);
    using SetHandler = int (*)(Handler);
    auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (set)
        set(quiet_alsa_handler);
}
}   // namespace

void watch_display()
{
    if (window_gone_length == 0)
        return;   // vemo_start did not run: the game keeps Xlib's own handling
    int (*before)(Display *, XErrorEvent *) = XSetErrorHandler(on_x_error);
    if (before != on_x_error)
        earlier_x_error_handler = before;
    XSetIOErrorHandler(on_x_gone);
}

int start(const char *name, int options)
{
    if (!name)
        name = "vemo_start";
    if (started || system_driver) {
        if (started)
            say("%s: vemo_start was called a second time; the program is already started, "
                "and nothing was changed\n"
                "  call vemo_start once, first in main",
                name);
        else
            say("%s: Allegro was started before vemo_start; nothing was changed\n"
                "  vemo_start starts Allegro itself: call it instead of allegro_init, first "
                "in main",
                name);
        return 1;
    }
    set_program_name(name);
    std::snprintf(x_gone_message, sizeof x_gone_message,
                  "%s: the connection to the X server was lost; ending\n", name);
    x_gone_length = std::strlen(x_gone_message);
    put_message(window_gone_message, sizeof window_gone_message, &window_gone_length,
                "the window was closed by another program; ending");
    put_message(hurry_message, sizeof hurry_message, &hurry_length,
                "asked to end and not ending by itself; ending at once");
    XSetIOErrorHandler(on_x_gone);
    // A connection the server has dropped must reach Xlib as a failed write, and so the
    // handler above, not end the process by SIGPIPE's default action on the way.
    signal(SIGPIPE, SIG_IGN);
    terminal_saved = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &terminal) == 0;
    quieten_alsa();

    own_signals = (options & VEMO_OWN_SIGNALS) != 0;
    for (std::size_t i = 0; i < kCrashSignals_n; i++)
        sigaction(kCrashSignals[i], nullptr, &crash_handlers[i]);
    for (std::size_t i = 0; i < kQuitSignals_n; i++)
        sigaction(kQuitSignals[i], nullptr, &own_handlers[i]);
    hold_quit_signals();
    // Started while the signals are held, so that it never takes one itself.
    if (!own_signals)
        start_watcher();
    // Every return from here on lets the signals in again, with this file's handlers.
    struct Release {
        ~Release() { take_over_signals(); }
    } release;

    if (allegro_init() != 0) {
        const char *display = std::getenv("DISPLAY");
        const std::string tried = display && display[0]
                                      ? std::string("on the X display \"") + display + "\""
                                      : std::string("with no X display (DISPLAY is not set)");
        say("%s: cannot start Allegro %s: %s\n"
            "  %s needs an X display: set DISPLAY, or run it under Xvfb",
            name, tried.c_str(), allegro_error[0] ? allegro_error : "no display could be reached",
            name);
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
        say("%s: out of memory for the 640 x 480 frame buffers", name);
        return 1;
    }
    clear(gl);
    // The first presentation copies buf; it should show black, not uninitialised memory.
    clear(buf);

    // gfxGL says what went wrong itself.
    gfxGL(640, 480, (options & VEMO_WINDOW) ? 0 : 1, 32);
    if (!vemo_display_ok())
        return 1;
    return 0;
}

int quitting()
{
    if (quit_signal.load() != 0 && !request_read.exchange(1) && watched)
        sem_post(&answered);
    return quit_signal.load() != 0 || close_pressed.load() != 0;
}

int end()
{
    // From here on a further Ctrl+C waits for the exit already under way.
    hold_quit_signals();
    allegro_exit();
    const int sig = quit_signal.load();
    return sig ? status_of(sig) : 0;
}
}   // namespace vemo2gl::detail::program

// The toolkit's start-up and shut-down (toolkit.h).
int vemo_start(const char *name) { return vemo2gl::detail::program::start(name, 0); }

int vemo_start_with(const char *name, int options)
{
    return vemo2gl::detail::program::start(name, options);
}

int vemo_quitting() { return vemo2gl::detail::program::quitting(); }

int vemo_end() { return vemo2gl::detail::program::end(); }
