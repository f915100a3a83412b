// The mistakes a game programmer makes, one call per row: null bitmaps, sizes and
// positions at the ends of the int range. Every row runs in a process of its own (and in
// the sanitizer build); each must end with the result its routine documents.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "vemo2gl/collision_state.h"
#include "present/pacing_state.h"

#include <climits>
#include <functional>
#include <string>

namespace collision = vemo2gl::detail::collision;
namespace pacing = vemo2gl::detail::pacing;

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

// `calls` calls of livscroll with a 64 x 48 picture onto a 128 x 96 ground; 1 when
// nothing was drawn.
int scroll_leaves_nothing(int w, int h, int sx, int sy, int px, int py, int angle, int calls = 1)
{
    Bitmap ground = plain(128, 96, kGround), img = plain(64, 48, kInk);
    for (int i = 0; i < calls; i++)
        livscroll(img.get(), ground.get(), w, h, sx, sy, px, py, angle);
    return untouched(ground.get(), kGround);
}

// One call of dissolvcas between two plain colours, with or without its bitmaps.
int cas_run(bool with_work, bool with_dest, int w, int h, int block)
{
    Bitmap work = plain(40, 30, kGround), dest = plain(40, 30, kGround);
    return dissolvcas(with_work ? work.get() : nullptr, with_dest ? dest.get() : nullptr,
                      nullptr, colour(kGround), nullptr, colour(kInk), w, h, block);
}

// 1 when a dissolvcas run ends within `calls` calls.
int cas_ends_within(int w, int h, int block, int calls)
{
    Bitmap work = plain(40, 30, kGround), dest = plain(40, 30, kGround);
    for (int i = 0; i < calls; i++)
        if (dissolvcas(work.get(), dest.get(), nullptr, colour(kGround), nullptr, colour(kInk),
                       w, h, block) == 1)
            return 1;
    return 0;
}

// One call of dissolvworm between two plain colours.
int worm(bool with_dest, int w, int h, int speed, int step)
{
    Bitmap dest = plain(40, 30, kGround);
    return dissolvworm(nullptr, with_dest ? dest.get() : nullptr, nullptr, colour(kGround),
                       nullptr, colour(kInk), w, h, speed, step);
}

