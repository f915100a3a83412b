// Falling-column dissolve: whole runs checked against a model of the columns (starting
// speeds from rand(), the switch to the common speed, the ending call) and pixel by
// pixel against that model; sizes it cannot work with; and what a full-screen run of
// one-pixel columns keeps on the heap.
#include <gtest/gtest.h>

#include "pictures.h"
#include "transitions/dissolvworm_state.h"

#include <cstdlib>
#include <vector>

using namespace vemo2gl::detail::column_dissolve;

namespace {
constexpr int H = 480, kDrip = H / 20, kEnd = 2 * (H + H / 20);   // 24 and 1008
constexpr std::uint32_t kColA = 0x2040C0, kColB = 0xE0A010, kMarker = 0x123456;

void expect_idle()
{
    EXPECT_EQ(diswormflag, 0);
    EXPECT_EQ(diswormdest3, nullptr);
    EXPECT_EQ(diswormdest4, nullptr);
    for (int x = 0; x < kColumns; x++) {
        ASSERT_EQ(disrandwoy[x], 0) << x;
        ASSERT_EQ(diswormciclo[x], 0.0f) << x;
    }
}
}

TEST(Dissolvworm, ColumnsDripThenFallAndTheSecondColumnEndsTheRun)
{
    start_allegro();
    const struct Row {
        const char *name;
        int w, step, speed;
        bool pictures;
    } rows[] = {
        {"w a multiple of step: the last column lies outside", 64, 8, 10, true},
        {"a last column cut off by the edge", 60, 8, 13, true},
        {"both colours", 40, 5, 10, false},
        {"step = w: the second column is outside", 32, 32, 17, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const int w = row.w, step = row.step, columns = w / step + 1;
        Bitmap a = pattern(w, H, 1), b = pattern(w, H, 2);
        BITMAP *imgA = row.pictures ? a.get() : nullptr, *imgB = row.pictures ? b.get() : nullptr;
        const Expected from_a = picture_or(imgA, kColA), from_b = picture_or(imgB, kColB);
        // dest is wider than the area: the routine must not draw beyond w.
        Bitmap work = plain(w, H, kMarker), dest = plain(w + 16, H, kMarker);

        // The model: one rand() per column, left to right, lifted to h / 240 = 2.
        std::srand(3);
        std::vector<int> speed(columns);
        std::vector<float> drop(columns, 0.0f);
        for (int &s : speed)
            s = std::max(std::rand() % kDrip, H / 240);
        const int after = std::rand();
        std::srand(3);

        bool ended = false, saw_a_gone_column = false;
        for (int call = 1; call <= 400 && !ended; call++) {
            SCOPED_TRACE(call);
            for (int c = 0; c < columns; c++) {
                drop[c] += speed[c];
                if (drop[c] >= kDrip)
                    speed[c] = row.speed;
            }
            const int result = dissolvworm(work.get(), dest.get(), imgA, colour(kColA), imgB,
                                           colour(kColB), w, H, row.speed, step);
            if (call == 1) {
                EXPECT_EQ(std::rand(), after) << "one rand() per column";
                for (int c = 0; c < columns; c++)
                    ASSERT_TRUE(disrandwoy[c * step] >= 2 && disrandwoy[c * step] <= 23)
                        << disrandwoy[c * step];
            }
            ended = drop[1] > kEnd;
            ASSERT_EQ(result, ended ? 1 : 0);
            if (!ended) {
                for (int c = 0; c < columns; c++) {
                    ASSERT_EQ(diswormciclo[c * step], drop[c]) << "column " << c;
                    ASSERT_EQ(disrandwoy[c * step], speed[c]) << "column " << c;
                }
                ASSERT_NE(diswormdest4, nullptr);
            }
            // Above each column's truncated drop B shows; below it, the column's strip of A
            // moved down by the drop. A column dropped h or more shows only B.
            const Expected frame = [&](int x, int y) {
                if (x >= w)
                    return kMarker;
                const int d = static_cast<int>(drop[x / step]);
                return y >= d ? from_a(x, y - d) : from_b(x, y);
            };
            ASSERT_EQ(first_mismatch(dest.get(), w + 16, H, frame), "");
            for (int c = 0; c * step < w; c++)
                saw_a_gone_column |= drop[c] >= H;
        }
        EXPECT_TRUE(ended);
        EXPECT_TRUE(saw_a_gone_column);
        expect_idle();

        // The next call starts a new run with new starting speeds.
        EXPECT_EQ(dissolvworm(work.get(), dest.get(), imgA, 0, imgB, 0, w, H, row.speed, step),
                  0);
        EXPECT_EQ(diswormflag, 1);
        EXPECT_LE(diswormciclo[step], 23.0f);
        for (int call = 0; call < 400; call++)
            if (dissolvworm(work.get(), dest.get(), imgA, 0, imgB, 0, w, H, row.speed, step))
                break;
        expect_idle();
    }
}

TEST(Dissolvworm, SizesItCannotRunWithEndAtOnceTouchingNothing)
{
    start_allegro();
    const struct Row {
        const char *name;
        int w, h, step;
    } rows[] = {
        {"h below 20", 64, 19, 8},     {"h of 0", 64, 0, 8},
        {"step of 0", 64, 480, 0},     {"negative step", 64, 480, -8},
        {"step beyond w", 64, 480, 65}, {"w of 0", 0, 480, 1},
        {"w of 10000", 10000, 20, 100},
    };
    Bitmap a = pattern(64, 480, 1), b = pattern(64, 480, 2);
    Bitmap work = plain(64, 480, kMarker), dest = plain(64, 480, kMarker);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::srand(9);
        const int first = std::rand();
        std::srand(9);
        EXPECT_EQ(dissolvworm(work.get(), dest.get(), a.get(), 0, b.get(), 0, row.w, row.h,
                              10, row.step), 1);
        EXPECT_EQ(std::rand(), first) << "no rand() drawn";
        EXPECT_EQ(first_mismatch(dest.get(), 64, 480, everywhere(kMarker)), "");
        expect_idle();
    }
}

