// Falling-column dissolve: whole runs from starting speeds set by the test, checked
// against drops worked out by hand (the switch to the common speed, the ending call) and
// pixel by pixel; the starting speeds rand() gives; sizes it cannot work with; and what a
// full-screen run of one-pixel columns keeps on the heap.
#include <gtest/gtest.h>

#include "pictures.h"
#include "transitions/dissolvworm_state.h"

#include <cstdlib>

using namespace vemo2gl::detail::column_dissolve;

namespace {
constexpr int H = 480;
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

// Drops worked out by hand for h = 480 (a column takes the common speed, 10 here, once
// it has dropped 24; the run ends when the second column is past 1008), for a column
// that starts at 2, 5 or 23 pixels a call, after the calls listed.
constexpr int kStartSpeeds[] = {2, 5, 23};
constexpr int kCommonSpeed = 10;
const struct Moment {
    int call;
    int drop[3];    // for each starting speed
    int speed[3];   // the speed each then goes on at
} kMoments[] = {
    {1, {2, 5, 23}, {2, 5, 23}},
    {2, {4, 10, 46}, {2, 5, 10}},
    {11, {22, 85, 136}, {2, 10, 10}},
    {12, {24, 95, 146}, {10, 10, 10}},
    {13, {34, 105, 156}, {10, 10, 10}},
    {103, {934, 1005, 1056}, {10, 10, 10}},
    {104, {944, 1015, 1066}, {10, 10, 10}},   // the second column (5) is past 1008
};
constexpr int kEndingCall = 104;

TEST(Dissolvworm, ColumnsDripThenFallAndTheSecondColumnEndsTheRun)
{
    start_allegro();
    const struct Row {
        const char *name;
        int w, step;
        bool pictures;
    } rows[] = {
        {"w a multiple of step: the last column lies outside", 64, 8, true},
        {"a last column cut off by the edge", 60, 8, true},
        {"both colours", 40, 5, false},
        {"step = w: the second column is outside", 32, 32, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const int w = row.w, step = row.step, columns = w / step + 1;
        Bitmap a = pattern(w, H, 1), b = pattern(w, H, 2);
        BITMAP *imgA = row.pictures ? a.get() : nullptr, *imgB = row.pictures ? b.get() : nullptr;
        const Expected from_a = picture_or(imgA, kColA), from_b = picture_or(imgB, kColB);
        // dest is wider than the area: the routine must not draw beyond w.
        Bitmap work = plain(w, H, kMarker), dest = plain(w + 16, H, kMarker);
        auto call = [&] {
            return dissolvworm(work.get(), dest.get(), imgA, colour(kColA), imgB, colour(kColB), w,
                               H, kCommonSpeed, step);
        };

        // The start of the run: one rand() per column, each lifted to h / 240 = 2 at least.
        std::srand(3);
        for (int c = 0; c < columns; c++)
            std::rand();
        const int after = std::rand();
        std::srand(3);
        ASSERT_EQ(call(), 0);
        EXPECT_EQ(std::rand(), after) << "one rand() per column";
        for (int c = 0; c < columns; c++)
            ASSERT_TRUE(disrandwoy[c * step] >= 2 && disrandwoy[c * step] <= 23)
                << disrandwoy[c * step];
        ASSERT_NE(diswormdest4, nullptr);

        // From here on the columns start again from the top at the speeds of the table,
        // 2, 5, 23, 2, 5, 23, ... from the left.
        for (int c = 0; c < columns; c++) {
            diswormciclo[c * step] = 0.0f;
            disrandwoy[c * step] = kStartSpeeds[c % 3];
        }
        const Moment *next = kMoments;
        for (int n = 1; n <= kEndingCall; n++) {
            SCOPED_TRACE(testing::Message() << "call " << n);
            const int result = call();
            ASSERT_EQ(result, n == kEndingCall ? 1 : 0);
            if (n != next->call)
                continue;
            const Moment &m = *next++;
            if (result == 0) {
                for (int c = 0; c < columns; c++) {
                    ASSERT_EQ(diswormciclo[c * step], m.drop[c % 3]) << "column " << c;
                    ASSERT_EQ(disrandwoy[c * step], m.speed[c % 3]) << "column " << c;
                }
            }
            // Above each column's drop B shows; below it, the column's strip of A moved
            // down by the drop. A column dropped h or more shows only B.
            const Expected frame = [&](int x, int y) {
                if (x >= w)
                    return kMarker;
                const int d = m.drop[(x / step) % 3];
                return y >= d ? from_a(x, y - d) : from_b(x, y);
            };
            ASSERT_TRUE(same_pixels(dest.get(), w + 16, H, frame));
        }
        expect_idle();

        // The next call starts a new run with new starting speeds.
        EXPECT_EQ(call(), 0);
        EXPECT_EQ(diswormflag, 1);
        EXPECT_LE(diswormciclo[step], 23.0f);
        for (int n = 0; n < 400; n++)
            if (call())
                break;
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
            while (dissolvworm(nullptr, dest.get(), a.get(), 0, b.get(), 0, w, h, speed, step) ==
                   0) {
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