// A dissolvworm run begun with one size and step and carried on with others: 1 when it
// then ends within a bounded number of calls.
int worm_changed(int w, int h, int step, int w2, int h2, int step2)
{
    Bitmap dest = plain(64, 64, kGround);
    auto call = [&](int cw, int ch, int cs) {
        return dissolvworm(nullptr, dest.get(), nullptr, colour(kGround), nullptr,
                           colour(kInk), cw, ch, 3, cs);
    };
    for (int i = 0; i < 3; i++)
        call(w, h, step);
    for (int i = 0; i < 10000; i++)
        if (call(w2, h2, step2) == 1)
            return 1;
    return 0;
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
         return same_pixels(a.get(), b.get()) * 10 + untouched(a.get(), kGround);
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

    // livscroll: sizes it does not take, null bitmaps and far turning points draw nothing;
    // steps and angles at the ends of the range go on as small ones do.
    {"livscroll_null_picture",
     [] { Bitmap d = plain(128, 96, kGround); livscroll(nullptr, d.get(), 64, 48, 1, 1, 0, 0, 0); return untouched(d.get(), kGround); }, 1},
    {"livscroll_null_dest",
     [] { Bitmap i = plain(64, 48, kInk); livscroll(i.get(), nullptr, 64, 48, 1, 1, 0, 0, 0); return 0; }, 0},
    {"livscroll_width_of_one", [] { return scroll_leaves_nothing(1, 48, 1, 1, 0, 0, 0); }, 1},
    {"livscroll_height_of_10000", [] { return scroll_leaves_nothing(64, 10000, 1, 1, 0, 0, 0); }, 1},
    {"livscroll_turning_point_at_the_largest_position", [] { return scroll_leaves_nothing(64, 48, 1, 1, INT_MAX, INT_MAX, 0); }, 1},
    {"livscroll_steps_at_the_ends_of_the_range", [] { return scroll_leaves_nothing(64, 48, INT_MAX, INT_MIN, 0, 0, 0, 5); }, 0},
    {"livscroll_largest_angles", [] { return scroll_leaves_nothing(64, 48, 1, 1, 0, 0, INT_MAX, 3) + scroll_leaves_nothing(64, 48, 1, 1, 0, 0, INT_MIN, 3); }, 0},

    // dissolvenza: null bitmaps, and a colour stand-in too large to make, draw nothing.
    {"dissolvenza_null_work",
     [] { Bitmap d = plain(40, 30, kGround); dissolvenza(nullptr, d.get(), nullptr, 0, nullptr, 0, 40, 30, 128); return untouched(d.get(), kGround); }, 1},
    {"dissolvenza_null_dest",
     [] { Bitmap w = plain(40, 30, kGround); dissolvenza(w.get(), nullptr, nullptr, 0, nullptr, 0, 40, 30, 128); return 0; }, 0},
    {"dissolvenza_stand_in_past_the_int_range",
     [] {
         Bitmap w = plain(40, 30, kGround), d = plain(40, 30, kGround);
         dissolvenza(w.get(), d.get(), nullptr, colour(kInk), nullptr, colour(kInk), 100000, 100000, 128);
         return untouched(d.get(), kGround);
     }, 1},

    // dissolvcas: what cannot run ends at once (1); a block larger than the area is one
    // block, and the run ends.
    {"dissolvcas_null_work", [] { return cas_run(false, true, 40, 30, 4); }, 1},
    {"dissolvcas_null_dest", [] { return cas_run(true, false, 40, 30, 4); }, 1},
    {"dissolvcas_block_of_0", [] { return cas_run(true, true, 40, 30, 0); }, 1},
    {"dissolvcas_negative_block", [] { return cas_run(true, true, 40, 30, -3); }, 1},
    {"dissolvcas_width_of_0", [] { return cas_run(true, true, 0, 30, 4); }, 1},
    {"dissolvcas_block_squared_past_the_int_range_ends", [] { return cas_ends_within(40, 30, 65536, 5); }, 1},
    {"dissolvcas_largest_block_ends", [] { return cas_ends_within(40, 30, INT_MAX, 5); }, 1},

    // dissolvworm: what cannot run ends at once (1); new sizes midway start a new run,
    // which ends.
    {"dissolvworm_null_dest", [] { return worm(false, 40, 30, 2, 4); }, 1},
    {"dissolvworm_step_of_0", [] { return worm(true, 40, 30, 2, 0); }, 1},
    {"dissolvworm_step_wider_than_the_area", [] { return worm(true, 40, 30, 2, 41); }, 1},
    {"dissolvworm_height_of_19", [] { return worm(true, 40, 19, 2, 4); }, 1},
    {"dissolvworm_width_of_10000", [] { return worm(true, 10000, 30, 2, 4); }, 1},
    {"dissolvworm_height_past_the_int_range", [] { return worm(true, 9999, INT_MAX, 2, 4); }, 1},
    {"dissolvworm_step_changed_midway_ends", [] { return worm_changed(40, 30, 4, 40, 30, 9); }, 1},
    {"dissolvworm_width_changed_midway_ends", [] { return worm_changed(40, 30, 4, 24, 30, 4); }, 1},
    {"dissolvworm_height_changed_midway_ends", [] { return worm_changed(40, 30, 4, 40, 60, 4); }, 1},

    // Music: null records and names, and files that are no MP3.
    {"open_mp3_file_null_name", [] { return open_mp3_file(nullptr) == nullptr; }, 1},
    {"open_mp3_file_a_directory", [] { return open_mp3_file("/") == nullptr; }, 1},
    {"open_mp3_file_empty", [] { return open_mp3_file("/dev/null") == nullptr; }, 1},
    {"play_mp3_file_null", [] { return play_mp3_file(nullptr, 32768, 255, 128); }, -1},
    {"poll_mp3_file_null", [] { return poll_mp3_file(nullptr); }, -1},
    {"close_mp3_file_null", [] { close_mp3_file(nullptr); return 0; }, 0},

    // Presentation without a display, and before the demo's bitmaps exist.
    {"renderGL_without_a_display",
     [] { Bitmap s = plain(40, 30, kInk); renderGL(40, 30, 0, 0, 0, 0, 0, 0, s.get()); return 0; }, 0},
    {"doublebuffering_before_the_bitmaps_exist", [] { doublebuffering(); return 0; }, 0},
    {"renderGL_of_no_size_on_the_display",
     [] { open_display(); Bitmap s = plain(40, 30, kInk); renderGL(0, -4, 0, 0, 0, 0, 0, 0, s.get()); return 0; }, 0},
    {"renderGL_null_picture_on_the_display",
     [] { open_display(); renderGL(640, 480, 0, 0, 0, 0, 0, 0, nullptr); return 0; }, 0},
    // Sizes past what a bitmap can have: the area and the staging bitmap are refused.
    {"dissolvcas_area_past_the_int_range", [] { return cas_run(true, true, INT_MAX, INT_MAX, 4); }, 1},
    {"renderGL_past_the_int_range_on_the_display",
     [] { open_display(); Bitmap s = plain(40, 30, kInk); renderGL(INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0, s.get()); return 0; }, 0},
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

auto row_name = [](const auto &row) { return std::string(row.param.name); };
INSTANTIATE_TEST_SUITE_P(Toolkit, HostileCall, ::testing::ValuesIn(kCalls), row_name);
}
