// The toolkit's messages as a game gets them: handed to its own function instead of
// stderr, the last one kept for vemo_last_error, and back to stderr when it lets go.
#include <gtest/gtest.h>

#include "allegro_session.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
void collect(void *data, const char *message)
{
    static_cast<std::vector<std::string> *>(data)->push_back(message);
}

// What `run` writes to stderr, read back from a file standing in for it.
template <typename Run>
std::string stderr_of(Run run)
{
    const std::string path = temp_dir() + "/stderr";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    std::FILE *file = std::fopen(path.c_str(), "w");
    dup2(fileno(file), STDERR_FILENO);
    run();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::fclose(file);
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST(Messages, NoneBeforeTheFirst) { EXPECT_STREQ(vemo_last_error(), ""); }

TEST(Messages, AGamesHandlerGetsEachMessageInsteadOfStderr)
{
    start_allegro();
    std::vector<std::string> got;
    vemo_set_message_handler(collect, &got);
    RGB pal[256];
    const std::string said = stderr_of([&] {
        EXPECT_EQ(vemo_load_picture("mygame", "no-such-picture.bmp", pal), nullptr);
        EXPECT_EQ(vemo_load_picture("mygame", nullptr, pal), nullptr);
    });
    EXPECT_EQ(said, "");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].rfind("mygame: cannot load \"no-such-picture.bmp\" from ", 0), 0u) << got[0];
    EXPECT_EQ(got[0].find('\n'), std::string::npos) << "a missing file is one line";
    EXPECT_EQ(got[1], "mygame: cannot load a picture: no file name was given");
    EXPECT_EQ(vemo_last_error(), got[1]);

    // Let go: stderr again, one line per line of the message, and still kept.
    vemo_set_message_handler(nullptr, &got);
    const std::string again =
        stderr_of([&] { EXPECT_EQ(vemo_load_picture("mygame", nullptr, pal), nullptr); });
    EXPECT_EQ(again, "mygame: cannot load a picture: no file name was given\n");
    EXPECT_EQ(got.size(), 2u);
    EXPECT_EQ(std::string(vemo_last_error()), got[1]);
}

TEST(Messages, AFailedDisplayIsReportedByQueryAndMessage)
{
    // Before allegro_init no display can open: gfxGL says so and the query answers 0.
    std::vector<std::string> got;
    vemo_set_message_handler(collect, &got);
    gfxGL(640, 480, 0, 32);
    EXPECT_EQ(vemo_display_ok(), 0);
    EXPECT_EQ(screen, nullptr);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].find("gfxGL: cannot open a 640 x 480 display"), std::string::npos) << got[0];
    EXPECT_EQ(vemo_last_error(), got[0]);
}

TEST(Messages, AnOpenDisplayIsReportedOpen)
{
    open_display();
    EXPECT_EQ(vemo_display_ok(), 1);
}
}