TEST(Dissolvworm, OnePixelColumnsOverTheScreenKeepAFewScreensWorth)
{
    start_allegro();
    constexpr int w = 640;
    constexpr long long kScreen = w * H * 4;
    Bitmap a = pattern(w, H, 1), b = pattern(w, H, 2), dest = plain(w, H, 0);
    const auto held = [before = heap_in_use()] {
        return static_cast<long long>(heap_in_use()) - static_cast<long long>(before);
    };

    ASSERT_EQ(dissolvworm(nullptr, dest.get(), a.get(), 0, b.get(), 0, w, H, 20, 1), 0);
    const long long running = held();
    // The frame and one capture of A for all 641 one-pixel columns: about two screens'
    // worth, where a whole picture per column would be 641.
    RecordProperty("bytes_held_while_running", static_cast<int>(running));
    EXPECT_GE(running, 2 * kScreen);
    EXPECT_LE(running, 5 * kScreen);

    int calls = 1;
    while (dissolvworm(nullptr, dest.get(), a.get(), 0, b.get(), 0, w, H, 20, 1) == 0)
        ASSERT_LT(++calls, 100);
    EXPECT_LT(held(), 64 * 1024) << "bytes still held after the run";
}

TEST(Dissolvworm, EveryRunEndsBelow240Rows)
{
    start_allegro();
    // Below 240 rows h / 240 is 0: every column must still start at one pixel a call or
    // more, or one that drew 0 would never move, and the run would never end if it were
    // the second. At 20 to 39 rows every draw is 0 (rand() % 1).
    constexpr int w = 12, step = 1, speed = 7;
    Bitmap a = pattern(w, 239, 1), b = pattern(w, 239, 2), dest = plain(w, 239, 0);
    for (int h = 20; h < 240; h++) {
        SCOPED_TRACE(testing::Message() << "h = " << h);
        // The slowest second column: one pixel a call until it has dripped h / 20, then
        // speed, until past 2 * (h + h / 20).
        const int most_calls = h / 20 + 2 * (h + h / 20) / speed + 2;
        for (unsigned seed = 1; seed <= 16; seed++) {
            SCOPED_TRACE(testing::Message() << "seed " << seed);
            std::srand(seed);
            int calls = 1;
            while (dissolvworm(nullptr, dest.get(), a.get(), 0, b.get(), 0, w, h, speed,
                               step) == 0) {
                if (calls == 1) {
                    for (int x = 0; x <= w; x++)
                        ASSERT_GE(disrandwoy[x], 1) << "column " << x;
                }
                ASSERT_LT(calls++, most_calls) << "the run does not end";
            }
            ASSERT_EQ(diswormflag, 0);
        }
    }
}
