// The mistakes a game programmer makes, one call per row: null bitmaps, sizes and
// positions at the ends of the int range, pictures of other colour depths and Allegro's
// screen where a picture is wanted, music with no sound output, calls out of order.
// Every row runs in a process of its own (and in the sanitizer build); each must end with
// what its routine documents: the result, and where a row reads them, the bitmaps,
// rand() and the module state the call leaves. The rows named other_depth_ also run
// under valgrind, which sees Allegro's own reads of the pictures.
// This table is the one home of the toolkit's null-and-range guards.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "music/almp3_state.h"
#include "music/music_state.h"
#include "present/pacing_state.h"
#include "present/present_state.h"
#include "sprites/scroller_state.h"
#include "transitions/dissolvcas_state.h"
#include "transitions/dissolvenza_state.h"
#include "transitions/dissolvworm_state.h"
#include "vemo2gl/collision_state.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace block_dissolve = vemo2gl::detail::block_dissolve;
namespace collision = vemo2gl::detail::collision;
namespace column_dissolve = vemo2gl::detail::column_dissolve;
namespace fade = vemo2gl::detail::fade;
namespace music = vemo2gl::detail::music;
namespace pacing = vemo2gl::detail::pacing;
namespace present = vemo2gl::detail::present;
namespace scroller = vemo2gl::detail::scroller;

namespace {
constexpr std::uint32_t kGround = 0x204060, kInk = 0xE0C020;

// What a row's call gives: the routine's result alone (a plain int), or values read
// after the call, each by name, so that a failing row says which is wrong.
struct Outcome {
    std::vector<std::pair<std::string, long long>> values;
    Outcome(int result) : values{{"result", result}} {}
    Outcome(std::initializer_list<std::pair<std::string, long long>> named) : values(named) {}
    bool operator==(const Outcome &other) const { return values == other.values; }
};

void PrintTo(const Outcome &o, std::ostream *os)
{
    for (size_t i = 0; i < o.values.size(); i++)
        *os << (i ? ", " : "") << o.values[i].first << " = " << o.values[i].second;
}

// 1 when every pixel of bmp is still `rgb`.
int untouched(BITMAP *bmp, std::uint32_t rgb)
{
    return pixel_difference(bmp, everywhere(rgb)).none();
}

// collisione with the demo's 640 x 480 canvas: an 8 x 8 opaque square at (x1, y1), an
// opaque 640 x 480 picture at the origin (every point of the canvas is a wall).
int collide(int cw, int ch, int x1, int y1, int x2 = 0, int y2 = 0)
{
    Bitmap ball = plain(8, 8, kInk), wall = plain(640, 480, kInk);
    return collisione(640, 480, ball.get(), cw, ch, x1, y1, wall.get(), x2, y2);
}

// Where the collision scan stopped.
Outcome scan_end() { return Outcome{{"collx", collision::collx}, {"colly", collision::colly}}; }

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
    return dissolvcas(with_work ? work.get() : nullptr, with_dest ? dest.get() : nullptr, nullptr,
                      colour(kGround), nullptr, colour(kInk), w, h, block);
}

// 1 when a dissolvcas run ends within `calls` calls.
int cas_ends_within(int w, int h, int block, int calls)
{
    Bitmap work = plain(40, 30, kGround), dest = plain(40, 30, kGround);
    for (int i = 0; i < calls; i++)
        if (dissolvcas(work.get(), dest.get(), nullptr, colour(kGround), nullptr, colour(kInk), w,
                       h, block) == 1)
            return 1;
    return 0;
}

// A dissolvworm run begun with one size and step and carried on with others: 1 when it
// then ends within a bounded number of calls.
int worm_changed(int w, int h, int step, int w2, int h2, int step2)
{
    Bitmap dest = plain(64, 64, kGround);
    auto call = [&](int cw, int ch, int cs) {
        return dissolvworm(nullptr, dest.get(), nullptr, colour(kGround), nullptr, colour(kInk), cw,
                           ch, 3, cs);
    };
    for (int i = 0; i < 3; i++)
        call(w, h, step);
    for (int i = 0; i < 10000; i++)
        if (call(w2, h2, step2) == 1)
            return 1;
    return 0;
}

// The next rand() value, with rand() put back where it was: a call that draws none
// leaves this value next.
int next_rand(unsigned seed)
{
    std::srand(seed);
    const int next = std::rand();
    std::srand(seed);
    return next;
}

// A fade call with its work or dest left out, between two pictures: whether each bitmap
// given was left as it was, and whether the fade counts as called.
Outcome fade_refused(bool with_work, bool with_dest)
{
    Bitmap a = plain(40, 30, kInk), b = plain(40, 30, 0x10E010);
    Bitmap work = plain(40, 30, kGround), dest = plain(40, 30, kGround);
    dissolvenza(with_work ? work.get() : nullptr, with_dest ? dest.get() : nullptr, a.get(), 0,
                b.get(), 0, 40, 30, 100);
    return Outcome{{"work untouched", untouched(work.get(), kGround)},
                   {"dest untouched", untouched(dest.get(), kGround)},
                   {"dissflag", fade::dissflag}};
}

// What a refused call must leave in work: nothing changed; A, when an idle run of no
// blocks hands work its picture; or whatever a run under way had composed (not looked at).
enum class WorkAfter { Untouched, HoldsA, NotLooked };

