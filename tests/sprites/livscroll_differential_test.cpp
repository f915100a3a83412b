// The row-widening scroller against its step-by-step reference on generated runs of
// consecutive calls: after every call the destination, the strip's rows that are read,
// the result and every module variable must be the same in both, and the table of the
// result's runs that the turned draw reads, where there is one, must say what the result
// holds.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "reference.h"
#include "sprites/scroller_state.h"
#include "sprites/turn.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

namespace {
namespace mine = vemo2gl::detail::scroller;
namespace theirs = reference_scroller;

// Empty when both are null or hold the same pixels, else what differs.
std::string differ(BITMAP *x, BITMAP *y)
{
    const Difference d = pixel_difference(x, y);
    if (d.none())
        return "";
    std::ostringstream out;
    out << d;
    return out.str();
}

template <typename T>
bool same_table(const T (&x)[mine::kRows], const T (&y)[theirs::kRows])
{
    return std::memcmp(x, y, sizeof x) == 0;
}

::testing::AssertionResult same_state()
{
    std::ostringstream why;
    if (mine::array != theirs::array)
        why << " array";
    if (mine::schermox != theirs::schermox || mine::schermoy != theirs::schermoy)
        why << " schermox/schermoy";
    if (mine::b != theirs::b)
        why << " b";
    if (mine::immy1 != theirs::immy1)
        why << " immy1 " << mine::immy1 << " vs " << theirs::immy1;
    if (mine::a != theirs::a)
        why << " a";
    if (!same_table(mine::inc, theirs::inc))
        why << " inc";
    if (!same_table(mine::scorrimentox, theirs::scorrimentox))
        why << " scorrimentox " << mine::scorrimentox[0] << " vs " << theirs::scorrimentox[0];
    if (!same_table(mine::scorrimentoy, theirs::scorrimentoy))
        why << " scorrimentoy";
    // The strip's rows that the stretch reads; the scroller leaves the others alone. The
    // step-by-step strip holds the strip twice side by side, the same in both halves:
    // its left half is the strip.
    std::string strip;
    if (mine::bmp2 && theirs::bmp2 && mine::bmp2->h == theirs::bmp2->h &&
        mine::schermoy + 1 <= mine::bmp2->h) {
        const Bitmap a(create_sub_bitmap(mine::bmp2, 0, 0, mine::bmp2->w, mine::schermoy + 1));
        const Bitmap b(
            create_sub_bitmap(theirs::bmp2, 0, 0, theirs::schermox, theirs::schermoy + 1));
        strip = differ(a.get(), b.get());
    } else {
        strip = differ(mine::bmp2, theirs::bmp2);
    }
    if (!strip.empty())
        why << " bmp2: " << strip;
    const std::string result = differ(mine::bmp3, theirs::bmp3);
    if (!result.empty())
        why << " bmp3: " << result;
    if (why.str().empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "differs in" << why.str();
}

// The table of runs, where the last call left one, against the result it describes: each
// row it calls runs holds its first colour left of its split and its second from there
// on, every other row is marked so, and the rows with holes are counted.
::testing::AssertionResult runs_match_result()
{
    const vemo2gl::detail::turn::Runs *runs = mine::result_runs();
    if (!runs)
        return ::testing::AssertionSuccess();
    BITMAP *const bmp = mine::bmp3;
    if (!bmp || runs->rows != bmp->h)
        return ::testing::AssertionFailure() << "a table of " << runs->rows << " rows";
    if (runs->next_mixed[runs->rows] != runs->rows || runs->holes_before[0] != 0)
        return ::testing::AssertionFailure() << "the table's ends";
    for (int v = runs->rows - 1; v >= 0; v--) {
        const bool of_runs = runs->next_mixed[v] > v;
        if (runs->next_mixed[v] != (of_runs ? runs->next_mixed[v + 1] : v))
            return ::testing::AssertionFailure() << "next mixed row after row " << v;
        const std::uint32_t first = runs->colours[2 * v], second = runs->colours[2 * v + 1];
        const bool holes = of_runs && (first == kMagenta || second == kMagenta);
        if (runs->holes_before[v + 1] - runs->holes_before[v] != (holes ? 1 : 0))
            return ::testing::AssertionFailure() << "holes counted at row " << v;
        if (!of_runs)
            continue;
        if (runs->split[v] < 0 || runs->split[v] > bmp->w * 65536)
            return ::testing::AssertionFailure() << "split " << runs->split[v] << " of row " << v;
        for (int x = 0; x < bmp->w; x++) {
            const std::uint32_t want = x * 65536 < runs->split[v] ? first : second;
            if (static_cast<std::uint32_t>(getpixel(bmp, x, v)) != want)
                return ::testing::AssertionFailure()
                       << "row " << v << " of runs, column " << x << ": 0x" << std::hex
                       << getpixel(bmp, x, v) << " where the table says 0x" << want;
        }
    }
    return ::testing::AssertionSuccess();
}

// A picture as a game hands it in: random colours with magenta holes, at the current
// colour depth or another, sometimes a window into a larger bitmap. In 32 bits a few
// pixels are magenta with other top bits, which are colours, not holes.
struct Picture {
    Bitmap whole;
    Bitmap view;   // a sub-bitmap of whole, or null
    BITMAP *get() const { return view ? view.get() : whole.get(); }
};

Picture make_picture(std::mt19937 &rng, int w, int h, int depth)
{
    const double densities[] = {1.0, 0.9, 0.5, 0.1, 0.0};
    const double opaque = densities[pick(rng, 0, 4)];
    const bool window = pick(rng, 0, 3) == 0;
    const int ox = window ? pick(rng, 1, 5) : 0, oy = window ? pick(rng, 1, 5) : 0;
    const int previous = get_color_depth();
    set_color_depth(depth);
    Picture p{Bitmap(random_picture(rng, w + ox, h + oy, opaque)), nullptr};
    set_color_depth(previous);
    const std::uint32_t near_magenta[] = {0xFFFF00FF, 0x01FF00FF, 0x80FF00FF};
    if (depth == 32)
        for (int i = pick(rng, 0, 4); i > 0; i--)
            putpixel(p.whole.get(), pick(rng, 0, w + ox - 1), pick(rng, 0, h + oy - 1),
                     static_cast<int>(near_magenta[pick(rng, 0, 2)]));
    if (window)
        p.view.reset(create_sub_bitmap(p.whole.get(), ox, oy, w, h));
    return p;
}

// Steps as callers give them: none, single, around the sizes that wrap, and far
// beyond them (as far as the step-by-step form can add without overflow).
int step(std::mt19937 &rng, int size)
{
    switch (pick(rng, 0, 5)) {
    case 0:
        return 0;
    case 1:
        return pick(rng, -1, 1);
    case 2:
        return pick(rng, -5, 5);
    case 3:
        return (pick(rng, 0, 1) ? 1 : -1) * (size + pick(rng, -1, 1));
    case 4:
        return pick(rng, -3 * size, 3 * size);
    default:
        return pick(rng, -1000000000, 1000000000);
    }
}

int angle_at(std::mt19937 &rng, int kind, int call)
{
    switch (kind) {
    case 0:
        return 0;
    case 1:
        return 64 * pick(rng, -4, 4);
    case 2:
        return pick(rng, -400, 400);
    case 3:
        return call * 7 - 100;   // turning steadily
    case 4:
        return 256 * pick(rng, -8000000, 8000000);   // whole turns: drawn unturned
    default:
        return pick(rng, INT_MIN, INT_MAX);   // a long run's angle, and worse
    }
}

struct Size {
    const char *what;
    int wlo, whi, hlo, hhi;
    int dest_w, dest_h;
    int calls, runs;
};

// `runs` runs of a size class from `seed`, every picture `depth` bits deep; the
// scroller's own bitmaps and the destination take the colour depth `canvas`.
// Pictures of `depth` onto a game in `canvas` colour, which moves to `later` colour
// (where given) from each run's second call on: the scroller's bitmaps keep the depth
// they were made in.
void compare(unsigned seed, const Size &size, int runs, int depth, int canvas, int later = 0)
{
    std::mt19937 rng(seed);
    for (int run = 0; run < runs; run++) {
        set_color_depth(canvas);
        const int w = pick(rng, size.wlo, size.whi), h = pick(rng, size.hlo, size.hhi);
        // Pictures narrower, as wide as and wider than the strip, shorter and taller.
        const int iw = pick(rng, 0, 2) == 0 ? w / 2 : pick(rng, 1, w + 4);
        const int ih = pick(rng, 0, 2) == 0 ? h : pick(rng, 1, 2 * h + 3);
        const Picture img = make_picture(rng, iw, ih, depth);
        const Bitmap ground(random_picture(rng, size.dest_w, size.dest_h, 1.0));
        const Bitmap a(create_bitmap(size.dest_w, size.dest_h));
        const Bitmap b(create_bitmap(size.dest_w, size.dest_h));
        blit(ground.get(), a.get(), 0, 0, 0, 0, size.dest_w, size.dest_h);
        blit(ground.get(), b.get(), 0, 0, 0, 0, size.dest_w, size.dest_h);
        // Now and then a destination that clips inside itself.
        if (pick(rng, 0, 3) == 0) {
            const int cl = pick(rng, 0, size.dest_w / 2), ct = pick(rng, 0, size.dest_h / 2);
            const int cr = pick(rng, cl, size.dest_w - 1), cb = pick(rng, ct, size.dest_h - 1);
            set_clip_rect(a.get(), cl, ct, cr, cb);
            set_clip_rect(b.get(), cl, ct, cr, cb);
        }
        mine::reset();
        theirs::reset();

        // Callers keep sx and sy, or change them every call.
        const bool steady = pick(rng, 0, 1) == 0;
        int sx = step(rng, w), sy = step(rng, h);
        const int turning = pick(rng, 0, 5);
        int px = pick(rng, -w, size.dest_w), py = pick(rng, -h, size.dest_h);
        for (int call = 0; call < size.calls; call++) {
            if (call == 1 && later)
                set_color_depth(later);
            if (!steady) {
                sx = step(rng, w);
                sy = step(rng, h);
                px = pick(rng, -w, size.dest_w + 10);
                py = pick(rng, -h, size.dest_h + 10);
                if (pick(rng, 0, 9) == 0) {
                    // Far off, as far as fixed point can place it.
                    px = pick(rng, 0, 1) ? pick(rng, 29000, 31000) : pick(rng, -31000, -29000);
                }
            }
            const int angle = angle_at(rng, turning, call);
            // Now and then a call with another w (which the scroller takes as it comes)
            // or another h (which it refuses once set up).
            const int odd = pick(rng, 0, 19);
            const int cw = odd == 0 ? pick(rng, 2, w + 5) : w;
            const int ch = odd == 1 ? h + pick(rng, 1, 3) : h;
            livscroll(img.get(), a.get(), cw, ch, sx, sy, px, py, angle);
            theirs::livscroll(img.get(), b.get(), cw, ch, sx, sy, px, py, angle);
            const std::string where = differ(a.get(), b.get());
            ASSERT_TRUE(runs_match_result())
                << size.what << ", run " << run << ", call " << call << ", angle " << angle;
            ASSERT_TRUE(where.empty() && same_state())
                << size.what << ", run " << run << ", call " << call << ": w " << cw << ", h " << ch
                << ", picture " << iw << "x" << ih << ", sx " << sx << ", sy " << sy << ", at ("
                << px << ", " << py << "), angle " << angle << "; dest "
                << (where.empty() ? "same" : where) << "; " << same_state().message();
        }
    }
    mine::reset();
    theirs::reset();
}

// Size classes: tiny, odd, middling, the display's own, larger than the display,
// a wide strip of few rows, a narrow one of many.
const Size kSizes[] = {
    {"tiny", 2, 9, 2, 6, 40, 30, 60, 40},
    {"small and odd", 10, 121, 2, 71, 160, 120, 25, 40},
    {"middling", 100, 401, 40, 200, 320, 240, 8, 6},
    {"the display", 640, 640, 480, 480, 640, 480, 3, 1},
    {"beyond the display", 1280, 1400, 900, 960, 640, 480, 2, 1},
    {"wide and short", 1000, 4001, 2, 5, 640, 480, 10, 6},
    {"narrow and tall", 2, 8, 200, 400, 80, 480, 6, 6},
};

// In both forms of the strip's tiling and the widened rows' fills: the AVX2 one (where
// the processor has it) and the plain one.
TEST(LivscrollDifferential, EverySizeClass)
{
    start_allegro();
    const bool had = mine::wide_rows;
    for (const bool wide : {true, false}) {
        if (wide && !had)
            continue;
        SCOPED_TRACE(wide ? "AVX2 rows" : "plain rows");
        mine::wide_rows = wide;
        unsigned seed = 20261218u;
        for (const Size &size : kSizes)
            compare(seed++, size, size.runs, 32, 32);
    }
    mine::wide_rows = had;
}

TEST(LivscrollDifferential, OtherColourDepths)
{
    start_allegro();
    const struct {
        const char *what;
        int depth, canvas, later;
    } rows[] = {
        {"an 8-bit picture", 8, 32, 0},
        {"a game in 24-bit colour", 24, 24, 0},
        {"a game in 16-bit colour", 16, 16, 0},
        {"a game that moves from 16-bit to 32-bit colour", 16, 16, 32},
    };
    unsigned seed = 99u;
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        compare(seed++, kSizes[0], 10, r.depth, r.canvas, r.later);
        compare(seed++, kSizes[1], 5, r.depth, r.canvas, r.later);
    }
    set_color_depth(32);
}
// Where the result is drawn unturned, each of its rows goes onto dest as soon as it is
// made, and large strips and results (past 6 MiB of rows, so 1600 x 1200 but not
// 1280 x 960) are written past the cache: runs at those sizes and angles, and onto a
// dest that shares its pixels with the picture (the picture itself, or another window
// of the bitmap it is a window of), whose rows must all be read before the draw changes
// them.
TEST(LivscrollDifferential, RowsDrawnAsTheyAreMade)
{
    start_allegro();
    enum Onto { kOwnBitmap, kThePicture, kAWindowBeside };
    const struct {
        const char *what;
        int w, h;
        Onto onto;
        int angle, sx, sy, calls;
    } rows[] = {
        {"a large strip, unturned", 1280, 960, kOwnBitmap, 0, 1, 1, 3},
        {"a large strip, turned", 1280, 960, kOwnBitmap, 16, 1, 1, 2},
        {"a large strip onto its own picture", 1280, 960, kThePicture, 0, 3, -2, 2},
        {"a strip written past the cache, unturned", 1600, 1200, kOwnBitmap, 0, 1, 1, 2},
        {"a strip written past the cache, turned", 1600, 1200, kOwnBitmap, 16, -2, 1, 2},
        {"a strip written past the cache onto its own picture", 1600, 1200, kThePicture, 0, 3, -2,
         2},
        {"onto its own picture", 200, 100, kThePicture, 256, 1, 1, 5},
        {"onto a window beside the picture", 200, 100, kAWindowBeside, 0, -7, 3, 5},
        {"a small strip, unturned", 320, 240, kOwnBitmap, -512, 2, 1, 5},
        // Strips of odd width whose rows cross the strip's right edge: the bottom row at
        // its first pixel, inside a run (then further in, call by call); a row widened
        // less than twice at its last pixel.
        {"an odd strip crossing its edge, unturned", 1282, 240, kOwnBitmap, 0, 323, 1, 3},
        {"an odd strip crossing its edge, turned", 1282, 240, kOwnBitmap, 16, -315, -1, 3},
        {"a wide short strip crossing its edge", 4003, 3, kOwnBitmap, 0, -1994, 0, 3},
    };
    std::mt19937 rng(1219u);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        // The picture (with holes) in the left part of a bitmap twice as wide, for each of
        // the two; dest is a bitmap of its own, the picture, or the bitmap's right part.
        const Bitmap whole(random_picture(rng, 2 * r.w, r.h, 0.9));
        const Bitmap mine_whole(create_bitmap(2 * r.w, r.h)),
            theirs_whole(create_bitmap(2 * r.w, r.h));
        blit(whole.get(), mine_whole.get(), 0, 0, 0, 0, 2 * r.w, r.h);
        blit(whole.get(), theirs_whole.get(), 0, 0, 0, 0, 2 * r.w, r.h);
        const Bitmap mine_img(create_sub_bitmap(mine_whole.get(), 0, 0, r.w, r.h));
        const Bitmap theirs_img(create_sub_bitmap(theirs_whole.get(), 0, 0, r.w, r.h));
        const Bitmap mine_own(create_bitmap(r.w, r.h)), theirs_own(create_bitmap(r.w, r.h));
        clear_to_color(mine_own.get(), 0x203040);
        clear_to_color(theirs_own.get(), 0x203040);
        const Bitmap mine_beside(create_sub_bitmap(mine_whole.get(), r.w / 2, 0, r.w, r.h));
        const Bitmap theirs_beside(create_sub_bitmap(theirs_whole.get(), r.w / 2, 0, r.w, r.h));
        BITMAP *const mine_dest = r.onto == kOwnBitmap    ? mine_own.get()
                                  : r.onto == kThePicture ? mine_img.get()
                                                          : mine_beside.get();
        BITMAP *const theirs_dest = r.onto == kOwnBitmap    ? theirs_own.get()
                                    : r.onto == kThePicture ? theirs_img.get()
                                                            : theirs_beside.get();
        mine::reset();
        theirs::reset();
        for (int call = 0; call < r.calls; call++) {
            const int px = r.w / 4 - 3 * call, py = call - 2;
            livscroll(mine_img.get(), mine_dest, r.w, r.h, r.sx, r.sy, px, py, r.angle);
            theirs::livscroll(theirs_img.get(), theirs_dest, r.w, r.h, r.sx, r.sy, px, py, r.angle);
            const std::string where = differ(mine_whole.get(), theirs_whole.get()) +
                                      differ(mine_own.get(), theirs_own.get());
            ASSERT_TRUE(runs_match_result()) << "call " << call;
            ASSERT_TRUE(where.empty() && same_state())
                << "call " << call << ": " << where << "; " << same_state().message();
        }
    }
    mine::reset();
    theirs::reset();
}

