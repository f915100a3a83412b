// The presentation against its step-by-step reference (tests/reference), on the real display:
// every frame is drawn both ways from the same picture and the window read back after
// each must be the same, pixel for pixel. Distant and steep quads sample the smallest
// texture levels, where a wrong level would show; a run of different pictures shows a
// texture kept from the frame before.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "present/present_state.h"
#include "reference.h"
#include "reference_present.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace present = vemo2gl::detail::present;

namespace {
struct Placement {
    const char *name;
    float tx, ty, tz, rx, ry, rz;
};
const Placement kPlacements[] = {
    {"the demo's", 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f},
    {"moved", 0.37f, -0.21f, -0.4f, 0.0f, 0.0f, 0.0f},
    {"turned about all axes", 0.0f, 0.0f, -0.6f, 25.0f, -35.0f, 12.5f},
    {"quarter turn", 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 90.0f},
    {"steep, far end small", 0.0f, -0.3f, -1.5f, -78.0f, 0.0f, 0.0f},
    {"distant", 0.1f, 0.1f, -6.0f, 0.0f, 0.0f, 7.0f},
    {"far off", 0.0f, 0.0f, -30.0f, 0.0f, 0.0f, 0.0f},
    {"at the far plane", 0.0f, 0.0f, -38.5f, 10.0f, 10.0f, 0.0f},
    // Nearly edge-on: a few rows tall and wide, so the sampler reaches the 1 x 1 level.
    {"edge-on", 0.0f, -0.2f, -3.0f, -89.6f, 0.0f, 0.0f},
    {"edge-on, turned", 0.0f, 0.1f, -2.0f, -89.0f, 0.0f, 30.0f},
};

// Every placement, each shown with pictures of the given size in turn, by the reference
// and by the toolkit, staging bitmaps of staging_w x staging_h.
void compare_runs(int staging_w, int staging_h, int picture_w, int picture_h)
{
    std::mt19937 rng(7);
    for (const Placement &p : kPlacements) {
        for (int frame = 0; frame < 3; frame++) {
            Bitmap picture(random_picture(rng, picture_w, picture_h, frame == 2 ? 0.5 : 1.0));
            auto show = [&](auto render) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                render(staging_w, staging_h, p.tx, p.ty, p.tz, p.rx, p.ry, p.rz, picture.get());
                return read_front();
            };
            const Frame expected = show(reference_present::renderGL);
            const Frame got = show(renderGL);
            ASSERT_TRUE(same_pixels(expected, got)) << p.name << " placement, frame " << frame;
        }
    }
}

bool on_llvmpipe()
{
    const char *renderer = reinterpret_cast<const char *>(glGetString(GL_RENDERER));
    return renderer && std::strstr(renderer, "llvmpipe");
}

TEST(PresentationDifferential, DemoSizeMatchesTheReference)
{
    open_display();
    compare_runs(640, 480, 640, 480);
    // Mesa's software driver is the one this project runs on: the levels made here are
    // proven identical on it, so the comparison above was of the kept texture.
    if (on_llvmpipe()) {
        EXPECT_EQ(present::level_source, present::LevelSource::kept);
    }
}

// At odd sizes llvmpipe's sample positions round in ways the levels made here do not
// follow, so the proof must fail there and every frame take the driver's way.
TEST(PresentationDifferential, OddStagingSizeAndScaledPictures)
{
    open_display();
    compare_runs(333, 251, 200, 517);
    if (on_llvmpipe()) {
        EXPECT_EQ(present::level_source, present::LevelSource::driver);
    }
}

TEST(PresentationDifferential, DriverLevelsWhenChosen)
{
    open_display();
    present::level_source = present::LevelSource::driver;
    compare_runs(640, 480, 640, 480);
    EXPECT_EQ(present::level_source, present::LevelSource::driver);
}