// A block dissolve call it must refuse, made idle or `running` (one call into a run of
// 8-pixel blocks over 48 x 40): its result, whether it drew rand(), whether dest was left
// as it was, what work holds, and the run state it leaves.
Outcome cas_refused(bool running, bool with_work, bool with_dest, int w, int h, int block,
                    WorkAfter work_after = WorkAfter::Untouched)
{
    Bitmap a = plain(48, 40, kInk), b = plain(48, 40, 0x10E010);
    Bitmap work = plain(48, 40, kGround), dest = plain(48, 40, kGround);
    if (running) {
        if (dissolvcas(work.get(), dest.get(), a.get(), 0, b.get(), 0, 48, 40, 8) != 0)
            return Outcome{{"the run began", 0}};
        clear_to_color(work.get(), colour(kGround));
        clear_to_color(dest.get(), colour(kGround));
    }
    const int first = next_rand(4);
    const int result =
        dissolvcas(with_work ? work.get() : nullptr, with_dest ? dest.get() : nullptr, a.get(), 0,
                   b.get(), 0, w, h, block);
    Outcome o{{"result", result},
              {"rand() drawn", std::rand() != first},
              {"dest untouched", untouched(dest.get(), kGround)}};
    if (work_after == WorkAfter::Untouched)
        o.values.push_back({"work untouched", untouched(work.get(), kGround)});
    if (work_after == WorkAfter::HoldsA)
        o.values.push_back({"work holds A", untouched(work.get(), kInk)});
    o.values.push_back({"dispixflag", block_dissolve::dispixflag});
    o.values.push_back({"picture kept", block_dissolve::dispixdest3 != nullptr});
    o.values.push_back({"dispixciclo", static_cast<long long>(block_dissolve::dispixciclo)});
    o.values.push_back({"disrandx", block_dissolve::disrandx});
    o.values.push_back({"disrandy", block_dissolve::disrandy});
    return o;
}

// What cas_refused must give: 1, rand() drawn or not, dest as it was, work as said, an
// idle run.
Outcome cas_refusal(bool draws, WorkAfter work_after = WorkAfter::Untouched)
{
    Outcome o{{"result", 1}, {"rand() drawn", draws}, {"dest untouched", 1}};
    if (work_after == WorkAfter::Untouched)
        o.values.push_back({"work untouched", 1});
    if (work_after == WorkAfter::HoldsA)
        o.values.push_back({"work holds A", 1});
    o.values.insert(o.values.end(), {{"dispixflag", 0},
                                     {"picture kept", 0},
                                     {"dispixciclo", 0},
                                     {"disrandx", 0},
                                     {"disrandy", 0}});
    return o;
}

// A column dissolve call it must refuse, made idle or `running` (one call into a run of
// 4-pixel columns over 64 x 480), at `speed` pixels a call: its result, whether it drew
// rand(), whether dest was left as it was, and whether every part of the run state is
// idle.
Outcome worm_refused(bool running, bool with_dest, int w, int h, int step, int speed = 10)
{
    Bitmap a = plain(64, 480, kInk), b = plain(64, 480, 0x10E010);
    Bitmap work = plain(64, 480, kGround), dest = plain(64, 480, kGround);
    if (running) {
        if (dissolvworm(nullptr, dest.get(), a.get(), 0, b.get(), 0, 64, 480, 8, 4) != 0)
            return Outcome{{"the run began", 0}};
        clear_to_color(dest.get(), colour(kGround));
    }
    const int first = next_rand(9);
    const int result = dissolvworm(work.get(), with_dest ? dest.get() : nullptr, a.get(), 0,
                                   b.get(), 0, w, h, speed, step);
    const int drawn = std::rand() != first;
    bool idle = column_dissolve::diswormflag == 0 && !column_dissolve::diswormdest3 &&
                !column_dissolve::diswormdest4;
    for (int x = 0; x < column_dissolve::kColumns; x++)
        idle =
            idle && column_dissolve::disrandwoy[x] == 0 && column_dissolve::diswormciclo[x] == 0.0f;
    return Outcome{{"result", result},
                   {"rand() drawn", drawn},
                   {"dest untouched", untouched(dest.get(), kGround)},
                   {"work untouched", untouched(work.get(), kGround)},
                   {"idle", idle}};
}

const Outcome kWormRefusal{
    {"result", 1}, {"rand() drawn", 0}, {"dest untouched", 1}, {"work untouched", 1}, {"idle", 1}};

// livscroll with a 20 x 10 picture onto a 128 x 96 black ground, turning point at
// (px, py): whether three calls at angle 0 and three at angle 40 each left it untouched.
Outcome scroll_far_off(int px, int py)
{
    Outcome o{};
    for (int angle : {0, 40}) {
        scroller::reset();
        Bitmap ground = plain(128, 96, 0x000000), img = plain(20, 10, kInk);
        for (int i = 0; i < 3; i++)
            livscroll(img.get(), ground.get(), 40, 10, 1, 1, px, py, angle);
        o.values.push_back(
            {"untouched at angle " + std::to_string(angle), untouched(ground.get(), 0x000000)});
    }
    return o;
}

const Outcome kScrollFarOff{{"untouched at angle 0", 1}, {"untouched at angle 40", 1}};

// livscroll called with a null picture and then a null dest, before the scroller is set
// up or after a first call: whether the ground stayed as it was and nothing was set up,
// scrolled or moved.
Outcome scroll_without_bitmaps(bool set_up)
{
    Bitmap ground = plain(128, 96, kGround), img = plain(20, 10, kInk);
    if (set_up) {
        livscroll(img.get(), ground.get(), 40, 10, 1, 1, 0, 0, 0);
        clear_to_color(ground.get(), colour(kGround));
    }
    const int array = scroller::array, immy1 = scroller::immy1, offset = scroller::scorrimentox[0];
    livscroll(nullptr, ground.get(), 40, 10, 1, 1, 0, 0, 0);
    livscroll(img.get(), nullptr, 40, 10, 1, 1, 0, 0, 0);
    return Outcome{{"untouched", untouched(ground.get(), kGround)},
                   {"array kept", scroller::array == array},
                   {"immy1 kept", scroller::immy1 == immy1},
                   {"scorrimentox kept", scroller::scorrimentox[0] == offset}};
}

