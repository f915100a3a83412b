// The three transitions against their step-by-step references on generated cases with
// fixed seeds: every pixel of work and dest, every result and the module state must come
// out the same. Pictures are noise over all 32 bits with magenta holes, in sizes from one
// pixel to beyond the display's; work and dest are bitmaps of their own or sub-bitmaps at
// odd offsets in wider ones.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "transitions/dissolvcas_state.h"
#include "transitions/dissolvenza_state.h"
#include "transitions/dissolvworm_state.h"
#include "reference.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>

namespace column_dissolve = vemo2gl::detail::column_dissolve;
namespace fade = vemo2gl::detail::fade;

namespace {
// A w x h bitmap of raw 32-bit noise (top byte included), magenta where a draw from
// `holes` (0 .. 1) says so.
BITMAP *noise(std::mt19937 &rng, int w, int h, double holes)
{
    BITMAP *bmp = create_bitmap(w, h);
    std::bernoulli_distribution hole(holes);
    for (int y = 0; y < h; y++) {
        auto *row = reinterpret_cast<std::uint32_t *>(bmp->line[y]);
        for (int x = 0; x < w; x++)
            row[x] = hole(rng) ? 0xFF00FFu : static_cast<std::uint32_t>(rng());
    }
    return bmp;
}

// Parents of the sub-bitmaps placed() and in_page() made, for drop().
std::map<BITMAP *, BITMAP *> parents;

// bmp's pixels moved into a sub-bitmap of `parent` at (x, y), which drop() releases with
// it; bmp is released.
BITMAP *moved_into(BITMAP *parent, BITMAP *bmp, int x, int y)
{
    BITMAP *sub = create_sub_bitmap(parent, x, y, bmp->w, bmp->h);
    blit(bmp, sub, 0, 0, 0, 0, bmp->w, bmp->h);
    destroy_bitmap(bmp);
    parents[sub] = parent;
    return sub;
}

// bmp's pixels moved into a sub-bitmap at (offset, 1) of a parent of noise `offset` + 7
// pixels wider and 3 rows taller, so that its rows start at an odd place in rows longer
// than its own; bmp is released. An offset of 0 gives bmp back.
BITMAP *placed(std::mt19937 &rng, BITMAP *bmp, int offset)
{
    if (offset == 0)
        return bmp;
    return moved_into(noise(rng, bmp->w + offset + 7, bmp->h + 3, 0.1), bmp, offset, 1);
}

// bmp's pixels moved into a sub-bitmap of a parent 1024 pixels (4 KiB) wider, so that its
// rows lie as far apart modulo 4 KiB as a w-wide bitmap's, each starting `bytes` into a
// 4 KiB page; bmp is released.
BITMAP *in_page(std::mt19937 &rng, BITMAP *bmp, int bytes)
{
    BITMAP *parent = noise(rng, bmp->w + 1024, bmp->h, 0.1);
    const auto start = reinterpret_cast<std::uintptr_t>(parent->line[0]);
    const int x = static_cast<int>((static_cast<std::uintptr_t>(bytes) - start) % 4096 / 4);
    return moved_into(parent, bmp, x, 0);
}

// Releases a bitmap and, for one that placed() or in_page() made, its parent.
void drop(BITMAP *bmp)
{
    const auto parent = parents.find(bmp);
    destroy_bitmap(bmp);
    if (parent != parents.end()) {
        destroy_bitmap(parent->second);
        parents.erase(parent);
    }
}

BITMAP *copy_of(BITMAP *bmp)
{
    BITMAP *copy = create_bitmap_ex(bitmap_color_depth(bmp), bmp->w, bmp->h);
    blit(bmp, copy, 0, 0, 0, 0, bmp->w, bmp->h);
    return copy;
}

// A picture for a case: noise of about the area's size, smaller, or larger; or null with
// a colour (sometimes magenta, sometimes with the top byte set).
struct Picture {
    BITMAP *img = nullptr;
    int col = 0;
};

Picture picture(std::mt19937 &rng, int w, int h)
{
    Picture p;
    const double holes[] = {0.0, 0.1, 0.5, 1.0};
    switch (pick(rng, 0, 5)) {
    case 0: {
        const std::uint32_t cols[] = {0xFF00FFu, 0x00FF00u, 0xFFFFFFFFu,
                                      static_cast<std::uint32_t>(rng())};
        p.col = static_cast<int>(cols[pick(rng, 0, 3)]);
        return p;
    }
    case 1:
        p.img = noise(rng, pick(rng, 1, w + 8), pick(rng, 1, h + 8), holes[pick(rng, 0, 3)]);
        return p;
    default:
        p.img = noise(rng, w, h, holes[pick(rng, 0, 2)]);
        return p;
    }
}

void release(Picture &p)
{
    if (p.img)
        destroy_bitmap(p.img);
    p.img = nullptr;
}
}

