// The demo's and the tour's command line: --window and --fullscreen, the last one
// winning, and a clear refusal of anything else.
#include <gtest/gtest.h>

#include "command_line.h"

#include <vemo2gl/toolkit.h>

#include <string>
#include <vector>

namespace {
TEST(CommandLine, DisplayOptionsAndBadArguments)
{
    // For a refusal, options is a filler that is not compared, and says need only occur somewhere
    // in the output.
    struct {
        std::vector<std::string> args;
        int status, options;
        const char *says;   // on stderr, for a refusal
    } const rows[] = {
        {{}, 0, 0, nullptr},
        {{"--window"}, 0, VEMO_WINDOW, nullptr},
        {{"--fullscreen"}, 0, 0, nullptr},
        {{"--window", "--fullscreen"}, 0, 0, nullptr},
        {{"--fullscreen", "--window"}, 0, VEMO_WINDOW, nullptr},
        {{"--windowed"}, 2, 0, "vemo2gl: unknown argument \"--windowed\""},
        {{"--window", "-f"}, 2, 0, "usage: vemo2gl [--window | --fullscreen]"},
        {{""}, 2, 0, "unknown argument \"\""},
    };
    for (const auto &r : rows) {
        // No null pointer closes argv, so the parser has to stop at the count passed. The pointers
        // lead into the const rows, which must not be written through them.
        std::vector<char *> argv = {const_cast<char *>("vemo2gl")};
        for (const std::string &a : r.args)
            argv.push_back(const_cast<char *>(a.c_str()));
        // Only the first argument is named, so three rows share the trace "--window".
        SCOPED_TRACE(r.args.empty() ? std::string("no arguments") : r.args[0]);
        ::testing::internal::CaptureStderr();
        // Starts at -1 so that a success which stores nothing fails the rows expecting 0.
        int options = -1;
        const int status = command_line::display_options("vemo2gl", static_cast<int>(argv.size()),
                                                         argv.data(), &options);
        // Ends the capture within each pass, as gtest allows just one stderr capture at a time.
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, r.status);
        if (status == 0) {
            EXPECT_EQ(options, r.options);
        }
        if (r.says) {
            EXPECT_NE(said.find(r.says), std::string::npos) << said;
        } else {
            // Accepted arguments must print nothing.
            EXPECT_EQ(said, "");
        }
    }
}
}
