// Row-widening scroller: set-up tables, the vertical scroll's wrap, where the result
// lands, the widening of lower rows and the sideways scroll, read back pixel by pixel;
// every row's source span checked against the strip it samples; extreme arguments and
// mistakes.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "sprites/scroller_state.h"

#include <climits>
#include <cstring>
#include <vector>

namespace scroller = vemo2gl::detail::scroller;

namespace {
using scroller::bmp2;
using scroller::bmp3;
using scroller::inc;
using scroller::schermox;
using scroller::scorrimentox;
using scroller::strip_x;

class Livscroll : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_allegro();
        dest = filled(128, 96, 0x000000);
    }
    void TearDown() override
    {
        destroy_bitmap(dest);
        destroy_bitmap(img);
    }
    // A s x h picture whose every column has a colour of its own.
    void columns(int s, int h)
    {
        img = create_bitmap(s, h);
        for (int x = 0; x < s; x++)
            vline(img, x, 0, h - 1, colour(0x100000u * (x % 16) + 0x0400u * x + 0x20));
    }
    // A s x h picture whose every pixel differs from its neighbours, with magenta holes.
    void pattern(int s, int h)
    {
        img = create_bitmap(s, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < s; x++)
                putpixel(img, x, y,
                         (x * 7 + y * 3) % 11 == 0
                             ? colour(kMagenta)
                             : colour(0x010000u * (x * 9 % 256) + 0x0100u * (y * 13 % 256) + 0x40));
    }
    // What `calls` calls leave in dest and the scroll state, from a fresh start.
    struct Outcome {
        Bitmap picture;
        int immy1, scorrimentox;
    };
    Outcome after(int calls, int w, int h, int sx, int sy, int px, int py, int angle)
    {
        scroller::reset();
        clear_to_color(dest, 0);
        for (int i = 0; i < calls; i++)
            livscroll(img, dest, w, h, sx, sy, px, py, angle);
        Outcome o{Bitmap(create_bitmap(dest->w, dest->h)), scroller::immy1, scorrimentox[0]};
        blit(dest, o.picture.get(), 0, 0, 0, 0, dest->w, dest->h);
        return o;
    }
    BITMAP *img = nullptr;
    BITMAP *dest = nullptr;
};

TEST_F(Livscroll, FirstCallSetsUpStripAndRowTables)
{
    img = filled(10, 6, kMagenta);
    livscroll(img, dest, 20, 6, 0, 0, 5, 5, 0);

    EXPECT_EQ(scroller::array, 0);
    EXPECT_EQ(schermox, 10);
    EXPECT_EQ(scroller::schermoy, 6);
    ASSERT_NE(bmp2, nullptr);
    EXPECT_EQ(bmp2->w, 10) << "the strip alone, read as if it repeated sideways";
    EXPECT_EQ(bmp2->h, 2 * 6 - 1);
    ASSERT_NE(bmp3, nullptr);
    EXPECT_EQ(bmp3->w, 10);
    EXPECT_EQ(bmp3->h, 5);
    for (int a = 0; a <= 6; a++) {
        EXPECT_FLOAT_EQ(inc[a], 3.0f + 2.0f * a) << "row " << a;
        EXPECT_EQ(scorrimentox[a], 20) << "row " << a;
        EXPECT_EQ(scroller::scorrimentoy[a], 0) << "row " << a;
    }
    EXPECT_FLOAT_EQ(inc[7], 0.0f);
    EXPECT_FLOAT_EQ(scroller::b, 15.0f);
    // The strip starts transparent: a fully magenta picture leaves dest as it was.
    EXPECT_TRUE(same_pixels(dest, everywhere(0x000000)));
}

TEST_F(Livscroll, VerticalOffsetWrapsWithinMinusHToZero)
{
    img = filled(4, 4, 0x808080);
    const struct {
        int sy;
        std::vector<int> seq;
    } rows[] = {
        {1, {-4, -3, -2, -1, 0, -4, -3}},
        {-1, {-1, -2, -3, -4, 0, -1}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.sy);
        scroller::immy1 = 0;
        for (size_t i = 0; i < r.seq.size(); i++) {
            livscroll(img, dest, 8, 4, 0, r.sy, 0, 0, 0);
            EXPECT_EQ(scroller::immy1, r.seq[i]) << "call " << i + 1;
        }
    }
}

TEST_F(Livscroll, AngleZeroPutsTopLeftAtPxPy)
{
    img = filled(10, 10, 0xFF0000);
    const struct {
        int px, py;
    } rows[] = {{30, 17}, {0, 0}, {-3, 90}};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << r.px << "," << r.py);
        clear_to_color(dest, 0);
        livscroll(img, dest, 20, 10, 0, 0, r.px, r.py, 0);
        // The result is w/2 x (h - 1): 10 x 9.
        const Expected result_at = [&r](int x, int y) {
            const bool inside = x >= r.px && x < r.px + 10 && y >= r.py && y < r.py + 9;
            return inside ? 0xFF0000u : 0u;
        };
        ASSERT_TRUE(same_pixels(dest, result_at));
    }
}

