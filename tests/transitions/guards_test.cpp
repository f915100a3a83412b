// Caller mistakes and areas too large to allocate, for the three transitions: null
// bitmaps, sizes past what a bitmap can hold, and block sizes whose arithmetic would
// overflow an int. Each must draw nothing (or only what it documents), give its
// documented result and leave its run state idle and consistent.
#include <gtest/gtest.h>

#include "pictures.h"
#include "transitions/dissolvcas_state.h"
#include "transitions/dissolvenza_state.h"
#include "transitions/dissolvworm_state.h"

#include <climits>
#include <cstdlib>

namespace block_dissolve = vemo2gl::detail::block_dissolve;
namespace column_dissolve = vemo2gl::detail::column_dissolve;
namespace fade = vemo2gl::detail::fade;

namespace {
constexpr int W = 48, H = 40;
constexpr std::uint32_t kMarker = 0x123456, kColA = 0x2040C0, kColB = 0xE0A010;
// Too many pixels for one bitmap: 30000 x 30000 x 4 bytes is past INT_MAX.
constexpr int kHuge = 30000;

void expect_untouched(BITMAP *bmp)
{
    if (bmp) {
        EXPECT_EQ(first_mismatch(bmp, bmp->w, bmp->h, everywhere(kMarker)), "");
    }
}

// The next rand() value, with rand() put back where it was.
int next_rand(unsigned seed)
{
    std::srand(seed);
    const int next = std::rand();
    std::srand(seed);
    return next;
}
}

TEST(TransitionGuards, FadeWithoutWorkOrDestDrawsNothing)
{
    start_allegro();
    Bitmap a = pattern(W, H, 1), b = pattern(W, H, 2);
    Bitmap work = plain(W, H, kMarker), dest = plain(W, H, kMarker);
    const struct Row {
        const char *name;
        BITMAP *work, *dest;
    } rows[] = {{"no work", nullptr, dest.get()},
                {"no dest", work.get(), nullptr},
                {"neither", nullptr, nullptr}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        dissolvenza(row.work, row.dest, a.get(), 0, b.get(), 0, W, H, 100);
        expect_untouched(row.work);
        expect_untouched(row.dest);
        EXPECT_EQ(fade::dissflag, 0);
    }
}

TEST(TransitionGuards, FadeOfPlainColoursNeedsNoBitmapOfTheirSize)
{
    start_allegro();
    // Plain colours over an area far larger than work: what work can hold is composed,
    // nothing is allocated for the area.
    Bitmap work = plain(W, H, kMarker), dest = plain(W, H, 0);
    dissolvenza(work.get(), dest.get(), nullptr, colour(kColA), nullptr, colour(kColB),
                INT_MAX, INT_MAX, 255);
    EXPECT_EQ(first_mismatch(dest.get(), W, H, everywhere(kMarker)), "") << "last frame shown";
    EXPECT_EQ(first_mismatch(work.get(), W, H, everywhere(kColB)), "");

    // Bitmaps of another depth go through Allegro's own calls, which need a stand-in
    // bitmap: when it cannot be made, the call draws nothing.
    Bitmap work16(create_bitmap_ex(16, W, H)), dest16(create_bitmap_ex(16, W, H));
    clear_to_color(work16.get(), 0x1234);
    clear_to_color(dest16.get(), 0x4321);
    dissolvenza(work16.get(), dest16.get(), nullptr, 0, nullptr, 0, kHuge, kHuge, 128);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            ASSERT_EQ(getpixel(work16.get(), x, y), 0x1234);
            ASSERT_EQ(getpixel(dest16.get(), x, y), 0x4321);
        }
}

