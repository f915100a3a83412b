// The three transitions at the ends of their ranges, where they still work: plain colours
// over an area far larger than work, a block run longer than a float can count, columns
// that fall past the int range in one call, and a new area midway through a run. (Calls
// they must refuse are rows of the hostile-call table.)
#include <gtest/gtest.h>

#include "pictures.h"
#include "transitions/dissolvcas_state.h"

#include <climits>

namespace block_dissolve = vemo2gl::detail::block_dissolve;

namespace {
constexpr int W = 48, H = 40;
constexpr std::uint32_t kMarker = 0x123456, kColA = 0x2040C0, kColB = 0xE0A010;
// Too many pixels for one bitmap: 30000 x 30000 x 4 bytes is past INT_MAX.
constexpr int kHuge = 30000;
}

TEST(TransitionGuards, FadeOfPlainColoursNeedsNoBitmapOfTheirSize)
{
    start_allegro();
    // Plain colours over an area far larger than work: what work can hold is composed,
    // nothing is allocated for the area.
    Bitmap work = plain(W, H, kMarker), dest = plain(W, H, 0);
    dissolvenza(work.get(), dest.get(), nullptr, colour(kColA), nullptr, colour(kColB), INT_MAX,
                INT_MAX, 255);
    EXPECT_TRUE(same_pixels(dest.get(), W, H, everywhere(kMarker))) << "last frame shown";
    EXPECT_TRUE(same_pixels(work.get(), W, H, everywhere(kColB)));

    // Bitmaps of another depth go through Allegro's own calls, which need a stand-in
    // bitmap: when it cannot be made, the call draws nothing.
    Bitmap work16(create_bitmap_ex(16, W, H)), dest16(create_bitmap_ex(16, W, H));
    clear_to_color(work16.get(), 0x1234);
    clear_to_color(dest16.get(), 0x4321);
    dissolvenza(work16.get(), dest16.get(), nullptr, 0, nullptr, 0, kHuge, kHuge, 128);
    EXPECT_TRUE(same_pixels(W, H, everywhere(0x1234), raw_pixels(work16.get())));
    EXPECT_TRUE(same_pixels(W, H, everywhere(0x4321), raw_pixels(dest16.get())));
}

TEST(TransitionGuards, BlockDissolveCountsRunsPastTwoToThe24th)
{
    start_allegro();
    // One-pixel blocks over 2900 x 2900: a run of 16 820 000 calls, past where a float
    // count stops growing (2^24 + 1 is not a float).
    constexpr int side = 2900;
    constexpr double calls = 2.0 * side * side;
    Bitmap work(create_bitmap(side, side)), dest(create_bitmap(side, side));
    ASSERT_EQ(dissolvcas(work.get(), dest.get(), nullptr, colour(kColA), nullptr, colour(kColB),
                         side, side, 1),
              0);
    block_dissolve::dispixciclo = 16777216.0;
    ASSERT_EQ(dissolvcas(work.get(), dest.get(), nullptr, colour(kColA), nullptr, colour(kColB),
                         side, side, 1),
              0);
    EXPECT_EQ(block_dissolve::dispixciclo, 16777217.0);
    // The last call copies all of B, the one after it ends the run.
    block_dissolve::dispixciclo = calls - 1;
    ASSERT_EQ(dissolvcas(work.get(), dest.get(), nullptr, colour(kColA), nullptr, colour(kColB),
                         side, side, 1),
              0);
    EXPECT_EQ(rgb_at(dest.get(), side - 1, side - 1), kColB);
    EXPECT_EQ(dissolvcas(work.get(), dest.get(), nullptr, colour(kColA), nullptr, colour(kColB),
                         side, side, 1),
              1);
    EXPECT_EQ(block_dissolve::dispixflag, 0);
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
    EXPECT_TRUE(same_pixels(dest.get(), W, h, picture_or(b.get(), 0)));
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
