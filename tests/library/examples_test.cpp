// The examples as a newcomer runs them, each built four ways: inside the project, as an
// outside project against the installed toolkit found by its CMake package and by its
// pkg-config file, and against the Debian package unpacked. Each runs on an X server of its own until its frames show on the
// window, then a real Esc key ends it with status 0.
#include <gtest/gtest.h>

#include "xdisplay.h"

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>
#include <tuple>

namespace {
struct Example {
    const char *name;
    std::uint32_t colour;   // a colour every frame of it shows
    const char *says;       // what it must say on stderr, if anything
};
// looping_music runs without a sound device here, so it says it is silent.
const Example kExamples[] = {
    {"first_frame", 0xFAC828, nullptr},         {"turning_sprite", 0x28C85A, nullptr},
    {"transitions", 0xE6E6E6, nullptr},         {"looping_music", 0xF0A028, "running silently"},
    {"collision_walk", 0xB4503C, nullptr},      {"scrolling_floor", 0x5078C8, nullptr},
    {"turning_frame", 0xFAF0C8, nullptr},       {"fps_overlay", 0xDC78F0, nullptr},
    {"picture_file", 0x3C5A82, nullptr},        {"window_in_c", 0x5AC8FA, nullptr},
    {"window_and_messages", 0x1E6E5A, nullptr},
};

struct Way {
    const char *name;
    const char *dir;   // where its build put the examples
};
const Way kWays[] = {
    {"inside", EXAMPLES_INSIDE},
    {"package", EXAMPLES_PACKAGE},
    {"pkgconfig", EXAMPLES_PKGCONFIG},
    {"deb", EXAMPLES_DEB},
};

using Row = std::tuple<Example, Way>;

class ExampleRun : public ::testing::TestWithParam<Row> {};

TEST_P(ExampleRun, ShowsItsFramesAndQuitsOnEsc)
{
    const Example &example = std::get<0>(GetParam());
    const Way &way = std::get<1>(GetParam());
    OwnXServer own;
    ASSERT_TRUE(own.running());
    // From the data folder, where looping_music finds the tour's tune. In the sanitizer
    // build leaks are not looked for: Mesa's driver, unloaded by the time the leak check
    // runs at exit, leaves allocations no suppression can name.
    Program p = start_program(
        std::string(way.dir) + "/" + example.name, std::getenv("VEMO_DATA_DIR"),
        {"HOME=" + home_without_sound(), "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    // The limits are generous: on a loaded machine software OpenGL is slow to start.
    const unsigned long win = window_with_keyboard(example.name, 30);
    ASSERT_NE(win, 0u) << p.stderr_text();
    Box seen;
    for (int i = 0; i < 300 && seen.empty(); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        seen = find_colour(screenshot(win), example.colour, 40);
    }
    EXPECT_FALSE(seen.empty()) << "its frames reach the window";

    // Held, as a person would: the loop looks at the key once per frame.
    ASSERT_TRUE(xdotool("keydown Escape"));
    EXPECT_EQ(wait_exit(p, 15), 0) << p.stderr_text();
    xdotool("keyup Escape");
    if (example.says) {
        EXPECT_NE(p.stderr_text().find(example.says), std::string::npos) << p.stderr_text();
    }
}

void PrintTo(const Row &row, std::ostream *os)
{
    *os << std::get<0>(row).name << " built " << std::get<1>(row).name;
}

// looping_music with a sound device: Allegro's real ALSA driver plays into a "file"
// PCM, and a one-second tune (the music tests' short.mp3, as the tune it looks for)
// must still be heard after it has had time to end several times.
TEST(LoopingMusic, PlaysTheTuneAgainEachTimeItEnds)
{
    OwnXServer own;
    ASSERT_TRUE(own.running());
    const std::string home = temp_dir(), folder = temp_dir();
    const std::string raw = home + "/sound.raw";
    std::ofstream(home + "/.asoundrc") << "pcm.!default {\n  type file\n  slave.pcm \"null\"\n"
                                          "  file \""
                                       << raw << "\"\n  format \"raw\"\n}\n";
    {
        std::ifstream tune(std::string(MP3_DIR) + "/short.mp3", std::ios::binary);
        std::ofstream(folder + "/vemo2tour.mp3", std::ios::binary) << tune.rdbuf();
    }
    Program p = start_program(std::string(EXAMPLES_INSIDE) + "/looping_music", folder,
                              {"HOME=" + home, "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    const unsigned long win = window_with_keyboard("looping_music", 30);
    ASSERT_NE(win, 0u) << p.stderr_text();

    // How much was captured, in stereo frames (Allegro writes unsigned 16-bit, silence
    // being 0x8000), and whether its last second holds sound. Played once and stopped,
    // the one-second tune would leave silence for good after its first second or so.
    struct Heard {
        long frames = 0;
        bool sound_at_end = false;
    };
    auto listen = [&raw]() {
        std::ifstream in(raw, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
        constexpr long kSecond = 44100;
        Heard h;
        h.frames = static_cast<long>(bytes.size() / 4);
        for (long i = h.frames - 1; i >= 0 && i >= h.frames - kSecond && !h.sound_at_end; i--) {
            const char *f = &bytes[static_cast<size_t>(i) * 4];
            h.sound_at_end = !(f[0] == 0 && f[1] == static_cast<char>(0x80) && f[2] == 0 &&
                               f[3] == static_cast<char>(0x80));
        }
        return h;
    };
    // Long enough for the tune five times over.
    Heard heard;
    for (int i = 0; i < 300 && heard.frames < 5 * 44100; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        heard = listen();
    }
    EXPECT_TRUE(heard.sound_at_end) << "the music went silent after " << heard.frames << " frames";

    ASSERT_TRUE(xdotool("keydown Escape"));
    EXPECT_EQ(wait_exit(p, 15), 0) << p.stderr_text();
    xdotool("keyup Escape");
    EXPECT_EQ(p.stderr_text().find("no sound output"), std::string::npos) << p.stderr_text();
}

// A damaged picture: the loader's message on stderr, naming the file, and status 1,
// with no window left behind.
TEST(PictureFile, SaysWhatIsWrongWithADamagedFileAndEndsWith1)
{
    OwnXServer own;
    ASSERT_TRUE(own.running());
    const std::string folder = temp_dir();
    {
        std::ifstream whole(std::string(std::getenv("VEMO_DATA_DIR")) + "/vemo2b.bmp",
                            std::ios::binary);
        std::vector<char> bytes(200);
        whole.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(whole) << "the demo's background is not in VEMO_DATA_DIR";
        std::ofstream(folder + "/vemo2b.bmp", std::ios::binary).write(bytes.data(), 200);
    }
    Program p = start_program(
        std::string(EXAMPLES_INSIDE) + "/picture_file", folder,
        {"HOME=" + home_without_sound(), "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"});
    EXPECT_EQ(wait_exit(p, 30), 1) << p.stderr_text();
    const std::string said = p.stderr_text();
    EXPECT_NE(said.find("picture_file"), std::string::npos) << said;
    EXPECT_NE(said.find("vemo2b.bmp"), std::string::npos) << said;
}

std::string row_name(const ::testing::TestParamInfo<Row> &info)
{
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Examples, ExampleRun,
                         ::testing::Combine(::testing::ValuesIn(kExamples),
                                            ::testing::ValuesIn(kWays)),
                         row_name);
}
