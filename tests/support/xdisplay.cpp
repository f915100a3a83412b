#include "xdisplay.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string run_capture(const std::string &cmd)
{
    std::string out;
    if (FILE *f = popen(cmd.c_str(), "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            out += line;
        pclose(f);
    }
    return out;
}
}

namespace {
// Xlib's default error handler ends the process, and with it the test and its clean-up;
// where a window may already be gone, errors are noted instead.
bool x_error = false;
int ignore_error(Display *, XErrorEvent *)
{
    x_error = true;
    return 0;
}
}

std::string Program::stderr_text() const
{
    std::ifstream in(stderr_path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

Program::~Program()
{
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

Program start_program(const std::string &binary, const std::string &dir,
                      const std::vector<std::string> &env_changes)
{
    Program p;
    p.stderr_path = temp_dir() + "/stderr.txt";
    p.pid = fork();
    if (p.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);   // as the server above
        for (const std::string &change : env_changes) {
            const auto eq = change.find('=');
            if (eq == std::string::npos)
                unsetenv(change.c_str());
            else
                setenv(change.substr(0, eq).c_str(), change.substr(eq + 1).c_str(), 1);
        }
        if (chdir(dir.c_str()) != 0 || !std::freopen(p.stderr_path.c_str(), "w", stderr) ||
            !std::freopen("/dev/null", "w", stdout))
            _exit(127);
        execl(binary.c_str(), binary.c_str(), static_cast<char *>(nullptr));
        _exit(127);
    }
    return p;
}

int wait_exit(Program &p, double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(p.pid, &status, WNOHANG) == p.pid) {
            p.pid = -1;
            p.killed_by = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        pause_ms(20);
    }
    kill(p.pid, SIGKILL);
    waitpid(p.pid, &status, 0);
    p.pid = -1;
    return -1;
}

unsigned long find_window(const std::string &name, double seconds)
{
    const int tries = static_cast<int>(seconds * 10);
    for (int i = 0; i < tries; i++) {
        const std::string out =
            run_capture("xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null");
        if (!out.empty())
            return std::strtoul(out.c_str(), nullptr, 10);
        pause_ms(100);
    }
    return 0;
}

std::vector<unsigned long> find_windows(const std::string &name, int width, size_t count,
                                        double seconds)
{
    // The same `count` windows twice running, 100 ms apart: a program's other window
    // can show for a moment while its display opens.
    std::vector<unsigned long> found, before;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (int i = 0;
         !(found.size() == count && found == before) && std::chrono::steady_clock::now() < deadline;
         i++) {
        if (i > 0)
            pause_ms(100);
        before = found;
        std::istringstream out(
            run_capture("xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null"));
        found.clear();
        Display *dpy = XOpenDisplay(nullptr);
        if (!dpy)
            break;
        // A window may go between the search and the question: ask without Xlib's
        // default error handler, which would end the test.
        XErrorHandler handler = XSetErrorHandler(ignore_error);
        for (unsigned long id; out >> id;) {
            XWindowAttributes attr;
            if (XGetWindowAttributes(dpy, id, &attr) && attr.width == width &&
                attr.map_state == IsViewable)
                found.push_back(id);
        }
        XSync(dpy, False);
        XSetErrorHandler(handler);
        XCloseDisplay(dpy);
    }
    return found;
}

bool press_close_button(unsigned long window)
{
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    // A window that is already gone is an answer for the test, not the end of it.
    XErrorHandler handler = XSetErrorHandler(ignore_error);
    x_error = false;
    XEvent e = {};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(dpy, window, False, NoEventMask, &e) != 0;
    XSync(dpy, False);
    XSetErrorHandler(handler);
    XCloseDisplay(dpy);
    return sent && !x_error;
}

bool destroy_window(unsigned long window)
{
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return false;
    XErrorHandler handler = XSetErrorHandler(ignore_error);
    x_error = false;
    XDestroyWindow(dpy, window);
    XSync(dpy, False);
    XSetErrorHandler(handler);
    XCloseDisplay(dpy);
    return !x_error;
}

bool xdotool(const std::string &args)
{
    return std::system(("xdotool " + args + " >/dev/null 2>&1").c_str()) == 0;
}

Shot screenshot(unsigned long window)
{
    Shot s;
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy)
        return s;
    // The window may go while it is read (the program quits or crashes).
    XErrorHandler handler = XSetErrorHandler(ignore_error);
    XWindowAttributes attr;
    if (XGetWindowAttributes(dpy, window, &attr)) {
        if (XImage *img =
                XGetImage(dpy, window, 0, 0, attr.width, attr.height, AllPlanes, ZPixmap)) {
            s.w = attr.width;
            s.h = attr.height;
            s.px.resize(static_cast<size_t>(s.w) * s.h);
            for (int y = 0; y < s.h; y++)
                for (int x = 0; x < s.w; x++)
                    s.px[static_cast<size_t>(y) * s.w + x] =
                        static_cast<std::uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
            XDestroyImage(img);
        }
    }
    XSync(dpy, False);
    XSetErrorHandler(handler);
    XCloseDisplay(dpy);
    return s;
}

