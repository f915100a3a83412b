// Random-block dissolve: runs checked pixel by pixel against a picture the test builds
// from the blocks the routine reports, with and without colour stand-ins; runs of no
// blocks; sizes it cannot work with; and what a run leaves on the heap.
#include <gtest/gtest.h>

#include "pictures.h"
#include "transitions/dissolvcas_state.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace vemo2gl::detail::block_dissolve;

namespace {
constexpr int W = 64, H = 64, kBlock = 8, kCalls = 128;   // (64 * 64 / 64) * 2 blocks
constexpr std::uint32_t kColA = 0x2040C0, kColB = 0xE0A010, kMarker = 0x123456;

// The rand() values that follow srand(seed).
std::vector<int> rand_after(unsigned seed, int count)
{
    std::srand(seed);
    std::vector<int> values(count);
    for (int &v : values)
        v = std::rand();
    std::srand(seed);
    return values;
}

void expect_idle()
{
    EXPECT_EQ(dispixflag, 0);
    EXPECT_EQ(dispixdest3, nullptr);
    EXPECT_EQ(dispixciclo, 0.0f);
    EXPECT_EQ(disrandx, 0);
    EXPECT_EQ(disrandy, 0);
}
}

TEST(Dissolvcas, RunsOfOneBlockPerCallEndWithAllOfB)
{
    start_allegro();
    Bitmap a = pattern(W, H, 1), b = pattern(W, H, 2);
    const struct Row {
        const char *name;
        BITMAP *imgA, *imgB;
    } rows[] = {
        {"pictures", a.get(), b.get()},
        {"colour A", nullptr, b.get()},
        {"colour B", a.get(), nullptr},
        {"both colours", nullptr, nullptr},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const Expected from_a = picture_or(row.imgA, kColA), from_b = picture_or(row.imgB, kColB);
        const int runs = 2, draws = runs * (kCalls + 1) * 2;
        const std::vector<int> draw = rand_after(5, draws + 1);
        Bitmap work = plain(W, H, kMarker), dest = plain(W, H, kMarker);
        std::vector<std::uint32_t> shown(W * H);
        const Expected expected = [&](int x, int y) { return shown[y * W + x]; };
        int next = 0;

        for (int run = 1; run <= runs; run++) {
            SCOPED_TRACE(run);
            // Every run starts from A, the second as well as the first.
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++)
                    shown[y * W + x] = from_a(x, y);
            for (int call = 1; call <= kCalls; call++) {
                SCOPED_TRACE(call);
                ASSERT_EQ(dissolvcas(work.get(), dest.get(), row.imgA, colour(kColA), row.imgB,
                                     colour(kColB), W, H, kBlock),
                          0);
                // Both corner numbers are drawn on every call, in this order.
                ASSERT_EQ(disrandx, draw[next++] % W - kBlock);
                ASSERT_EQ(disrandy, draw[next++] % H - kBlock);
                if (call < kCalls) {
                    // The block of B, cut off where it leaves the area; the first block of
                    // a run comes from B like the others.
                    for (int y = std::max(disrandy, 0); y < disrandy + kBlock; y++)
                        for (int x = std::max(disrandx, 0); x < disrandx + kBlock; x++)
                            shown[y * W + x] = from_b(x, y);
                } else {
                    for (int y = 0; y < H; y++)
                        for (int x = 0; x < W; x++)
                            shown[y * W + x] = from_b(x, y);
                }
                ASSERT_TRUE(same_pixels(dest.get(), W, H, expected));
                ASSERT_TRUE(same_pixels(work.get(), W, H, expected));
            }
            // The call after the last block ends the run and leaves dest alone.
            clear_to_color(dest.get(), colour(kMarker));
            EXPECT_EQ(dissolvcas(work.get(), dest.get(), row.imgA, colour(kColA), row.imgB,
                                 colour(kColB), W, H, kBlock),
                      1);
            next += 2;
            EXPECT_TRUE(same_pixels(dest.get(), W, H, everywhere(kMarker)));
            expect_idle();
        }
        EXPECT_EQ(std::rand(), draw[next]) << "two rand() draws per call, no more";
    }
}

TEST(Dissolvcas, BlockLargerThanTheAreaEndsEveryCallAtOnce)
{
    start_allegro();
    Bitmap a = pattern(16, 16, 1), b = pattern(16, 16, 2);
    Bitmap work = plain(16, 16, kMarker), dest = plain(16, 16, kMarker);
    for (int call = 1; call <= 3; call++) {
        SCOPED_TRACE(call);
        EXPECT_EQ(dissolvcas(work.get(), dest.get(), a.get(), 0, b.get(), 0, 16, 16, 17), 1);
        EXPECT_TRUE(same_pixels(dest.get(), 16, 16, everywhere(kMarker)));
        expect_idle();
    }
}

TEST(Dissolvcas, RunsGiveBackEveryBitmapTheyMake)
{
    start_allegro();
    constexpr int kSide = 16;   // N = 32: runs of 33 calls
    Bitmap a = pattern(W, H, 1), b = pattern(W, H, 2);
    Bitmap work = plain(W, H, 0), dest = plain(W, H, 0);
    const auto run = [&](BITMAP *imgA, BITMAP *imgB) {
        for (int call = 0; call < 100; call++)
            if (dissolvcas(work.get(), dest.get(), imgA, 0, imgB, 0, W, H, kSide))
                return;
        FAIL() << "the run did not end";
    };
    run(a.get(), b.get());   // anything Allegro sets up once is made by now

    const auto held = [before = heap_in_use()] {
        return static_cast<long long>(heap_in_use()) - static_cast<long long>(before);
    };
    dissolvcas(work.get(), dest.get(), a.get(), 0, b.get(), 0, W, H, kSide);
    // The meter sees a run's picture while the run lasts.
    EXPECT_GE(held(), W * H * 4);
    run(a.get(), b.get());
    for (int i = 0; i < 25; i++) {
        run(a.get(), b.get());
        run(nullptr, nullptr);
    }
    // One picture kept per run, or one stand-in per call, would be megabytes by now.
    EXPECT_LT(held(), W * H * 4) << "bytes still held";
}
