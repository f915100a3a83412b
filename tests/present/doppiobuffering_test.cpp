// Paced presentation: the regulator driven by a test clock, the waits counted through
// the module's wait hooks, and the overlay and the copy read back pixel by pixel.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "present/pacing_state.h"

#include <random>
#include <vector>

namespace pacing = vemo2gl::detail::pacing;

namespace {
int now = 1000;
double steady = 50.0;   // the steady clock, in seconds
int retraces = 0;
int clears = 0;

int test_second() { return now; }
double test_steady() { return steady; }
void count_retrace() { retraces++; }
void count_clear() { clears++; }

class Pacing : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_allegro();
        pacing::calendar_second = test_second;
        pacing::steady_seconds = test_steady;
        pacing::retrace_wait = count_retrace;
        pacing::clear_wait = count_clear;
        buffer = create_bitmap(64, 32);
        dest = create_bitmap(64, 32);
    }
    void TearDown() override
    {
        destroy_bitmap(buffer);
        destroy_bitmap(dest);
    }

    void call(int target, int mode = 2, int reset = 0)
    {
        doppiobuffering(target, buffer, dest, 0, reset, mode);
    }
    // Counts calls up to n in the current period, then moves the clock two seconds on
    // and makes the call that closes the period with a count of n.
    void period(int n, int target, int mode = 2)
    {
        while (pacing::fps < n)
            call(target, mode);
        now += 2;
        call(target, mode);
    }

    BITMAP *buffer = nullptr;
    BITMAP *dest = nullptr;
};

struct After {
    int rallentatore, misuratore, fps3;
};

struct RegulatorCase {
    const char *name;
    int target;
    std::vector<int> counts;    // count of each period in turn
    std::vector<After> after;   // state after each period's close
};

TEST_F(Pacing, RegulatorFollowsEachPeriodsCount)
{
    const RegulatorCase cases[] = {
        {"fast first period: estimate 2, one step up", 60, {300}, {{3, 1, 300}}},
        {"slow first period: estimate 0, one step down", 60, {30}, {{-1, 1, 30}}},
        {"target 0 stands for 32767: always too slow",
         0,
         {100, 100, 90},
         {{-1, 1, 100}, {-2, 2, 100}, {-3, 3, 90}}},
        {"in the band before any miss: only the estimate", 60, {61, 58}, {{0, 0, 0}, {0, 0, 0}}},
        {"target 2 with a count of 4: estimate 1, in band", 2, {4}, {{1, 0, 0}}},
        {"in the band after a miss changes nothing",
         60,
         {300, 59, 62},
         {{3, 1, 300}, {3, 1, 300}, {3, 1, 300}}},
        {"steps down again once too slow", 60, {300, 40}, {{3, 1, 300}, {2, 2, 40}}},
    };
    for (const RegulatorCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh regulator, as a program's first call would.
        pacing::tempo1 = pacing::fps = pacing::fps1 = 0;
        pacing::misuratore = pacing::fps3 = pacing::rallentatore = 0;
        for (size_t i = 0; i < c.counts.size(); i++) {
            period(c.counts[i], c.target);
            EXPECT_EQ(pacing::fps1, c.counts[i]);
            EXPECT_EQ(pacing::rallentatore, c.after[i].rallentatore) << "period " << i;
            EXPECT_EQ(pacing::misuratore, c.after[i].misuratore) << "period " << i;
            EXPECT_EQ(pacing::fps3, c.after[i].fps3) << "period " << i;
            // The closing call opens no period itself but is the next one's first.
            EXPECT_EQ(pacing::tempo1, 0);
            EXPECT_EQ(pacing::fps, 1);
        }
    }
}

TEST_F(Pacing, PeriodClosesInItsThirdSecondAndTheNextOpensThen)
{
    call(60);
    EXPECT_EQ(pacing::tempo1, 1000);
    now = 1001;
    call(60);
    EXPECT_EQ(pacing::tempo1, 1000) << "one second on, the period still runs";
    EXPECT_EQ(pacing::fps, 2);
    now = 1002;
    call(60);
    EXPECT_EQ(pacing::fps1, 2);
    call(60);
    EXPECT_EQ(pacing::tempo1, 1002);
    EXPECT_EQ(pacing::fps, 2);
}

TEST_F(Pacing, ResetInMidPeriodKeepsItsOpeningSecond)
{
    period(300, 60);
    call(60);
    call(60);
    now += 1;
    call(60, 2, 1);
    EXPECT_EQ(pacing::tempo1, 1002);
    EXPECT_EQ(pacing::fps, 1) << "the count restarts from the resetting call";
    EXPECT_EQ(pacing::rallentatore, 0);
    EXPECT_EQ(pacing::misuratore, 0);
    EXPECT_EQ(pacing::fps3, 0);
    EXPECT_EQ(pacing::fps1, 300) << "the shown count survives a reset";
}

