// The collision test on small hand-made sprites: each row places two sprites and says
// whether the scan must find a shared opaque pixel, and where.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "vemo2gl/collision_state.h"

namespace collision = vemo2gl::detail::collision;

namespace {
constexpr std::uint32_t kRed = 0xC02020, kBlue = 0x2020C0;

// A w x h sprite, opaque in `rgb` everywhere, or (with dot_x >= 0) only at one pixel.
Bitmap sprite_of(int w, int h, std::uint32_t rgb, int dot_x = -1, int dot_y = -1)
{
    if (dot_x < 0)
        return plain(w, h, rgb);
    Bitmap bmp = plain(w, h, kMagenta);
    putpixel(bmp.get(), dot_x, dot_y, colour(rgb));
    return bmp;
}

struct Case {
    const char *name;
    int w1, h1, dot1x, dot1y, x1, y1;   // first sprite, the scan's anchor
    int cw, ch;
    int w2, h2, dot2x, dot2y, x2, y2;   // second sprite
    int expected;
    int collx, colly;   // where the contact is found, when expected is 1
};

const Case kCases[] = {
    {"apart", 4, 4, -1, -1, 10, 10, 21, 21, 4, 4, -1, -1, 20, 20, 0, 0, 0},
    {"one_shared_pixel", 5, 5, 3, 3, 10, 10, 21, 21, 1, 1, -1, -1, 13, 13, 1, 3, 3},
    {"contact_at_the_inclusive_extent", 30, 30, -1, -1, 10, 10, 21, 21, 1, 1, -1, -1, 31, 12, 1, 21,
     2},
    {"opaque_beyond_the_extent", 30, 30, -1, -1, 10, 10, 21, 21, 1, 1, -1, -1, 32, 12, 0, 0, 0},
    {"only_at_negative_points", 4, 4, -1, -1, -5, -5, 21, 21, 4, 4, -1, -1, -5, -5, 0, 0, 0},
    {"only_past_the_canvas", 4, 4, -1, -1, 640, 100, 21, 21, 4, 4, -1, -1, 640, 100, 0, 0, 0},
    {"partly_on_the_canvas", 4, 4, -1, -1, -2, -2, 21, 21, 4, 4, -1, -1, -2, -2, 1, 2, 2},
    {"negative_extent", 4, 4, -1, -1, 10, 10, -1, 5, 4, 4, -1, -1, 10, 10, 0, 0, 0},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

class CollisionCase : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { start_allegro(); }
};

TEST_P(CollisionCase, FindsContactOnlyAtSharedScannedOpaquePixels)
{
    const Case &c = GetParam();
    Bitmap a = sprite_of(c.w1, c.h1, kRed, c.dot1x, c.dot1y);
    Bitmap b = sprite_of(c.w2, c.h2, kBlue, c.dot2x, c.dot2y);
    EXPECT_EQ(collisione(640, 480, a.get(), c.cw, c.ch, c.x1, c.y1, b.get(), c.x2, c.y2),
              c.expected);
    if (c.expected == 1) {
        EXPECT_EQ(collision::collx, c.collx);
        EXPECT_EQ(collision::colly, c.colly);
        EXPECT_EQ(collision::collcolore, colour(kBlue));
        EXPECT_EQ(collision::collcolore2, colour(kRed));
    }
}

INSTANTIATE_TEST_SUITE_P(Sprites, CollisionCase, ::testing::ValuesIn(kCases),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(Collision, MagentaInTheSecondSpriteIsNeverAContact)
{
    start_allegro();
    Bitmap a = plain(10, 10, kRed);
    Bitmap b = plain(10, 10, kMagenta);
    EXPECT_EQ(collisione(640, 480, a.get(), 21, 21, 50, 50, b.get(), 50, 50), 0);
    // Every point was scanned: the loops ran out past both extents.
    EXPECT_EQ(collision::collx, 22);
    EXPECT_EQ(collision::collcolore, static_cast<int>(kMagenta));
}

TEST(Collision, CanvasesKeepTheFirstCallsSize)
{
    start_allegro();
    Bitmap a = plain(10, 10, kRed);
    Bitmap b = plain(10, 10, kBlue);
    EXPECT_EQ(collisione(100, 100, a.get(), 21, 21, 50, 50, b.get(), 50, 50), 1);
    // Inside 640 x 480 but beyond the first call's 100 x 100: never a contact.
    EXPECT_EQ(collisione(640, 480, a.get(), 21, 21, 200, 200, b.get(), 200, 200), 0);
    EXPECT_EQ(collision::bit2->w, 100);
    EXPECT_EQ(collision::bit4->h, 100);
    EXPECT_EQ(collision::collcolore, -1);
}

TEST(Collision, LeavesNoTraceOfThePreviousCall)
{
    start_allegro();
    Bitmap a = plain(10, 10, kRed);
    Bitmap b = plain(10, 10, kBlue);
    EXPECT_EQ(collisione(640, 480, a.get(), 21, 21, 50, 50, b.get(), 50, 50), 1);
    // The second sprite has moved away; the canvases must not remember where it was.
    EXPECT_EQ(collisione(640, 480, a.get(), 21, 21, 50, 50, b.get(), 300, 300), 0);
}
}
