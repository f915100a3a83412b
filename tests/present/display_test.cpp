// The display changed while a game runs: gfxGL called again for a window, another size
// and full screen again. Each time pictures load (a colour-converting load included) and
// frames show, read back from the window; the sprite canvas follows the new size.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "sprites/sprite_state.h"

#include <string>

namespace sprites = vemo2gl::detail::sprites;

namespace {
struct Step {
    const char *name;
    int w, h, fullscreen;
    std::uint32_t mark;   // the colour of this step's frame middle
};

const Step kSteps[] = {
    {"a window of the same size", 640, 480, 0, 0xFF0000},
    {"a larger window", 800, 600, 0, 0x00FF00},
    {"full screen again", 640, 480, 1, 0x0000FF},
    {"a smaller window", 320, 240, 0, 0xFFFF00},
};

// A frame of the demo's background with a block of `mark` in its middle, shown by
// doublebuffering and read back; the block must fill the window's middle.
void show_and_read_back(BITMAP *picture, std::uint32_t mark, int w, int h)
{
    blit(picture, buf, 0, 0, 0, 0, 640, 480);
    rectfill(buf, 220, 140, 419, 339, colour(mark));
    doublebuffering();
    const Frame f = read_front();
    ASSERT_EQ(f.w, w);
    ASSERT_EQ(f.h, h);
    EXPECT_EQ(f.at(w / 2, h / 2), mark);
    EXPECT_EQ(f.at(w / 2 - w / 8, h / 2 + h / 8), mark);
    // Away from the block the background shows, not the clear colour or a stale frame.
    const std::uint32_t corner = f.at(w / 10, h / 10);
    EXPECT_NE(corner, mark);
    EXPECT_NE(corner, 0u);
}

TEST(DisplayChange, WindowSizesAndFullScreenInTurnKeepDrawing)
{
    open_display();
    buf = filled(640, 480, 0);
    gl = filled(640, 480, 0);
    RGB pal[256];
    Bitmap before(vemo_load_picture("display_test", data_file("vemo2b.bmp").c_str(), pal));
    ASSERT_NE(before, nullptr) << vemo_last_error();
    BITMAP *spr = filled(16, 16, 0x808080);
    sprite(gl, spr, 16, 16, 100, 100, 0, 0, 0);
    ASSERT_NE(sprites::oggetto1, nullptr);
    show_and_read_back(before.get(), 0xFFFFFF, 640, 480);

    for (const Step &s : kSteps) {
        SCOPED_TRACE(s.name);
        gfxGL(s.w, s.h, s.fullscreen, 32);
        ASSERT_EQ(vemo_display_ok(), 1) << vemo_last_error();
        ASSERT_EQ(SCREEN_W, s.w);
        ASSERT_EQ(SCREEN_H, s.h);

        // Both loads convert the file's 24-bit pixels to the display's format; after a
        // second AllegroGL install the conversion would never return.
        Bitmap loaded(load_bitmap(data_file("vemo2b.bmp").c_str(), pal));
        ASSERT_NE(loaded, nullptr);
        Bitmap checked(vemo_load_picture("display_test", data_file("vemo2b.bmp").c_str(), pal));
        ASSERT_NE(checked, nullptr) << vemo_last_error();
        EXPECT_TRUE(same_pixels(loaded.get(), before.get())) << "the same file loads the same";
        EXPECT_TRUE(same_pixels(checked.get(), before.get()));

        show_and_read_back(before.get(), s.mark, s.w, s.h);

        // The sprite canvas is made again for the new display, at the next call.
        sprite(gl, spr, 16, 16, 100, 100, 0, 0, 0);
        ASSERT_NE(sprites::oggetto1, nullptr);
        EXPECT_EQ(sprites::oggetto1->w, 3 * s.w);
        EXPECT_EQ(sprites::oggetto1->h, 3 * s.h);
    }
    destroy_bitmap(spr);
}
}
