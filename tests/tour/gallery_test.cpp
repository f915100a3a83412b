// The gallery tool, run as scripts/gallery.sh runs it but into a fresh folder and with
// no display at all: it writes every picture, and each decodes as an opaque PNG of its
// size showing more than one colour; each transition's three moments differ in turn.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "xdisplay.h"   // temp_dir

#include <loadpng.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

namespace {
struct Picture {
    const char *name;
    int w, h;
};
const Picture kPictures[] = {
    {"dissolvenza-1.png", 320, 240}, {"dissolvenza-2.png", 320, 240},
    {"dissolvenza-3.png", 320, 240}, {"dissolvcas-1.png", 320, 240},
    {"dissolvcas-2.png", 320, 240},  {"dissolvcas-3.png", 320, 240},
    {"dissolvworm-1.png", 320, 240}, {"dissolvworm-2.png", 320, 240},
    {"dissolvworm-3.png", 320, 240}, {"sprite-1.png", 200, 200},
    {"sprite-2.png", 200, 200},      {"sprite-3.png", 200, 200},
    {"livscroll-1.png", 320, 240},   {"livscroll-2.png", 320, 240},
};

TEST(Gallery, WritesEveryPictureWithoutADisplay)
{
    const std::string out = temp_dir();
    const std::string command = std::string("env -u DISPLAY ") + GALLERY_BINARY + " " +
                                std::getenv("VEMO_DATA_DIR") + " " + out;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    start_allegro();
    std::vector<Bitmap> loaded;
    for (const Picture &pic : kPictures) {
        SCOPED_TRACE(pic.name);
        const std::string path = out + "/" + pic.name;
        std::ifstream file(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)), {});
        ASSERT_GT(bytes.size(), 26u);
        // The header's colour type: 2 is RGB; with an alpha channel a viewer could show
        // the picture as clear as glass.
        EXPECT_EQ(bytes[25], 2) << "an opaque RGB picture";
        Bitmap bmp(load_png(path.c_str(), nullptr));
        ASSERT_TRUE(bmp) << "decodes as a PNG";
        EXPECT_EQ(bmp->w, pic.w);
        EXPECT_EQ(bmp->h, pic.h);
        std::set<std::uint32_t> colours;
        for (int y = 0; y < bmp->h && colours.size() < 3; y += 7)
            for (int x = 0; x < bmp->w; x += 7)
                colours.insert(colours_of(bmp.get())(x, y));
        EXPECT_GE(colours.size(), 3u) << "shows a picture, not a plain area";
        loaded.push_back(std::move(bmp));
    }
    // Start, middle and end of each transition: each moment is a picture of its own.
    for (int first : {0, 3, 6})
        for (int i = first; i < first + 2; i++) {
            SCOPED_TRACE(kPictures[i].name);
            const Difference d = pixel_difference(loaded[i + 1].get(), colours_of(loaded[i].get()));
            EXPECT_TRUE(d.sizes.empty()) << d;
            EXPECT_GT(d.share(), 0.05) << d;
        }
}
}
