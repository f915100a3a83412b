// The mistakes a game programmer makes, one call per row: null bitmaps, sizes and
// positions at the ends of the int range, pictures of other colour depths and Allegro's
// screen where a picture is wanted, music with no sound output, calls out of order.
// Every row runs in a process of its own (and in the sanitizer build); each must end with
// the result its routine documents. The rows named other_depth_ also run under valgrind,
// which sees Allegro's own reads of the pictures.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "music/almp3_state.h"
#include "music/music_state.h"
#include "present/pacing_state.h"
#include "present/present_state.h"
#include "sprites/scroller_state.h"
#include "vemo2gl/collision_state.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace collision = vemo2gl::detail::collision;
namespace music = vemo2gl::detail::music;
namespace pacing = vemo2gl::detail::pacing;
namespace present = vemo2gl::detail::present;
namespace scroller = vemo2gl::detail::scroller;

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

// ---- Pictures of other colour depths ----
// A 12 x 9 picture of four colours every depth holds exactly (red, green, blue, yellow
// bands) with a magenta hole: the 32-bit reference.
constexpr std::uint32_t kBands[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};

Bitmap bands()
{
    Bitmap b = plain(12, 9, kMagenta);
    for (int i = 0; i < 4; i++)
        rectfill(b.get(), 3 * i, 0, 3 * i + 2, 8, colour(kBands[i]));
    rectfill(b.get(), 4, 3, 7, 5, colour(kMagenta));
    return b;
}

// The same picture in `depth` bits. In 8 bits its colours are palette entries 1 to 4 and
// the hole is colour 0, Allegro's 8-bit mask.
Bitmap bands_in(int depth)
{
    Bitmap ref = bands();
    Bitmap b(create_bitmap_ex(depth, ref->w, ref->h));
    if (depth != 8) {
        blit(ref.get(), b.get(), 0, 0, 0, 0, ref->w, ref->h);
        return b;
    }
    PALETTE pal = {};
    for (int i = 0; i < 4; i++)
        pal[i + 1] = {static_cast<unsigned char>(kBands[i] >> 18 & 63),
                      static_cast<unsigned char>(kBands[i] >> 10 & 63),
                      static_cast<unsigned char>(kBands[i] >> 2 & 63), 0};
    set_palette(pal);
    for (int y = 0; y < ref->h; y++)
        for (int x = 0; x < ref->w; x++) {
            const std::uint32_t rgb = rgb_at(ref.get(), x, y);
            int index = 0;
            for (int i = 0; i < 4; i++)
                if (rgb == kBands[i])
                    index = i + 1;
            putpixel(b.get(), x, y, index);
        }
    return b;
}

// What `draw` leaves on a 40 x 30 ground when given the picture: 1 when the `depth`-bit
// picture leaves exactly what the 32-bit one does, and that is not the bare ground.
int same_as_32_bits(int depth, const std::function<void(BITMAP *pic, BITMAP *ground)> &draw)
{
    Bitmap ref = bands(), pic = bands_in(depth);
    Bitmap want = plain(40, 30, kGround), got = plain(40, 30, kGround);
    draw(ref.get(), want.get());
    draw(pic.get(), got.get());
    return same_pixels(want.get(), got.get()) && !untouched(got.get(), kGround);
}

int sprite_same_as_32_bits(int depth)
{
    return same_as_32_bits(depth, [](BITMAP *pic, BITMAP *ground) {
        sprite(ground, pic, 12, 9, 4, 3, 0, 0, 0);
        sprite(ground, pic, 12, 9, 20, 12, 21, 7, 5);   // turned and grown
    });
}

// Three frames of the scroller from its first call on, the state started over for each
// picture.
int livscroll_same_as_32_bits(int depth)
{
    return same_as_32_bits(depth, [](BITMAP *pic, BITMAP *ground) {
        scroller::reset();
        for (int i = 0; i < 3; i++)
            livscroll(pic, ground, 24, 16, 1, 1, 3, 2, 9 * i);
        scroller::reset();
    });
}

// Two calls of the fade over a 40 x 30 work, the picture as A (and as B at level 90).
int dissolvenza_same_as_32_bits(int depth)
{
    return same_as_32_bits(depth, [](BITMAP *pic, BITMAP *ground) {
        Bitmap work = plain(40, 30, kGround);
        dissolvenza(work.get(), ground, pic, 0, nullptr, colour(kInk), 40, 30, 160);
        dissolvenza(work.get(), ground, nullptr, colour(kInk), pic, 0, 40, 30, 90);
        dissolvenza(work.get(), ground, pic, 0, nullptr, colour(kInk), 40, 30, 90);
    });
}

