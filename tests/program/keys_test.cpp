// Taps that come and go within one frame, on the real programs, each on an X server of
// its own. The program is stopped (SIGSTOP) while a key goes down and, 80 ms later, up
// again, and let go on (SIGCONT) 150 ms after it was stopped: the press and the release
// then reach it together, inside one frame, however fast the machine. Every such press
// must be acted on, once: Esc ends each program with status 0 (in the sanitizer build
// with the leak check at its exit on), Space, Enter and the keypad's Enter move the tour
// on one scene each (and a held Space, one scene), and Space puts the turning sprite
// back.
#include <gtest/gtest.h>

#include "leak_check.h"
#include "xdisplay.h"

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

namespace {
void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

struct Subject {
    const char *name;
    const char *binary;
    const char *window;     // the name of its window
    std::uint32_t colour;   // a colour its frames show once its loop runs
};

const Subject kDemo = {"demo", VEMO2GL_BINARY, "vemo2gl", 0xFFD228};
const Subject kTour = {"tour", VEMO2TOUR_BINARY, "vemo2tour", 0xFFFFFF};
const Subject kTurningSprite = {"turning_sprite", EXAMPLES_DIR "/turning_sprite", "turning_sprite",
                                0x28C85A};
const Subject kSubjects[] = {
    kDemo,
    kTour,
    {"first_frame", EXAMPLES_DIR "/first_frame", "first_frame", 0xFAC828},
    kTurningSprite,
    {"transitions", EXAMPLES_DIR "/transitions", "transitions", 0xE6E6E6},
    {"looping_music", EXAMPLES_DIR "/looping_music", "looping_music", 0xF0A028},
    {"collision_walk", EXAMPLES_DIR "/collision_walk", "collision_walk", 0xB4503C},
    {"scrolling_floor", EXAMPLES_DIR "/scrolling_floor", "scrolling_floor", 0x5078C8},
    {"turning_frame", EXAMPLES_DIR "/turning_frame", "turning_frame", 0xFAF0C8},
    {"fps_overlay", EXAMPLES_DIR "/fps_overlay", "fps_overlay", 0xDC78F0},
    {"picture_file", EXAMPLES_DIR "/picture_file", "picture_file", 0x3C5A82},
    {"window_in_c", EXAMPLES_DIR "/window_in_c", "window_in_c", 0x5AC8FA},
};

void PrintTo(const Subject &s, std::ostream *os) { *os << s.name; }

// Starts the program (on the test's own X server) without a sound device: the music
// goes silent.
Program launch(const Subject &s)
{
    std::vector<std::string> env = leak_checked_exit();
    env.push_back("HOME=" + home_without_sound());
    return start_program(s.binary, std::getenv("VEMO_DATA_DIR"), env);
}

// Waits until the program's window has the keyboard and shows its frames. The limits are
// generous: software OpenGL is slow to start on a loaded machine.
void wait_for_frames(const Program &p, const Subject &s, unsigned long &window)
{
    window = window_with_keyboard(s.window, 30);
    ASSERT_NE(window, 0u) << p.stderr_text();
    Box seen;
    for (int i = 0; i < 300 && seen.empty(); i++) {
        pause_ms(100);
        seen = find_colour(screenshot(window), s.colour, 12);
    }
    ASSERT_FALSE(seen.empty()) << "its frames reach the window; it said:\n" << p.stderr_text();
}

// The stalled tap. waitpid reports the stop once it has happened, so no part of the tap
// can reach the program while it runs.
void stalled_tap(const Program &p, const std::string &key)
{
    ASSERT_EQ(kill(p.pid, SIGSTOP), 0);
    int status = 0;
    ASSERT_EQ(waitpid(p.pid, &status, WUNTRACED), p.pid);
    ASSERT_TRUE(WIFSTOPPED(status)) << "it ended instead, with " << status;
    pause_ms(35);
    const bool down = xdotool("keydown " + key);
    pause_ms(80);
    const bool up = xdotool("keyup " + key);
    pause_ms(35);
    ASSERT_EQ(kill(p.pid, SIGCONT), 0);
    ASSERT_TRUE(down && up) << "xdotool could not send " << key;
}

// Fraction of the pixels in rows y1..y2 that differ by more than a rounding between two
// shots of one window.
double differing(const Shot &a, const Shot &b, int y1, int y2)
{
    if (a.w != b.w || a.h != b.h || a.h <= y2)
        return 1;
    int n = 0, total = 0;
    for (int y = y1; y <= y2; y++)
        for (int x = 0; x < a.w; x++, total++)
            for (int shift = 0; shift < 24; shift += 8) {
                const int d = static_cast<int>((a.at(x, y) >> shift) & 0xFF) -
                              static_cast<int>((b.at(x, y) >> shift) & 0xFF);
                if (d > 8 || d < -8) {
                    n++;
                    break;
                }
            }
    return static_cast<double>(n) / total;
}

class StalledEsc : public ::testing::TestWithParam<Subject> {};

TEST_P(StalledEsc, EndsTheProgramWithZero)
{
    OwnXServer own;
    ASSERT_TRUE(own.running());
    Program p = launch(GetParam());
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(wait_for_frames(p, GetParam(), window));
    ASSERT_NO_FATAL_FAILURE(stalled_tap(p, "Escape"));
    const int status = wait_exit(p, 15);
    const std::string said = p.stderr_text();
    EXPECT_EQ(status, 0) << (status < 0 ? "the tap was lost: it did not end\n" : "") << said;
    EXPECT_EQ(said.find("Sanitizer"), std::string::npos) << said;
    EXPECT_EQ(said.find("runtime error"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Programs, StalledEsc, ::testing::ValuesIn(kSubjects),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(StalledTap, MovesTheTourOnOneSceneEach)
{
    // Five scenes: five taps visit the other four, each unlike all before, and come back
    // to the first. A lost tap leaves the caption as it was; one counted twice skips a
    // scene and comes back to the first too soon. Then Space held for a second and a
    // half, far beyond any key repeat's delay, is one press too: the second scene.
    OwnXServer own;
    ASSERT_TRUE(own.running());
    Program p = launch(kTour);
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(wait_for_frames(p, kTour, window));
    auto caption_differs = [](const Shot &a, const Shot &b) {
        return differing(a, b, a.h - 30, a.h - 5);
    };
    std::vector<Shot> captions = {screenshot(window)};
    const char *const taps[] = {"space", "Return", "KP_Enter", "space", "Return"};
    for (const char *tap : taps) {
        SCOPED_TRACE(std::string("tap ") + std::to_string(captions.size()) + ", " + tap);
        ASSERT_NO_FATAL_FAILURE(stalled_tap(p, tap));
        Shot shot;
        bool moved = false;
        for (int i = 0; i < 100 && !moved; i++) {
            pause_ms(100);
            shot = screenshot(window);
            ASSERT_GT(shot.h, 100) << "the window is gone; it said:\n" << p.stderr_text();
            moved = caption_differs(shot, captions.back()) > 0.005;
        }
        ASSERT_TRUE(moved) << "the tap was lost: the caption stayed";
        // Settled: presses are all read at the top of one frame.
        pause_ms(300);
        shot = screenshot(window);
        if (captions.size() < 5) {
            for (size_t i = 0; i < captions.size(); i++)
                EXPECT_GT(caption_differs(shot, captions[i]), 0.005)
                    << "the caption is scene " << i + 1 << "'s again";
        } else {
            EXPECT_LE(caption_differs(shot, captions[0]), 0.001)
                << "five taps come back to the first scene";
        }
        captions.push_back(shot);
    }

    // While it is held the caption is the first scene's until the press is read, then
    // the second's; a repeated press would show others.
    ASSERT_TRUE(xdotool("keydown space"));
    int elsewhere = 0;
    for (int i = 0; i < 15; i++) {
        pause_ms(100);
        const Shot shot = screenshot(window);
        elsewhere += caption_differs(shot, captions[0]) > 0.001 &&
                     caption_differs(shot, captions[1]) > 0.001;
    }
    ASSERT_TRUE(xdotool("keyup space"));
    EXPECT_EQ(elsewhere, 0) << "held Space went on to further scenes";
    double off_second = 1;
    for (int i = 0; i < 100 && off_second > 0.001; i++) {
        pause_ms(100);
        off_second = caption_differs(screenshot(window), captions[1]);
    }
    EXPECT_LE(off_second, 0.001) << "held Space moved on by more than one scene, or by none";

    ASSERT_NO_FATAL_FAILURE(stalled_tap(p, "Escape"));
    EXPECT_EQ(wait_exit(p, 15), 0) << p.stderr_text();
}

TEST(StalledTap, PutsTheTurningSpriteBack)
{
    // Its frame follows from the angle and the zoom alone, so once Space has put both
    // back, the window shows its first frame again.
    OwnXServer own;
    ASSERT_TRUE(own.running());
    Program p = launch(kTurningSprite);
    unsigned long window = 0;
    ASSERT_NO_FATAL_FAILURE(wait_for_frames(p, kTurningSprite, window));
    const Shot first = screenshot(window);
    auto whole = [](const Shot &a, const Shot &b) { return differing(a, b, 0, a.h - 1); };

    ASSERT_TRUE(xdotool("keydown Right"));
    ASSERT_TRUE(xdotool("keydown Up"));
    double turned = 0;
    for (int i = 0; i < 100 && turned < 0.01; i++) {
        pause_ms(100);
        turned = whole(screenshot(window), first);
    }
    ASSERT_TRUE(xdotool("keyup Up"));
    ASSERT_TRUE(xdotool("keyup Right"));
    ASSERT_GE(turned, 0.01) << "held Right and Up turn and grow the sprite";
    pause_ms(300);
    const Shot held = screenshot(window);
    ASSERT_GE(whole(held, first), 0.01);

    ASSERT_NO_FATAL_FAILURE(stalled_tap(p, "space"));
    double left = 1;
    for (int i = 0; i < 100 && left > 0.0005; i++) {
        pause_ms(100);
        left = whole(screenshot(window), first);
    }
    EXPECT_LE(left, 0.0005) << "the tap was lost: the sprite stays turned";
    ASSERT_NO_FATAL_FAILURE(stalled_tap(p, "Escape"));
    EXPECT_EQ(wait_exit(p, 15), 0) << p.stderr_text();
}
}
