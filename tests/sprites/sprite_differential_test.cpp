// The sprite against its step-by-step reference on generated cases: every pixel of the
// destination must come out the same, and the canvas must be all magenta between calls.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "reference.h"
#include "sprites/sprite_state.h"

namespace sprites = vemo2gl::detail::sprites;

namespace {
// Every pixel the raw value of magenta.
::testing::AssertionResult all_magenta(BITMAP *bmp)
{
    return same_pixels(bmp->w, bmp->h, everywhere(0xFF00FF), raw_pixels(bmp));
}

// `count` generated calls onto two copies of one random destination, one drawn by the
// toolkit, one by the reference; sizes and positions reach beyond dest on every side.
void compare(unsigned seed, int count, int dw, int dh)
{
    std::mt19937 rng(seed);
    BITMAP *ground = random_picture(rng, dw, dh, 1.0);
    BITMAP *mine = create_bitmap(dw, dh);
    BITMAP *theirs = create_bitmap(dw, dh);
    const double densities[] = {1.0, 0.8, 0.4, 0.0};
    for (int i = 0; i < count; i++) {
        const int sw = pick(rng, 1, 40), sh = pick(rng, 1, 40);
        BITMAP *spr = random_picture(rng, sw, sh, densities[pick(rng, 0, 3)]);
        // w x h is mostly the sprite's own size, sometimes not.
        const bool own = pick(rng, 0, 3) != 0;
        const int w = own ? sw : pick(rng, -5, 50), h = own ? sh : pick(rng, -5, 50);
        const int x = pick(rng, -60, dw + 20), y = pick(rng, -60, dh + 20);
        const int angle = pick(rng, 0, 4) == 0 ? 64 * pick(rng, -4, 4) : pick(rng, -300, 300);
        const int zx = pick(rng, -50, 60), zy = pick(rng, -50, 60);

        blit(ground, mine, 0, 0, 0, 0, dw, dh);
        blit(ground, theirs, 0, 0, 0, 0, dw, dh);
        sprite(mine, spr, w, h, x, y, angle, zx, zy);
        reference_sprites::sprite(theirs, spr, w, h, x, y, angle, zx, zy);
        destroy_bitmap(spr);
        ASSERT_TRUE(same_pixels(mine, theirs))
            << "case " << i << ": sprite " << sw << "x" << sh << ", w " << w << ", h " << h
            << ", at (" << x << ", " << y << "), angle " << angle << ", zoom (" << zx << ", " << zy
            << ")";
        if (i % 97 == 0) {
            ASSERT_TRUE(all_magenta(sprites::oggetto1)) << "case " << i;
        }
    }
    ASSERT_TRUE(all_magenta(sprites::oggetto1));
    destroy_bitmap(ground);
    destroy_bitmap(mine);
    destroy_bitmap(theirs);
}

TEST(SpriteDifferential, SmallCanvasWithoutDisplay)
{
    // Without a display the canvas is 3 x dest, so sizes beyond the canvas are common.
    start_allegro();
    compare(20240601u, 10000, 40, 30);
}

TEST(SpriteDifferential, DemoDisplay)
{
    open_display();
    compare(777u, 300, 640, 480);
}
}
