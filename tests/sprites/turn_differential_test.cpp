// The turned draw of our own against Allegro's pivot_sprite, called on the same bitmaps:
// every angle of the circle (0 .. 255 in Allegro's units) for each row of a table of
// sprite sizes, destinations, clipping rectangles and positions. The pictures must match
// pixel for pixel.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "reference.h"
#include "sprites/turn.h"

#include <climits>
#include <cstdint>
#include <sstream>
#include <string>

namespace {
namespace turn = vemo2gl::detail::turn;

fixed fix(int v) { return static_cast<fixed>(static_cast<unsigned>(v) * 65536u); }

// A sprite (optionally a window into a larger bitmap, so that its rows lie further apart
// than its width), drawn about (cx, cy) placed at (x, y) onto a destination of dw x dh,
// clipped to (cl, ct) .. (cr, cb) inclusive when cr >= 0. Positions are fixed point.
struct Case {
    const char *what;
    int sw, sh;
    bool window;
    int dw, dh;
    int cl, ct, cr, cb;
    fixed x, y, cx, cy;
};

constexpr fixed kHalf = 0x8000;

// The scroller's own sizes, odd and tiny ones, destinations cut by every edge and by a
// clipping rectangle, positions off to the far side and between pixels.
const Case kCases[] = {
    {"the scroller at 640 x 480", 320, 479, false, 640, 480, 0, 0, -1, 0, fix(320), fix(240),
     fix(160), fix(240)},
    {"the scroller at 1280 x 960, over a 640 x 480 screen", 640, 959, false, 640, 480, 0, 0, -1, 0,
     fix(640), fix(480), fix(320), fix(480)},
    {"one pixel", 1, 1, false, 16, 16, 0, 0, -1, 0, fix(8), fix(8), 0, 0},
    {"one row", 37, 1, false, 64, 64, 0, 0, -1, 0, fix(32), fix(32), fix(18), 0},
    {"one column", 1, 41, false, 64, 64, 0, 0, -1, 0, fix(30), fix(31), 0, fix(20)},
    {"odd sizes", 33, 17, false, 80, 60, 0, 0, -1, 0, fix(41), fix(29), fix(16), fix(8)},
    {"a window of a larger bitmap", 45, 30, true, 100, 80, 0, 0, -1, 0, fix(50), fix(40), fix(22),
     fix(15)},
    {"cut by the left and top edges", 60, 50, false, 100, 80, 0, 0, -1, 0, fix(5), fix(3), fix(30),
     fix(25)},
    {"cut by the right and bottom edges", 60, 50, false, 100, 80, 0, 0, -1, 0, fix(97), fix(78),
     fix(30), fix(25)},
    {"at negative positions", 70, 40, false, 100, 80, 0, 0, -1, 0, fix(-20), fix(-15), fix(35),
     fix(20)},
    {"wholly off to the left", 20, 20, false, 50, 50, 0, 0, -1, 0, fix(-40), fix(25), fix(10),
     fix(10)},
    {"wholly below", 20, 20, false, 50, 50, 0, 0, -1, 0, fix(25), fix(80), fix(10), fix(10)},
    {"inside a clipping rectangle", 80, 60, false, 120, 90, 17, 11, 83, 70, fix(60), fix(45),
     fix(40), fix(30)},
    {"a clipping rectangle of one pixel", 40, 40, false, 60, 60, 30, 30, 30, 30, fix(30), fix(30),
     fix(20), fix(20)},
    {"a turning point outside the sprite", 30, 20, false, 120, 90, 0, 0, -1, 0, fix(60), fix(45),
     fix(-25), fix(40)},
    {"between pixels", 31, 23, false, 80, 60, 0, 0, -1, 0, fix(40) + kHalf, fix(30) + 0x3000,
     fix(15) + 0x7fff, fix(11) + kHalf},
    {"far off, as far as fixed point goes", 50, 40, false, 80, 60, 0, 0, -1, 0, fix(32000),
     fix(-32000), fix(25), fix(20)},
};

std::string describe(const Case &c, fixed angle)
{
    std::ostringstream out;
    out << c.what << ", angle 0x" << std::hex << static_cast<unsigned>(angle);
    return out.str();
}

// Draws c at every angle in `angles` both ways, comparing after each, with the pixels
// of a step gathered and loaded one by one.
void compare(const Case &c, const fixed *angles, int count, std::mt19937 &rng)
{
    const Bitmap whole(
        random_picture(rng, c.sw + (c.window ? 7 : 0), c.sh + (c.window ? 3 : 0), 0.75));
    // A few magenta pixels with other top bits: colours, not holes.
    for (int i = 0; i < 5; i++)
        putpixel(whole.get(), pick(rng, 0, whole->w - 1), pick(rng, 0, whole->h - 1),
                 static_cast<int>(0x80FF00FFu));
    const Bitmap window(c.window ? create_sub_bitmap(whole.get(), 5, 2, c.sw, c.sh) : nullptr);
    BITMAP *spr = c.window ? window.get() : whole.get();
    const Bitmap ground(random_picture(rng, c.dw, c.dh, 1.0));
    const Bitmap mine(create_bitmap(c.dw, c.dh)), theirs(create_bitmap(c.dw, c.dh));
    const bool had = turn::load_rows;
    for (int i = 0; i < 2 * count; i++) {
        turn::load_rows = i >= count;
        blit(ground.get(), mine.get(), 0, 0, 0, 0, c.dw, c.dh);
        blit(ground.get(), theirs.get(), 0, 0, 0, 0, c.dw, c.dh);
        if (c.cr >= 0) {
            set_clip_rect(mine.get(), c.cl, c.ct, c.cr, c.cb);
            set_clip_rect(theirs.get(), c.cl, c.ct, c.cr, c.cb);
        }
        const fixed angle = angles[i % count];
        const bool drawn = turn::pivot(mine.get(), spr, c.x, c.y, c.cx, c.cy, angle);
        turn::load_rows = had;
        ASSERT_TRUE(drawn) << describe(c, angle);
        theirs->vtable->pivot_scaled_sprite_flip(theirs.get(), spr, c.x, c.y, c.cx, c.cy, angle,
                                                 itofix(1), FALSE);
        set_clip_rect(mine.get(), 0, 0, c.dw - 1, c.dh - 1);
        set_clip_rect(theirs.get(), 0, 0, c.dw - 1, c.dh - 1);
        ASSERT_TRUE(same_pixels(theirs.get(), mine.get()))
            << describe(c, angle) << (i >= count ? ", loaded" : ", gathered");
    }
}

// The draw is ours only where the processor gathers; elsewhere Allegro's pivot_sprite
// is drawn, and there is nothing to compare.
#define SKIP_WITHOUT_GATHERS()                                                                     \
    do {                                                                                           \
        if (!turn::gather_rows)                                                                    \
            GTEST_SKIP() << "no AVX2: Allegro draws the turned sprite";                            \
    } while (0)

TEST(TurnDifferential, EveryAngleOfTheCircle)
{
    start_allegro();
    SKIP_WITHOUT_GATHERS();
    fixed angles[256];
    for (int a = 0; a < 256; a++)
        angles[a] = fix(a);
    std::mt19937 rng(20261219u);
    for (const Case &c : kCases)
        compare(c, angles, 256, rng);
}

// Angles as a long run gives them: beyond a turn, negative, at the ends of the range,
// and between Allegro's units.
TEST(TurnDifferential, AnglesBeyondTheCircle)
{
    start_allegro();
    SKIP_WITHOUT_GATHERS();
    const fixed angles[] = {fix(256),        fix(-1),      fix(-64),         fix(300),
                            fix(-700),       fix(1 << 15), INT_MIN,          INT_MAX,
                            fix(16) + kHalf, fix(7) + 1,   fix(200) + 0xffff};
    std::mt19937 rng(7u);
    for (const Case &c : kCases)
        compare(c, angles, static_cast<int>(sizeof angles / sizeof angles[0]), rng);
}

// Where it does not apply it draws nothing and says so, so that the caller asks Allegro.
TEST(TurnDifferential, RefusesWhatItDoesNotDraw)
{
    start_allegro();
    const Bitmap spr(create_bitmap(10, 10));
    clear_to_color(spr.get(), makecol(1, 2, 3));
    const Bitmap dest(create_bitmap(20, 20));
    clear_to_color(dest.get(), 0);
    dest->clip = FALSE;
    EXPECT_FALSE(turn::pivot(dest.get(), spr.get(), fix(10), fix(10), fix(5), fix(5), fix(16)));
    dest->clip = TRUE;
    const Bitmap shallow(create_bitmap_ex(16, 10, 10));
    EXPECT_FALSE(turn::pivot(dest.get(), shallow.get(), fix(10), fix(10), fix(5), fix(5), 0));
    const bool had = turn::gather_rows;
    turn::gather_rows = false;
    EXPECT_FALSE(turn::pivot(dest.get(), spr.get(), fix(10), fix(10), fix(5), fix(5), fix(16)));
    turn::gather_rows = had;
    EXPECT_TRUE(same_pixels(dest.get(), everywhere(0)));
}
}