// The fade composed in a `depth`-bit work: the second call shows the first call's frame.
// 1 when it is what a 32-bit work gives, pixel for pixel: at levels 0 and 255 one layer
// shows alone, in colours every depth holds.
int fade_in_work_of(int depth, int level, bool pictures)
{
    Bitmap ref = bands();
    auto show = [&](int work_depth) {
        Bitmap work(create_bitmap_ex(work_depth, 40, 30));
        clear(work.get());
        Bitmap dest = plain(40, 30, kGround);
        BITMAP *a = pictures ? ref.get() : nullptr;
        for (int i = 0; i < 2; i++)
            dissolvenza(work.get(), dest.get(), a, colour(0xFFFF00), a, colour(0x0000FF), 40,
                        30, level);
        return dest;
    };
    Bitmap want = show(32), got = show(depth);
    return same_pixels(want.get(), got.get()) && !untouched(got.get(), 0x000000);
}

// ---- Music ----
std::string mp3(const char *name)
{
    return std::string(MP3_DIR) + "/" + name;
}

// Plays a file with no sound output installed: play's result, then the results of three
// polls, as one number: play * 1000 + the polls' digits (each result + 5).
int without_sound()
{
    MP3_FILE_REC *rec = open_mp3_file(mp3("short.mp3").c_str());
    if (!rec)
        return 0;
    int out = play_mp3_file(rec, 32768, 255, 128) * 1000;
    for (int i = 0; i < 3; i++) {
        out = out * 10 + poll_mp3_file(rec) + 5;
        rest(5);
    }
    close_mp3_file(rec);
    return out;
}

// A file whose first 32 768-byte block of audio is followed by two largest ID3v2 tags
// (256 MiB each, left as holes in a sparse file) and then more audio. One poll passes
// over the blocks of one tag at most: the bytes read from the file, in blocks.
long long blocks_read_by_one_poll()
{
    const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                             "/hostile_tags_" + std::to_string(getpid()) + ".mp3";
    FILE *in = std::fopen(mp3("block.mp3").c_str(), "rb");
    FILE *out = in ? std::fopen(path.c_str(), "wb") : nullptr;
    if (!out) {
        if (in)
            std::fclose(in);
        return -1;
    }
    char data[32768];
    std::fwrite(data, 1, std::fread(data, 1, sizeof data, in), out);
    // Version 4, a footer, the largest size: 10 + (2^28 - 1) + 10 bytes.
    const unsigned char tag[10] = {'I', 'D', '3', 4, 0, 0x10, 0x7F, 0x7F, 0x7F, 0x7F};
    for (int i = 0; i < 2; i++) {
        std::fwrite(tag, 1, sizeof tag, out);
        std::fseek(out, (1L << 28) - 1 + 10, SEEK_CUR);
    }
    std::fclose(in);
    in = std::fopen(mp3("long.mp3").c_str(), "rb");
    for (size_t n; in && (n = std::fread(data, 1, sizeof data, in)) > 0;)
        std::fwrite(data, 1, n, out);
    if (in)
        std::fclose(in);
    std::fclose(out);

    MP3_FILE_REC *rec = open_mp3_file(path.c_str());
    std::remove(path.c_str());
    if (!rec)
        return -1;
    const off_t before = lseek(rec->file->normal.hndl, 0, SEEK_CUR);
    poll_mp3_file(rec);
    const off_t after = lseek(rec->file->normal.hndl, 0, SEEK_CUR);
    close_mp3_file(rec);
    return (after - before) / music::kBlock;
}

