// The turned draw of our own against Allegro's pivot_sprite, called on the same bitmaps:
// every angle of the circle (0 .. 255 in Allegro's units) for each row of a table of
// sprite sizes, destinations, clipping rectangles and positions, the sprite's pixels
// gathered and, for sprites whose rows are runs of one colour, taken from a table of
// those runs. The pictures must match pixel for pixel.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "reference.h"
#include "sprites/turn.h"

#include <array>
#include <climits>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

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

// spr drawn at every angle in `angles` both ways, its pixels gathered and loaded one by
// one (and taken from `runs` where given), over a random ground: every pixel as
// Allegro's pivot_sprite leaves it. `what` names the sprite in a failure.
void compare_draws(const Case &c, BITMAP *spr, const turn::Runs *runs, const fixed *angles,
                   int count, std::mt19937 &rng, const std::string &what)
{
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
        const bool drawn = turn::pivot(mine.get(), spr, c.x, c.y, c.cx, c.cy, angle, runs);
        turn::load_rows = had;
        ASSERT_TRUE(drawn) << describe(c, angle) << what;
        theirs->vtable->pivot_scaled_sprite_flip(theirs.get(), spr, c.x, c.y, c.cx, c.cy, angle,
                                                 itofix(1), FALSE);
        set_clip_rect(mine.get(), 0, 0, c.dw - 1, c.dh - 1);
        set_clip_rect(theirs.get(), 0, 0, c.dw - 1, c.dh - 1);
        ASSERT_TRUE(same_pixels(theirs.get(), mine.get()))
            << describe(c, angle) << what << (i >= count ? ", loaded" : ", gathered");
    }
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
    compare_draws(c, spr, nullptr, angles, count, rng, "");
}

// A sprite whose rows are mostly one or two runs of one colour, as the scroller's result
// is, with the table of those runs that the draw may take in place of the pixels. Rows
// of runs are drawn with `holes` of a chance of magenta in a run, and one in `mixed` is
// random pixels instead (none where `mixed` is 0). The tables are exactly as long as the
// draw may read, so that the sanitizers see a read beyond them.
struct RunSprite {
    Bitmap whole;
    Bitmap window;
    std::vector<std::uint32_t> colours;
    std::vector<std::int32_t> split, next_mixed, holes_before;
    turn::Runs runs{};
    BITMAP *get() const { return window ? window.get() : whole.get(); }
};

std::uint32_t run_colour(std::mt19937 &rng, double holes)
{
    if (std::uniform_real_distribution<double>(0, 1)(rng) < holes)
        return kMagenta;
    const std::uint32_t near_magenta[] = {0x80FF00FFu, 0x01FF00FFu};
    if (pick(rng, 0, 30) == 0)
        return near_magenta[pick(rng, 0, 1)];   // colours, not holes
    return static_cast<std::uint32_t>(pick(rng, 0, 0xFFFFFF));
}

void make_runs(RunSprite &r, const Case &c, std::mt19937 &rng, double holes, int mixed)
{
    r.whole.reset(random_picture(rng, c.sw + (c.window ? 7 : 0), c.sh + (c.window ? 3 : 0), 0.75));
    r.window.reset(c.window ? create_sub_bitmap(r.whole.get(), 5, 2, c.sw, c.sh) : nullptr);
    BITMAP *spr = r.get();
    const int rows = c.sh;
    r.colours.assign(2 * static_cast<std::size_t>(rows) + 14, 0);
    r.split.assign(static_cast<std::size_t>(rows) + 7, 0);
    r.next_mixed.assign(static_cast<std::size_t>(rows) + 1, rows);
    r.holes_before.assign(static_cast<std::size_t>(rows) + 1, 0);
    std::vector<bool> runs(static_cast<std::size_t>(rows));
    for (int v = 0; v < rows; v++) {
        runs[v] = mixed == 0 || pick(rng, 0, mixed - 1) != 0;
        if (!runs[v])
            continue;   // the random pixels stay
        const std::uint32_t first = run_colour(rng, holes);
        const std::uint32_t second = pick(rng, 0, 3) == 0 ? first : run_colour(rng, holes);
        // Splits at either edge, one in, and anywhere.
        const int at[] = {0, 1, c.sw - 1, c.sw, pick(rng, 0, c.sw)};
        const int split = at[pick(rng, 0, 4)];
        for (int x = 0; x < c.sw; x++)
            putpixel(spr, x, v, static_cast<int>(x < split ? first : second));
        r.colours[2 * v] = first;
        r.colours[2 * v + 1] = second;
        r.split[v] = split * 65536;
    }
    for (int v = rows - 1; v >= 0; v--)
        r.next_mixed[v] = runs[v] ? r.next_mixed[v + 1] : v;
    for (int v = 0; v < rows; v++)
        r.holes_before[v + 1] = r.holes_before[v] + (runs[v] && (r.colours[2 * v] == kMagenta ||
                                                                 r.colours[2 * v + 1] == kMagenta));
    r.runs = {rows, r.colours.data(), r.split.data(), r.next_mixed.data(), r.holes_before.data()};
}

