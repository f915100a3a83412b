// Driving a real program on the runner's X display: start it, find its window, send it
// real key events (xdotool, through the XTEST extension) and take screenshots (Xlib).
#ifndef VEMO2GL_TESTS_XDISPLAY_H
#define VEMO2GL_TESTS_XDISPLAY_H

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

// A program started in its own folder, with stderr captured to a file.
// A program still running when its Program goes away is killed, so that a failed test
// leaves nothing behind.
struct Program {
    pid_t pid = -1;
    std::string stderr_path;
    int killed_by = 0;   // after wait_exit: the signal that ended it, 0 if it exited itself
    std::string stderr_text() const;
    Program() = default;
    Program(Program &&other) noexcept
        : pid(other.pid), stderr_path(other.stderr_path), killed_by(other.killed_by)
    {
        other.pid = -1;
    }
    Program(const Program &) = delete;
    Program &operator=(const Program &) = delete;
    ~Program();
};
// Starts `binary` in `dir`; `env_changes` are "NAME=value" to set or "NAME" to unset.
Program start_program(const std::string &binary, const std::string &dir,
                      const std::vector<std::string> &env_changes = {});
// Waits up to `seconds` for the program to end; its exit status (128 + the signal when a
// signal ended it, as a shell reports it), or -1 on a time-out (the program is then
// killed).
int wait_exit(Program &p, double seconds);

// The id of the first window with this exact name, waiting up to `seconds`; 0 if none.
unsigned long find_window(const std::string &name, double seconds);
// The ids of all shown windows with this exact name that are `width` pixels wide,
// waiting up to `seconds` until there are `count` of them; fewer if they did not all
// show. (Allegro's own window of a program can show for a moment beside its display's.)
std::vector<unsigned long> find_windows(const std::string &name, int width, size_t count,
                                        double seconds);
// Asks a window to close as a window manager's close button does: a WM_DELETE_WINDOW
// client message. True when it was sent.
bool press_close_button(unsigned long window);
// Destroys a window of another client, as a misbehaving program or a window manager's
// bug can. True when the server accepted it.
bool destroy_window(unsigned long window);
// Runs xdotool with these arguments (for example "keydown Right"); true on success.
bool xdotool(const std::string &args);

// A screenshot of a window, packed 0xRRGGBB, top row first.
struct Shot {
    int w = 0, h = 0;
    std::vector<std::uint32_t> px;
    std::uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
};
Shot screenshot(unsigned long window);

// The bounding box of the pixels within `tolerance` of a colour in every channel.
struct Box {
    int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1;
    bool empty() const { return x2 < 0; }
};
Box find_colour(const Shot &s, std::uint32_t rgb, int tolerance);

// A private X server of our own (one without GLX, or one where no other test's window
// can cover ours or take the keyboard); ended when it goes away.
struct XServer {
    pid_t pid = -1;
    std::string display;   // ":N"
    XServer() = default;
    XServer(XServer &&other) noexcept : pid(other.pid), display(other.display) { other.pid = -1; }
    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;
    ~XServer();
    // Ends the server now, as when a desktop session ends under its programs.
    void stop();
};
XServer start_xvfb(const std::vector<std::string> &extra_args = {});

// This test's own X server: a private Xvfb made the display of the test and of every
// program it starts (DISPLAY is set while it lives and put back when it goes away).
// Check running() first: the server may not have started.
class OwnXServer {
public:
    explicit OwnXServer(const std::vector<std::string> &extra_args = {});
    ~OwnXServer();
    OwnXServer(const OwnXServer &) = delete;
    OwnXServer &operator=(const OwnXServer &) = delete;
    bool running() const { return !server_.display.empty(); }
    const std::string &display() const { return server_.display; }
    // Ends the server now, as when a desktop session ends under its programs.
    void stop() { server_.stop(); }

private:
    XServer server_;
    bool had_display_ = false;   // DISPLAY as it was before
    std::string old_display_;
};

// The window of this exact name, waiting up to `seconds`, with the pointer moved over it
// so that it has the keyboard (on a private server no window manager gives it); 0 if it
// did not show.
unsigned long window_with_keyboard(const std::string &name, double seconds);

// A home folder whose ALSA set-up has a default device that cannot be opened: a program
// started with it as HOME runs without sound.
std::string home_without_sound();

// A fresh empty folder under the system's temporary folder.
std::string temp_dir();

#endif
