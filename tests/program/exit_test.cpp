// Every way a desktop asks a program to end, for each program, on an X server of its own:
// the window's close button, Ctrl+C, Ctrl+C twice, SIGTERM, SIGHUP (the terminal closed),
// a window manager's force quit (the server drops the program's connection), the window
// destroyed by another client, the X server going away, and SIGTERM while the program is
// still starting. Each way is tried on kCopies copies of the program at
// once, each caught at its own moment, so that a race lost one time in five shows. Every
// copy must end by itself with the way's status and say nothing from the sanitizers; in
// the sanitizer build the leak check at its exit is on (leak_check.h), so memory lost on
// the way out fails the row.
#include <gtest/gtest.h>

#include "leak_check.h"
#include "xdisplay.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <random>
#include <thread>
#include <tuple>

namespace {
constexpr int kCopies = 10;
// A copy that has not ended this long after it was asked to counts as hung.
constexpr auto kHang = std::chrono::seconds(5);

struct Subject {
    const char *name;
    const char *binary;
    const char *window;   // the name of its window
    bool music;           // it plays music: give it a sound device
};

const Subject kSubjects[] = {
    {"demo", VEMO2GL_BINARY, "vemo2gl", false},
    {"tour", VEMO2TOUR_BINARY, "vemo2tour", true},
    {"first_frame", EXAMPLES_DIR "/first_frame", "first_frame", false},
    {"turning_sprite", EXAMPLES_DIR "/turning_sprite", "turning_sprite", false},
    {"transitions", EXAMPLES_DIR "/transitions", "transitions", false},
    {"looping_music", EXAMPLES_DIR "/looping_music", "looping_music", true},
};

enum class Way {
    CloseButton,
    Interrupt,
    Terminate,
    ForceQuit,
    ServerGone,
    TerminateStarting,
    Hangup,
    InterruptTwice,
    WindowDestroyed,
};

struct Ending {
    const char *name;
    Way way;
    int status;
    const char *says;   // what stderr must hold, if anything
};

const Ending kEndings[] = {
    {"close_button", Way::CloseButton, 0, nullptr},
    {"ctrl_c", Way::Interrupt, 130, nullptr},
    {"sigterm", Way::Terminate, 143, nullptr},
    {"force_quit", Way::ForceQuit, 1, "connection to the X server was lost"},
    {"x_server_gone", Way::ServerGone, 1, "connection to the X server was lost"},
    {"sigterm_while_starting", Way::TerminateStarting, 143, nullptr},
    {"sighup", Way::Hangup, 129, nullptr},
    {"ctrl_c_twice", Way::InterruptTwice, 130, nullptr},
    {"window_destroyed", Way::WindowDestroyed, 1, "the window was closed by another program"},
};

using Row = std::tuple<Subject, Ending>;

void PrintTo(const Row &row, std::ostream *os)
{
    *os << std::get<0>(row).name << "_" << std::get<1>(row).name;
}

// A HOME of its own; with sound, its ALSA default device plays into a file there, so
// the music's stream and its thread run as on a desktop.
std::string home_for(const Subject &s)
{
    const std::string home = temp_dir();
    if (s.music)
        std::ofstream(home + "/.asoundrc") << "pcm.!default {\n  type file\n"
                                              "  slave.pcm \"null\"\n  file \""
                                           << home << "/sound.raw\"\n  format \"raw\"\n}\n";
    return home;
}

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class ProgramExit : public ::testing::TestWithParam<Row> {};

TEST_P(ProgramExit, EndsByItselfWithTheWaysStatus)
{
    const Subject &subject = std::get<0>(GetParam());
    const Ending &ending = std::get<1>(GetParam());
    OwnXServer own;
    ASSERT_TRUE(own.running());

    // A few milliseconds apart: a busy X server refuses some of ten connections at once.
    // While starting, copy i is told 50 * i ms after its start: from before Allegro is up,
    // through the display's opening, to the pictures' loading.
    std::vector<Program> copies;
    for (int i = 0; i < kCopies; i++) {
        std::vector<std::string> env = leak_checked_exit();
        env.push_back("HOME=" + home_for(subject));
        copies.push_back(start_program(subject.binary, std::getenv("VEMO_DATA_DIR"), env));
        if (ending.way == Way::TerminateStarting) {
            pause_ms(50 * i);
            kill(copies.back().pid, SIGTERM);
        } else {
            pause_ms(20);
        }
    }

    std::mt19937 rng(20261218);
    std::uniform_int_distribution<int> jitter(0, 30);
    if (ending.way != Way::TerminateStarting) {
        const std::vector<unsigned long> windows = find_windows(subject.window, 640, kCopies, 60);
        if (windows.size() != static_cast<size_t>(kCopies)) {
            for (int i = 0; i < kCopies; i++) {
                const int status = wait_exit(copies[i], 0.1);
                ADD_FAILURE() << "copy " << i << (status < 0 ? " still starting" : " ended with ")
                              << (status < 0 ? "" : std::to_string(status)) << ", said:\n"
                              << copies[i].stderr_text();
            }
            FAIL() << windows.size() << " of " << kCopies << " windows showed";
        }
        pause_ms(100 + jitter(rng));
        switch (ending.way) {
        case Way::CloseButton:
        case Way::ForceQuit:
        case Way::WindowDestroyed:
            for (unsigned long w : windows) {
                if (ending.way == Way::CloseButton)
                    ASSERT_TRUE(press_close_button(w));
                else if (ending.way == Way::ForceQuit)
                    ASSERT_TRUE(xdotool("windowkill " + std::to_string(w)));
                else
                    ASSERT_TRUE(destroy_window(w));
                pause_ms(jitter(rng));
            }
            break;
        case Way::Interrupt:
        case Way::Terminate:
        case Way::Hangup:
            for (Program &p : copies) {
                kill(p.pid, ending.way == Way::Interrupt ? SIGINT
                            : ending.way == Way::Hangup  ? SIGHUP
                                                         : SIGTERM);
                pause_ms(jitter(rng));
            }
            break;
        case Way::InterruptTwice:
            // As an impatient user presses Ctrl+C twice: the second may find the first
            // read or not; either way the status is SIGINT's.
            for (Program &p : copies) {
                kill(p.pid, SIGINT);
                pause_ms(jitter(rng) / 10);
                kill(p.pid, SIGINT);
                pause_ms(jitter(rng));
            }
            break;
        default:
            own.stop();
            break;
        }
    }

    const auto asked = std::chrono::steady_clock::now();
    for (int i = 0; i < kCopies; i++) {
        Program &p = copies[i];
        const std::chrono::duration<double> left = asked + kHang - std::chrono::steady_clock::now();
        const int status = wait_exit(p, std::max(left.count(), 0.1));
        const std::string said = p.stderr_text();
        SCOPED_TRACE("copy " + std::to_string(i) + " said:\n" + said);
        EXPECT_EQ(status, ending.status) << (status < 0 ? "it did not end" : "");
        // Before its start-up begins a program ends by the signal's default action, which
        // is as clean; everywhere else it must end through its own exit path.
        if (ending.way != Way::TerminateStarting) {
            EXPECT_EQ(p.killed_by, 0) << "it was ended by signal " << p.killed_by;
        }
        if (ending.says) {
            EXPECT_NE(said.find(ending.says), std::string::npos);
        }
        if (subject.music && ending.way != Way::TerminateStarting) {
            EXPECT_EQ(said.find("no sound output"), std::string::npos) << "the music played";
        }
        EXPECT_EQ(said.find("Sanitizer"), std::string::npos);
        EXPECT_EQ(said.find("runtime error"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ProgramExit,
                         ::testing::Combine(::testing::ValuesIn(kSubjects),
                                            ::testing::ValuesIn(kEndings)),
                         [](const auto &row) {
                             return std::string(std::get<0>(row.param).name) + "_" +
                                    std::get<1>(row.param).name;
                         });
}

// A game whose loop never reads the request to end still ends: at the second Ctrl+C at
// once, or a few seconds after the first SIGTERM; and a game that keeps its own signal
// handling gets the signal itself.
namespace {
struct StuckEnding {
    const char *name;
    bool own_signals;    // the program keeps its own handlers
    int first, second;   // the signals sent, 0 for none
    int status;
    const char *says;
    double within;   // seconds after the first signal
};

const StuckEnding kStuckEndings[] = {
    {"ctrl_c_twice", false, SIGINT, SIGINT, 130, "ending at once", 1.5},
    {"sigterm_then_ctrl_c", false, SIGTERM, SIGINT, 130, "ending at once", 1.5},
    {"sigterm_left_unread", false, SIGTERM, 0, 143, "ending at once", 4.5},
    {"sighup_left_unread", false, SIGHUP, 0, 129, "ending at once", 4.5},
    {"own_handler_ctrl_c", true, SIGINT, 0, 42, "its own handler ran", 1.5},
    {"own_handler_sigterm", true, SIGTERM, 0, 42, "its own handler ran", 1.5},
};

void PrintTo(const StuckEnding &e, std::ostream *os) { *os << e.name; }

class StuckProgramExit : public ::testing::TestWithParam<StuckEnding> {};

TEST_P(StuckProgramExit, EndsAnyway)
{
    const StuckEnding &ending = GetParam();
    OwnXServer own;
    ASSERT_TRUE(own.running());

    std::vector<std::string> env = {"ASAN_OPTIONS=detect_leaks=0:abort_on_error=1"};
    if (ending.own_signals)
        env.push_back("STUCK_LOOP_OWN_SIGNALS=1");
    std::vector<Program> copies;
    for (int i = 0; i < kCopies / 2; i++) {
        copies.push_back(start_program(STUCK_LOOP_BINARY, std::getenv("VEMO_DATA_DIR"), env));
        pause_ms(20);
    }
    const auto windows = find_windows("stuck_loop", 640, copies.size(), 60);
    ASSERT_EQ(windows.size(), copies.size());
    pause_ms(200);

    for (Program &p : copies) {
        kill(p.pid, ending.first);
        if (ending.second) {
            pause_ms(20);
            kill(p.pid, ending.second);
        }
    }
    const auto asked = std::chrono::steady_clock::now();
    for (size_t i = 0; i < copies.size(); i++) {
        Program &p = copies[i];
        const std::chrono::duration<double> left =
            asked + std::chrono::duration<double>(ending.within) - std::chrono::steady_clock::now();
        const int status = wait_exit(p, std::max(left.count(), 0.1));
        const std::string said = p.stderr_text();
        SCOPED_TRACE("copy " + std::to_string(i) + " said:\n" + said);
        EXPECT_EQ(status, ending.status) << (status < 0 ? "it did not end in time" : "");
        EXPECT_EQ(p.killed_by, 0) << "it was ended by signal " << p.killed_by;
        EXPECT_NE(said.find(ending.says), std::string::npos);
        EXPECT_EQ(said.find("Sanitizer"), std::string::npos);
        EXPECT_EQ(said.find("runtime error"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, StuckProgramExit, ::testing::ValuesIn(kStuckEndings),
                         [](const auto &row) { return std::string(row.param.name); });
}
