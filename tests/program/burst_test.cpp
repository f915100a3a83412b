// Programs started together: a dozen copies of the demo at once on one X server, as a
// launcher, a test suite or an impatient double-click starts them. Each must show a
// frame (its first buffer swap, marked by a preloaded library, since looking at or
// moving its window would change what it waits for) and end on SIGTERM with 143.
#include <gtest/gtest.h>

#include "xdisplay.h"

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {
constexpr int kCopies = 12;
constexpr int kBursts = 3;
// A copy that has shown nothing this long after its start counts as stuck; one that has
// not ended this long after SIGTERM, as hung.
constexpr auto kFirstFrame = std::chrono::seconds(20);
constexpr double kEnd = 5.0;

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

TEST(ProgramStart, ADozenStartedTogetherAllShowAFrameAndEnd)
{
    OwnXServer own;
    ASSERT_TRUE(own.running());

    for (int burst = 0; burst < kBursts; burst++) {
        SCOPED_TRACE("burst " + std::to_string(burst));
        const std::string marks = temp_dir();
        std::vector<Program> copies;
        for (int i = 0; i < kCopies; i++)
            copies.push_back(start_program(
                VEMO2GL_BINARY, std::getenv("VEMO_DATA_DIR"),
                {"LD_PRELOAD=" SWAP_MARKER, "VEMO_SWAP_MARKER=" + marks + "/" + std::to_string(i),
                 "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:verify_asan_link_order=0"}));

        const auto until = std::chrono::steady_clock::now() + kFirstFrame;
        std::vector<bool> shown(kCopies, false);
        int left = kCopies;
        while (left > 0 && std::chrono::steady_clock::now() < until) {
            for (int i = 0; i < kCopies; i++)
                if (!shown[i] && exists(marks + "/" + std::to_string(i))) {
                    shown[i] = true;
                    left--;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }

        for (Program &p : copies)
            kill(p.pid, SIGTERM);
        for (int i = 0; i < kCopies; i++) {
            const int status = wait_exit(copies[i], kEnd);
            const std::string said = copies[i].stderr_text();
            SCOPED_TRACE("copy " + std::to_string(i) + " said:\n" + said);
            EXPECT_TRUE(shown[i]) << "it showed no frame";
            EXPECT_EQ(status, 143) << (status < 0 ? "it did not end" : "");
            EXPECT_EQ(said.find("Sanitizer"), std::string::npos);
        }
        if (::testing::Test::HasFailure())
            break;
    }
}
}