Box find_colour(const Shot &s, std::uint32_t rgb, int tolerance)
{
    Box b;
    auto near = [tolerance](std::uint32_t a, std::uint32_t c, int shift) {
        return std::abs(static_cast<int>((a >> shift) & 0xFF) -
                        static_cast<int>((c >> shift) & 0xFF)) <= tolerance;
    };
    for (int y = 0; y < s.h; y++)
        for (int x = 0; x < s.w; x++) {
            const std::uint32_t p = s.at(x, y);
            if (near(p, rgb, 16) && near(p, rgb, 8) && near(p, rgb, 0)) {
                b.x1 = std::min(b.x1, x);
                b.y1 = std::min(b.y1, y);
                b.x2 = std::max(b.x2, x);
                b.y2 = std::max(b.y2, y);
            }
        }
    return b;
}

std::string temp_dir()
{
    char tmpl[] = "/tmp/vemo2gl-test-XXXXXX";
    const char *dir = mkdtemp(tmpl);
    return dir ? dir : "/tmp";
}

namespace {
// One try: starts Xvfb, reads the display number it picked, and waits until a client can
// connect. The server's pid, and its display when it answered.
XServer try_xvfb(const std::vector<std::string> &extra_args, const std::string &log)
{
    XServer server;
    int fds[2];
    if (pipe(fds) != 0)
        return server;
    server.pid = fork();
    if (server.pid == 0) {
        // Should the test die without its clean-up, the server ends with it (a server left
        // running would hold ctest's output open and stall the whole run).
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        close(fds[0]);
        // -noreset: the probe below connects and leaves; without it the server resets
        // when its last client goes, and refuses a program that connects meanwhile.
        std::vector<std::string> args = {"Xvfb",      "-displayfd", std::to_string(fds[1]),
                                         "-nolisten", "tcp",        "-noreset",
                                         "-screen",   "0",          "800x600x24"};
        args.insert(args.end(), extra_args.begin(), extra_args.end());
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (!std::freopen(log.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout))
            _exit(127);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    close(fds[1]);
    char number[32] = {};
    const ssize_t n = read(fds[0], number, sizeof number - 1);
    close(fds[0]);
    if (n <= 0)
        return server;
    const std::string display = ":" + std::to_string(std::atoi(number));
    for (int i = 0; i < 150; i++) {
        if (Display *dpy = XOpenDisplay(display.c_str())) {
            // On a machine shared with other users' servers, a display number can be
            // answered by a server that is not this one (its socket was there first, its
            // lock file gone); the programs under test would then run on that one.
            struct ucred peer = {};
            socklen_t size = sizeof peer;
            const bool ours =
                getsockopt(ConnectionNumber(dpy), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
                peer.pid == server.pid;
            XCloseDisplay(dpy);
            if (ours)
                server.display = display;
            break;
        }
        pause_ms(20);
    }
    return server;
}
}

XServer start_xvfb(const std::vector<std::string> &extra_args)
{
    // A test talks to its own server, which it may end under its programs: a write to a
    // dropped connection must come back as Xlib's error, not end the test by SIGPIPE.
    signal(SIGPIPE, SIG_IGN);
    // Now and then a server picks its display and then never answers on it; another try
    // with a fresh server does. What the last one said is kept for the test's message.
    const std::string log = temp_dir() + "/xvfb.log";
    for (int attempt = 0; attempt < 3; attempt++) {
        XServer server = try_xvfb(extra_args, log);
        if (!server.display.empty())
            return server;
    }
    std::ifstream in(log);
    std::stringstream said;
    said << in.rdbuf();
    std::fprintf(stderr, "start_xvfb: no Xvfb answered; the last one said:\n%s\n",
                 said.str().c_str());
    return XServer();
}

XServer::~XServer() { stop(); }

void XServer::stop()
{
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

OwnXServer::OwnXServer(const std::vector<std::string> &extra_args) : server_(start_xvfb(extra_args))
{
    const char *old = std::getenv("DISPLAY");
    had_display_ = old != nullptr;
    old_display_ = old ? old : "";
    if (running())
        setenv("DISPLAY", server_.display.c_str(), 1);
}

OwnXServer::~OwnXServer()
{
    if (had_display_)
        setenv("DISPLAY", old_display_.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

unsigned long window_with_keyboard(const std::string &name, double seconds)
{
    const unsigned long win = find_window(name, seconds);
    if (win != 0 && !xdotool("mousemove --window " + std::to_string(win) + " 300 200"))
        return 0;
    return win;
}

std::string home_without_sound()
{
    const std::string home = temp_dir();
    std::ofstream(home + "/.asoundrc") << "pcm.!default {\n  type hw\n  card 99\n}\n"
                                          "ctl.!default {\n  type hw\n  card 99\n}\n";
    return home;
}