TEST_F(Livscroll, LowerRowsAreWider)
{
    // A 4-pixel stripe at the middle of a 64-wide strip; h = 8. Row a is stretched by
    // (64 + 8 inc[a]) / 64 about the middle, so the stripe shows 4 x that wide.
    img = filled(64, 8, 0x000080);
    rectfill(img, 30, 0, 33, 7, colour(0xFFFF00));
    livscroll(img, dest, 128, 8, 0, 0, 0, 0, 0);

    int previous = 0, top = 0;
    for (int y = 0; y < 7; y++) {
        int first = -1, width = 0;
        for (int x = 0; x < 64; x++)
            if (rgb_at(dest, x, y) == 0xFFFF00) {
                if (first < 0)
                    first = x;
                width++;
            }
        const double expected = 4.0 * (64 + 8 * inc[y]) / 64;
        SCOPED_TRACE(testing::Message() << "row " << y << " width " << width);
        EXPECT_NEAR(width, expected, 1.0);
        EXPECT_GE(width, previous);
        EXPECT_NEAR(first + width / 2.0, 32.0, 1.0) << "centred on the middle";
        previous = width;
        if (y == 0)
            top = width;
    }
    EXPECT_GE(previous, top + 5) << "row 6 against row 0";
}

TEST_F(Livscroll, SidewaysScrollSamplesTheStripAsIfItRepeated)
{
    const int s = 16, h = 6, w = 32;
    columns(s, h);
    // What a row at offset o should show: the strip turned left by o columns, stretched.
    BITMAP *turned = create_bitmap(s, h);
    BITMAP *expected = create_bitmap(s, h - 1);
    auto check_call = [&](int sx) {
        const int o = strip_x(scorrimentox[0]);
        for (int x = 0; x < s; x++)
            blit(img, turned, (x + o) % s, 0, x, 0, 1, h);
        for (int a = 0; a < h - 1; a++)
            stretch_blit(turned, expected, 0, a, s, 1, static_cast<int>(-inc[a] * (h / 2)), a,
                         static_cast<int>(s + h * inc[a]), 1);
        livscroll(img, dest, w, h, sx, 0, 0, 0, 0);
        EXPECT_TRUE(same_pixels(expected, bmp3)) << "unlike the turned strip at offset " << o;
        return o;
    };

    // First call sets up; its rows sample from the strip's own start.
    livscroll(img, dest, w, h, 0, 0, 0, 0, 0);
    const struct {
        int sx;
        std::vector<int> offsets;   // strip column each call starts sampling at
    } rows[] = {
        {0, {0, 0, 0}},
        // Offsets 32, 37, ... 62 then 67, which is past 2 x 16 + 32 and goes back to 32.
        {5, {0, 5, 10, 15, 4, 9, 14, 0, 5}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.sx);
        for (size_t i = 0; i < r.offsets.size(); i++)
            EXPECT_EQ(check_call(r.sx), r.offsets[i]) << "call " << i;
        scorrimentox[0] = 2 * s;   // start each row of the table from the strip's start
        for (int a = 1; a <= h; a++)
            scorrimentox[a] = 2 * s;
    }
    for (int i = 0; i < 20; i++)
        check_call(-3);
    destroy_bitmap(turned);
    destroy_bitmap(expected);
}

TEST_F(Livscroll, EveryRowSamplesInsideTheStrip)
{
    // Odd w (strip 16 wide, offsets wrap at 2 x 16 +- 33) and steps of every size.
    const int w = 33, h = 5;
    columns(16, h);
    for (int sx : {1, 7, -5, 16, 33, -34, 1000}) {
        for (int call = 0; call < 3 * w; call++) {
            livscroll(img, dest, w, h, sx, 2, 0, 0, call);
            for (int a = 0; a <= h; a++) {
                const int x = strip_x(scorrimentox[a]);
                ASSERT_GE(x, 0) << "sx " << sx << " row " << a;
                ASSERT_LT(x, schermox) << "sx " << sx << " row " << a;
                ASSERT_EQ(bmp2->w, schermox) << "the span wraps round the strip's edge";
                ASSERT_LT(a, bmp2->h);
                ASSERT_EQ(scorrimentox[a], scorrimentox[0]) << "rows move together";
            }
        }
    }
}