TEST(TransitionGuards, BlockDissolveMistakesEndTheRunDrawingNothing)
{
    start_allegro();
    Bitmap a = pattern(W, H, 1), b = pattern(W, H, 2);
    Bitmap work = plain(W, H, kMarker), dest = plain(W, H, kMarker);
    const struct Row {
        const char *name;
        bool no_work, no_dest;
        int w, h, block;
        bool draws;     // rand() is drawn for the block's corner
        bool work_a;    // a run of no blocks: A reaches work, never dest
    } rows[] = {
        {"no work", true, false, W, H, 8, false, false},
        {"no dest", false, true, W, H, 8, false, false},
        {"an area no bitmap can hold", false, false, kHuge, kHuge, 8, true, false},
        {"w x h past INT_MAX", false, false, 50000, 50000, 40000, true, false},
        {"block x block past INT_MAX: no block fits", false, false, W, H, 50000, true, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (bool running : {false, true}) {
            SCOPED_TRACE(running ? "during a run" : "idle");
            if (running) {
                ASSERT_EQ(dissolvcas(work.get(), dest.get(), a.get(), 0, b.get(), 0, W, H, 8), 0);
                clear_to_color(work.get(), colour(kMarker));
                clear_to_color(dest.get(), colour(kMarker));
            }
            const int first = next_rand(4);
            EXPECT_EQ(dissolvcas(row.no_work ? nullptr : work.get(),
                                 row.no_dest ? nullptr : dest.get(), a.get(), 0, b.get(), 0,
                                 row.w, row.h, row.block), 1);
            EXPECT_EQ(std::rand() == first, !row.draws);
            expect_untouched(dest.get());
            // (A run under way hands work its picture so far instead.)
            if (!row.work_a) {
                expect_untouched(work.get());
            } else if (!running) {
                EXPECT_EQ(first_mismatch(work.get(), W, H, picture_or(a.get(), 0)), "");
            }
            EXPECT_EQ(block_dissolve::dispixflag, 0);
            EXPECT_EQ(block_dissolve::dispixdest3, nullptr);
            EXPECT_EQ(block_dissolve::dispixciclo, 0.0);
        }
    }
}

TEST(TransitionGuards, BlockDissolveCountsRunsPastTwoToThe24th)
{
    start_allegro();
    // One-pixel blocks over 2900 x 2900: a run of 16 820 000 calls, past where a float
    // count stops growing (2^24 + 1 is not a float).
    constexpr int side = 2900;
    constexpr double calls = 2.0 * side * side;
    Bitmap work(create_bitmap(side, side)), dest(create_bitmap(side, side));
    ASSERT_EQ(dissolvcas(work.get(), dest.get(), nullptr, colour(kColA), nullptr,
                         colour(kColB), side, side, 1), 0);
    block_dissolve::dispixciclo = 16777216.0;
    ASSERT_EQ(dissolvcas(work.get(), dest.get(), nullptr, colour(kColA), nullptr,
                         colour(kColB), side, side, 1), 0);
    EXPECT_EQ(block_dissolve::dispixciclo, 16777217.0);
    // The last call copies all of B, the one after it ends the run.
    block_dissolve::dispixciclo = calls - 1;
    ASSERT_EQ(dissolvcas(work.get(), dest.get(), nullptr, colour(kColA), nullptr,
                         colour(kColB), side, side, 1), 0);
    EXPECT_EQ(rgb_at(dest.get(), side - 1, side - 1), kColB);
    EXPECT_EQ(dissolvcas(work.get(), dest.get(), nullptr, colour(kColA), nullptr,
                         colour(kColB), side, side, 1), 1);
    EXPECT_EQ(block_dissolve::dispixflag, 0);
}

TEST(TransitionGuards, ColumnDissolveMistakesEndTheRunDrawingNothing)
{
    start_allegro();
    constexpr int h = 480;
    Bitmap a = pattern(W, h, 1), b = pattern(W, h, 2), dest = plain(W, h, kMarker);
    const struct Row {
        const char *name;
        bool no_dest;
        int w, h;
    } rows[] = {
        {"no dest", true, W, h},
        {"an area no bitmap can hold", false, 9999, 60000},
        {"w x h past INT_MAX", false, 9999, INT_MAX},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (bool running : {false, true}) {
            SCOPED_TRACE(running ? "during a run" : "idle");
            if (running) {
                ASSERT_EQ(dissolvworm(nullptr, dest.get(), a.get(), 0, b.get(), 0, W, h, 8, 4),
                          0);
                clear_to_color(dest.get(), colour(kMarker));
            }
            const int first = next_rand(4);
            EXPECT_EQ(dissolvworm(nullptr, row.no_dest ? nullptr : dest.get(), a.get(), 0,
                                  b.get(), 0, row.w, row.h, 8, 4), 1);
            EXPECT_EQ(std::rand(), first) << "no rand() drawn";
            expect_untouched(dest.get());
            EXPECT_EQ(column_dissolve::diswormflag, 0);
            EXPECT_EQ(column_dissolve::diswormdest3, nullptr);
            EXPECT_EQ(column_dissolve::diswormdest4, nullptr);
            EXPECT_EQ(column_dissolve::disrandwoy[4], 0);
            EXPECT_EQ(column_dissolve::diswormciclo[4], 0.0f);
        }
    }
}

TEST(TransitionGuards, ColumnDissolveFallsAnyDistanceInOneCall)
{
    start_allegro();
    // Drops far past the int range: every column leaves the area on its first fall and
    // the run ends on the call after, with B alone shown.
    constexpr int h = 40;
    Bitmap a = pattern(W, h, 1), b = pattern(W, h, 2), dest = plain(W, h, kMarker);
    int calls = 1;
    while (!dissolvworm(nullptr, dest.get(), a.get(), 0, b.get(), 0, W, h, INT_MAX, 1))
        ASSERT_LT(++calls, 5);
    EXPECT_EQ(first_mismatch(dest.get(), W, h, picture_or(b.get(), 0)), "");
}

TEST(TransitionGuards, BlockDissolveWithANewAreaStartsAFreshRun)
{
    start_allegro();
    Bitmap a = pattern(W, H, 1), b = pattern(W, H, 2);
    Bitmap work = plain(W, H, kMarker), dest = plain(W, H, kMarker);
    for (int call = 0; call < 3; call++)
        ASSERT_EQ(dissolvcas(work.get(), dest.get(), a.get(), 0, b.get(), 0, W, H, 4), 0);
    // Half the area: a new run from A, its picture the new size.
    ASSERT_EQ(dissolvcas(work.get(), dest.get(), a.get(), 0, b.get(), 0, W / 2, H / 2, 4), 0);
    EXPECT_EQ(block_dissolve::dispixciclo, 1.0);
    ASSERT_NE(block_dissolve::dispixdest3, nullptr);
    EXPECT_EQ(block_dissolve::dispixdest3->w, W / 2);
    EXPECT_EQ(block_dissolve::dispixdest3->h, H / 2);
}
