// The tour program driven on a private X server with real key events: every scene shows
// something of its own, Space or Enter moves on, Esc ends it; and without a sound device it still
// runs, silently.
#include <gtest/gtest.h>

#include "pixels.h"
#include "xdisplay.h"

#include <chrono>
#include <cstdlib>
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
                          << ", differing from the last scene " << changed
                          << ", caption differing " << caption_changed;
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