// ---- The fade ------------------------------------------------------------------------

namespace {
// The fade's row loops a test can choose: the widest the processor has, AVX2, plain;
// the processor's own choice is put back at the end.
struct RowLoops {
    struct Choice {
        const char *name;
        bool widest, wide;
    };
    const bool widest = fade::widest_rows, wide = fade::wide_rows;
    const Choice choices[3] = {{"the widest rows", widest, wide},
                               {"AVX2 rows", false, wide},
                               {"plain rows", false, false}};
    void use(const Choice &c) const
    {
        fade::widest_rows = c.widest;
        fade::wide_rows = c.wide;
    }
    ~RowLoops() { use(choices[0]); }
};

struct FadeCase {
    const char *name;
    int w, h;         // the area
    int dw, dh;       // work and dest beside it (0: the area's size)
    bool clipped;     // work and dest with a clipping rectangle inside them
    int levels;       // calls, the level stepping through 0 .. 255 and beyond
    int offset = 0;   // work and dest as sub-bitmaps this many pixels into wider ones
    int work_at = -1, dest_at = -1;   // work and dest with rows this many bytes into a page
    bool dest_covers = false;         // dest at least work's size
    bool dest_is_work = false;        // the frame shown on work itself
};

void compare_fade(const FadeCase &c, unsigned seed)
{
    std::mt19937 rng(seed);
    const int ww = c.dw ? c.dw : c.w, wh = c.dh ? c.dh : c.h;
    BITMAP *work = placed(rng, noise(rng, ww, wh, 0.1), c.offset);
    const int low = c.dest_covers ? 0 : 1 - ww, short_by = c.dest_covers ? 0 : 1 - wh;
    BITMAP *dest = placed(rng, noise(rng, ww + pick(rng, low, 4), wh + pick(rng, short_by, 4), 0.1),
                          c.offset + 2 * (c.offset > 0));
    if (c.work_at >= 0)
        work = in_page(rng, work, c.work_at);
    if (c.dest_at >= 0)
        dest = in_page(rng, dest, c.dest_at);
    if (c.clipped) {
        set_clip_rect(work, pick(rng, 0, ww / 3), pick(rng, 0, wh / 3), pick(rng, ww / 2, ww),
                      pick(rng, wh / 2, wh));
        set_clip_rect(dest, pick(rng, 0, dest->w / 3), pick(rng, 0, dest->h / 3),
                      pick(rng, dest->w / 2, dest->w), pick(rng, dest->h / 2, dest->h));
    }
    if (c.dest_is_work) {
        drop(dest);
        dest = work;
    }
    BITMAP *work_ref = copy_of(work), *dest_ref = c.dest_is_work ? work_ref : copy_of(dest);
    set_clip_rect(work_ref, work->cl, work->ct, work->cr - 1, work->cb - 1);
    set_clip_rect(dest_ref, dest->cl, dest->ct, dest->cr - 1, dest->cb - 1);
    Picture a = picture(rng, c.w, c.h), b = picture(rng, c.w, c.h);
    for (int call = 0; call < c.levels; call++) {
        // Every level once over 256 calls, then some beyond the range.
        const int level = call < 256 ? (call * 97) % 256 : pick(rng, -300, 600);
        if (call % 64 == 63) {
            release(a);
            a = picture(rng, c.w, c.h);
        }
        dissolvenza(work, dest, a.img, a.col, b.img, b.col, c.w, c.h, level);
        reference_fade::dissolvenza(work_ref, dest_ref, a.img, a.col, b.img, b.col, c.w, c.h,
                                    level);
        ASSERT_TRUE(same_pixels(work_ref, work)) << "work, call " << call << ", level " << level;
        ASSERT_TRUE(same_pixels(dest_ref, dest)) << "dest, call " << call << ", level " << level;
    }
    EXPECT_EQ(fade::dissflag, reference_fade::dissflag);
    release(a);
    release(b);
    for (BITMAP *bmp : {work, work_ref})
        drop(bmp);
    if (!c.dest_is_work)
        for (BITMAP *bmp : {dest, dest_ref})
            drop(bmp);
}
}

