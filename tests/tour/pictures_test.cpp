// The pictures the tour and the gallery show: the fade's two are bright and unlike each
// other, so a cross-fade shows; the scroller's floor, turned as far as the tour turns
// it, lies wholly on the 640 x 480 frame and above the caption bar.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "tour_pictures.h"

namespace {
constexpr int kW = 640, kH = 480;
constexpr int kCaptionTop = kH - 30;   // the tour's caption bar covers the rows below

// Mean of the three channels over the picture, 0 to 255.
double brightness(BITMAP *bmp)
{
    double sum = 0;
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++) {
            const std::uint32_t c = rgb_at(bmp, x, y);
            sum += ((c >> 16) + (c >> 8 & 0xFF) + (c & 0xFF)) / 3.0;
        }
    return sum / (bmp->w * bmp->h);
}

TEST(FadePictures, AreBrightAndUnlikeEachOther)
{
    start_allegro();
    const Bitmap player(load_bitmap(data_file("vemo2c.bmp").c_str(), nullptr));
    ASSERT_TRUE(player);
    const Bitmap a(landscape(kW, kH)), b(striped_wallpaper(player.get(), kW, kH));
    ASSERT_TRUE(a && b);
    EXPECT_GT(brightness(a.get()), 140);
    EXPECT_GT(brightness(b.get()), 140);
    const Difference unlike = pixel_difference(b.get(), colours_of(a.get()));
    EXPECT_GT(unlike.share(), 0.9) << unlike;
}

TEST(FloorScene, StaysOnTheFrameAndAboveTheCaptionAtEveryTurn)
{
    start_allegro();
    const Bitmap floor(checkered_floor()), sky(floor_sky(kW, kH)), frame(create_bitmap(kW, kH));
    ASSERT_TRUE(floor && sky && frame);
    for (int angle = -kFloorTurn; angle <= kFloorTurn; angle++) {
        SCOPED_TRACE(angle);
        draw_floor(frame.get(), sky.get(), floor.get(), 1, angle);
        // The floor is where the frame is not the sky.
        Box box;
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++)
                if (rgb_at(frame.get(), x, y) != rgb_at(sky.get(), x, y)) {
                    box.x1 = std::min(box.x1, x), box.x2 = std::max(box.x2, x);
                    box.y1 = std::min(box.y1, y), box.y2 = std::max(box.y2, y);
                }
        ASSERT_FALSE(box.empty());
        EXPECT_GE(box.x2 - box.x1 + 1, kFloorW / 2) << "the whole width of the result";
        EXPECT_GT(box.x1, 0);
        EXPECT_LT(box.x2, kW - 1);
        EXPECT_GT(box.y1, 0);
        EXPECT_LT(box.y2, kCaptionTop);
    }
}
}