// ---- Presentation ----
// doppiobuffering in mode 1 over twelve measuring periods of 50 calls: the extra clears
// it made in all.
long long clears;
int calendar = 1000;
long long waits_over_periods(int target)
{
    Bitmap b = plain(64, 48, kInk), d = plain(64, 48, kGround);
    pacing::calendar_second = [] { return calendar; };
    pacing::clear_wait = [] { clears++; };
    clears = 0;
    for (int period = 0; period < 12; period++, calendar += 2)
        for (int i = 0; i < 50; i++)
            doppiobuffering(target, b.get(), d.get(), 0, 0, 1);
    return clears;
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
    // Pictures of other depths are converted, transparency kept; the screen is refused.
    {"other_depth_sprite_8_bits", [] { return sprite_same_as_32_bits(8); }, 1},
    {"other_depth_sprite_16_bits", [] { return sprite_same_as_32_bits(16); }, 1},
    {"other_depth_sprite_24_bits", [] { return sprite_same_as_32_bits(24); }, 1},
    {"sprite_of_the_screen",
     [] { open_display(); Bitmap g = plain(40, 30, kGround); sprite(g.get(), screen, 10, 10, 5, 5, 0, 0, 0); return untouched(g.get(), kGround); }, 1},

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
    // A strip whose bytes pass the int range (the result's rows are fine): nothing is
    // made, and a later call of a size that fits starts the scroller.
    {"livscroll_strip_past_the_int_range",
     [] { return scroll_leaves_nothing(357913942, 2, 1, 1, 0, 0, 0) * 10 + scroll_leaves_nothing(64, 48, 1, 1, 0, 0, 0); }, 10},
    {"livscroll_tall_strip_past_the_int_range", [] { return scroll_leaves_nothing(5395688, 100, 1, 1, 0, 0, 0); }, 1},
    {"other_depth_livscroll_8_bits", [] { return livscroll_same_as_32_bits(8); }, 1},
    {"other_depth_livscroll_16_bits", [] { return livscroll_same_as_32_bits(16); }, 1},
    {"other_depth_livscroll_24_bits", [] { return livscroll_same_as_32_bits(24); }, 1},
    {"livscroll_of_the_screen",
     [] { open_display(); Bitmap d = plain(128, 96, kGround); livscroll(screen, d.get(), 64, 48, 1, 1, 0, 0, 0); return untouched(d.get(), kGround); }, 1},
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

    // Pictures of other depths are converted to work's; a work of 15 bits or more
    // composes in its own depth; an 8-bit work and the screen as a picture draw nothing.
    {"other_depth_dissolvenza_8_bits", [] { return dissolvenza_same_as_32_bits(8); }, 1},
    {"other_depth_dissolvenza_16_bits", [] { return dissolvenza_same_as_32_bits(16); }, 1},
    {"other_depth_dissolvenza_24_bits", [] { return dissolvenza_same_as_32_bits(24); }, 1},
    {"other_depth_dissolvenza_16_bit_work_colours_at_0", [] { return fade_in_work_of(16, 0, false); }, 1},
    {"other_depth_dissolvenza_16_bit_work_colours_at_255", [] { return fade_in_work_of(16, 255, false); }, 1},
    {"other_depth_dissolvenza_16_bit_work_pictures_at_255", [] { return fade_in_work_of(16, 255, true); }, 1},
    {"other_depth_dissolvenza_24_bit_work_pictures_at_0", [] { return fade_in_work_of(24, 0, true); }, 1},
    {"other_depth_dissolvenza_8_bit_work",
     [] {
         Bitmap work(create_bitmap_ex(8, 40, 30)), d = plain(40, 30, kGround), a = bands_in(8);
         clear(work.get());
         dissolvenza(work.get(), d.get(), nullptr, 1, nullptr, 2, 40, 30, 128);
         dissolvenza(work.get(), d.get(), a.get(), 0, a.get(), 0, 40, 30, 128);
         return untouched(d.get(), kGround);
     }, 1},
    {"dissolvenza_of_the_screen",
     [] {
         open_display();
         Bitmap w = plain(40, 30, kGround), d = plain(40, 30, kGround);
         dissolvenza(w.get(), d.get(), screen, 0, nullptr, colour(kInk), 40, 30, 128);
         dissolvenza(w.get(), d.get(), nullptr, colour(kInk), screen, 0, 40, 30, 128);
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
    // A negative speed would carry the columns back up for ever: refused, at the start
    // and midway.
    {"dissolvworm_negative_speed", [] { return worm(true, 40, 30, -3, 4); }, 1},
    {"dissolvworm_smallest_speed", [] { return worm(true, 40, 30, INT_MIN, 4); }, 1},
    {"dissolvworm_negative_speed_midway",
     [] {
         Bitmap dest = plain(40, 30, kGround);
         const int first = dissolvworm(nullptr, dest.get(), nullptr, colour(kGround), nullptr, colour(kInk), 40, 30, 3, 4);
         return first * 10 + dissolvworm(nullptr, dest.get(), nullptr, colour(kGround), nullptr, colour(kInk), 40, 30, -3, 4);
     }, 1},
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
    // No sound output installed: play starts nothing (0), the polls say so (-1).
    {"music_without_sound", [] { return without_sound(); }, 444},
    // Buffers past the bound are refused before anything is made.
    {"play_mp3_file_buffer_past_the_bound",
     [] {
         MP3_FILE_REC *rec = open_mp3_file(mp3("short.mp3").c_str());
         const int past = play_mp3_file(rec, 1048577, 255, 128);
         const int largest = play_mp3_file(rec, INT_MAX, 255, 128);
         const int bound = play_mp3_file(rec, 1048576, 255, 128);
         close_mp3_file(rec);
         return past == -1 && largest == -1 && bound == 0;
     }, 1},
    {"poll_mp3_file_reads_the_blocks_of_one_tag_at_most",
     [] { const long long n = blocks_read_by_one_poll(); return n > 8000 && n <= music::most_reads(music::kBlock); }, 1},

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
    // A first size the driver's textures cannot take, or past the documented 4 096 a
    // side, is refused at once; a later first call of a real size makes the staging bitmap.
    {"renderGL_first_size_past_the_bound",
     [] {
         open_display();
         Bitmap s = plain(40, 30, kInk);
         renderGL(16384, 16384, 0, 0, 0, 0, 0, 0, s.get());
         renderGL(4097, 480, 0, 0, 0, 0, 0, 0, s.get());
         renderGL(640, 4097, 0, 0, 0, 0, 0, 0, s.get());
         const int refused = present::GLcr_bmp == 0;
         renderGL(640, 480, 0, 0, 0, 0, 0, 0, s.get());
         return refused * 10 + (present::GLcr_bmp == 1 && present::GLbmp2->w == 640);
     }, 11},
    // A negative target is taken as 0 is: the loop is never slowed.
    {"doppiobuffering_negative_target", [] { return waits_over_periods(-5) + waits_over_periods(INT_MIN); }, 0},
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

// ---- Calls out of order: before Allegro is started, and starting it twice ----
// What the call wrote on stderr.
std::string said(const std::function<void()> &call)
{
    ::testing::internal::CaptureStderr();
    call();
    return ::testing::internal::GetCapturedStderr();
}

bool says(const std::string &text, const char *what)
{
    if (text.find(what) != std::string::npos)
        return true;
    ADD_FAILURE() << "stderr has no \"" << what << "\": " << text;
    return false;
}

// What `body` gives, run in a child process that leaves by _exit; -1 when it does not
// exit by itself. For a row that takes over the whole process, as vemo_start does (the
// signals, the X error handler) and vemo_end undoes: the rows after it and the exit-time
// leak check see none of it. (That check scans every thread of the process, and the
// display's threads, just joined by vemo_end, now and then crash the scan itself.)
int in_child(const std::function<int()> &body)
{
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int result = body();
        std::fflush(nullptr);
        _exit(result);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

const Call kOutOfOrder[] = {
    {"vemo_load_picture_before_allegro_init",
     [] {
         PALETTE pal;
         BITMAP *b = nullptr;
         const std::string text = said([&] { b = vemo_load_picture("hostile", data_file("vemo2a.bmp").c_str(), pal); });
         return b == nullptr && says(text, "hostile: cannot load") && says(text, "Allegro is not started");
     }, 1},
    {"gfxGL_before_allegro_init",
     [] {
         const std::string text = said([] { gfxGL(640, 480, 0, 32); });
         return screen == nullptr && says(text, "gfxGL: cannot open") && says(text, "allegro_init");
     }, 1},
    // The second call changes nothing: the display, the frame bitmaps and the shut-down
    // are those of the first.
    {"vemo_start_a_second_time",
     [] {
         return in_child([]() -> int {
             if (vemo_start("hostile") != 0)
                 return 0;
             BITMAP *const shown = screen, *const b = buf, *const g = gl;
             int again = 0;
             const std::string text = said([&] { again = vemo_start("hostile"); });
             const bool same = screen == shown && buf == b && gl == g;
             doublebuffering();
             return again == 1 && same &&
                    says(text, "hostile: vemo_start was called a second time") && vemo_end() == 0;
         });
     }, 1},
    {"vemo_start_after_allegro_init",
     []() -> int {
         if (allegro_init() != 0)
             return 0;
         int status = 0;
         const std::string text = said([&] { status = vemo_start("hostile"); });
         return status == 1 && screen == nullptr && says(text, "Allegro was started before vemo_start");
     }, 1},
};

class OutOfOrderCall : public ::testing::TestWithParam<Call> {};

TEST_P(OutOfOrderCall, IsRefusedWithAMessage)
{
    EXPECT_EQ(GetParam().run(), GetParam().want);
}

INSTANTIATE_TEST_SUITE_P(Toolkit, OutOfOrderCall, ::testing::ValuesIn(kOutOfOrder), row_name);
}
