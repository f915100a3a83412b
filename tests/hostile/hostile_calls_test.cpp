// The mistakes a game programmer makes, one call per row: null bitmaps, sizes and
// positions at the ends of the int range. Every row runs in a process of its own (and in
// the sanitizer build); each must end with the result its routine documents.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "collision_state.h"
#include "pacing_state.h"

#include <climits>
#include <functional>
#include <string>

namespace {
constexpr std::uint32_t kGround = 0x204060, kInk = 0xE0C020;

// 1 when every pixel of bmp is still `rgb`.
int untouched(BITMAP *bmp, std::uint32_t rgb)
{
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++)
            if (rgb_at(bmp, x, y) != rgb)
                return 0;
    return 1;
}

// 1 when the two bitmaps hold the same pixels.
int same(BITMAP *a, BITMAP *b)
{
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            if (getpixel(a, x, y) != getpixel(b, x, y))
                return 0;
    return 1;
}

// collisione with the demo's 640 x 480 canvas: an 8 x 8 opaque square at (x1, y1), an
// opaque 640 x 480 picture at the origin (every point of the canvas is a wall).
int collide(int cw, int ch, int x1, int y1, int x2 = 0, int y2 = 0)
{
    Bitmap ball = plain(8, 8, kInk), wall = plain(640, 480, kInk);
    return collisione(640, 480, ball.get(), cw, ch, x1, y1, wall.get(), x2, y2);
}

// sprite onto a 40 x 30 ground with an opaque 10 x 10 sprite; 1 when nothing was drawn.
int sprite_leaves_nothing(int w, int h, int x, int y, int angle, int zx, int zy)
{
    Bitmap ground = plain(40, 30, kGround), spr = plain(10, 10, kInk);
    sprite(ground.get(), spr.get(), w, h, x, y, angle, zx, zy);
    return untouched(ground.get(), kGround);
}

struct Call {
    const char *name;
    std::function<int()> run;   // makes the call; what it gives is compared with `want`
    int want;
};