// The kept texture is brought up to date row by row: a frame replaces only the rows that
// differ from the frame before, and the smaller levels made from them. Each row changes
// part of the picture the frame before showed; every frame must still show as the
// reference shows it, at placements that sample the largest and the smallest levels.
struct Change {
    const char *name;
    int x, y, w, h;       // the part repainted; w or h 0 for none
    bool top_byte_only;   // only the byte above red, green and blue
};
const Change kChanges[] = {
    {"nothing", 0, 0, 0, 0, false},
    {"the top-left pixel", 0, 0, 1, 1, false},
    {"the bottom-right pixel", 639, 479, 1, 1, false},
    {"one odd row", 0, 241, 640, 1, false},
    {"a sprite-sized block", 301, 187, 21, 21, false},
    {"the first and the last rows", 0, 0, 640, 3, false},
    {"the unused byte of a block", 40, 40, 200, 100, true},
    {"a block the size of a small level", 620, 0, 20, 15, false},
    {"everything", 0, 0, 640, 480, false},
    {"the last rows", 0, 470, 640, 10, false},
};

void repaint(BITMAP *bmp, const Change &c, std::mt19937 &rng)
{
    for (int y = c.y; y < c.y + c.h; y++)
        for (int x = c.x; x < c.x + c.w; x++) {
            auto *p = reinterpret_cast<std::uint32_t *>(bmp->line[y]) + x;
            *p = c.top_byte_only
                     ? (*p & 0xFFFFFFu) | (rng() & 0xFF000000u)
                     : (makecol(pick(rng, 0, 255), pick(rng, 0, 255), pick(rng, 0, 255)) |
                        (rng() & 0xFF000000u));
        }
}

TEST(PresentationDifferential, FramesChangingInPartsMatchTheReference)
{
    open_display();
    std::mt19937 rng(11);
    Bitmap picture(random_picture(rng, 640, 480, 1.0));
    for (const Placement &p : {kPlacements[0], kPlacements[5], kPlacements[8]}) {
        for (const Change &c : kChanges) {
            repaint(picture.get(), c, rng);
            auto show = [&](auto render) {
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
                render(640, 480, p.tx, p.ty, p.tz, p.rx, p.ry, p.rz, picture.get());
                return read_front();
            };
            const Frame expected = show(reference_present::renderGL);
            ASSERT_TRUE(same_pixels(expected, show(renderGL)))
                << p.name << " placement, after changing " << c.name;
        }
    }
}

// doublebuffering against the reference's, frame by frame, as a game drives it: a
// background with a sprite that moves, stops and is hidden, a caller that draws into gl
// between frames, and bitmaps that the one-pass frame does not take (a clipped buf, a gl
// inside a bigger bitmap), which must come out as the step-by-step calls leave them.
// After every frame the window, gl, buf and the staging bitmap are compared.
void compare_doublebuffering_runs()
{
    open_display();
    std::mt19937 rng(5);
    Bitmap background(random_picture(rng, 640, 480, 1.0));
    Bitmap sprite(random_picture(rng, 21, 21, 0.7));
    Bitmap big_gl(create_bitmap(700, 500));
    Bitmap own_buf(create_bitmap(640, 480)), own_gl(create_bitmap(640, 480));
    Bitmap ref_buf(create_bitmap(640, 480)), ref_gl(create_bitmap(640, 480));
    Bitmap inner_gl(create_sub_bitmap(big_gl.get(), 30, 10, 640, 480));
    struct Step {
        const char *name;
        int sprite_x, sprite_y;   // -100: no sprite
        bool scribble_gl, clip_buf, gl_inside;
    };
    const Step steps[] = {
        {"first frame", 100, 100, false, false, false},
        {"sprite moved right", 101, 100, false, false, false},
        {"sprite still", 101, 100, false, false, false},
        {"sprite moved down", 101, 101, false, false, false},
        {"sprite at the bottom edge", 300, 470, false, false, false},
        {"sprite hidden", -100, -100, false, false, false},
        {"caller drew into gl", 50, 60, true, false, false},
        {"sprite at the top edge", 619, -5, false, false, false},
        {"buf clipped", 200, 200, false, true, false},
        {"gl inside a bigger bitmap", 210, 200, false, false, true},
        {"back to plain bitmaps", 220, 200, false, false, false},
    };
    for (const Step &s : steps) {
        auto frame = [&](BITMAP *b, BITMAP *g, void (*present)()) {
            blit(background.get(), b, 0, 0, 0, 0, 640, 480);
            if (s.sprite_x > -100)
                draw_sprite(b, sprite.get(), s.sprite_x, s.sprite_y);
            if (s.scribble_gl)
                rectfill(g, 10, 10, 300, 200, makecol(1, 2, 3));
            if (s.clip_buf)
                set_clip_rect(b, 5, 7, 600, 400);
            buf = b;
            gl = s.gl_inside ? inner_gl.get() : g;
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            present();
            set_clip_rect(b, 0, 0, 639, 479);
            return read_front();
        };
        const Frame expected =
            frame(ref_buf.get(), ref_gl.get(), reference_present::doublebuffering);
        Bitmap ref_big(create_bitmap(700, 500));
        blit(big_gl.get(), ref_big.get(), 0, 0, 0, 0, 700, 500);
        const Frame got = frame(own_buf.get(), own_gl.get(), doublebuffering);
        ASSERT_TRUE(same_pixels(expected, got)) << s.name;
        EXPECT_TRUE(same_pixels(ref_buf.get(), own_buf.get())) << s.name << ": buf";
        EXPECT_TRUE(same_pixels(ref_gl.get(), own_gl.get())) << s.name << ": gl";
        EXPECT_TRUE(same_pixels(reference_present::GLbmp2, present::GLbmp2))
            << s.name << ": staging";
        EXPECT_EQ(present::GLw, 640);
        EXPECT_EQ(present::GLh, 480);
    }
    buf = gl = nullptr;
}

