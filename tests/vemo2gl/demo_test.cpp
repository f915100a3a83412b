// The demo: its loop driven in-process with the key array, and the real program driven
// on the X display with real key events and screenshots.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "vemo2gl/demo.h"
#include "reference.h"
#include "xdisplay.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

namespace {
void start_demo_in_data_folder()
{
    ASSERT_EQ(chdir(std::getenv("VEMO_DATA_DIR")), 0);
    ASSERT_EQ(demo::start(), 0);
    keep_gl_driver_loaded();
}

struct Walk {
    const char *name;
    std::vector<int> keys;
    int frames;
    int x, y;   // where the player ends up from its start at (10, 300)
};

const Walk kWalks[] = {
    {"right_stops_at_the_first_wall", {KEY_RIGHT}, 150, 98, 300},
    {"left_stops_at_the_frame", {KEY_LEFT}, 10, 8, 300},
    {"down_is_open_floor", {KEY_DOWN}, 20, 10, 320},
    {"up_is_open_floor", {KEY_UP}, 20, 10, 280},
    {"right_and_left_cancel", {KEY_RIGHT, KEY_LEFT}, 20, 10, 300},
    {"left_and_down_together", {KEY_LEFT, KEY_DOWN}, 10, 8, 310},
};

void PrintTo(const Walk &w, std::ostream *os) { *os << w.name; }

class DemoWalk : public ::testing::TestWithParam<Walk> {};

TEST_P(DemoWalk, MovesByTheKeysAndStopsAtWalls)
{
    const Walk &w = GetParam();
    start_demo_in_data_folder();
    for (int k : w.keys)
        key[k] = 1;
    for (int i = 0; i < w.frames; i++)
        demo::frame();
    EXPECT_EQ(demo::x, w.x);
    EXPECT_EQ(demo::y, w.y);
    EXPECT_EQ(demo::cont, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, DemoWalk, ::testing::ValuesIn(kWalks),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(Demo, ShowsTheFrameDrawnInThePreviousIteration)
{
    start_demo_in_data_folder();
    demo::frame();   // presents the cleared buf, draws the first frame
    Frame f = read_front();
    EXPECT_EQ(f.at(320, 240), 0u) << "the first presented frame is the cleared buffer";
    demo::frame();
    f = read_front();
    EXPECT_NE(f.at(320, 240), 0u) << "the second shows the background";
}

TEST(Demo, DrawsItsPicturesAsDrawSpriteDoes)
{
    // The demo draws each picture the quickest way equal to draw_sprite; the frame
    // must match one composed with draw_sprite, with the pictures at the edges too and
    // with a picture put in after start-up.
    start_demo_in_data_folder();
    using namespace demo;
    std::mt19937 rng(7);
    BITMAP *other = random_picture(rng, 640, 480, 0.9);
    BITMAP *loaded = fondale;
    BITMAP *want = create_bitmap(640, 480);
    struct Case {
        int x, y, x2, y2;
        BITMAP *background;
    };
    const Case cases[] = {{10, 300, 0, 0, loaded},
                          {-9, -4, -7, 5, loaded},
                          {630, 470, 3, -11, loaded},
                          {200, 100, 0, 0, other}};
    for (const Case &c : cases) {
        x = c.x, y = c.y, x2 = c.x2, y2 = c.y2;
        fondale = c.background;
        demo::frame();
        clear(want);
        draw_sprite(want, fondale, 0, 0);
        draw_sprite(want, bit, x, y);
        draw_sprite(want, bit3, x2, y2);
        ASSERT_TRUE(same_pixels(want, buf)) << "with the player at (" << c.x << ", " << c.y << ")";
    }
    fondale = loaded;
    destroy_bitmap(want);
    destroy_bitmap(other);
}

// ---- The real program ------------------------------------------------------------------
constexpr std::uint32_t kBall = 0xFFD228, kBrick = 0xAA4428;
// The demo keeps its pictures until the process ends, by design; in the sanitizer build a
// leak report at exit would change its exit status, which these tests check.
const std::string kNoLeakReport = "ASAN_OPTIONS=detect_leaks=0";

TEST(DemoProgram, WalksRightUntilTheWallAndQuitsOnEsc)
{
    // A server of its own: no other test's window can cover the demo or take its keys.
    OwnXServer own;
    ASSERT_TRUE(own.running());
    Program p = start_program(VEMO2GL_BINARY, std::getenv("VEMO_DATA_DIR"), {kNoLeakReport});
    const unsigned long win = window_with_keyboard("vemo2gl", 10);
    ASSERT_NE(win, 0u) << p.stderr_text();
    Box start;
    for (int i = 0; i < 50 && start.empty(); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        start = find_colour(screenshot(win), kBall, 40);
    }
    ASSERT_FALSE(start.empty()) << "the ball is on screen";

    ASSERT_TRUE(xdotool("keydown Right"));
    Box now = start, before;
    for (int i = 0; i < 50 && !(now.x1 > start.x1 && now.x1 == before.x1); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        before = now;
        now = find_colour(screenshot(win), kBall, 40);
        ASSERT_FALSE(now.empty()) << "the ball stays on screen";
    }
    ASSERT_TRUE(xdotool("keyup Right"));
    const Shot shot = screenshot(win);

    EXPECT_GT(now.x1 - start.x1, 70) << "the ball walked right";
    int wall = -1;
    const int row = (now.y1 + now.y2) / 2;
    for (int x = now.x2 + 1; x < shot.w && wall < 0; x++)
        if (find_colour(Shot{1, 1, {shot.at(x, row)}}, kBrick, 40).x2 == 0)
            wall = x;
    ASSERT_GE(wall, 0) << "a wall is to the right of the ball";
    EXPECT_LE(wall - now.x2, 3) << "the ball stopped at the wall, not short of it";

    // Held, as a person would: the loop looks at the key once per frame.
    ASSERT_TRUE(xdotool("keydown Escape"));
    EXPECT_EQ(wait_exit(p, 3), 0) << p.stderr_text();
    xdotool("keyup Escape");
}

TEST(DemoProgram, MissingPictureIsNamedAndExitsWithOne)
{
    Program p = start_program(VEMO2GL_BINARY, temp_dir(), {kNoLeakReport});
    EXPECT_EQ(wait_exit(p, 10), 1);
    EXPECT_NE(p.stderr_text().find("cannot load \"vemo2c.bmp\""), std::string::npos)
        << p.stderr_text();
}

TEST(DemoProgram, NoXServerIsReportedAndExitsWithOne)
{
    Program p =
        start_program(VEMO2GL_BINARY, std::getenv("VEMO_DATA_DIR"), {"DISPLAY", kNoLeakReport});
    EXPECT_EQ(wait_exit(p, 10), 1);
    EXPECT_NE(p.stderr_text().find("needs an X display"), std::string::npos) << p.stderr_text();
}

TEST(DemoProgram, NoOpenGLDisplayIsReportedAndExitsWithOne)
{
    OwnXServer no_glx({"-extension", "GLX"});
    ASSERT_TRUE(no_glx.running());
    Program p = start_program(VEMO2GL_BINARY, std::getenv("VEMO_DATA_DIR"), {kNoLeakReport});
    EXPECT_EQ(wait_exit(p, 10), 1);
    EXPECT_NE(p.stderr_text().find("cannot open a 640 x 480 OpenGL display"), std::string::npos)
        << p.stderr_text();
}
}