// livscroll at a size it does not take, from a fresh start onto a 128 x 96 ground, with
// a 20 x 20 picture: whether the ground stayed as it was and nothing was set up.
Outcome scroll_refused(int w, int h)
{
    Bitmap ground = plain(128, 96, kGround), img = plain(20, 20, kInk);
    livscroll(img.get(), ground.get(), w, h, 1, 1, 0, 0, 0);
    return Outcome{{"untouched", untouched(ground.get(), kGround)}, {"array", scroller::array}};
}

const Outcome kScrollRefusal{{"untouched", 1}, {"array", 2}};

const Outcome kScrollWithoutBitmaps{
    {"untouched", 1}, {"array kept", 1}, {"immy1 kept", 1}, {"scorrimentox kept", 1}};

// On the display, with the demo's buf (green) and gl (red) and one frame shown: after
// `call`, whether the window still shows that frame and buf and gl are as they were.
Outcome presentation_untouched(void (*call)())
{
    open_display();
    Bitmap own_buf = plain(640, 480, 0x00FF00), own_gl = plain(640, 480, 0xFF0000);
    buf = own_buf.get();
    gl = own_gl.get();
    doublebuffering();
    const Frame shown = read_front();
    // The frame copied buf to gl and cleared buf: mark both again.
    clear_to_color(buf, colour(0x00FF00));
    clear_to_color(gl, colour(0xFF0000));
    call();
    buf = own_buf.get();
    gl = own_gl.get();
    Outcome o{{"window unchanged", read_front().px == shown.px},
              {"buf untouched", untouched(buf, 0x00FF00)},
              {"gl untouched", untouched(gl, 0xFF0000)}};
    buf = gl = nullptr;
    return o;
}

const Outcome kFadeRefusal{{"work untouched", 1}, {"dest untouched", 1}, {"dissflag", 0}};

const Outcome kPresentationUntouched{
    {"window unchanged", 1}, {"buf untouched", 1}, {"gl untouched", 1}};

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

// What `draw` leaves on a 40 x 30 ground when given the picture: whether the
// `depth`-bit picture leaves exactly what the 32-bit one does, and whether that is more
// than the bare ground.
Outcome same_as_32_bits(int depth, const std::function<void(BITMAP *pic, BITMAP *ground)> &draw)
{
    Bitmap ref = bands(), pic = bands_in(depth);
    Bitmap want = plain(40, 30, kGround), got = plain(40, 30, kGround);
    draw(ref.get(), want.get());
    draw(pic.get(), got.get());
    return Outcome{{"as the 32-bit picture", pixel_difference(want.get(), got.get()).none()},
                   {"drawn", !untouched(got.get(), kGround)}};
}

const Outcome kAsIn32Bits{{"as the 32-bit picture", 1}, {"drawn", 1}};

Outcome sprite_same_as_32_bits(int depth)
{
    return same_as_32_bits(depth, [](BITMAP *pic, BITMAP *ground) {
        sprite(ground, pic, 12, 9, 4, 3, 0, 0, 0);
        sprite(ground, pic, 12, 9, 20, 12, 21, 7, 5);   // turned and grown
    });
}

// Three frames of the scroller from its first call on, the state started over for each
// picture.
Outcome livscroll_same_as_32_bits(int depth)
{
    return same_as_32_bits(depth, [](BITMAP *pic, BITMAP *ground) {
        scroller::reset();
        for (int i = 0; i < 3; i++)
            livscroll(pic, ground, 24, 16, 1, 1, 3, 2, 9 * i);
        scroller::reset();
    });
}

// Two calls of the fade over a 40 x 30 work, the picture as A (and as B at level 90).
Outcome dissolvenza_same_as_32_bits(int depth)
{
    return same_as_32_bits(depth, [](BITMAP *pic, BITMAP *ground) {
        Bitmap work = plain(40, 30, kGround);
        dissolvenza(work.get(), ground, pic, 0, nullptr, colour(kInk), 40, 30, 160);
        dissolvenza(work.get(), ground, nullptr, colour(kInk), pic, 0, 40, 30, 90);
        dissolvenza(work.get(), ground, pic, 0, nullptr, colour(kInk), 40, 30, 90);
    });
}

// The fade composed in a `depth`-bit work: the second call shows the first call's frame.
// Whether it is what a 32-bit work gives, pixel for pixel (at levels 0 and 255 one layer
// shows alone, in colours every depth holds), and not black.
Outcome fade_in_work_of(int depth, int level, bool pictures)
{
    Bitmap ref = bands();
    auto show = [&](int work_depth) {
        Bitmap work(create_bitmap_ex(work_depth, 40, 30));
        clear(work.get());
        Bitmap dest = plain(40, 30, kGround);
        BITMAP *a = pictures ? ref.get() : nullptr;
        for (int i = 0; i < 2; i++)
            dissolvenza(work.get(), dest.get(), a, colour(0xFFFF00), a, colour(0x0000FF), 40, 30,
                        level);
        return dest;
    };
    Bitmap want = show(32), got = show(depth);
    return Outcome{{"as in a 32-bit work", pixel_difference(want.get(), got.get()).none()},
                   {"not black", !untouched(got.get(), 0x000000)}};
}

const Outcome kAsInA32BitWork{{"as in a 32-bit work", 1}, {"not black", 1}};

// ---- Music ----
std::string mp3(const char *name) { return std::string(MP3_DIR) + "/" + name; }

// Plays a file with no sound output installed: play's result, whether an audio stream
// was made, and the results of three polls.
Outcome without_sound()
{
    MP3_FILE_REC *rec = open_mp3_file(mp3("short.mp3").c_str());
    if (!rec)
        return Outcome{{"opened", 0}};
    Outcome o{{"play", play_mp3_file(rec, 32768, 255, 128)},
              {"audio stream", rec->stream->audio != nullptr}};
    for (int i = 1; i <= 3; i++) {
        o.values.push_back({"poll " + std::to_string(i), poll_mp3_file(rec)});
        rest(5);
    }
    close_mp3_file(rec);
    return o;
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
long long clears_over_periods(int target)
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
    std::function<Outcome()> run;   // makes the call; what it gives is compared with `want`
    Outcome want;
};