// Draws a sprite of runs at every angle in `angles` both ways, with its table, and with
// the pixels of a step gathered and loaded one by one where they are not runs.
void compare_runs(const Case &c, const fixed *angles, int count, std::mt19937 &rng)
{
    const struct {
        const char *what;
        double holes;
        int mixed;
    } kinds[] = {
        {"runs without holes", 0.0, 0},
        {"runs with holes, a row in five mixed", 0.2, 5},
        {"mostly mixed rows", 0.1, 2},
    };
    for (const auto &kind : kinds) {
        RunSprite r;
        make_runs(r, c, rng, kind.holes, kind.mixed);
        compare_draws(c, r.get(), &r.runs, angles, count, rng, std::string(", ") + kind.what);
        if (testing::Test::HasFatalFailure())
            return;
    }
}

// The draw is ours only where the processor gathers; elsewhere Allegro's pivot_sprite
// is drawn, and there is nothing to compare.
#define SKIP_WITHOUT_GATHERS()                                                                     \
    do {                                                                                           \
        if (!turn::gather_rows)                                                                    \
            GTEST_SKIP() << "no AVX2: Allegro draws the turned sprite";                            \
    } while (0)

// Every whole angle of the circle, 0 .. 255.
std::array<fixed, 256> whole_circle()
{
    std::array<fixed, 256> angles;
    for (int a = 0; a < 256; a++)
        angles[a] = fix(a);
    return angles;
}

TEST(TurnDifferential, EveryAngleOfTheCircle)
{
    start_allegro();
    SKIP_WITHOUT_GATHERS();
    const auto angles = whole_circle();
    std::mt19937 rng(20261219u);
    for (const Case &c : kCases)
        compare(c, angles.data(), 256, rng);
}

TEST(TurnDifferential, RowsOfRunsAtEveryAngle)
{
    start_allegro();
    SKIP_WITHOUT_GATHERS();
    const auto angles = whole_circle();
    std::mt19937 rng(1912u);
    for (const Case &c : kCases)
        compare_runs(c, angles.data(), 256, rng);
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
    for (const Case &c : kCases) {
        compare(c, angles, static_cast<int>(sizeof angles / sizeof angles[0]), rng);
        compare_runs(c, angles, static_cast<int>(sizeof angles / sizeof angles[0]), rng);
    }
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

// A table made for a sprite of another height describes other pixels: it is left alone.
TEST(TurnDifferential, TableOfAnotherSpriteIsNotUsed)
{
    start_allegro();
    SKIP_WITHOUT_GATHERS();
    std::mt19937 rng(31u);
    const Bitmap spr(random_picture(rng, 40, 30, 0.8));
    const int rows = spr->h + 1;
    std::vector<std::uint32_t> colours(2 * rows + 14, 0x123456);
    std::vector<std::int32_t> split(rows + 7, 20 * 65536), next_mixed(rows + 1, rows),
        holes_before(rows + 1, 0);
    const turn::Runs runs{rows, colours.data(), split.data(), next_mixed.data(),
                          holes_before.data()};
    const Bitmap mine(random_picture(rng, 80, 60, 1.0)), theirs(create_bitmap(80, 60));
    blit(mine.get(), theirs.get(), 0, 0, 0, 0, 80, 60);
    ASSERT_TRUE(
        turn::pivot(mine.get(), spr.get(), fix(40), fix(30), fix(20), fix(15), fix(16), &runs));
    theirs->vtable->pivot_scaled_sprite_flip(theirs.get(), spr.get(), fix(40), fix(30), fix(20),
                                             fix(15), fix(16), itofix(1), FALSE);
    EXPECT_TRUE(same_pixels(theirs.get(), mine.get()));
}
}