// The overlay's number is the last period's count over the real time from its first
// counted call to the call that closed it, rounded; the regulator still sees the count.
TEST_F(Pacing, ShownRateIsTheCountOverThePeriodsRealLength)
{
    struct {
        const char *name;
        int count;
        double seconds;   // from the period's first call to its closing call
        int shown;
    } const rows[] = {
        {"steady 60 a second over two seconds", 120, 2.0, 60},
        {"a period cut short to one second", 59, 1.0, 59},
        {"sparse calls stretch a period", 100, 4.0, 25},
        {"rounds up to the nearest (76.9)", 100, 1.3, 77},
        {"rounds down to the nearest (71.4)", 100, 1.4, 71},
        {"a stopped steady clock shows the count", 7, 0.0, 7},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Each row measures a period of its own from its first call.
        pacing::tempo1 = pacing::fps = 0;
        while (pacing::fps < r.count) {
            call(r.count);
            // Every call but the last moves the steady clock, so the period spans
            // (count - 1) gaps from its first call, and the closing call one more.
            if (pacing::fps < r.count)
                steady += r.seconds / r.count;
        }
        steady += r.seconds / r.count;
        now += 2;
        call(r.count);
        EXPECT_EQ(pacing::fps1, r.count) << "the regulator's count is unchanged";
        EXPECT_EQ(pacing::shown_rate, r.shown);
    }
}

TEST_F(Pacing, WaitsPerCallInEachMode)
{
    // Before any period has closed the factor is 0: no waits in any mode.
    call(60, 0);
    call(60, 1);
    EXPECT_EQ(retraces + clears, 0);

    // fps1 = 300 against 60: factor 3; mode 1 multiplies by fps3 x misuratore = 300.
    period(300, 60);
    struct {
        int mode, retraces, clears, frame;
    } const rows[] = {{0, 3, 0, 1}, {1, 0, 900, 300}, {2, 0, 0, 300}, {-1, 0, 0, 300}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.mode);
        retraces = clears = 0;
        call(60, r.mode);
        EXPECT_EQ(retraces, r.retraces);
        EXPECT_EQ(clears, r.clears);
        EXPECT_EQ(pacing::frame, r.frame) << "modes other than 0 and 1 keep frame";
    }
}

TEST_F(Pacing, TargetZeroNeverWaits)
{
    for (int mode : {0, 1}) {
        for (int p = 0; p < 4; p++)
            period(50, 0, mode);
    }
    EXPECT_EQ(pacing::rallentatore, -8);
    EXPECT_EQ(pacing::frame, 50 * 8);
    EXPECT_EQ(retraces + clears, 0);
}

// The copy covers SCREEN_W x SCREEN_H, so these need the display.
class PacingOnDisplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_display();
        pacing::calendar_second = test_second;
        pacing::steady_seconds = test_steady;
        buffer = create_bitmap(640, 480);
        dest = filled(640, 480, 0x00FF00);
        paint_frame();
    }
    // A frame with some structure, so that a shifted or partial copy shows.
    void paint_frame()
    {
        clear_to_color(buffer, colour(0x203040));
        rectfill(buffer, 200, 100, 420, 300, colour(0xC08000));
        rectfill(buffer, 600, 440, 639, 479, colour(0x0080FF));
    }
    void TearDown() override
    {
        destroy_bitmap(buffer);
        destroy_bitmap(dest);
    }
    BITMAP *buffer = nullptr;
    BITMAP *dest = nullptr;
};

TEST_F(PacingOnDisplay, CopiesTheFrameAndClearsTheBuffer)
{
    BITMAP *expected = create_bitmap(640, 480);
    blit(buffer, expected, 0, 0, 0, 0, 640, 480);

    doppiobuffering(60, buffer, dest, 0, 0, 2);

    EXPECT_TRUE(same_pixels(expected, dest));
    BITMAP *black = filled(640, 480, 0x000000);
    EXPECT_TRUE(same_pixels(black, buffer));
    EXPECT_EQ(pacing::bittext2, nullptr) << "show 0 makes no overlay bitmap";
    EXPECT_EQ(pacing::arrtext, 0);
    destroy_bitmap(black);
    destroy_bitmap(expected);
}

TEST_F(PacingOnDisplay, OverlayShowsTheLastRateAtTenTen)
{
    // Close a first period of 2468 calls in two seconds, then show its rate.
    for (int i = 0; i < 2468; i++)
        doppiobuffering(60, buffer, dest, 0, 0, 2);
    now += 2;
    steady += 2.0;
    paint_frame();
    BITMAP *expected = create_bitmap(640, 480);
    blit(buffer, expected, 0, 0, 0, 0, 640, 480);
    // Only the glyphs, white on the frame; nothing of the overlay's magenta.
    textout_ex(expected, font, "FPS: 1234 ", 10, 10, colour(0xFFFFFF), -1);

    doppiobuffering(60, buffer, dest, 1, 0, 2);

    EXPECT_STREQ(pacing::score, "FPS: 1234 ");
    EXPECT_TRUE(same_pixels(expected, dest));
    int white = 0;
    for (int y = 10; y < 18; y++)
        for (int x = 10; x < 90; x++)
            white += rgb_at(dest, x, y) == 0xFFFFFF;
    EXPECT_GT(white, 40) << "the glyphs are drawn";
    ASSERT_NE(pacing::bittext2, nullptr);
    EXPECT_EQ(pacing::bittext2->w, 128);
    EXPECT_EQ(pacing::bittext2->h, 16);
    EXPECT_TRUE(same_pixels(pacing::bittext2, everywhere(kMagenta)))
        << "left ready for the next call";
    destroy_bitmap(expected);
}
}

