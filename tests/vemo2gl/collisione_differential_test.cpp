// The collision test against its step-by-step reference on generated cases, and the one
// place where it deliberately differs: nothing of an earlier call is ever seen.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "vemo2gl/collision_state.h"
#include "reference.h"

#include <ostream>
#include <vector>

namespace collision = vemo2gl::detail::collision;

namespace {
// What a call leaves: its result and the scan's last values.
struct Scan {
    int result, collx, colly, collcolore, collcolore2;
    bool operator==(const Scan &o) const
    {
        return result == o.result && collx == o.collx && colly == o.colly &&
               collcolore == o.collcolore && collcolore2 == o.collcolore2;
    }
};

std::ostream &operator<<(std::ostream &out, const Scan &s)
{
    return out << "result " << s.result << ", collx " << s.collx << ", colly " << s.colly
               << ", collcolore 0x" << std::hex << s.collcolore << ", collcolore2 0x"
               << s.collcolore2 << std::dec;
}

// `count` generated calls on canvases of sw x sh: sprites with holes, positions inside,
// on the edges and off the canvas, extents from negative to beyond the sprite. The result
// and the scan's last values must match the reference's after every call.
void compare(unsigned seed, int count, int sw, int sh, int max_extent = 35)
{
    start_allegro();
    std::mt19937 rng(seed);
    // A few large pictures stand in for the obstacle picture; small ones are made per case.
    std::vector<BITMAP *> large;
    for (double opaque : {0.05, 0.3, 1.0})
        large.push_back(random_picture(rng, sw, sh, opaque));
    const double densities[] = {1.0, 0.6, 0.2, 0.0};

    for (int i = 0; i < count; i++) {
        const int w1 = pick(rng, 1, 30), h1 = pick(rng, 1, 30);
        BITMAP *spr1 = random_picture(rng, w1, h1, densities[pick(rng, 0, 3)]);
        const bool big = pick(rng, 0, 3) == 0;
        BITMAP *spr2 = big ? large[pick(rng, 0, 2)]
                           : random_picture(rng, pick(rng, 1, 30), pick(rng, 1, 30),
                                            densities[pick(rng, 0, 3)]);
        const int x1 = pick(rng, -40, sw + 10), y1 = pick(rng, -40, sh + 10);
        const int x2 = big ? pick(rng, -20, 20) : x1 + pick(rng, -30, 30);
        const int y2 = big ? pick(rng, -20, 20) : y1 + pick(rng, -30, 30);
        const int cw = pick(rng, -3, max_extent), ch = pick(rng, -3, max_extent);

        const int mine = collisione(sw, sh, spr1, cw, ch, x1, y1, spr2, x2, y2);
        const int theirs =
            reference_collision::collisione(sw, sh, spr1, cw, ch, x1, y1, spr2, x2, y2);
        destroy_bitmap(spr1);
        if (!big)
            destroy_bitmap(spr2);
        const Scan got{mine, collision::collx, collision::colly, collision::collcolore,
                       collision::collcolore2};
        const Scan want{theirs, reference_collision::collx, reference_collision::colly,
                        reference_collision::collcolore, reference_collision::collcolore2};
        ASSERT_EQ(got, want) << "case " << i << ": spr1 " << w1 << "x" << h1 << " at (" << x1
                             << ", " << y1 << "), spr2 at (" << x2 << ", " << y2 << "), extent "
                             << cw << " x " << ch;
    }
    for (BITMAP *b : large)
        destroy_bitmap(b);
}

TEST(CollisioneDifferential, SmallCanvas) { compare(4242u, 6000, 57, 41); }

TEST(CollisioneDifferential, DemoCanvas) { compare(99u, 600, 640, 480); }

// Extents reaching far past the canvas: the scan stops at the canvas's edge, and what it
// leaves must still be what the whole scan leaves.
TEST(CollisioneDifferential, ExtentsPastTheCanvas) { compare(77u, 1500, 57, 41, 300); }

TEST(Collisione, LaterSmallerCanvasSizeSeesNothingOfEarlierCalls)
{
    // The canvases are 100 x 100 from the first call. A later call that names a smaller
    // size must not find the sprite the first call drew beyond that size.
    start_allegro();
    BITMAP *block = filled(10, 10, 0x808080);
    BITMAP *hole = filled(10, 10, kMagenta);
    ASSERT_EQ(collisione(100, 100, block, 9, 9, 60, 60, block, 60, 60), 1);

    EXPECT_EQ(collisione(50, 50, block, 9, 9, 60, 60, hole, 0, 0), 0);
    EXPECT_EQ(collisione(50, 50, hole, 9, 9, 60, 60, block, 0, 0), 0);
    destroy_bitmap(block);
    destroy_bitmap(hole);
}
}