TEST(PresentationDifferential, DoublebufferingMatchesTheReferenceFrameByFrame)
{
    compare_doublebuffering_runs();
    if (on_llvmpipe()) {
        EXPECT_EQ(present::level_source, present::LevelSource::kept);
    }
}

TEST(PresentationDifferential, DoublebufferingWithDriverLevelsMatchesTheReference)
{
    open_display();
    present::level_source = present::LevelSource::driver;
    compare_doublebuffering_runs();
    EXPECT_EQ(present::level_source, present::LevelSource::driver);
}

// renderGL and doublebuffering in turn, with frames of the driver's levels between frames
// of the kept texture (whose level 0 then no longer follows the staging bitmap), pictures
// that repeat across that change, a picture inside a bigger bitmap and a smaller frame
// that leaves the rest of the staging bitmap as the frame before left it. After every
// call the window and the staging bitmap are compared with the reference's.
TEST(PresentationDifferential, RenderAndDoublebufferingInTurnAcrossLevelSources)
{
    open_display();
    using Source = present::LevelSource;
    enum Kind { render, render_inside, render_smaller, present_buf };
    struct Call {
        const char *name;
        Kind kind;
        Source source;   // unproven: as the first frame proves it
        int picture;     // which of the pictures below
    };
    const Call calls[] = {
        {"first frame", present_buf, Source::unproven, 0},
        {"driver's levels, a new picture", present_buf, Source::driver, 1},
        {"kept texture again, the same picture", present_buf, Source::kept, 1},
        {"renderGL, driver's levels", render, Source::driver, 2},
        {"renderGL, kept texture again, the same picture", render, Source::kept, 2},
        {"renderGL of a picture inside a bigger bitmap", render_inside, Source::kept, 3},
        {"renderGL of a smaller frame", render_smaller, Source::kept, 0},
        {"doublebuffering after it", present_buf, Source::kept, 0},
        {"renderGL of the frame doublebuffering showed", render, Source::kept, 0},
        {"doublebuffering of the top bytes changed", present_buf, Source::kept, 4},
    };
    std::mt19937 rng(23);
    std::vector<Bitmap> pictures;
    for (int i = 0; i < 4; i++)
        pictures.emplace_back(random_picture(rng, 640, 480, 1.0));
    pictures.emplace_back(create_bitmap(640, 480));
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++)
            reinterpret_cast<std::uint32_t *>(pictures[4]->line[y])[x] =
                reinterpret_cast<std::uint32_t *>(pictures[0]->line[y])[x] ^ 0x5A000000u;
    Bitmap big(create_bitmap(700, 500));
    clear_to_color(big.get(), makecol(9, 8, 7));
    blit(pictures[3].get(), big.get(), 0, 0, 30, 10, 640, 480);
    Bitmap inner(create_sub_bitmap(big.get(), 30, 10, 640, 480));
    Bitmap own_buf(create_bitmap(640, 480)), own_gl(create_bitmap(640, 480));
    Bitmap ref_buf(create_bitmap(640, 480)), ref_gl(create_bitmap(640, 480));

    GLuint kept_texture = 0;
    for (const Call &c : calls) {
        if (present::level_source == Source::kept)
            kept_texture = present::GLtex;
        // Where the proof failed every frame takes the driver's way.
        if (c.source == Source::driver || (c.source == Source::kept && kept_texture != 0))
            present::level_source = c.source;
        if (c.source == Source::kept && kept_texture != 0)
            present::GLtex = kept_texture;

        BITMAP *picture = c.kind == render_inside ? inner.get() : pictures[c.picture].get();
        auto show = [&](auto render_call, void (*present_call)(), BITMAP *b, BITMAP *g) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            if (c.kind == present_buf) {
                blit(picture, b, 0, 0, 0, 0, 640, 480);
                buf = b;
                gl = g;
                present_call();
            } else {
                const int w = c.kind == render_smaller ? 320 : 640;
                const int h = c.kind == render_smaller ? 240 : 480;
                render_call(w, h, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f, picture);
            }
            return read_front();
        };
        const Frame expected = show(reference_present::renderGL, reference_present::doublebuffering,
                                    ref_buf.get(), ref_gl.get());
        const Frame got = show(renderGL, doublebuffering, own_buf.get(), own_gl.get());
        ASSERT_TRUE(same_pixels(expected, got)) << c.name;
        EXPECT_TRUE(same_pixels(reference_present::GLbmp2, present::GLbmp2))
            << c.name << ": staging";
        EXPECT_TRUE(same_pixels(ref_gl.get(), own_gl.get())) << c.name << ": gl";
        EXPECT_TRUE(same_pixels(ref_buf.get(), own_buf.get())) << c.name << ": buf";
    }
    if (on_llvmpipe()) {
        EXPECT_EQ(present::level_source, Source::kept);
    }
    buf = gl = nullptr;
}

