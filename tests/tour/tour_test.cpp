// The tour program driven on a private X server with real key events: every scene shows
// something of its own, Space or Enter moves on, Esc ends it; and without a sound device it still
// runs, silently.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "pixels.h"
#include "xdisplay.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {
constexpr int kScenes = 5;
// The tour keeps its pictures until the process ends; a leak report at exit would change
// the exit status the test checks.
const std::string kNoLeakReport = "ASAN_OPTIONS=detect_leaks=0";

// Fraction of the pixels in rows y1..y2 that differ, by more than a trace of scaling,
// between two shots of one window.
double differing(const Shot &a, const Shot &b, int y1, int y2)
{
    return pixel_difference(a, b, 24, y1, y2).share();
}

// Fraction of the picture (above the caption) that is not black.
double lit(const Shot &s)
{
    const Expected shown = [&s](int x, int y) { return s.at(x, y); };
    return compare_pixels(s.w, s.h - 40, everywhere(0x000000), shown, 40).share();
}

// An ALSA set-up whose default device leads to one that does not exist, as on a machine
// without a sound card: ALSA's library writes its own complaints about it to stderr
// unless the program installs a handler of its own.
std::string home_with_missing_device()
{
    const std::string home = temp_dir();
    std::ofstream(home + "/.asoundrc")
        << "pcm.!default {\n  type plug\n  slave.pcm \"nosuchdevice\"\n}\n";
    return home;
}

void tap(const std::string &key)
{
    // Held for a few frames: the tour looks at the keys once per frame.
    ASSERT_TRUE(xdotool("keydown " + key));
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    ASSERT_TRUE(xdotool("keyup " + key));
}

TEST(TourProgram, ShowsEverySceneByKeysAndQuitsOnEscSilentlyWithoutSound)
{
    OwnXServer own;
    ASSERT_TRUE(own.running());
    Program p = start_program(VEMO2TOUR_BINARY, std::getenv("VEMO_DATA_DIR"),
                              {"HOME=" + home_without_sound(), kNoLeakReport});
    const unsigned long win = window_with_keyboard("vemo2tour", 10);
    ASSERT_NE(win, 0u) << p.stderr_text();

    Shot first, previous;
    for (int scene = 0; scene < kScenes; scene++) {
        if (scene > 0)
            tap("space");
        // Scenes move, so wait (a while, for the sanitizer build) until the shot shows
        // the new scene: its caption changed, the picture lit and unlike the last scene's.
        Shot shot;
        double lit_part = 0, changed = 1, caption_changed = 1;
        bool seen = false;
        for (int i = 0; i < 100 && !seen; i++) {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            shot = screenshot(win);
            ASSERT_GT(shot.h, 100) << "the window is gone; the tour said: " << p.stderr_text();
            lit_part = lit(shot);
            if (scene > 0) {
                changed = differing(shot, previous, 0, shot.h - 40);
                caption_changed = differing(shot, previous, shot.h - 30, shot.h - 5);
            }
            seen = lit_part > 0.25 && changed > 0.10 && caption_changed > 0.005;
        }
        EXPECT_TRUE(seen) << "scene " << scene + 1 << ": lit " << lit_part
                          << ", differing from the last scene " << changed << ", caption differing "
                          << caption_changed;
        previous = shot;
        if (scene == 0)
            first = shot;
    }

    // Enter moves on too, and after the last scene comes the first again.
    tap("Return");
    double caption_left = 1;
    for (int i = 0; i < 100 && caption_left > 0.001; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const Shot shot = screenshot(win);
        caption_left = differing(shot, first, shot.h - 30, shot.h - 5);
    }
    EXPECT_LE(caption_left, 0.001) << "Enter after the last scene shows the first one's caption";

    ASSERT_TRUE(xdotool("keydown Escape"));
    EXPECT_EQ(wait_exit(p, 5), 0) << p.stderr_text();
    xdotool("keyup Escape");
    EXPECT_NE(p.stderr_text().find("no sound output"), std::string::npos) << p.stderr_text();
}
}

namespace {
// Which "FPS: n " the overlay of a shot shows: each candidate is drawn as the tour draws
// it, white in Allegro's font at (10, 10) of the 640 x 480 frame, and carried to the
// window as the presentation's quad carries it (1/1.01 of the window, centred); the
// candidate whose glyphs best cover the shot's white pixels there wins.
int overlay_number(const Shot &shot, int most)
{
    const double scale = 1.01;
    const double left = (shot.w - shot.w / scale) / 2, top = (shot.h - shot.h / scale) / 2;
    Bitmap text(create_bitmap(640, 480));
    int best = -1;
    long best_wrong = -1;
    for (int n = 0; n <= most; n++) {
        clear_bitmap(text.get());
        const std::string candidate = "FPS: " + std::to_string(n) + " ";
        textout_ex(text.get(), font, candidate.c_str(), 10, 10, makecol(255, 255, 255), -1);
        long wrong = 0;
        for (int sy = 4; sy < 24; sy++)
            for (int sx = 4; sx < 120; sx++) {
                const int fx = static_cast<int>((sx + 0.5 - left) * scale);
                const int fy = static_cast<int>((sy + 0.5 - top) * scale);
                const bool glyph = getpixel(text.get(), fx, fy) != 0;
                const std::uint32_t c = shot.at(sx, sy);
                const bool white =
                    ((c >> 16) & 0xFF) > 160 && ((c >> 8) & 0xFF) > 160 && (c & 0xFF) > 160;
                wrong += glyph != white;
            }
        if (best < 0 || wrong < best_wrong) {
            best = n;
            best_wrong = wrong;
        }
    }
    return best;
}

// The overlay shows frames per second: the tour runs at 60, so it reads 60 (not the
// count of a two-second period). And without a sound device the tour says so in one
// line, with nothing of ALSA's own.
TEST(TourProgram, OverlayReadsSixtyAndNoSoundIsOneLine)
{
    start_allegro();
    OwnXServer own;
    ASSERT_TRUE(own.running());
    Program p = start_program(VEMO2TOUR_BINARY, std::getenv("VEMO_DATA_DIR"),
                              {"HOME=" + home_with_missing_device(), kNoLeakReport});
    const unsigned long win = find_window("vemo2tour", 10);
    ASSERT_NE(win, 0u) << p.stderr_text();

    // Two periods of about two seconds close before the shown number settles; a loaded
    // machine may drop a frame or two now and then.
    int shown = -1;
    for (int i = 0; i < 60; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
        if (i < 20)
            continue;
        shown = overlay_number(screenshot(win), 199);
        if (shown >= 57 && shown <= 61)
            break;
    }
    EXPECT_GE(shown, 57) << "the overlay should read about 60";
    EXPECT_LE(shown, 61) << "the overlay should read about 60";

    ASSERT_TRUE(xdotool("keydown Escape"));
    EXPECT_EQ(wait_exit(p, 5), 0) << p.stderr_text();
    xdotool("keyup Escape");
    std::istringstream said(p.stderr_text());
    std::vector<std::string> lines;
    for (std::string line; std::getline(said, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1u) << p.stderr_text();
    EXPECT_NE(lines[0].find("no sound output"), std::string::npos) << lines[0];
}
}
