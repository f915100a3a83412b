// The OpenGL presentation on the real display (Xvfb, Mesa's software GL): what the window
// shows after doublebuffering and renderGL.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "present/present_state.h"

#include <utility>

namespace present = vemo2gl::detail::present;

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00;

// The demo's two bitmaps, buf filled white with a red top-left and a green bottom-right
// corner, and the display open.
void open_with_marked_buf()
{
    open_display();
    buf = filled(640, 480, kWhite);
    gl = filled(640, 480, 0);
    rectfill(buf, 0, 0, 99, 79, colour(kRed));
    rectfill(buf, 540, 400, 639, 479, colour(kGreen));
}

TEST(Presentation, DoublebufferingShowsBufUprightInsideAThinBorder)
{
    open_with_marked_buf();
    doublebuffering();
    const Frame f = read_front();
    ASSERT_EQ(f.w, 640);
    EXPECT_EQ(f.at(20, 20), kRed);
    EXPECT_EQ(f.at(620, 460), kGreen);
    EXPECT_EQ(f.at(320, 240), kWhite);

    // The quad lies just beyond the near plane: it covers 1/1.01 of the view, leaving
    // 3 columns at each side and 2 rows at top and bottom in the clear colour.
    for (int y : {100, 240, 300}) {
        for (int x : {0, 1, 2, 637, 638, 639})
            EXPECT_EQ(f.at(x, y), 0u) << "column " << x;
        EXPECT_EQ(f.at(3, y), kWhite);
        EXPECT_EQ(f.at(636, y), kWhite);
    }
    for (int x : {200, 320}) {
        for (int y : {0, 1, 478, 479})
            EXPECT_EQ(f.at(x, y), 0u) << "row " << y;
        EXPECT_EQ(f.at(x, 2), kWhite);
        EXPECT_EQ(f.at(x, 477), kWhite);
    }

    // buf is left cleared for the next frame, and gl holds the frame shown.
    EXPECT_EQ(rgb_at(buf, 20, 20), 0u);
    EXPECT_EQ(rgb_at(gl, 20, 20), kRed);
}

TEST(Presentation, QuarterTurnAboutTheViewAxis)
{
    open_with_marked_buf();
    renderGL(640, 480, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 90.0f, buf);
    const Frame f = read_front();
    // Turned counter-clockwise: the top-left corner goes to the bottom-left.
    EXPECT_EQ(f.at(20, 460), kRed);
    EXPECT_EQ(f.at(620, 20), kGreen);
    EXPECT_NE(f.at(20, 20), kRed);
}

TEST(Presentation, QuadInFrontOfTheNearPlaneIsClippedAway)
{
    open_with_marked_buf();
    renderGL(640, 480, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, buf);
    const Frame f = read_front();
    for (std::uint32_t p : f.px)
        ASSERT_EQ(p, 0u);
}

TEST(Presentation, StagingBitmapKeepsTheFirstSize)
{
    open_with_marked_buf();
    Bitmap white = plain(640, 480, kWhite);
    Bitmap red = plain(100, 100, kRed);
    renderGL(640, 480, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f, white.get());
    // As doublebuffering does between frames: with the depth test on, a quad at the same
    // depth would not draw over an uncleared depth buffer.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    renderGL(320, 240, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f, red.get());
    EXPECT_EQ(present::GLbmp2->w, 640);
    EXPECT_EQ(present::GLbmp2->h, 480);
    EXPECT_EQ(present::GLw, 320);
    EXPECT_EQ(rgb_at(present::GLbmp2, 150, 100), kRed);
    // The red picture fills only the top-left 320 x 240 of the staging bitmap; the rest
    // still holds the first frame.
    const Frame f = read_front();
    EXPECT_EQ(f.at(150, 100), kRed);
    EXPECT_EQ(f.at(480, 360), kWhite);
    EXPECT_EQ(f.at(480, 100), kWhite);
}
}

namespace {
// Pictures of any colour depth are shown in their colours.
TEST(PresentationGuards, PicturesOfOtherDepthsAreShownConverted)
{
    open_display();
    for (int depth : {15, 16, 24}) {
        BITMAP *picture = create_bitmap_ex(depth, 64, 48);
        ASSERT_NE(picture, nullptr);
        clear_to_color(picture, makecol_depth(depth, 255, 0, 0));
        rectfill(picture, 32, 24, 63, 47, makecol_depth(depth, 0, 0, 255));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        renderGL(640, 480, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f, picture);
        destroy_bitmap(picture);
        const Frame f = read_front();
        EXPECT_EQ(f.at(100, 100), kRed) << depth << "-bit picture";
        EXPECT_EQ(f.at(500, 400), 0x0000FFu) << depth << "-bit picture";
    }
}

}