TEST_F(Livscroll, ExtremeStepsAndAnglesActAsTheirSmallEquals)
{
    // Steps far past the wrap act as ones just past it; angles wrap by whole turns of 256,
    // however long a run lets them grow.
    const int w = 120, h = 40;
    pattern(w / 2, h);
    const struct {
        const char *why;
        int sx, sy, angle;      // given
        int sx2, sy2, angle2;   // the same result
    } rows[] = {
        {"sideways step INT_MAX", INT_MAX, 0, 0, 2 * w, 0, 0},
        {"sideways step INT_MIN", INT_MIN, 0, 0, -2 * w, 0, 0},
        {"scroll step INT_MAX", 0, INT_MAX, 0, 0, h + 1, 0},
        {"scroll step INT_MIN", 0, INT_MIN, 0, 0, -h - 1, 0},
        {"a long run's angle, beyond 32767", 3, 1, 40000, 3, 1, 40000 % 256},
        {"angle INT_MAX", 3, 1, INT_MAX, 3, 1, 255},
        {"angle INT_MIN", 3, 1, INT_MIN, 3, 1, 0},
        {"negative angle", 3, 1, -1000, 3, 1, -1000 + 4 * 256},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.why);
        for (int calls : {1, 2, 5, 13}) {
            const Outcome given = after(calls, w, h, r.sx, r.sy, 30, 20, r.angle);
            const Outcome same = after(calls, w, h, r.sx2, r.sy2, 30, 20, r.angle2);
            EXPECT_EQ(given.immy1, same.immy1) << calls << " calls";
            EXPECT_EQ(given.scorrimentox, same.scorrimentox) << calls << " calls";
            EXPECT_TRUE(same_pixels(same.picture.get(), given.picture.get()))
                << "after " << calls << " calls";
        }
    }
}
}

namespace {
// The stretch as the public header states it, for result column x of row r, from the
// size alone: with s = w/2 and f = 2r + 3, the strip column o + (x + f * (h/2)) * s /
// (s + h * f), rounded down, taken modulo s.
int header_column(int w, int h, int r, int x, int o)
{
    const long long s = w / 2, f = 2 * r + 3;
    return static_cast<int>((o + (x + f * (h / 2)) * s / (s + h * f)) % s);
}
}

TEST(LivscrollStretch, EveryPixelIsTheColumnTheHeadersFormulaNames)
{
    start_allegro();
    const struct {
        int w, h, calls, sx;
        // Where the strip's edge is crossed: result row `row` first shows strip column 0
        // at its column `at` (none when row is -1).
        int row = -1, at = -1;
    } rows[] = {
        {128, 8, 1, 0},      // the small case of the other tests
        {1280, 240, 1, 0},   // a full-width floor for a 640-wide screen
        {1280, 321, 1, 0},   // odd h: every row's centre lies right of the middle
        {101, 9, 1, 0},      // odd w: the strip is 50 wide
        {1280, 240, 4, 7},   // the fourth call samples from offset 21
        {200, 20, 9, -30},   // offsets -240: past -w, back to 0, then -30 ... (mod 100)
        // Strips of odd width (641, 2001, 50), offsets that put the strip's edge at a
        // row's first pixel (inside a run of 180 pixels, or at a run's start), at its
        // last pixel and within it, reached by steps to the right and to the left.
        {1282, 240, 2, 323, 238, 0},
        {1282, 240, 2, -315, 75, 0},
        {1282, 240, 2, 317, 119, 640},
        {1282, 240, 2, -321, 42, 338},
        {101, 9, 2, 38, 2, 0},
        {101, 9, 2, -31, 4, 49},
        // Widened less than twice: every pixel a step of its own.
        {4003, 3, 2, 1997, 1, 0},
        {4003, 3, 2, -1994, 0, 2000},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "w " << row.w << " h " << row.h << " calls " << row.calls
                                        << " sx " << row.sx);
        scroller::reset();
        const int s = row.w / 2;
        // Every column a colour of its own (never magenta), its blue told by the row: the
        // scroll stays put, so result row r samples picture row r, and a row read on past
        // the strip's end shows the next row's blue.
        const auto shade = [](int x, int y) {
            return 0x010000u * (x & 0xFF) + 0x0100u * (x >> 8) + 2u * (y % 64) + 1;
        };
        BITMAP *img = create_bitmap(s, row.h);
        for (int y = 0; y < row.h; y++)
            for (int x = 0; x < s; x++)
                putpixel(img, x, y, colour(shade(x, y)));
        BITMAP *dest = filled(s, row.h, 0x000000);
        int o = 0;   // the offset the last call sampled from, followed as the header says
        for (int call = 0; call < row.calls; call++) {
            if (call > 0) {
                o += row.sx;
                if (o >= row.w || o <= -row.w)
                    o = 0;
            }
            livscroll(img, dest, row.w, row.h, row.sx, 0, 0, 0, 0);
        }
        const int offset = (o % s + s) % s;
        if (row.row >= 0) {
            int at = 0;
            while (at < s && header_column(row.w, row.h, row.row, at, offset) != 0)
                at++;
            ASSERT_EQ(at, row.at) << "the case does not cross the strip's edge where it says";
            if (at > 0) {
                ASSERT_EQ(header_column(row.w, row.h, row.row, at - 1, offset), s - 1);
            }
        }
        int wrong = 0, first_wrong_row = -1;
        for (int r = 0; r <= row.h - 2; r++)
            for (int x = 0; x < s; x++) {
                const int c = header_column(row.w, row.h, r, x, offset);
                if (rgb_at(dest, x, r) != shade(c, r)) {
                    wrong++;
                    if (first_wrong_row < 0)
                        first_wrong_row = r;
                }
            }
        EXPECT_EQ(wrong, 0) << "first in row " << first_wrong_row;
        destroy_bitmap(dest);
        destroy_bitmap(img);
    }
}