TEST(TransitionsDifferential, FadeMatchesTheTranslucentSpriteDraws)
{
    start_allegro();
    const FadeCase cases[] = {
        {"one pixel", 1, 1, 0, 0, false, 300},
        {"tiny and odd", 3, 2, 0, 0, false, 300},
        {"odd", 37, 23, 0, 0, false, 300},
        {"work larger than the area", 31, 17, 45, 29, false, 300},
        {"work smaller than the area", 40, 30, 25, 21, false, 300},
        {"clipped work and dest", 48, 36, 0, 0, true, 300},
        {"no area: pictures still drawn whole", 0, -3, 20, 20, false, 40},
        {"the display's size", 640, 480, 0, 0, false, 40},
        {"larger than the display", 700, 500, 0, 0, false, 12},
        {"sub-bitmaps at odd offsets", 53, 31, 0, 0, false, 300, 3},
        {"clipped sub-bitmaps", 64, 40, 70, 44, true, 300, 5},
        {"sub-bitmaps 16 bytes in, the display's size", 640, 480, 0, 0, false, 20, 4},
        // Rows at the places glibc's heap and fresh pages give, and 4 bytes off 32.
        {"dest 16 bytes after work", 640, 40, 0, 0, false, 40, 0, 16, 32},
        {"rows 4 bytes off 32, clipped", 61, 30, 0, 0, true, 300, 0, 4, 4092},
        // dest as large as work, so that the show copies whole rows, at the row
        // placements above; and the frame shown on work itself.
        {"dest covers work", 61, 29, 0, 0, false, 300, 0, -1, -1, true},
        {"dest covers work, sub-bitmaps", 45, 17, 0, 0, false, 300, 3, -1, -1, true},
        {"dest covers work, 16 bytes after it", 640, 21, 0, 0, false, 40, 0, 16, 32, true},
        {"dest covers work, 16 bytes before it", 77, 23, 0, 0, false, 300, 0, 32, 16, true},
        {"dest covers work, both 16 bytes into a page", 640, 9, 0, 0, false, 40, 0, 16, 16, true},
        {"dest covers work, rows 4 bytes off 32", 39, 9, 0, 0, false, 300, 0, 4, 4092, true},
        // Rows a vector and a few pixels long (for 4, 8 and 16 pixels a step), shown and
        // composed in one walk: the first step reaches into the last one's pixels.
        {"dest covers work, 6 wide, rows 4 bytes off 32", 6, 12, 0, 0, false, 300, 0, 4, 4092,
         true},
        {"dest covers work, 11 wide, rows 4 bytes off 32", 11, 12, 0, 0, false, 300, 0, 4, 4092,
         true},
        {"dest covers work, 19 wide, rows 4 bytes off 32", 19, 12, 0, 0, false, 300, 0, 4, 4092,
         true},
        {"dest is work", 40, 24, 0, 0, false, 300, 2, -1, -1, true, true},
    };
    // The row loops for AVX-512 and for AVX2 where the processor has them, and the plain
    // ones.
    const RowLoops loops;
    for (const RowLoops::Choice &choice : loops.choices) {
        loops.use(choice);
        for (const FadeCase &c : cases) {
            for (unsigned seed = 1; seed <= 6; seed++) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", seed " << seed << ", " << choice.name);
                compare_fade(c, seed);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

TEST(TransitionsDifferential, FadeBlendsEveryChannelTripleAsTheBlenderDoes)
{
    // Every (a, b, level) byte triple in every channel: A's pixels run through all 256
    // values along x and B's along y, each channel in its own order (so red meets every
    // green beneath it too, and no pixel is magenta), the top byte set as well.
    start_allegro();
    Bitmap a(create_bitmap(256, 256)), b(create_bitmap(256, 256));
    for (int y = 0; y < 256; y++) {
        for (int x = 0; x < 256; x++) {
            const auto in_order = [](int v, int mul, int add) {
                return static_cast<std::uint32_t>((v * mul + add) & 255);
            };
            reinterpret_cast<std::uint32_t *>(a->line[y])[x] =
                in_order(x, 91, 200) | in_order(x, 167, 13) << 8 | in_order(x, 1, 0) << 16 |
                in_order(x, 77, 5) << 24;
            reinterpret_cast<std::uint32_t *>(b->line[y])[x] =
                in_order(y, 199, 31) | in_order(y, 1, 0) << 8 | in_order(y, 53, 7) << 16 |
                in_order(y, 33, 90) << 24;
        }
    }
    Bitmap work(create_bitmap(256, 256)), dest(create_bitmap(256, 256));
    Bitmap work_ref(create_bitmap(256, 256)), dest_ref(create_bitmap(256, 256));
    const RowLoops loops;
    for (int level = 0; level < 256; level++) {
        reference_fade::dissolvenza(work_ref.get(), dest_ref.get(), a.get(), 0, b.get(), 0, 256,
                                    256, level);
        for (const RowLoops::Choice &choice : loops.choices) {
            loops.use(choice);
            dissolvenza(work.get(), dest.get(), a.get(), 0, b.get(), 0, 256, 256, level);
            ASSERT_TRUE(same_pixels(work_ref.get(), work.get()))
                << "level " << level << ", " << choice.name;
        }
    }
}

// ---- The block dissolve --------------------------------------------------------------

namespace {
struct BlockCase {
    const char *name;
    int w, h, block;
    int dw, dh;       // work beside the area (0: the area's size); dest is drawn near it
    bool clipped;     // work and dest with a clipping rectangle inside them
    int offset = 0;   // work and dest as sub-bitmaps this many pixels into wider ones
    int depth = 32;   // of work: other depths take Allegro's blits
    int work_at = -1, dest_at = -1;   // work and dest with rows this many bytes into a page
};

std::string block_state_difference()
{
    namespace mine = vemo2gl::detail::block_dissolve;
    namespace theirs = reference_block_dissolve;
    std::ostringstream out;
    if (mine::dispixflag != theirs::dispixflag)
        out << "dispixflag " << mine::dispixflag << " / " << theirs::dispixflag;
    if (mine::dispixciclo != theirs::dispixciclo)
        out << " dispixciclo " << mine::dispixciclo << " / " << theirs::dispixciclo;
    if (mine::disrandx != theirs::disrandx || mine::disrandy != theirs::disrandy)
        out << " block at (" << mine::disrandx << ", " << mine::disrandy << ") / ("
            << theirs::disrandx << ", " << theirs::disrandy << ")";
    if ((mine::dispixdest3 == nullptr) != (theirs::dispixdest3 == nullptr))
        out << " a picture in one only";
    else if (mine::dispixdest3 && !pixel_difference(theirs::dispixdest3, mine::dispixdest3).none())
        out << " the picture: " << pixel_difference(theirs::dispixdest3, mine::dispixdest3);
    return out.str();
}

void compare_blocks(const BlockCase &c, unsigned seed)
{
    std::mt19937 rng(seed);
    const int ww = c.dw ? c.dw : c.w, wh = c.dh ? c.dh : c.h;
    BITMAP *work = placed(rng, noise(rng, ww, wh, 0.1), c.offset);
    if (c.depth != 32) {
        BITMAP *other = create_bitmap_ex(c.depth, work->w, work->h);
        blit(work, other, 0, 0, 0, 0, work->w, work->h);
        drop(work);
        work = other;
    }
    BITMAP *dest = placed(rng, noise(rng, pick(rng, 1, c.w + 4), pick(rng, 1, c.h + 4), 0.1),
                          c.offset + 2 * (c.offset > 0));
    if (c.work_at >= 0)
        work = in_page(rng, work, c.work_at);
    if (c.dest_at >= 0)
        dest = in_page(rng, dest, c.dest_at);
    if (c.clipped) {
        set_clip_rect(work, pick(rng, 0, work->w / 3), pick(rng, 0, work->h / 3),
                      pick(rng, work->w / 2, work->w), pick(rng, work->h / 2, work->h));
        set_clip_rect(dest, pick(rng, 0, dest->w / 3), pick(rng, 0, dest->h / 3),
                      pick(rng, dest->w / 2, dest->w), pick(rng, dest->h / 2, dest->h));
    }
    BITMAP *work_ref = copy_of(work), *dest_ref = copy_of(dest);
    set_clip_rect(work_ref, work->cl, work->ct, work->cr - 1, work->cb - 1);
    set_clip_rect(dest_ref, dest->cl, dest->ct, dest->cr - 1, dest->cb - 1);
    Picture a = picture(rng, c.w, c.h), b = picture(rng, c.w, c.h);
    // Two runs: each call draws its block's place from rand(), the same in both.
    for (int call = 0, runs = 0; runs < 2; call++) {
        ASSERT_LT(call, 20000);
        const unsigned draws = static_cast<unsigned>(rng());
        std::srand(draws);
        const int mine = dissolvcas(work, dest, a.img, a.col, b.img, b.col, c.w, c.h, c.block);
        std::srand(draws);
        const int theirs = reference_block_dissolve::dissolvcas(work_ref, dest_ref, a.img, a.col,
                                                                b.img, b.col, c.w, c.h, c.block);
        ASSERT_EQ(mine, theirs) << "call " << call;
        ASSERT_EQ(block_state_difference(), "") << "call " << call;
        ASSERT_TRUE(same_pixels(work_ref, work)) << "work, call " << call;
        ASSERT_TRUE(same_pixels(dest_ref, dest)) << "dest, call " << call;
        runs += mine;
    }
    release(a);
    release(b);
    for (BITMAP *bmp : {work, dest, work_ref, dest_ref})
        drop(bmp);
}
}

TEST(TransitionsDifferential, BlockDissolveMatchesTheBlits)
{
    start_allegro();
    const BlockCase cases[] = {
        {"one pixel, one-pixel blocks", 1, 1, 1, 0, 0, false},
        {"odd area, odd blocks", 37, 23, 5, 0, 0, false},
        {"blocks larger than the area: no run", 6, 5, 8, 0, 0, false},
        {"work larger than the area", 31, 17, 4, 45, 29, false},
        {"work smaller than the area", 40, 30, 4, 25, 21, false},
        {"clipped work and dest", 48, 36, 6, 0, 0, true},
        {"clipped, work larger", 40, 30, 3, 52, 41, true},
        {"sub-bitmaps at odd offsets", 53, 31, 4, 0, 0, false, 3},
        {"clipped sub-bitmaps", 64, 40, 8, 70, 44, true, 5},
        {"a 16-bit work", 30, 20, 4, 0, 0, false, 0, 16},
        {"the display's size", 640, 480, 64, 0, 0, false},
        {"sub-bitmaps 16 bytes in, the display's size", 640, 480, 64, 0, 0, false, 4},
        // Rows at the places glibc's heap and fresh pages give: dest 16 bytes after
        // work, both 16 bytes into a page, and rows on 32 bytes apart by 4 bytes.
        {"dest 16 bytes after work", 640, 48, 16, 0, 0, false, 0, 32, 16, 32},
        {"both 16 bytes into a page", 200, 40, 8, 0, 0, false, 0, 32, 16, 16},
        {"rows 4 bytes off 32", 61, 30, 4, 0, 0, true, 0, 32, 4, 4092},
    };
    for (const BlockCase &c : cases) {
        for (unsigned seed = 1; seed <= 4; seed++) {
            SCOPED_TRACE(testing::Message() << c.name << ", seed " << seed);
            compare_blocks(c, seed);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST(TransitionsDifferential, BlockDissolvePictureLiesClearOfTheCallersRows)
{
    // The run's picture is copied to work and dest on every call: modulo 4 KiB its rows
    // must not start within 1 KiB before theirs, wherever theirs start.
    start_allegro();
    namespace mine = vemo2gl::detail::block_dissolve;
    std::mt19937 rng(9);
    Bitmap a(noise(rng, 640, 48, 0.1)), b(noise(rng, 640, 48, 0.1));
    const struct Row {
        int work_at, dest_at;
    } rows[] = {{16, 16}, {16, 32}, {0, 4080}, {1040, 16}, {2048, 3000}, {4000, 64}};
    const auto before = [](BITMAP *picture, BITMAP *caller) {
        return (reinterpret_cast<std::uintptr_t>(caller->line[0]) -
                reinterpret_cast<std::uintptr_t>(picture->line[0])) %
               4096;
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "work at " << row.work_at << ", dest at " << row.dest_at);
        BITMAP *work = in_page(rng, create_bitmap(640, 48), row.work_at);
        BITMAP *dest = in_page(rng, create_bitmap(640, 48), row.dest_at);
        ASSERT_EQ(dissolvcas(work, dest, a.get(), 0, b.get(), 0, 640, 48, 16), 0);
        BITMAP *picture = mine::dispixdest3;
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->w, 640);
        EXPECT_EQ(picture->h, 48);
        EXPECT_EQ(picture->line[47] - picture->line[0], 47 * 640 * 4);
        for (BITMAP *caller : {work, dest}) {
            const std::uintptr_t d = before(picture, caller);
            EXPECT_TRUE(d == 0 || d > 1024) << "rows " << d << " bytes before the caller's";
        }
        EXPECT_TRUE(same_pixels(picture, dest));
        while (!dissolvcas(work, dest, a.get(), 0, b.get(), 0, 640, 48, 16)) {
        }
        drop(work);
        drop(dest);
    }
}

// ---- The column dissolve -------------------------------------------------------------

namespace {
using column_dissolve::kColumns;

std::string worm_state_difference()
{
    namespace mine = vemo2gl::detail::column_dissolve;
    namespace theirs = reference_column_dissolve;
    std::ostringstream out;
    if (mine::diswormflag != theirs::diswormflag)
        out << "diswormflag " << mine::diswormflag << " / " << theirs::diswormflag;
    if (mine::diswra != theirs::diswra)
        out << "diswra " << mine::diswra << " / " << theirs::diswra;
    for (int x = 0; x < kColumns; x++) {
        if (mine::disrandwoy[x] != theirs::disrandwoy[x])
            out << " disrandwoy[" << x << "] " << mine::disrandwoy[x] << " / "
                << theirs::disrandwoy[x];
        if (mine::diswormciclo[x] != theirs::diswormciclo[x])
            out << " diswormciclo[" << x << "] " << mine::diswormciclo[x] << " / "
                << theirs::diswormciclo[x];
        if (out.tellp() > 200)
            break;
    }
    return out.str();
}

// Ends a run left under way (some never end) in both, for the next case.
void idle_both()
{
    // The toolkit's own way out of a run: a call it cannot run with.
    BITMAP *none = nullptr;
    dissolvworm(nullptr, none, nullptr, 0, nullptr, 0, 64, 64, 1, 1);
    namespace theirs = reference_column_dissolve;
    for (BITMAP *&strip : theirs::diswormdest4) {
        if (strip)
            destroy_bitmap(strip);
        strip = nullptr;
    }
    if (theirs::diswormdest3)
        destroy_bitmap(theirs::diswormdest3);
    theirs::diswormdest3 = nullptr;
    std::fill(std::begin(theirs::disrandwoy), std::end(theirs::disrandwoy), 0);
    std::fill(std::begin(theirs::diswormciclo), std::end(theirs::diswormciclo), 0.0f);
    theirs::diswormflag = 0;
}

struct WormCase {
    const char *name;
    int w, h, speed, step;
    int calls;    // at most this many calls (runs may end and start again)
    bool new_b;   // a new picture B now and then during the run
    unsigned seeds = 4;
    int depth = 32;   // of dest: other depths are drawn with Allegro's blits
    int offset = 0;   // dest as a sub-bitmap this many pixels into a wider one
    // A new speed now and then during the run: from 0 to twice `speed`, or past h.
    bool new_speeds = false;
};

void compare_worm(const WormCase &c, unsigned seed)
{
    std::mt19937 rng(seed);
    BITMAP *dest = noise(rng, c.w + pick(rng, -c.w / 2, 6), c.h + pick(rng, -c.h / 2, 6), 0.0);
    if (c.depth != 32) {
        BITMAP *other = create_bitmap_ex(c.depth, dest->w, dest->h);
        blit(dest, other, 0, 0, 0, 0, dest->w, dest->h);
        destroy_bitmap(dest);
        dest = other;
    }
    dest = placed(rng, dest, c.offset);
    if (pick(rng, 0, 2) == 0)
        set_clip_rect(dest, pick(rng, 0, dest->w / 3), pick(rng, 0, dest->h / 3),
                      pick(rng, dest->w / 2, dest->w), pick(rng, dest->h / 2, dest->h));
    BITMAP *dest_ref = copy_of(dest);
    set_clip_rect(dest_ref, dest->cl, dest->ct, dest->cr - 1, dest->cb - 1);
    Picture a = picture(rng, c.w, c.h), b = picture(rng, c.w, c.h);
    int runs = 0, speed = c.speed;
    for (int call = 0; call < c.calls; call++) {
        if (c.new_b && call % 7 == 6) {
            release(b);
            b = picture(rng, c.w, c.h);
        }
        if (c.new_speeds && call % 5 == 4)
            speed = pick(rng, 0, 5) == 0 ? c.h + pick(rng, 0, 9) : pick(rng, 0, 2 * c.speed);
        // rand() is drawn only at a run's start: both start from the same seed and must
        // leave it at the same point.
        const unsigned draws = static_cast<unsigned>(rng());
        std::srand(draws);
        const int mine =
            dissolvworm(nullptr, dest, a.img, a.col, b.img, b.col, c.w, c.h, speed, c.step);
        const int next = std::rand();
        std::srand(draws);
        const int theirs = reference_column_dissolve::dissolvworm(
            nullptr, dest_ref, a.img, a.col, b.img, b.col, c.w, c.h, speed, c.step);
        ASSERT_EQ(std::rand(), next) << "call " << call << ": rand() drawn differently";
        ASSERT_EQ(mine, theirs) << "call " << call;
        ASSERT_EQ(worm_state_difference(), "") << "call " << call;
        ASSERT_TRUE(same_pixels(dest_ref, dest)) << "call " << call;
        // The frame, which shows again where a smaller B leaves it, holds what the strip
        // blits left in it.
        if (!mine) {
            ASSERT_TRUE(
                same_pixels(reference_column_dissolve::diswormdest3, column_dissolve::diswormdest3))
                << "call " << call << ": the frame";
        }
        if (mine && ++runs == 2)
            break;
        if (mine) {
            // The next run from another picture A.
            release(a);
            a = picture(rng, c.w, c.h);
        }
    }
    idle_both();
    release(a);
    release(b);
    drop(dest);
    destroy_bitmap(dest_ref);
}
}

TEST(TransitionsDifferential, ColumnDissolveMatchesTheStripBlits)
{
    start_allegro();
    const WormCase cases[] = {
        {"one-pixel columns over the display", 640, 480, 8, 1, 300, false, 2},
        {"eight-pixel columns over the display", 640, 480, 20, 8, 300, true, 2},
        {"wider than the display", 700, 500, 40, 3, 100, false, 2},
        {"the lowest height", 7, 20, 1, 1, 400, true},
        {"below 240 rows", 33, 239, 5, 2, 400, true},
        {"240 rows", 41, 240, 9, 4, 400, false},
        {"one column wide", 1, 60, 3, 1, 400, true},
        {"step = w", 24, 50, 4, 24, 400, false},
        {"step just below w", 25, 50, 4, 24, 400, false},
        {"w a multiple of step", 30, 70, 6, 5, 400, true},
        {"speed 0: the columns stop", 17, 100, 0, 3, 60, true},
        {"a negative speed, refused by both", 19, 90, -7, 2, 80, true},
        {"a fall past the area in one call", 50, 64, 100000, 7, 60, true},
        {"slow fall", 12, 481, 1, 1, 1200, false},
        {"a 16-bit dest", 45, 60, 5, 2, 100, true, 2, 16},
        {"one-pixel columns, an odd width", 37, 41, 3, 1, 200, true},
        {"one-pixel columns past the display", 650, 480, 6, 1, 120, false, 1},
        {"one-pixel columns, odd sizes, dest 3 pixels in", 203, 77, 5, 1, 200, true, 3, 32, 3},
        {"one-pixel columns, dest 16 bytes in", 640, 480, 12, 1, 90, true, 1, 32, 4},
        {"eight-pixel columns, dest 5 pixels in", 99, 61, 4, 8, 200, true, 2, 32, 5},
        // Columns that all fall alike, the frame moved down from the last one.
        {"eight-pixel columns, new speeds", 640, 480, 8, 8, 300, true, 2, 32, 0, true},
        {"three-pixel columns, new speeds, odd sizes, dest 5 pixels in", 101, 67, 5, 3, 300, true,
         3, 32, 5, true},
        {"one-pixel columns, new speeds", 640, 480, 8, 1, 300, true, 2, 32, 0, true},
        {"one-pixel columns, new speeds, odd sizes, dest 3 pixels in", 203, 77, 6, 1, 300, true, 3,
         32, 3, true},
        {"one-pixel columns below 240 rows, new speeds", 29, 120, 3, 1, 300, true, 4, 32, 0, true},
        {"one-pixel columns, speed 0", 45, 100, 0, 1, 60, true},
        {"one-pixel columns, a fall past the area in one call", 50, 64, 100000, 1, 60, true},
    };
    // One-pixel columns from the last frame moved down, pasted in tiles, with AVX-512 and
    // with AVX2 gathers where the processor has them, and one by one; the processor's own
    // choice is put back at the end.
    const bool gathered = column_dissolve::gathered_rows;
    const bool widest = column_dissolve::widest_gathers;
    const bool tiled = column_dissolve::tiled_rows;
    const bool shifted = column_dissolve::shifted_rows;
    const struct Choice {
        const char *name;
        bool gathers, widest, tiles, shifted;
    } choices[] = {
        {"frames moved down, tiles and the widest gathers", gathered, widest, tiled, shifted},
        {"tiles and the widest gathers", gathered, widest, tiled, false},
        {"the widest gathers", gathered, widest, false, false},
        {"AVX2 gathers", gathered, false, false, false},
        {"one by one", false, false, false, false}};
    const auto restore = [&] {
        column_dissolve::gathered_rows = gathered;
        column_dissolve::widest_gathers = widest;
        column_dissolve::tiled_rows = tiled;
        column_dissolve::shifted_rows = shifted;
    };
    for (const Choice &choice : choices) {
        column_dissolve::gathered_rows = choice.gathers;
        column_dissolve::widest_gathers = choice.widest;
        column_dissolve::tiled_rows = choice.tiles;
        column_dissolve::shifted_rows = choice.shifted;
        for (const WormCase &c : cases) {
            for (unsigned seed = 1; seed <= c.seeds; seed++) {
                SCOPED_TRACE(testing::Message()
                             << c.name << ", seed " << seed << ", " << choice.name);
                compare_worm(c, seed);
                if (HasFatalFailure()) {
                    restore();
                    return;
                }
            }
        }
    }
    restore();
}

TEST(TransitionsDifferential, ColumnDissolveWithNewSizesStartsAFreshRun)
{
    start_allegro();
    const struct Row {
        const char *name;
        int w0, h0, step0;   // the run under way
        int w, h, step;      // the call that changes them
    } rows[] = {
        {"narrower columns", 64, 120, 8, 64, 120, 3}, {"wider columns", 64, 120, 2, 64, 120, 9},
        {"a wider area", 40, 120, 4, 64, 120, 4},     {"a narrower area", 64, 120, 4, 40, 120, 4},
        {"a lower area", 64, 480, 4, 64, 100, 4},
    };
    std::mt19937 rng(12);
    Bitmap a(noise(rng, 64, 480, 0.1)), b(noise(rng, 64, 480, 0.1));
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Bitmap dest(noise(rng, 64, 480, 0.0));
        for (int call = 0; call < 5; call++)
            ASSERT_EQ(dissolvworm(nullptr, dest.get(), a.get(), 0, b.get(), 0, row.w0, row.h0, 6,
                                  row.step0),
                      0);
        Bitmap dest_ref(copy_of(dest.get()));
        // From here on, the same as a run started afresh with the new sizes.
        for (int call = 0, ended = 0; !ended; call++) {
            SCOPED_TRACE(call);
            ASSERT_LT(call, 200);
            std::srand(static_cast<unsigned>(call));
            ended =
                dissolvworm(nullptr, dest.get(), a.get(), 0, b.get(), 0, row.w, row.h, 6, row.step);
            std::srand(static_cast<unsigned>(call));
            ASSERT_EQ(reference_column_dissolve::dissolvworm(nullptr, dest_ref.get(), a.get(), 0,
                                                             b.get(), 0, row.w, row.h, 6, row.step),
                      ended);
            ASSERT_EQ(worm_state_difference(), "");
            ASSERT_TRUE(same_pixels(dest_ref.get(), dest.get()));
        }
    }
}

TEST(TransitionsDifferential, OnTheDemoDisplay)
{
    // With the OpenGL display open, Allegro's colours are laid out for it and its blender
    // set through its driver: the pixels must still match.
    open_display();
    for (const FadeCase &c : {FadeCase{"the display's size", 640, 480, 0, 0, false, 20},
                              FadeCase{"odd", 37, 23, 0, 0, true, 300}}) {
        SCOPED_TRACE(c.name);
        compare_fade(c, 3);
    }
    compare_worm({"one-pixel columns", 640, 480, 30, 1, 60, true}, 3);
}