// The turned draw takes the widened rows from the table of runs, so the table must cover
// them: at the display's size nearly every row below the first few dozen is one or two
// runs, and the table says so (on a picture of random pixels, the hardest case).
TEST(LivscrollDifferential, TurnedResultIsMostlyRuns)
{
    start_allegro();
    if (!vemo2gl::detail::turn::gather_rows)
        GTEST_SKIP() << "no AVX2: Allegro draws the turned result";
    set_color_depth(32);
    const struct {
        const char *what;
        int w, h, angle;
        double at_least;   // of the result's rows
    } rows[] = {
        {"the display", 640, 480, 16, 0.85},
        {"twice the display", 1280, 960, -100, 0.85},
    };
    std::mt19937 rng(480u);
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        const Bitmap img(random_picture(rng, r.w, r.h, 1.0));
        const Bitmap dest(create_bitmap(r.w, r.h));
        clear_to_color(dest.get(), 0);
        mine::reset();
        for (int call = 0; call < 2; call++)
            livscroll(img.get(), dest.get(), r.w, r.h, 1, 1, 0, 0, r.angle);
        const vemo2gl::detail::turn::Runs *runs = mine::result_runs();
        ASSERT_NE(runs, nullptr);
        ASSERT_TRUE(runs_match_result());
        int of_runs = 0;
        for (int v = 0; v < runs->rows; v++)
            of_runs += runs->next_mixed[v] > v;
        EXPECT_GE(of_runs, r.at_least * runs->rows) << of_runs << " of " << runs->rows;
    }
    mine::reset();
}
}