const Call kCalls[] = {
    {"clear_null",
     [] {
         clear(nullptr);
         return 0;
     },
     0},

    // collisione: null sprites and canvases that cannot be made give 0.
    {"collisione_null_first_sprite",
     [] {
         Bitmap s = plain(8, 8, kInk);
         return collisione(640, 480, nullptr, 21, 21, 0, 0, s.get(), 0, 0);
     },
     0},
    {"collisione_null_second_sprite",
     [] {
         Bitmap s = plain(8, 8, kInk);
         return collisione(640, 480, s.get(), 21, 21, 0, 0, nullptr, 0, 0);
     },
     0},
    {"collisione_canvas_of_no_size_then_a_real_one",
     [] {
         Bitmap s = plain(8, 8, kInk);
         const int none = collisione(0, -3, s.get(), 21, 21, 0, 0, s.get(), 0, 0);
         return Outcome{
             {"of no size", none},
             {"then a real one", collisione(64, 48, s.get(), 21, 21, 0, 0, s.get(), 0, 0)}};
     },
     Outcome{{"of no size", 0}, {"then a real one", 1}}},
    {"collisione_canvas_past_the_int_range",
     [] {
         Bitmap s = plain(8, 8, kInk);
         return collisione(INT_MAX, INT_MAX, s.get(), 21, 21, 0, 0, s.get(), 0, 0);
     },
     0},
    // Extents and positions at the ends of the range: a contact is still found where
    // there is one, and the scan ends at the canvas.
    {"collisione_widest_extent_finds_the_contact",
     [] { return collide(INT_MAX, INT_MAX, 100, 100); }, 1},
    {"collisione_widest_extent_reports_where",
     [] {
         collide(INT_MAX, INT_MAX, 100, 100, 104, 103);
         return scan_end();
     },
     Outcome{{"collx", 4}, {"colly", 3}}},
    {"collisione_partly_off_the_canvas_widest_extent",
     [] {
         collide(INT_MAX, INT_MAX, -4, -6);
         return scan_end();
     },
     Outcome{{"collx", 4}, {"colly", 6}}},
    {"collisione_widest_extent_without_contact_ends",
     [] { return collide(INT_MAX, INT_MAX, 100, 100, 700, 0); }, 0},
    {"collisione_widest_extent_without_contact_leaves_the_end_of_the_scan",
     [] {
         collide(INT_MAX, 5, 100, 100, 700, 0);
         return scan_end();
     },
     Outcome{{"collx", INT_MAX}, {"colly", 6}}},
    {"collisione_at_the_largest_position", [] { return collide(21, 21, INT_MAX, INT_MAX); }, 0},
    {"collisione_at_the_smallest_position_widest_extent",
     [] { return collide(INT_MAX, INT_MAX, INT_MIN, INT_MIN); }, 0},
    {"collisione_other_sprite_at_the_largest_position",
     [] { return collide(21, 21, 0, 0, INT_MAX - 1, INT_MAX - 1); }, 0},

    // sprite: null bitmaps and turning points out of reach draw nothing.
    {"sprite_null_dest",
     [] {
         Bitmap s = plain(10, 10, kInk);
         sprite(nullptr, s.get(), 10, 10, 0, 0, 0, 0, 0);
         return 0;
     },
     0},
    {"sprite_null_sprite",
     [] {
         Bitmap g = plain(40, 30, kGround);
         sprite(g.get(), nullptr, 10, 10, 0, 0, 0, 0, 0);
         return untouched(g.get(), kGround);
     },
     1},
    {"sprite_at_the_largest_position",
     [] { return sprite_leaves_nothing(10, 10, INT_MAX, INT_MAX, 0, 0, 0); }, 1},
    {"sprite_at_the_smallest_position",
     [] { return sprite_leaves_nothing(10, 10, INT_MIN, INT_MIN, 0, 0, 0); }, 1},
    {"sprite_grown_by_the_most",
     [] { return sprite_leaves_nothing(10, 10, INT_MAX, 0, 0, INT_MAX, INT_MAX); }, 1},
    {"sprite_shrunk_by_the_most",
     [] { return sprite_leaves_nothing(10, 10, 5, 5, 0, INT_MIN, INT_MIN); }, 1},
    {"sprite_of_the_largest_size",
     [] { return sprite_leaves_nothing(INT_MAX, INT_MAX, 0, 0, 64, 0, 0); }, 1},
    {"sprite_turned_by_the_largest_angle_is_turned_by_255",
     [] {
         Bitmap a = plain(40, 30, kGround), b = plain(40, 30, kGround), s = plain(10, 6, kInk);
         sprite(a.get(), s.get(), 10, 6, 15, 12, INT_MAX, 0, 0);
         sprite(b.get(), s.get(), 10, 6, 15, 12, 255, 0, 0);
         return Outcome{{"drawn as at 255", pixel_difference(b.get(), a.get()).none()},
                        {"ground untouched", untouched(a.get(), kGround)}};
     },
     Outcome{{"drawn as at 255", 1}, {"ground untouched", 0}}},
    // Pictures of other depths are converted, transparency kept; the screen is refused.
    {"other_depth_sprite_8_bits", [] { return sprite_same_as_32_bits(8); }, kAsIn32Bits},
    {"other_depth_sprite_16_bits", [] { return sprite_same_as_32_bits(16); }, kAsIn32Bits},
    {"other_depth_sprite_24_bits", [] { return sprite_same_as_32_bits(24); }, kAsIn32Bits},
    {"sprite_of_the_screen",
     [] {
         open_display();
         Bitmap g = plain(40, 30, kGround);
         sprite(g.get(), screen, 10, 10, 5, 5, 0, 0, 0);
         return untouched(g.get(), kGround);
     },
     1},

    // doppiobuffering: null bitmaps make the call do nothing; no retrace wait without a
    // display.
    {"doppiobuffering_null_buffer",
     [] {
         Bitmap d = plain(40, 30, kGround);
         doppiobuffering(60, nullptr, d.get(), 1, 0, 0);
         return untouched(d.get(), kGround);
     },
     1},
    {"doppiobuffering_null_dest",
     [] {
         Bitmap b = plain(40, 30, kInk);
         doppiobuffering(60, b.get(), nullptr, 1, 0, 0);
         return untouched(b.get(), kInk);
     },
     1},
    {"doppiobuffering_vsync_without_a_display",
     [] {
         Bitmap b = plain(40, 30, kInk), d = plain(40, 30, kGround);
         pacing::rallentatore = 3;   // as a slow-down toward the target would leave it
         doppiobuffering(60, b.get(), d.get(), 1, 0, 0);
         return untouched(b.get(), 0x000000);
     },
     1},

    // livscroll: sizes it does not take, null bitmaps and far turning points draw nothing;
    // steps and angles at the ends of the range go on as small ones do.
    {"livscroll_null_picture",
     [] {
         Bitmap d = plain(128, 96, kGround);
         livscroll(nullptr, d.get(), 64, 48, 1, 1, 0, 0, 0);
         return untouched(d.get(), kGround);
     },
     1},
    {"livscroll_null_dest",
     [] {
         Bitmap i = plain(64, 48, kInk);
         livscroll(i.get(), nullptr, 64, 48, 1, 1, 0, 0, 0);
         return 0;
     },
     0},
    {"livscroll_width_of_one", [] { return scroll_leaves_nothing(1, 48, 1, 1, 0, 0, 0); }, 1},
    {"livscroll_height_of_10000", [] { return scroll_leaves_nothing(64, 10000, 1, 1, 0, 0, 0); },
     1},
    {"livscroll_width_of_one_sets_nothing_up", [] { return scroll_refused(1, 10); },
     kScrollRefusal},
    {"livscroll_negative_width", [] { return scroll_refused(-4, 10); }, kScrollRefusal},
    {"livscroll_height_of_10000_sets_nothing_up", [] { return scroll_refused(20, 10000); },
     kScrollRefusal},
    {"livscroll_height_of_one", [] { return scroll_refused(20, 1); }, kScrollRefusal},
    {"livscroll_height_of_0", [] { return scroll_refused(20, 0); }, kScrollRefusal},
    {"livscroll_negative_height", [] { return scroll_refused(20, -3); }, kScrollRefusal},
    // Once set up for h = 10 a taller call would read rows the strip does not have.
    // A strip whose bytes pass the int range (the result's rows alone would fit): nothing
    // is made, and a later call of a size that fits starts the scroller.
    {"livscroll_strip_past_the_int_range",
     [] {
         return Outcome{
             {"refused", scroll_refused(357913942, 2) == kScrollRefusal},
             {"then a size that fits draws", !scroll_leaves_nothing(64, 48, 1, 1, 0, 0, 0)}};
     },
     Outcome{{"refused", 1}, {"then a size that fits draws", 1}}},
    {"livscroll_tall_strip_past_the_int_range", [] { return scroll_refused(5395688, 100); },
     kScrollRefusal},
    {"other_depth_livscroll_8_bits", [] { return livscroll_same_as_32_bits(8); }, kAsIn32Bits},
    {"other_depth_livscroll_16_bits", [] { return livscroll_same_as_32_bits(16); }, kAsIn32Bits},
    {"other_depth_livscroll_24_bits", [] { return livscroll_same_as_32_bits(24); }, kAsIn32Bits},
    {"livscroll_of_the_screen",
     [] {
         open_display();
         Bitmap d = plain(128, 96, kGround);
         livscroll(screen, d.get(), 64, 48, 1, 1, 0, 0, 0);
         return Outcome{{"untouched", untouched(d.get(), kGround)}, {"array", scroller::array}};
     },
     kScrollRefusal},
    {"livscroll_taller_than_the_first_call",
     [] {
         Bitmap ground = plain(128, 96, kGround), img = plain(20, 20, kInk);
         livscroll(img.get(), ground.get(), 20, 10, 0, 0, 0, 0, 0);
         // The result is 10 x 9 pixels of the picture.
         const long drawn = pixel_difference(ground.get(), everywhere(kGround)).count;
         clear_to_color(ground.get(), colour(kGround));
         livscroll(img.get(), ground.get(), 20, 19, 0, 0, 0, 0, 0);
         return Outcome{{"pixels the first call drew", drawn},
                        {"taller call untouched", untouched(ground.get(), kGround)}};
     },
     Outcome{{"pixels the first call drew", 10 * 9}, {"taller call untouched", 1}}},
    {"livscroll_turning_point_at_the_largest_position",
     [] { return scroll_leaves_nothing(64, 48, 1, 1, INT_MAX, INT_MAX, 0); }, 1},
    {"livscroll_without_bitmaps_sets_nothing_up", [] { return scroll_without_bitmaps(false); },
     kScrollWithoutBitmaps},
    {"livscroll_without_bitmaps_after_set_up_moves_nothing",
     [] { return scroll_without_bitmaps(true); }, kScrollWithoutBitmaps},
    // Turning points beyond the reach of 16.16 fixed point, sums past INT_MAX included.
    {"livscroll_turning_point_px_largest", [] { return scroll_far_off(INT_MAX, 0); },
     kScrollFarOff},
    {"livscroll_turning_point_px_plus_w_over_4_past_the_int_range",
     [] { return scroll_far_off(INT_MAX - 5, 0); }, kScrollFarOff},
    {"livscroll_turning_point_px_smallest", [] { return scroll_far_off(INT_MIN, 0); },
     kScrollFarOff},
    {"livscroll_turning_point_py_largest", [] { return scroll_far_off(0, INT_MAX); },
     kScrollFarOff},
    {"livscroll_turning_point_py_smallest", [] { return scroll_far_off(0, INT_MIN); },
     kScrollFarOff},
    {"livscroll_turning_point_px_past_32767", [] { return scroll_far_off(32768, 10); },
     kScrollFarOff},
    {"livscroll_turning_point_py_below_minus_32768", [] { return scroll_far_off(10, -40000); },
     kScrollFarOff},
    {"livscroll_steps_at_the_ends_of_the_range",
     [] { return scroll_leaves_nothing(64, 48, INT_MAX, INT_MIN, 0, 0, 0, 5); }, 0},
    {"livscroll_largest_angles",
     [] {
         return Outcome{
             {"INT_MAX leaves nothing", scroll_leaves_nothing(64, 48, 1, 1, 0, 0, INT_MAX, 3)},
             {"INT_MIN leaves nothing", scroll_leaves_nothing(64, 48, 1, 1, 0, 0, INT_MIN, 3)}};
     },
     Outcome{{"INT_MAX leaves nothing", 0}, {"INT_MIN leaves nothing", 0}}},

    // dissolvenza: null bitmaps, and a colour stand-in too large to make, draw nothing.
    {"dissolvenza_null_work", [] { return fade_refused(false, true); }, kFadeRefusal},
    {"dissolvenza_null_dest", [] { return fade_refused(true, false); }, kFadeRefusal},
    {"dissolvenza_null_work_and_dest", [] { return fade_refused(false, false); }, kFadeRefusal},
    {"dissolvenza_stand_in_past_the_int_range",
     [] {
         Bitmap w = plain(40, 30, kGround), d = plain(40, 30, kGround);
         dissolvenza(w.get(), d.get(), nullptr, colour(kInk), nullptr, colour(kInk), 100000, 100000,
                     128);
         return untouched(d.get(), kGround);
     },
     1},
    // Pictures of other depths are converted to work's; a work of 15 bits or more
    // composes in its own depth; an 8-bit work and the screen as a picture draw nothing.
    {"other_depth_dissolvenza_8_bits", [] { return dissolvenza_same_as_32_bits(8); }, kAsIn32Bits},
    {"other_depth_dissolvenza_16_bits", [] { return dissolvenza_same_as_32_bits(16); },
     kAsIn32Bits},
    {"other_depth_dissolvenza_24_bits", [] { return dissolvenza_same_as_32_bits(24); },
     kAsIn32Bits},
    {"other_depth_dissolvenza_16_bit_work_colours_at_0",
     [] { return fade_in_work_of(16, 0, false); }, kAsInA32BitWork},
    {"other_depth_dissolvenza_16_bit_work_colours_at_255",
     [] { return fade_in_work_of(16, 255, false); }, kAsInA32BitWork},
    {"other_depth_dissolvenza_16_bit_work_pictures_at_255",
     [] { return fade_in_work_of(16, 255, true); }, kAsInA32BitWork},
    {"other_depth_dissolvenza_24_bit_work_pictures_at_0",
     [] { return fade_in_work_of(24, 0, true); }, kAsInA32BitWork},
    {"other_depth_dissolvenza_8_bit_work",
     [] {
         fade::dissflag = 0;   // as in a process of its own (under valgrind the rows share one)
         Bitmap work(create_bitmap_ex(8, 40, 30)), d = plain(40, 30, kGround), a = bands_in(8);
         clear(work.get());
         dissolvenza(work.get(), d.get(), nullptr, 1, nullptr, 2, 40, 30, 128);
         dissolvenza(work.get(), d.get(), a.get(), 0, a.get(), 0, 40, 30, 128);
         return Outcome{{"dest untouched", untouched(d.get(), kGround)},
                        {"dissflag", fade::dissflag}};
     },
     Outcome{{"dest untouched", 1}, {"dissflag", 0}}},
    {"dissolvenza_of_the_screen",
     [] {
         open_display();
         Bitmap w = plain(40, 30, kGround), d = plain(40, 30, kGround);
         dissolvenza(w.get(), d.get(), screen, 0, nullptr, colour(kInk), 40, 30, 128);
         dissolvenza(w.get(), d.get(), nullptr, colour(kInk), screen, 0, 40, 30, 128);
         return Outcome{{"work untouched", untouched(w.get(), kGround)},
                        {"dest untouched", untouched(d.get(), kGround)},
                        {"dissflag", fade::dissflag}};
     },
     kFadeRefusal},

    // dissolvcas: what cannot run ends at once (1); a block larger than the area is one
    // block, and the run ends.
    {"dissolvcas_null_work", [] { return cas_refused(false, false, true, 48, 40, 8); },
     cas_refusal(false)},
    {"dissolvcas_null_work_during_a_run", [] { return cas_refused(true, false, true, 48, 40, 8); },
     cas_refusal(false)},
    {"dissolvcas_null_dest", [] { return cas_refused(false, true, false, 48, 40, 8); },
     cas_refusal(false)},
    {"dissolvcas_null_dest_during_a_run", [] { return cas_refused(true, true, false, 48, 40, 8); },
     cas_refusal(false)},
    {"dissolvcas_block_of_0", [] { return cas_refused(false, true, true, 64, 64, 0); },
     cas_refusal(false)},
    {"dissolvcas_negative_block", [] { return cas_refused(false, true, true, 64, 64, -8); },
     cas_refusal(false)},
    {"dissolvcas_width_of_0", [] { return cas_refused(false, true, true, 0, 64, 8); },
     cas_refusal(false)},
    {"dissolvcas_height_of_0", [] { return cas_refused(false, true, true, 64, 0, 8); },
     cas_refusal(false)},
    {"dissolvcas_negative_width", [] { return cas_refused(false, true, true, -64, 64, 8); },
     cas_refusal(false)},
    {"dissolvcas_negative_height", [] { return cas_refused(false, true, true, 64, -1, 8); },
     cas_refusal(false)},
    // Areas no bitmap can hold: the block's corner is drawn, then the run ends.
    {"dissolvcas_area_no_bitmap_can_hold",
     [] { return cas_refused(false, true, true, 30000, 30000, 8); }, cas_refusal(true)},
    {"dissolvcas_area_no_bitmap_can_hold_during_a_run",
     [] { return cas_refused(true, true, true, 30000, 30000, 8); }, cas_refusal(true)},
    {"dissolvcas_area_counted_past_the_int_range",
     [] { return cas_refused(false, true, true, 50000, 50000, 40000); }, cas_refusal(true)},
    {"dissolvcas_area_counted_past_the_int_range_during_a_run",
     [] { return cas_refused(true, true, true, 50000, 50000, 40000); }, cas_refusal(true)},
    // No block of 50000 x 50000 fits: a run of no blocks, whose picture (A) reaches work.
    {"dissolvcas_block_squared_past_the_int_range",
     [] { return cas_refused(false, true, true, 48, 40, 50000, WorkAfter::HoldsA); },
     cas_refusal(true, WorkAfter::HoldsA)},
    {"dissolvcas_block_squared_past_the_int_range_during_a_run",
     [] { return cas_refused(true, true, true, 48, 40, 50000, WorkAfter::NotLooked); },
     cas_refusal(true, WorkAfter::NotLooked)},
    {"dissolvcas_block_squared_past_the_int_range_ends",
     [] { return cas_ends_within(40, 30, 65536, 5); }, 1},
    {"dissolvcas_largest_block_ends", [] { return cas_ends_within(40, 30, INT_MAX, 5); }, 1},

    // dissolvworm: what cannot run ends at once (1); new sizes midway start a new run,
    // which ends.
    {"dissolvworm_null_dest", [] { return worm_refused(false, false, 64, 480, 4); }, kWormRefusal},
    {"dissolvworm_null_dest_during_a_run", [] { return worm_refused(true, false, 64, 480, 4); },
     kWormRefusal},
    {"dissolvworm_step_of_0", [] { return worm_refused(false, true, 64, 480, 0); }, kWormRefusal},
    {"dissolvworm_negative_step", [] { return worm_refused(false, true, 64, 480, -8); },
     kWormRefusal},
    {"dissolvworm_step_wider_than_the_area", [] { return worm_refused(false, true, 64, 480, 65); },
     kWormRefusal},
    {"dissolvworm_height_of_19", [] { return worm_refused(false, true, 64, 19, 8); }, kWormRefusal},
    {"dissolvworm_height_of_0", [] { return worm_refused(false, true, 64, 0, 8); }, kWormRefusal},
    {"dissolvworm_width_of_0", [] { return worm_refused(false, true, 0, 480, 1); }, kWormRefusal},
    {"dissolvworm_width_of_10000", [] { return worm_refused(false, true, 10000, 20, 100); },
     kWormRefusal},
    {"dissolvworm_area_no_bitmap_can_hold",
     [] { return worm_refused(false, true, 9999, 60000, 4); }, kWormRefusal},
    {"dissolvworm_area_no_bitmap_can_hold_during_a_run",
     [] { return worm_refused(true, true, 9999, 60000, 4); }, kWormRefusal},
    {"dissolvworm_height_past_the_int_range",
     [] { return worm_refused(false, true, 9999, INT_MAX, 4); }, kWormRefusal},
    {"dissolvworm_height_past_the_int_range_during_a_run",
     [] { return worm_refused(true, true, 9999, INT_MAX, 4); }, kWormRefusal},
    // A negative speed would carry the columns back up for ever: refused, at the start
    // and midway.
    {"dissolvworm_negative_speed", [] { return worm_refused(false, true, 64, 480, 4, -3); },
     kWormRefusal},
    {"dissolvworm_smallest_speed", [] { return worm_refused(false, true, 64, 480, 4, INT_MIN); },
     kWormRefusal},
    {"dissolvworm_negative_speed_during_a_run",
     [] { return worm_refused(true, true, 64, 480, 4, -3); }, kWormRefusal},
    {"dissolvworm_step_changed_midway_ends", [] { return worm_changed(40, 30, 4, 40, 30, 9); }, 1},
    {"dissolvworm_width_changed_midway_ends", [] { return worm_changed(40, 30, 4, 24, 30, 4); }, 1},
    {"dissolvworm_height_changed_midway_ends", [] { return worm_changed(40, 30, 4, 40, 60, 4); },
     1},

    // Music: null records and names, and files that are no MP3.
    {"open_mp3_file_null_name", [] { return open_mp3_file(nullptr) == nullptr; }, 1},
    {"open_mp3_file_a_directory", [] { return open_mp3_file("/") == nullptr; }, 1},
    {"open_mp3_file_empty", [] { return open_mp3_file("/dev/null") == nullptr; }, 1},
    {"play_mp3_file_null", [] { return play_mp3_file(nullptr, 32768, 255, 128); }, -1},
    {"poll_mp3_file_null", [] { return poll_mp3_file(nullptr); }, -1},
    {"close_mp3_file_null",
     [] {
         close_mp3_file(nullptr);
         return 0;
     },
     0},
    // No sound output installed: play starts nothing (and gives 0), the polls say so.
    {"music_without_sound", [] { return without_sound(); },
     Outcome{{"play", 0}, {"audio stream", 0}, {"poll 1", -1}, {"poll 2", -1}, {"poll 3", -1}}},
    // Buffers past the bound are refused before anything is made.
    {"play_mp3_file_buffer_past_the_bound",
     [] {
         MP3_FILE_REC *rec = open_mp3_file(mp3("short.mp3").c_str());
         Outcome o{{"1 048 577", play_mp3_file(rec, 1048577, 255, 128)},
                   {"INT_MAX", play_mp3_file(rec, INT_MAX, 255, 128)},
                   {"1 048 576", play_mp3_file(rec, 1048576, 255, 128)}};
         close_mp3_file(rec);
         return o;
     },
     Outcome{{"1 048 577", -1}, {"INT_MAX", -1}, {"1 048 576", 0}}},
    {"poll_mp3_file_reads_the_blocks_of_one_tag_at_most",
     [] {
         const long long n = blocks_read_by_one_poll();
         return Outcome{{"read past most of a tag", n > 8000},
                        {"no more than one tag's blocks", n <= music::most_reads(music::kBlock)}};
     },
     Outcome{{"read past most of a tag", 1}, {"no more than one tag's blocks", 1}}},

    // Presentation without a display, and before the demo's bitmaps exist.
    {"renderGL_without_a_display",
     [] {
         Bitmap s = plain(40, 30, kInk);
         renderGL(40, 30, 0, 0, 0, 0, 0, 0, s.get());
         return Outcome{{"GLcr_bmp", present::GLcr_bmp}};
     },
     Outcome{{"GLcr_bmp", 0}}},
    {"doublebuffering_before_the_bitmaps_exist",
     [] {
         doublebuffering();
         return 0;
     },
     0},
    // The copy and the clear need no display.
    {"doublebuffering_without_a_display_copies_and_clears",
     [] {
         Bitmap b = plain(640, 480, 0xFFFFFF), g = plain(640, 480, 0x000000);
         buf = b.get();
         gl = g.get();
         doublebuffering();
         buf = gl = nullptr;
         return Outcome{{"gl is buf's frame", untouched(g.get(), 0xFFFFFF)},
                        {"buf cleared", untouched(b.get(), 0x000000)}};
     },
     Outcome{{"gl is buf's frame", 1}, {"buf cleared", 1}}},
    {"renderGL_of_no_size_on_the_display",
     [] {
         open_display();
         Bitmap s = plain(40, 30, kInk);
         renderGL(0, -4, 0, 0, 0, 0, 0, 0, s.get());
         return 0;
     },
     0},
    // A first call of no size makes no staging bitmap; the first real one does, and shows.
    {"renderGL_of_no_size_first_makes_no_staging_bitmap",
     [] {
         open_display();
         Bitmap s = plain(640, 480, kInk);
         Outcome o{};
         for (auto size :
              {std::pair{0, 480}, std::pair{640, 0}, std::pair{-5, -5}, std::pair{640, 480}}) {
             renderGL(size.first, size.second, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f, s.get());
             o.values.push_back({"GLcr_bmp after " + std::to_string(size.first) + " x " +
                                     std::to_string(size.second),
                                 present::GLcr_bmp});
         }
         o.values.push_back({"shows the picture", read_front().at(320, 240) == kInk});
         return o;
     },
     Outcome{{"GLcr_bmp after 0 x 480", 0},
             {"GLcr_bmp after 640 x 0", 0},
             {"GLcr_bmp after -5 x -5", 0},
             {"GLcr_bmp after 640 x 480", 1},
             {"shows the picture", 1}}},
    {"renderGL_null_picture_on_the_display",
     [] {
         return presentation_untouched(
             [] { renderGL(640, 480, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f, nullptr); });
     },
     kPresentationUntouched},
    {"doublebuffering_without_buf_on_the_display",
     [] {
         return presentation_untouched([] {
             buf = nullptr;
             doublebuffering();
         });
     },
     kPresentationUntouched},
    {"doublebuffering_without_gl_on_the_display",
     [] {
         return presentation_untouched([] {
             gl = nullptr;
             doublebuffering();
         });
     },
     kPresentationUntouched},
    // Sizes past what a bitmap can have: the area and the staging bitmap are refused.
    {"dissolvcas_area_past_the_int_range", [] { return cas_run(true, true, INT_MAX, INT_MAX, 4); },
     1},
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
         return Outcome{{"refused", refused},
                        {"then made", present::GLcr_bmp == 1 && present::GLbmp2->w == 640}};
     },
     Outcome{{"refused", 1}, {"then made", 1}}},
    // A negative target is taken as 0 is: the loop is never slowed.
    {"doppiobuffering_negative_target",
     [] {
         return Outcome{{"clears at -5", clears_over_periods(-5)},
                        {"clears at INT_MIN", clears_over_periods(INT_MIN)}};
     },
     Outcome{{"clears at -5", 0}, {"clears at INT_MIN", 0}}},
    {"renderGL_past_the_int_range_on_the_display",
     [] {
         open_display();
         Bitmap s = plain(40, 30, kInk);
         renderGL(INT_MAX, INT_MAX, 0, 0, 0, 0, 0, 0, s.get());
         return 0;
     },
     0},
};