// The GL state a caller finds after renderGL, with some of its own set before.
struct GlState {
    std::vector<GLint> ints;
    std::vector<GLfloat> floats;
    bool operator==(const GlState &o) const { return ints == o.ints && floats == o.floats; }
};
GlState gl_state()
{
    GlState s;
    for (GLenum e :
         {GL_TEXTURE_BINDING_2D, GL_MATRIX_MODE, GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH,
          GL_PACK_ALIGNMENT, GL_PERSPECTIVE_CORRECTION_HINT, GL_SHADE_MODEL, GL_ACTIVE_TEXTURE,
          GL_COLOR_MATERIAL_FACE, GL_COLOR_MATERIAL_PARAMETER}) {
        GLint v = 0;
        glGetIntegerv(e, &v);
        s.ints.push_back(v);
    }
    for (GLenum e : {GL_DEPTH_TEST, GL_LIGHTING, GL_LIGHT0, GL_TEXTURE_2D, GL_DITHER,
                     GL_COLOR_MATERIAL, GL_BLEND, GL_CULL_FACE})
        s.ints.push_back(glIsEnabled(e));
    GLint env = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    s.ints.push_back(env);
    GLfloat m[16];
    for (GLenum e : {GL_PROJECTION_MATRIX, GL_MODELVIEW_MATRIX, GL_TEXTURE_MATRIX}) {
        glGetFloatv(e, m);
        s.floats.insert(s.floats.end(), m, m + 16);
    }
    return s;
}

TEST(PresentationDifferential, CallerFindsTheSameGlState)
{
    open_display();
    Bitmap picture = plain(640, 480, 0x336699);
    GLuint own = 0;
    glGenTextures(1, &own);
    auto after = [&](auto render) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 13);
        glBindTexture(GL_TEXTURE_2D, own);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        render(640, 480, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f, picture.get());
        return gl_state();
    };
    // Twice each: the first call of the toolkit's is the one that proves its levels.
    for (int round = 0; round < 2; round++)
        EXPECT_TRUE(after(reference_present::renderGL) == after(renderGL)) << "round " << round;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glDeleteTextures(1, &own);
}
}
