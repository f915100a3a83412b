// Two-layer fade: the composed frame at the end levels and in between, colour stand-ins,
// the one-call lag of what is shown, and magenta pixels that leave what lies beneath.
#include <gtest/gtest.h>

#include "pictures.h"
#include "transitions/dissolvenza_state.h"

namespace fade = vemo2gl::detail::fade;

namespace {
constexpr int W = 32, H = 24;
constexpr std::uint32_t kColA = 0xC86432, kColB = 0xFFFFFF, kMarker = 0x123456;

// What Allegro's own translucent draw makes of one pixel: `top` drawn at `alpha` over
// `under`, both packed colours.
std::uint32_t drawn_over(std::uint32_t top, std::uint32_t under, int alpha)
{
    Bitmap below = plain(1, 1, under), pixel = plain(1, 1, top);
    set_trans_blender(0, 0, 0, alpha);
    draw_trans_sprite(below.get(), pixel.get(), 0, 0);
    return rgb_at(below.get(), 0, 0);
}

// A over black at 255 - level, then B over that at level.
std::uint32_t fade_of(std::uint32_t a, std::uint32_t b, int level)
{
    return drawn_over(b, drawn_over(a, 0x000000, 255 - level), level);
}

// One picture alone over black at alpha.
std::uint32_t over_black(std::uint32_t rgb, int alpha) { return drawn_over(rgb, 0x000000, alpha); }
}

TEST(Dissolvenza, EndLevelsComposeOnePictureAndColoursStandInForNullOnes)
{
    start_allegro();
    Bitmap a = pattern(W, H, 1), b = pattern(W, H, 2);
    struct Row {
        const char *name;
        BITMAP *imgA, *imgB;
        int level;
        Expected frame;
    } rows[] = {
        {"level 0 gives A", a.get(), b.get(), 0, picture_or(a.get(), 0)},
        {"level 255 gives B", a.get(), b.get(), 255, picture_or(b.get(), 0)},
        {"level 0 of colour A", nullptr, b.get(), 0, everywhere(kColA)},
        {"level 255 of colour B", a.get(), nullptr, 255, everywhere(kColB)},
        {"both colours, level 0", nullptr, nullptr, 0, everywhere(kColA)},
        {"both colours, level 255", nullptr, nullptr, 255, everywhere(kColB)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Bitmap work = plain(W, H, kMarker), dest = plain(W, H, kMarker);
        dissolvenza(work.get(), dest.get(), row.imgA, colour(kColA), row.imgB, colour(kColB), W, H,
                    row.level);
        EXPECT_TRUE(same_pixels(work.get(), W, H, row.frame));
    }
    EXPECT_EQ(fade::dissflag, 1);
}

TEST(Dissolvenza, MiddleLevelIsDarkerThanAnEvenMix)
{
    start_allegro();
    Bitmap a = plain(W, H, kColA), b = plain(W, H, kColB);
    const std::uint32_t want = fade_of(kColA, kColB, 128);
    // Worked through: A = (200, 100, 50) at 127 over black gives (100, 50, 25); white at
    // 128 over that gives about (178, 153, 140), where an even mix would be
    // (227, 177, 152).
    for (int shift : {16, 8, 0})
        EXPECT_NEAR((want >> shift) & 0xFF, (0xB2998Cu >> shift) & 0xFF, 1) << shift;
    const std::uint32_t even_mix = 0xE3B198;
    for (int shift : {16, 8, 0})
        EXPECT_LT((want >> shift) & 0xFF, (even_mix >> shift) & 0xFF) << shift;
    for (bool colours : {false, true}) {
        SCOPED_TRACE(colours ? "colour stand-ins" : "pictures");
        Bitmap work = plain(W, H, 0), dest = plain(W, H, 0);
        dissolvenza(work.get(), dest.get(), colours ? nullptr : a.get(), colour(kColA),
                    colours ? nullptr : b.get(), colour(kColB), W, H, 128);
        EXPECT_TRUE(same_pixels(work.get(), W, H, everywhere(want)));
    }
}

TEST(Dissolvenza, DestShowsThePreviousCallsFrame)
{
    start_allegro();
    Bitmap a = pattern(W, H, 1), b = pattern(W, H, 2);
    Bitmap work = plain(W, H, kMarker), dest = plain(W, H, 0);
    // The first call shows what work held before; its own frame (A) shows on the second.
    const int levels[] = {0, 255, 128};
    const Expected shown[] = {everywhere(kMarker), picture_or(a.get(), 0), picture_or(b.get(), 0)};
    for (int call = 0; call < 3; call++) {
        SCOPED_TRACE(call + 1);
        dissolvenza(work.get(), dest.get(), a.get(), 0, b.get(), 0, W, H, levels[call]);
        EXPECT_TRUE(same_pixels(dest.get(), W, H, shown[call]));
    }
}

TEST(Dissolvenza, MagentaLeavesWhatLiesBeneath)
{
    start_allegro();
    Bitmap a = plain(W, H, kColA), b = plain(W, H, 0x808080);
    putpixel(a.get(), 3, 4, colour(kMagenta));
    putpixel(b.get(), 5, 6, colour(kMagenta));
    Bitmap work = plain(W, H, kMarker), dest = plain(W, H, 0);

    dissolvenza(work.get(), dest.get(), a.get(), 0, b.get(), 0, W, H, 128);
    EXPECT_EQ(rgb_at(work.get(), 3, 4), over_black(0x808080, 128)) << "only B, over black";
    EXPECT_EQ(rgb_at(work.get(), 5, 6), over_black(kColA, 127)) << "only A, B skipped";
    EXPECT_EQ(rgb_at(work.get(), 0, 0), fade_of(kColA, 0x808080, 128)) << "both";
}