void PrintTo(const Call &c, std::ostream *os) { *os << c.name; }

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
         const std::string text =
             said([&] { b = vemo_load_picture("hostile", data_file("vemo2a.bmp").c_str(), pal); });
         return b == nullptr && says(text, "hostile: cannot load") &&
                says(text, "Allegro is not started");
     },
     1},
    {"gfxGL_before_allegro_init",
     [] {
         const std::string text = said([] { gfxGL(640, 480, 0, 32); });
         return screen == nullptr && says(text, "gfxGL: cannot open") && says(text, "allegro_init");
     },
     1},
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
     },
     1},
    {"vemo_start_after_allegro_init",
     []() -> int {
         if (allegro_init() != 0)
             return 0;
         int status = 0;
         const std::string text = said([&] { status = vemo_start("hostile"); });
         return status == 1 && screen == nullptr &&
                says(text, "Allegro was started before vemo_start");
     },
     1},
};

class OutOfOrderCall : public ::testing::TestWithParam<Call> {};

TEST_P(OutOfOrderCall, IsRefusedWithAMessage) { EXPECT_EQ(GetParam().run(), GetParam().want); }

INSTANTIATE_TEST_SUITE_P(Toolkit, OutOfOrderCall, ::testing::ValuesIn(kOutOfOrder), row_name);
}
