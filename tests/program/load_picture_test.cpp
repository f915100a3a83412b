// Picture loading: BMP files made by the test from the demo's own player sprite, some
// valid in every kind the programs read, most of them damaged. Each goes through
// vemo_load_picture, and each damaged one also through the real demo in a data folder of
// its own, which must say what is wrong and end with status 1.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "xdisplay.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {
using Bytes = std::vector<unsigned char>;

Bytes read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string &path, const Bytes &b)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char *>(b.data()),
                                                static_cast<std::streamsize>(b.size()));
}

void put16(Bytes &b, size_t at, unsigned v)
{
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

void put32(Bytes &b, size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// The player sprite as the build draws it: a 24-bit bottom-up BMP, 22 x 22, pixel data
// at byte 54, rows of 68 bytes.
const Bytes &sprite24()
{
    static const Bytes b = read_file(data_file("vemo2c.bmp"));
    return b;
}
constexpr int kW = 22, kH = 22, kRow24 = 68, kData = 54;

// The sprite's pixels as 0xRRGGBB, bottom row first, as the file stores them.
std::vector<std::uint32_t> sprite_pixels()
{
    const Bytes &b = sprite24();
    std::vector<std::uint32_t> px;
    for (int row = 0; row < kH; row++)
        for (int col = 0; col < kW; col++) {
            const unsigned char *p = &b[kData + row * kRow24 + col * 3];
            px.push_back(static_cast<std::uint32_t>(p[2] << 16 | p[1] << 8 | p[0]));
        }
    return px;
}

// A BMP file with a 40-byte header: `palette` (4 bytes an entry) after the header and
// `data` after it. A negative h makes a top-down file.
Bytes bmp(int h, int bpp, int compression, const Bytes &palette, const Bytes &data)
{
    Bytes b(54);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(54 + palette.size() + data.size()));
    put32(b, 10, static_cast<std::uint32_t>(54 + palette.size()));
    put32(b, 14, 40);
    put32(b, 18, kW);
    put32(b, 22, static_cast<std::uint32_t>(h));
    put16(b, 26, 1);
    put16(b, 28, static_cast<unsigned>(bpp));
    put32(b, 30, static_cast<std::uint32_t>(compression));
    put32(b, 34, static_cast<std::uint32_t>(data.size()));
    put32(b, 46, static_cast<std::uint32_t>(palette.size() / 4));
    b.insert(b.end(), palette.begin(), palette.end());
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes sprite32()
{
    Bytes data;
    for (std::uint32_t c : sprite_pixels())
        data.insert(data.end(), {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                                 static_cast<unsigned char>(c >> 16), 0});
    return bmp(kH, 32, 0, {}, data);
}

// The sprite in 8 bits: its colours become the palette (the 256th and later share the
// last entry), rows as indices, one per byte.
struct Indexed {
    Bytes palette;
    std::vector<int> index;   // bottom row first
};
Indexed sprite_indexed()
{
    Indexed ix;
    std::map<std::uint32_t, int> seen;
    for (std::uint32_t c : sprite_pixels()) {
        auto it = seen.find(c);
        if (it == seen.end() && seen.size() < 256) {
            it = seen.emplace(c, static_cast<int>(seen.size())).first;
            ix.palette.insert(ix.palette.end(),
                              {static_cast<unsigned char>(c), static_cast<unsigned char>(c >> 8),
                               static_cast<unsigned char>(c >> 16), 0});
        }
        ix.index.push_back(it == seen.end() ? 255 : it->second);
    }
    return ix;
}

Bytes sprite8()
{
    const Indexed ix = sprite_indexed();
    Bytes data;
    for (int row = 0; row < kH; row++) {
        for (int col = 0; col < kW; col++)
            data.push_back(static_cast<unsigned char>(ix.index[row * kW + col]));
        data.insert(data.end(), {0, 0});   // rows of 22 bytes padded to 24
    }
    return bmp(kH, 8, 0, ix.palette, data);
}

// The 8-bit sprite run-length encoded: runs of equal pixels, an end-of-row mark after
// each row, the end mark after the last. `tail` replaces the end mark.
Bytes sprite_rle8(const Bytes &tail = {0, 1})
{
    const Indexed ix = sprite_indexed();
    Bytes data;
    for (int row = 0; row < kH; row++) {
        for (int col = 0; col < kW;) {
            int n = 1;
            while (col + n < kW && ix.index[row * kW + col + n] == ix.index[row * kW + col])
                n++;
            data.insert(data.end(), {static_cast<unsigned char>(n),
                                     static_cast<unsigned char>(ix.index[row * kW + col])});
            col += n;
        }
        if (row + 1 < kH)
            data.insert(data.end(), {0, 0});
    }
    data.insert(data.end(), tail.begin(), tail.end());
    return bmp(kH, 8, 1, ix.palette, data);
}

Bytes sprite_top_down()
{
    const Bytes &b = sprite24();
    Bytes data;
    for (int row = kH - 1; row >= 0; row--)
        data.insert(data.end(), b.begin() + kData + row * kRow24,
                    b.begin() + kData + (row + 1) * kRow24);
    return bmp(-kH, 24, 0, {}, data);
}

// The 24-bit sprite behind the 12-byte header of the OS/2 kind.
Bytes sprite_core_header()
{
    const Bytes &b = sprite24();
    Bytes c = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 12, 0, 0, 0, kW, 0, kH, 0, 1, 0, 24, 0};
    c.insert(c.end(), b.begin() + kData, b.end());
    put32(c, 2, static_cast<std::uint32_t>(c.size()));
    return c;
}

// The 24-bit sprite with one change.
Bytes sprite_with(const std::function<void(Bytes &)> &change)
{
    Bytes b = sprite24();
    change(b);
    return b;
}

Bytes first(size_t n)
{
    return Bytes(sprite24().begin(), sprite24().begin() + static_cast<long>(n));
}

enum class Kind { FILE, DIRECTORY, MISSING };

struct Case {
    const char *name;
    std::function<Bytes()> file;
    const char *says;                          // what the message says; null when it loads
    std::function<Bytes()> looks_like = {};    // loaded: a file load_bitmap reads the same
    Kind kind = Kind::FILE;
};

const Case kCases[] = {
    // Valid files load as load_bitmap loads them.
    {"loads_24_bit", sprite24, nullptr},
    {"loads_32_bit", sprite32, nullptr},
    {"loads_8_bit", sprite8, nullptr},
    {"loads_8_bit_run_length", [] { return sprite_rle8(); }, nullptr},
    {"loads_the_12_byte_header", sprite_core_header, nullptr, sprite24},
    {"loads_top_down_right_side_up", sprite_top_down, nullptr, sprite24},
    {"loads_24_bit_with_a_palette",
     [] { const Bytes &b = sprite24(); return bmp(kH, 24, 0, Bytes(16 * 4, 0x55), Bytes(b.begin() + kData, b.end())); },
     nullptr},
    {"loads_with_a_gap_before_the_pixels",
     [] { Bytes b = sprite24(); b.insert(b.begin() + kData, 10, 0xEE); put32(b, 10, kData + 10); put32(b, 2, static_cast<std::uint32_t>(b.size())); return b; },
     nullptr},

    // Sizes.
    {"huge_size", [] { return sprite_with([](Bytes &b) { put32(b, 18, 70000); put32(b, 22, 70000); }); },
     "it claims 70 000 x 70 000 pixels, more than a picture may have"},
    {"wrapping_width", [] { return sprite_with([](Bytes &b) { put32(b, 18, 2000000000); put32(b, 22, 1); }); },
     "it claims 2 000 000 000 x 1 pixels"},
    {"most_negative_height", [] { return sprite_with([](Bytes &b) { put32(b, 22, 0x80000000u); }); },
     "it claims 22 x 2 147 483 648 pixels"},
    {"zero_width", [] { return sprite_with([](Bytes &b) { put32(b, 18, 0); }); },
     "its width is 0 pixels"},
    {"negative_width", [] { return sprite_with([](Bytes &b) { put32(b, 18, static_cast<std::uint32_t>(-5)); }); },
     "its width is -5 pixels"},
    {"zero_height", [] { return sprite_with([](Bytes &b) { put32(b, 22, 0); }); },
     "its height is 0 pixels"},

    // Kinds Allegro does not read.
    {"seven_bits_per_pixel", [] { return sprite_with([](Bytes &b) { put16(b, 28, 7); }); },
     "it has 7 bits per pixel; Allegro reads 1, 4, 8, 16, 24 or 32"},
    {"zero_bits_per_pixel", [] { return sprite_with([](Bytes &b) { put16(b, 28, 0); }); },
     "it has 0 bits per pixel"},
    {"run_length_at_24_bits", [] { return sprite_with([](Bytes &b) { put32(b, 30, 1); }); },
     "stored in a way Allegro does not read (compression 1 at 24 bits per pixel)"},
    {"jpeg_inside", [] { return sprite_with([](Bytes &b) { put32(b, 30, 4); }); },
     "(compression 4 at 24 bits per pixel)"},
    {"header_of_108_bytes", [] { return sprite_with([](Bytes &b) { put32(b, 14, 108); }); },
     "its header is of a kind Allegro does not read (108 bytes"},
    {"not_bm", [] { return sprite_with([](Bytes &b) { b[0] = 'P'; b[1] = 'K'; }); },
     "not a BMP picture (it does not begin with \"BM\")"},
    {"compressed_top_down", [] { Bytes b = sprite_rle8(); put32(b, 22, static_cast<std::uint32_t>(-kH)); return b; },
     "top-down BMPs are supported only uncompressed"},

    // Cut short at several points.
    {"empty", [] { return Bytes(); }, "the file is empty"},
    {"cut_in_the_file_header", [] { return first(10); }, "the header is cut short (10 of 18 bytes)"},
    {"cut_in_the_header", [] { return first(30); }, "the header is cut short (30 of 54 bytes)"},
    {"header_only", [] { return first(54); }, "the pixel data is cut short (0 of 1 496 bytes)"},
    {"half_the_pixels", [] { return first(54 + 748); }, "the pixel data is cut short (748 of 1 496 bytes)"},
    {"one_byte_short", [] { return first(1549); }, "the pixel data is cut short (1 495 of 1 496 bytes)"},
    {"cut_in_the_palette", [] { Bytes b = sprite8(); b.resize(54 + 10); return b; },
     "the palette is cut short"},
    {"run_length_without_its_end", [] { return sprite_rle8({}); },
     "the compressed pixel data is cut short"},

    // Parts that lie.
    {"offset_of_2_gb", [] { return sprite_with([](Bytes &b) { put32(b, 10, 2000000000); }); },
     "its pixel data is said to start at byte 2 000 000 000, beyond the end of the file (1 550 bytes)"},
    {"offset_inside_the_header", [] { return sprite_with([](Bytes &b) { put32(b, 10, 20); }); },
     "its pixel data is said to start at byte 20, inside its header and palette (54 bytes)"},
    {"palette_of_300_colours", [] { Bytes b = sprite8(); put32(b, 46, 300); return b; },
     "its palette claims 300 colours, more than 256 at 8 bits per pixel"},
    {"run_off_the_row", [] { return sprite_rle8({255, 1, 0, 1}); },
     "its compressed pixel data runs outside the picture"},
    {"pixels_given_off_the_row", [] { Bytes t = {0, 40}; t.resize(2 + 40, 1); t.insert(t.end(), {0, 1}); return sprite_rle8(t); },
     "its compressed pixel data runs outside the picture"},
    {"moved_above_the_top", [] { return sprite_rle8({0, 2, 0, 5, 1, 1, 0, 1}); },
     "its compressed pixel data runs outside the picture"},

    // Not a file.
    {"a_directory", {}, "is a directory", {}, Kind::DIRECTORY},
    {"missing", {}, "No such file or directory", {}, Kind::MISSING},
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

// Puts the row's vemo2c.bmp into `dir`.
void lay_out(const Case &c, const std::string &dir)
{
    const std::string path = dir + "/vemo2c.bmp";
    if (c.kind == Kind::DIRECTORY)
        ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
    else if (c.kind == Kind::FILE)
        write_file(path, c.file());
}

void expect_same_picture(BITMAP *got, const PALETTE got_pal, BITMAP *want, const PALETTE want_pal)
{
    ASSERT_EQ(got->w, want->w);
    ASSERT_EQ(got->h, want->h);
    ASSERT_EQ(bitmap_color_depth(got), bitmap_color_depth(want));
    for (int y = 0; y < want->h; y++)
        for (int x = 0; x < want->w; x++)
            ASSERT_EQ(getpixel(got, x, y), getpixel(want, x, y)) << "at (" << x << ", " << y << ")";
    for (int i = 0; i < PAL_SIZE; i++)
        ASSERT_TRUE(got_pal[i].r == want_pal[i].r && got_pal[i].g == want_pal[i].g &&
                    got_pal[i].b == want_pal[i].b)
            << "palette entry " << i;
}

class Picture : public ::testing::TestWithParam<Case> {};

TEST_P(Picture, LoadsAsLoadBitmapOrSaysWhatIsWrong)
{
    const Case &c = GetParam();
    start_allegro();
    const std::string dir = temp_dir();
    lay_out(c, dir);
    ASSERT_EQ(chdir(dir.c_str()), 0);

    PALETTE pal = {};
    testing::internal::CaptureStderr();
    BITMAP *got = vemo_load_picture("vemo2gl", "vemo2c.bmp", pal);
    const std::string said = testing::internal::GetCapturedStderr();

    if (!c.says) {
        ASSERT_NE(got, nullptr) << said;
        EXPECT_EQ(said, "");
        write_file(dir + "/like.bmp", c.looks_like ? c.looks_like() : c.file());
        PALETTE want_pal = {};
        BITMAP *want = load_bitmap("like.bmp", want_pal);
        ASSERT_NE(want, nullptr);
        expect_same_picture(got, pal, want, want_pal);
        destroy_bitmap(want);
        destroy_bitmap(got);
        return;
    }
    EXPECT_EQ(got, nullptr);
    EXPECT_NE(said.find("vemo2gl: cannot load \"vemo2c.bmp\" from " + dir + ": "), std::string::npos)
        << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    // The toolkit speaks for any game: a file that is there wants replacing, and nothing
    // of the demo's pictures or of this project's build.
    EXPECT_EQ(said.find("put an undamaged BMP picture in its place") != std::string::npos,
              c.kind != Kind::MISSING)
        << said;
    for (const char *demo_word : {"vemo2a", "vemo2b", "build/data"})
        EXPECT_EQ(said.find(demo_word), std::string::npos) << said;
}

// The demo keeps its pictures until the process ends, by design; in the sanitizer build a
// leak report at exit would change its exit status, which is checked here.
const std::string kNoLeakReport = "ASAN_OPTIONS=detect_leaks=0";

class DemoPicture : public ::testing::TestWithParam<Case> {};

TEST_P(DemoPicture, TheDemoSaysWhatIsWrongAndEndsWithOne)
{
    const Case &c = GetParam();
    const std::string dir = temp_dir();
    for (const char *other : {"vemo2a.bmp", "vemo2b.bmp"})
        write_file(dir + "/" + other, read_file(data_file(other)));
    lay_out(c, dir);

    Program p = start_program(VEMO2GL_BINARY, dir, {kNoLeakReport});
    EXPECT_EQ(wait_exit(p, 20), 1) << p.stderr_text();
    const std::string said = p.stderr_text();
    EXPECT_NE(said.find("vemo2gl: cannot load \"vemo2c.bmp\" from " + dir + ": "), std::string::npos)
        << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
}

std::vector<Case> damaged()
{
    std::vector<Case> rows;
    for (const Case &c : kCases)
        if (c.says)
            rows.push_back(c);
    return rows;
}

auto row_name = [](const auto &row) { return std::string(row.param.name); };
INSTANTIATE_TEST_SUITE_P(Files, Picture, ::testing::ValuesIn(kCases), row_name);
INSTANTIATE_TEST_SUITE_P(Files, DemoPicture, ::testing::ValuesIn(damaged()), row_name);
}
