// The programs' start-up when no X server answers: the message names the display tried.
#include <gtest/gtest.h>

#include "xdisplay.h"

#include <cstdlib>

namespace {
TEST(StartUp, AnUnreachableDisplayIsNamed)
{
    // No server listens on this display number (the tests' servers pick low free ones).
    Program p = start_program(VEMO2GL_BINARY, std::getenv("VEMO_DATA_DIR"),
                              {"DISPLAY=:4093", "ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(wait_exit(p, 10), 1);
    EXPECT_NE(p.stderr_text().find("cannot start Allegro on the X display \":4093\""),
              std::string::npos)
        << p.stderr_text();
}
}
