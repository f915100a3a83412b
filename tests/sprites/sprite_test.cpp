// The rotated and zoomed sprite on real Allegro bitmaps, checked pixel by pixel.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "sprites/sprite_state.h"

#include <functional>

namespace sprites = vemo2gl::detail::sprites;

namespace {
constexpr std::uint32_t kGround = 0x204020;
constexpr std::uint32_t kRed = 0xC02020;
constexpr std::uint32_t kBlue = 0x2020C0;

// Every pixel of dest against what is expected there.
void expect_picture(BITMAP *dest, const std::function<std::uint32_t(int, int)> &want)
{
    int wrong = 0;
    for (int py = 0; py < dest->h; py++)
        for (int px = 0; px < dest->w; px++)
            if (rgb_at(dest, px, py) != want(px, py) && wrong++ < 5)
                ADD_FAILURE() << "pixel (" << px << ", " << py << ") is " << std::hex
                              << rgb_at(dest, px, py) << ", expected " << want(px, py);
    EXPECT_EQ(wrong, 0);
}

bool inside(int px, int py, int left, int top, int w, int h)
{
    return px >= left && px < left + w && py >= top && py < top + h;
}

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        open_display();
        dest = filled(80, 60, kGround);
    }
    void TearDown() override { destroy_bitmap(dest); }
    BITMAP *dest = nullptr;
};

TEST_F(SpriteTest, UnscaledAtAngleZeroIsAPlainSpriteWithMagentaTransparent)
{
    // Stripes of red and blue with a magenta hole in the middle.
    BITMAP *spr = create_bitmap(9, 7);
    for (int sy = 0; sy < 7; sy++)
        for (int sx = 0; sx < 9; sx++)
            putpixel(spr, sx, sy, colour(sx % 2 ? kBlue : kRed));
    rectfill(spr, 3, 2, 5, 4, colour(kMagenta));

    sprite(dest, spr, 9, 7, 20, 15, 0, 0, 0);

    expect_picture(dest, [](int px, int py) {
        if (!inside(px, py, 20, 15, 9, 7) || inside(px, py, 23, 17, 3, 3))
            return kGround;
        return (px - 20) % 2 ? kBlue : kRed;
    });
    destroy_bitmap(spr);
}

TEST_F(SpriteTest, GrowthIsSharedBetweenBothSides)
{
    struct Row {
        int zx, zy, left, top, w, h;
    } rows[] = {
        {10, 0, 15, 15, 20, 6},   // 10 wider, 5 further left
        {0, 6, 20, 12, 10, 12},   // 6 taller, 3 higher
        {-4, -2, 22, 16, 6, 4},   // shrunk, moved in by half
        {-5, 0, 22, 15, 5, 6},    // odd shrink: -5 / 2 is -2, so in by 2
    };
    BITMAP *spr = filled(10, 6, kRed);
    for (const Row &r : rows) {
        SCOPED_TRACE(testing::Message() << "zx " << r.zx << ", zy " << r.zy);
        clear_to_color(dest, colour(kGround));
        sprite(dest, spr, 10, 6, 20, 15, 0, r.zx, r.zy);
        expect_picture(dest, [&](int px, int py) {
            return inside(px, py, r.left, r.top, r.w, r.h) ? kRed : kGround;
        });
    }
    destroy_bitmap(spr);
}

TEST_F(SpriteTest, AngleSixtyFourIsAQuarterTurnAboutTheCentre)
{
    // Blue marks the top-left corner; a quarter turn in Allegro's positive direction
    // (clockwise on screen) carries it to the top-right, about the centre (24, 19).
    BITMAP *spr = filled(8, 8, kRed);
    rectfill(spr, 0, 0, 1, 1, colour(kBlue));

    sprite(dest, spr, 8, 8, 20, 15, 64, 0, 0);

    expect_picture(dest, [](int px, int py) {
        if (inside(px, py, 26, 15, 2, 2))
            return kBlue;
        return inside(px, py, 20, 15, 8, 8) ? kRed : kGround;
    });
    destroy_bitmap(spr);
}

TEST_F(SpriteTest, SecondCallShowsNoTraceOfTheFirst)
{
    BITMAP *big = filled(30, 20, kBlue);
    BITMAP *small = filled(4, 4, kRed);
    sprite(dest, big, 30, 20, 5, 5, 32, 6, 6);
    clear_to_color(dest, colour(kGround));

    sprite(dest, small, 4, 4, 50, 40, 0, 0, 0);

    expect_picture(dest,
                   [](int px, int py) { return inside(px, py, 50, 40, 4, 4) ? kRed : kGround; });
    destroy_bitmap(big);
    destroy_bitmap(small);
}

TEST_F(SpriteTest, ScaledSizeBeyondTheCanvasIsCut)
{
    // The canvas is 3 x 640 = 1920 wide. Stretched to 2000 and placed with its left edge
    // at -1900, the canvas holds dest columns -1900 .. 19; the rest is cut off.
    ASSERT_EQ(sprites::oggetto1, nullptr);
    BITMAP *spr = filled(4, 4, kRed);
    sprite(dest, spr, 4, 4, -902, 20, 0, 1996, 0);
    ASSERT_EQ(sprites::oggetto1->w, 1920);
    ASSERT_EQ(sprites::oggetto1->h, 1440);

    expect_picture(dest,
                   [](int px, int py) { return inside(px, py, 0, 20, 20, 4) ? kRed : kGround; });
    destroy_bitmap(spr);
}

TEST(SpriteWithoutDisplay, CanvasIsSizedFromTheDestination)
{
    start_allegro();
    ASSERT_EQ(SCREEN_W, 0);
    BITMAP *dest = filled(40, 30, kGround);
    BITMAP *spr = filled(6, 6, kRed);

    sprite(dest, spr, 6, 6, 10, 10, 0, 0, 0);
    sprite(dest, spr, 6, 6, 20, 20, 0, 0, 0);

    ASSERT_NE(sprites::oggetto1, nullptr);
    EXPECT_EQ(sprites::oggetto1->w, 120);
    EXPECT_EQ(sprites::oggetto1->h, 90);
    expect_picture(dest, [](int px, int py) {
        return inside(px, py, 10, 10, 6, 6) || inside(px, py, 20, 20, 6, 6) ? kRed : kGround;
    });
    destroy_bitmap(spr);
    destroy_bitmap(dest);
}
}