namespace {
// The frame's copy against blit(buffer, dest, 0, 0, 0, 0, SCREEN_W, SCREEN_H) itself, on
// bitmaps of other sizes, clip rectangles, bitmaps inside bigger ones and other depths:
// every destination must come out as blit leaves it, and the buffer cleared.
struct CopyCase {
    const char *name;
    int buffer_w, buffer_h, dest_w, dest_h;
    int clip[4];          // the destination's clip rectangle; x2 < 0 for none set
    bool clip_off;        // the destination's clipping turned off
    bool dest_inside;     // the destination is a 640 x 480 part of a 700 x 500 bitmap
    bool buffer_inside;   // the same for the buffer
    int dest_depth;
};
const CopyCase kCopyCases[] = {
    {"the demo's bitmaps", 640, 480, 640, 480, {0, 0, -1, 0}, false, false, false, 32},
    {"a clipped destination", 640, 480, 640, 480, {13, 7, 500, 401}, false, false, false, 32},
    {"a clip of one pixel", 640, 480, 640, 480, {639, 479, 639, 479}, false, false, false, 32},
    {"a smaller destination", 640, 480, 300, 201, {0, 0, -1, 0}, false, false, false, 32},
    {"a bigger destination", 640, 480, 700, 500, {0, 0, -1, 0}, false, false, false, 32},
    {"a bigger one, clipping off", 640, 480, 700, 500, {0, 0, -1, 0}, true, false, false, 32},
    {"a smaller buffer", 321, 239, 640, 480, {0, 0, -1, 0}, false, false, false, 32},
    {"a bigger buffer", 800, 600, 640, 480, {0, 0, -1, 0}, false, false, false, 32},
    {"a destination inside a bigger bitmap", 640, 480, 0, 0, {0, 0, -1, 0}, false, true, false, 32},
    {"a buffer inside a bigger bitmap", 0, 0, 640, 480, {5, 5, 600, 470}, false, false, true, 32},
    {"a 16-bit destination", 640, 480, 640, 480, {0, 0, -1, 0}, false, false, false, 16},
};

TEST_F(PacingOnDisplay, CopyIsBlitsForEveryKindOfBitmap)
{
    std::mt19937 rng(31);
    auto noise = [&](BITMAP *bmp) {
        for (int y = 0; y < bmp->h; y++)
            for (int x = 0; x < bmp->w; x++)
                putpixel(
                    bmp, x, y,
                    makecol_depth(bitmap_color_depth(bmp), rng() & 255, rng() & 255, rng() & 255));
    };
    for (const CopyCase &c : kCopyCases) {
        Bitmap buffer_parent(
            create_bitmap(c.buffer_inside ? 700 : c.buffer_w, c.buffer_inside ? 500 : c.buffer_h));
        noise(buffer_parent.get());
        Bitmap own_buffer(c.buffer_inside ? create_sub_bitmap(buffer_parent.get(), 31, 9, 640, 480)
                                          : nullptr);
        BITMAP *frame = c.buffer_inside ? own_buffer.get() : buffer_parent.get();
        Bitmap frame_copy(create_bitmap(frame->w, frame->h));
        blit(frame, frame_copy.get(), 0, 0, 0, 0, frame->w, frame->h);

        // The destination twice, the same: one for doppiobuffering, one for blit.
        Bitmap parents[2], dests[2];
        for (int i = 0; i < 2; i++) {
            parents[i].reset(create_bitmap_ex(c.dest_depth, c.dest_inside ? 700 : c.dest_w,
                                              c.dest_inside ? 500 : c.dest_h));
            if (c.dest_inside)
                dests[i].reset(create_sub_bitmap(parents[i].get(), 29, 11, 640, 480));
        }
        noise(parents[0].get());
        blit(parents[0].get(), parents[1].get(), 0, 0, 0, 0, parents[0]->w, parents[0]->h);
        BITMAP *to[2];
        for (int i = 0; i < 2; i++) {
            to[i] = c.dest_inside ? dests[i].get() : parents[i].get();
            if (c.clip[2] >= 0)
                set_clip_rect(to[i], c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
            if (c.clip_off)
                set_clip_state(to[i], FALSE);
        }

        doppiobuffering(60, frame, to[0], 0, 0, 2);
        blit(frame_copy.get(), to[1], 0, 0, 0, 0, SCREEN_W, SCREEN_H);

        EXPECT_TRUE(same_pixels(parents[1].get(), parents[0].get())) << c.name;
        Bitmap black(filled(frame->w, frame->h, 0x000000));
        EXPECT_TRUE(same_pixels(black.get(), frame)) << c.name << ": buffer cleared";
    }
}
}