const Call kCalls[] = {
    {"clear_null", [] { clear(nullptr); return 0; }, 0},

    // collisione: null sprites and canvases that cannot be made give 0.
    {"collisione_null_first_sprite",
     [] { Bitmap s = plain(8, 8, kInk); return collisione(640, 480, nullptr, 21, 21, 0, 0, s.get(), 0, 0); }, 0},
    {"collisione_null_second_sprite",
     [] { Bitmap s = plain(8, 8, kInk); return collisione(640, 480, s.get(), 21, 21, 0, 0, nullptr, 0, 0); }, 0},
    {"collisione_canvas_of_no_size_then_a_real_one",
     [] {
         Bitmap s = plain(8, 8, kInk);
         const int none = collisione(0, -3, s.get(), 21, 21, 0, 0, s.get(), 0, 0);
         return none * 10 + collisione(64, 48, s.get(), 21, 21, 0, 0, s.get(), 0, 0);
     }, 1},
    {"collisione_canvas_past_the_int_range",
     [] { Bitmap s = plain(8, 8, kInk); return collisione(INT_MAX, INT_MAX, s.get(), 21, 21, 0, 0, s.get(), 0, 0); }, 0},
    // Extents and positions at the ends of the range: a contact is still found where
    // there is one, and the scan ends at the canvas.
    {"collisione_widest_extent_finds_the_contact", [] { return collide(INT_MAX, INT_MAX, 100, 100); }, 1},
    {"collisione_widest_extent_reports_where",
     [] { collide(INT_MAX, INT_MAX, 100, 100, 104, 103); return collision::collx * 1000 + collision::colly; },
     4 * 1000 + 3},
    {"collisione_partly_off_the_canvas_widest_extent",
     [] { collide(INT_MAX, INT_MAX, -4, -6); return collision::collx * 1000 + collision::colly; },
     4 * 1000 + 6},
    {"collisione_widest_extent_without_contact_ends",
     [] { return collide(INT_MAX, INT_MAX, 100, 100, 700, 0); }, 0},
    {"collisione_widest_extent_without_contact_leaves_the_end_of_the_scan",
     [] { collide(INT_MAX, 5, 100, 100, 700, 0); return collision::collx == INT_MAX && collision::colly == 6; }, 1},
    {"collisione_at_the_largest_position", [] { return collide(21, 21, INT_MAX, INT_MAX); }, 0},
    {"collisione_at_the_smallest_position_widest_extent", [] { return collide(INT_MAX, INT_MAX, INT_MIN, INT_MIN); }, 0},
    {"collisione_other_sprite_at_the_largest_position", [] { return collide(21, 21, 0, 0, INT_MAX - 1, INT_MAX - 1); }, 0},

    // sprite: null bitmaps and turning points out of reach draw nothing.
    {"sprite_null_dest", [] { Bitmap s = plain(10, 10, kInk); sprite(nullptr, s.get(), 10, 10, 0, 0, 0, 0, 0); return 0; }, 0},
    {"sprite_null_sprite",
     [] { Bitmap g = plain(40, 30, kGround); sprite(g.get(), nullptr, 10, 10, 0, 0, 0, 0, 0); return untouched(g.get(), kGround); }, 1},
    {"sprite_at_the_largest_position", [] { return sprite_leaves_nothing(10, 10, INT_MAX, INT_MAX, 0, 0, 0); }, 1},
    {"sprite_at_the_smallest_position", [] { return sprite_leaves_nothing(10, 10, INT_MIN, INT_MIN, 0, 0, 0); }, 1},
    {"sprite_grown_by_the_most", [] { return sprite_leaves_nothing(10, 10, INT_MAX, 0, 0, INT_MAX, INT_MAX); }, 1},
    {"sprite_shrunk_by_the_most", [] { return sprite_leaves_nothing(10, 10, 5, 5, 0, INT_MIN, INT_MIN); }, 1},
    {"sprite_of_the_largest_size", [] { return sprite_leaves_nothing(INT_MAX, INT_MAX, 0, 0, 64, 0, 0); }, 1},
    {"sprite_turned_by_the_largest_angle_is_turned_by_255",
     [] {
         Bitmap a = plain(40, 30, kGround), b = plain(40, 30, kGround), s = plain(10, 6, kInk);
         sprite(a.get(), s.get(), 10, 6, 15, 12, INT_MAX, 0, 0);
         sprite(b.get(), s.get(), 10, 6, 15, 12, 255, 0, 0);
         return same(a.get(), b.get()) * 10 + untouched(a.get(), kGround);
     }, 10},

    // doppiobuffering: null bitmaps make the call do nothing; no retrace wait without a
    // display.
    {"doppiobuffering_null_buffer",
     [] { Bitmap d = plain(40, 30, kGround); doppiobuffering(60, nullptr, d.get(), 1, 0, 0); return untouched(d.get(), kGround); }, 1},
    {"doppiobuffering_null_dest",
     [] { Bitmap b = plain(40, 30, kInk); doppiobuffering(60, b.get(), nullptr, 1, 0, 0); return untouched(b.get(), kInk); }, 1},
    {"doppiobuffering_vsync_without_a_display",
     [] {
         Bitmap b = plain(40, 30, kInk), d = plain(40, 30, kGround);
         pacing::rallentatore = 3;   // as a slow-down toward the target would leave it
         doppiobuffering(60, b.get(), d.get(), 1, 0, 0);
         return untouched(b.get(), 0x000000);
     }, 1},
};

void PrintTo(const Call &c, std::ostream *os)
{
    *os << c.name;
}

class HostileCall : public ::testing::TestWithParam<Call> {};

TEST_P(HostileCall, GivesTheDocumentedResult)
{
    start_allegro();
    EXPECT_EQ(GetParam().run(), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Toolkit, HostileCall, ::testing::ValuesIn(kCalls),
                         [](const auto &row) { return std::string(row.param.name); });
}
