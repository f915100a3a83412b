// Picture loading: BMP files made by the test from the demo's own player sprite and by
// bmp_files.h, valid in every kind the programs read, crafted, or damaged. Each goes
// through vemo_load_picture and is held against load_bitmap, or against what
// load_bitmap makes of a plain twin where it reads the file itself wrong; each damaged
// one also goes through the real demo in a data folder of its own, which must say what
// is wrong and end with status 1. The loader's first step is also held against the
// step-by-step reference decoder, and valid files against load_bitmap in every colour
// depth.
#include <gtest/gtest.h>

#include "allegro_session.h"
#include "bmp_files.h"
#include "program/load_picture.h"
#include "reference_bmp.h"
#include "xdisplay.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace bmp_files {
// Rows print as their names (a file's bytes would fill the log).
void PrintTo(const File &f, std::ostream *os) { *os << f.name; }
}   // namespace bmp_files

namespace {
using Bytes = std::vector<unsigned char>;
using bmp_files::put16;
using bmp_files::put32;

Bytes read_file(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void write_file(const std::string &path, const Bytes &b)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char *>(b.data()), static_cast<std::streamsize>(b.size()));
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

// A BMP file kW wide with a 40-byte header: `palette` (4 bytes an entry) after the header
// and `data` after it. A negative h makes a top-down file.
Bytes bmp(int h, int bpp, int compression, const Bytes &palette, const Bytes &data)
{
    return bmp_files::bmp(kW, h, bpp, compression, palette, data,
                          static_cast<int>(palette.size() / 4));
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
    Bytes c = {'B', 'M', 0, 0, 0, 0,  0, 0,  0, 0, 26, 0,  0,
               0,   12,  0, 0, 0, kW, 0, kH, 0, 1, 0,  24, 0};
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

// A file of bmp_files.h, and the plain twin load_bitmap reads as it should load.
std::function<Bytes()> made(const char *name)
{
    return [name] { return bmp_files::named(name).bytes; };
}

std::function<Bytes()> twin(const char *name)
{
    return [name] {
        const bmp_files::File &f = bmp_files::named(name);
        return f.plain.empty() ? f.bytes : f.plain;
    };
}

// Every 16-bit value once, in a 256 x 256 picture.
Bytes every_16_bit_value()
{
    Bytes data;
    for (unsigned v = 0; v < 65536; v++)
        data.insert(data.end(),
                    {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8)});
    return bmp_files::bmp(256, 256, 16, 0, {}, data, 0);
}

enum class Kind { FILE, DIRECTORY, MISSING };

struct Case {
    const char *name;
    std::function<Bytes()> file;
    const char *says;                         // what the message says; null when it loads
    std::function<Bytes()> looks_like = {};   // loaded: a file load_bitmap reads the same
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
     [] {
         const Bytes &b = sprite24();
         return bmp(kH, 24, 0, Bytes(16 * 4, 0x55), Bytes(b.begin() + kData, b.end()));
     },
     nullptr},
    {"loads_with_a_gap_before_the_pixels",
     [] {
         Bytes b = sprite24();
         b.insert(b.begin() + kData, 10, 0xEE);
         put32(b, 10, kData + 10);
         put32(b, 2, static_cast<std::uint32_t>(b.size()));
         return b;
     },
     nullptr},

    // Every kind, patterned, 13 pixels wide so rows end inside a byte and in padding.
    {"loads_1_bit", made("bits1"), nullptr},
    {"loads_4_bit", made("bits4"), nullptr},
    {"loads_4_bit_of_12_colours", made("bits4_12_colours"), nullptr},
    {"loads_8_bit_patterned", made("bits8"), nullptr},
    {"loads_8_bit_of_7_colours", made("bits8_7_colours"), nullptr},
    {"loads_8_bit_run_length_with_runs_given_one_by_one", made("rle8"), nullptr},
    {"loads_4_bit_run_length", made("rle4"), nullptr},
    {"loads_8_bit_run_length_moves", made("rle8_moves"), nullptr, twin("rle8_moves")},
    {"loads_4_bit_run_length_moves", made("rle4_moves"), nullptr, twin("rle4_moves")},
    {"loads_16_bit", made("bits16"), nullptr},
    {"loads_16_bit_every_value", every_16_bit_value, nullptr},
    {"loads_24_bit_patterned", made("bits24"), nullptr},
    {"loads_32_bit_with_its_spare_byte_set", made("bits32"), nullptr},
    {"loads_bit_fields_5_5_5", made("bitfields_5_5_5"), nullptr},
    {"loads_bit_fields_5_6_5", made("bitfields_5_6_5"), nullptr},
    {"loads_bit_fields_8_8_8", made("bitfields_8_8_8"), nullptr},
    {"loads_top_down_8_bit", made("top_down_8"), nullptr, twin("top_down_8")},
    {"loads_top_down_24_bit", made("top_down_24"), nullptr, twin("top_down_24")},
    {"loads_top_down_bit_fields", made("top_down_bitfields_5_6_5"), nullptr,
     twin("top_down_bitfields_5_6_5")},
    {"loads_12_byte_header_1_bit", made("os2_1"), nullptr, twin("os2_1")},
    {"loads_12_byte_header_8_bit", made("os2_8"), nullptr, twin("os2_8")},
    {"loads_12_byte_header_24_bit", made("os2_24"), nullptr, twin("os2_24")},

    // Run-length rows that run on into their padding, as ImageMagick writes them: the
    // padding is dropped; a pixel past it refuses the file.
    {"loads_imagemagick_run_length", made("rle8_imagemagick"), nullptr, twin("rle8_imagemagick")},
    {"loads_4_bit_run_length_into_the_padding", made("rle4_padded"), nullptr, twin("rle4_padded")},
    {"loads_a_run_to_the_end_of_the_padding",
     [] {
         return sprite_rle8({2, 7, 0, 1});
     },
     nullptr, [] { return sprite_rle8(); }},
    {"run_one_past_the_padding",
     [] {
         return sprite_rle8({3, 7, 0, 1});
     },
     "its compressed pixel data runs outside the picture"},

    // Bit fields as their masks say, where load_bitmap reads 5-5-5 or refuses: against
    // 24-bit twins of colours worked out by hand.
    {"honours_a_6_bit_green_over_5_bit_red", made("bitfields_5_6_5_over_5_bit_red"), nullptr,
     twin("bitfields_5_6_5_over_5_bit_red")},
    {"honours_4_4_4_masks", made("bitfields_4_4_4"), nullptr, twin("bitfields_4_4_4")},
    {"honours_10_bit_masks", made("bitfields_10_10_10"), nullptr, twin("bitfields_10_10_10")},
    {"honours_an_empty_blue_mask", made("bitfields_no_blue"), nullptr, twin("bitfields_no_blue")},
    {"honours_masks_in_the_top_bytes", made("bitfields_in_the_top_bytes"), nullptr,
     twin("bitfields_in_the_top_bytes")},
    {"masks_past_16_bits", made("bitfields_16_bit_with_8_8_8"),
     "its red bit-field mask 0xFF0000 reaches past its 16 bits per pixel"},
    {"mask_of_two_runs", made("bitfields_not_one_run"),
     "its green bit-field mask 0x505 is not one run of bits"},
    {"masks_cut_short",
     [] {
         Bytes b = bmp_files::named("bitfields_5_6_5").bytes;
         b.resize(60);
         return b;
     },
     "the colour masks are cut short (6 of 12 bytes)"},

    // Crafted files that took Allegro's reader outside the picture or shifted its rows:
    // each loads as its stream says.
    {"crafted_run_length_8_bit_write_before_the_picture", made("rle8_line_before"), nullptr,
     twin("rle8_line_before")},
    {"crafted_run_length_4_bit_write_before_the_picture", made("rle4_line_before"), nullptr,
     twin("rle4_line_before")},
    {"crafted_run_length_over_the_drawing_functions", made("rle8_over_the_vtable"), nullptr,
     twin("rle8_over_the_vtable")},
    {"crafted_run_length_4_bit_row_shift", made("rle4_row_shift"), nullptr, twin("rle4_row_shift")},
    // Indices 5 and 200 with a palette of 2: black, as entries past the palette are.
    {"indices_past_the_palette_are_black", made("past_the_palette"), nullptr,
     twin("past_the_palette")},

    // Sizes.
    {"huge_size",
     [] {
         return sprite_with([](Bytes &b) {
             put32(b, 18, 70000);
             put32(b, 22, 70000);
         });
     },
     "it claims 70 000 x 70 000 pixels, more than a picture may have"},
    {"wrapping_width",
     [] {
         return sprite_with([](Bytes &b) {
             put32(b, 18, 2000000000);
             put32(b, 22, 1);
         });
     },
     "it claims 2 000 000 000 x 1 pixels"},
    {"most_negative_height",
     [] { return sprite_with([](Bytes &b) { put32(b, 22, 0x80000000u); }); },
     "it claims 22 x 2 147 483 648 pixels"},
    {"zero_width", [] { return sprite_with([](Bytes &b) { put32(b, 18, 0); }); },
     "its width is 0 pixels"},
    {"negative_width",
     [] { return sprite_with([](Bytes &b) { put32(b, 18, static_cast<std::uint32_t>(-5)); }); },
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
    {"not_bm",
     [] {
         return sprite_with([](Bytes &b) {
             b[0] = 'P';
             b[1] = 'K';
         });
     },
     "not a BMP picture (it does not begin with \"BM\")"},
    {"compressed_top_down",
     [] {
         Bytes b = sprite_rle8();
         put32(b, 22, static_cast<std::uint32_t>(-kH));
         return b;
     },
     "top-down BMPs are supported only uncompressed"},

    // Cut short at several points.
    {"empty", [] { return Bytes(); }, "the file is empty"},
    {"cut_in_the_file_header", [] { return first(10); },
     "the header is cut short (10 of 18 bytes)"},
    {"cut_in_the_header", [] { return first(30); }, "the header is cut short (30 of 54 bytes)"},
    {"header_only", [] { return first(54); }, "the pixel data is cut short (0 of 1 496 bytes)"},
    {"half_the_pixels", [] { return first(54 + 748); },
     "the pixel data is cut short (748 of 1 496 bytes)"},
    {"one_byte_short", [] { return first(1549); },
     "the pixel data is cut short (1 495 of 1 496 bytes)"},
    {"cut_in_the_palette",
     [] {
         Bytes b = sprite8();
         b.resize(54 + 10);
         return b;
     },
     "the palette is cut short"},
    {"run_length_without_its_end", [] { return sprite_rle8({}); },
     "the compressed pixel data is cut short"},

    // Parts that lie.
    {"offset_of_2_gb", [] { return sprite_with([](Bytes &b) { put32(b, 10, 2000000000); }); },
     "its pixel data is said to start at byte 2 000 000 000, beyond the end of the file (1 550 "
     "bytes)"},
    {"offset_inside_the_header", [] { return sprite_with([](Bytes &b) { put32(b, 10, 20); }); },
     "its pixel data is said to start at byte 20, inside its header and palette (54 bytes)"},
    {"palette_of_300_colours",
     [] {
         Bytes b = sprite8();
         put32(b, 46, 300);
         return b;
     },
     "its palette claims 300 colours, more than 256 at 8 bits per pixel"},
    {"run_off_the_row",
     [] {
         return sprite_rle8({255, 1, 0, 1});
     },
     "its compressed pixel data runs outside the picture"},
    {"pixels_given_off_the_row",
     [] {
         Bytes t = {0, 40};
         t.resize(2 + 40, 1);
         t.insert(t.end(), {0, 1});
         return sprite_rle8(t);
     },
     "its compressed pixel data runs outside the picture"},
    {"moved_above_the_top",
     [] {
         return sprite_rle8({0, 2, 0, 5, 1, 1, 0, 1});
     },
     "its compressed pixel data runs outside the picture"},
    {"pixels_given_cut_short",
     [] {
         return sprite_rle8({0, 0, 0, 9, 1, 1, 1});
     },
     "the compressed pixel data is cut short"},

    // Not a file.
    {"a_directory", {}, "is a directory", {}, Kind::DIRECTORY},
    {"missing", {}, "No such file or directory", {}, Kind::MISSING},
};

void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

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
    EXPECT_NE(said.find("vemo2gl: cannot load \"vemo2c.bmp\" from " + dir + ": "),
              std::string::npos)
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
    EXPECT_NE(said.find("vemo2gl: cannot load \"vemo2c.bmp\" from " + dir + ": "),
              std::string::npos)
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

// What the caller's palette held, or whether there is one, changes nothing: indices
// past a file's palette are black, and so are the palette's entries past the file's.
TEST(PicturePastItsPalette, LoadsTheSameWhateverThePaletteHeld)
{
    start_allegro();
    const std::string dir = temp_dir();
    write_file(dir + "/few.bmp", bmp_files::named("past_the_palette").bytes);
    const std::string path = dir + "/few.bmp";

    PALETTE first, second;
    std::memset(first, 0x2A, sizeof first);
    std::memset(second, 0x15, sizeof second);
    const Bitmap a(vemo_load_picture("t", path.c_str(), first));
    const Bitmap b(vemo_load_picture("t", path.c_str(), second));
    const Bitmap c(vemo_load_picture("t", path.c_str(), nullptr));
    ASSERT_TRUE(a && b && c);
    EXPECT_TRUE(same_pixels(a.get(), b.get()));
    EXPECT_TRUE(same_pixels(a.get(), c.get()));
    EXPECT_EQ(rgb_at(a.get(), 2, 0), 0u) << "index 5";
    EXPECT_EQ(rgb_at(a.get(), 3, 0), 0u) << "index 200";
    EXPECT_NE(rgb_at(a.get(), 2, 1), 0u) << "index 1";
    for (int i = 2; i < PAL_SIZE; i++)
        ASSERT_TRUE(first[i].r == 0 && first[i].g == 0 && first[i].b == 0 && second[i].r == 0 &&
                    second[i].g == 0 && second[i].b == 0)
            << "palette entry " << i;
}

// The loader's first step, the picture at its file's own depth, against the step-by-step
// reference decoder, for every file bmp_files.h makes that the loader reads.
class PictureReference : public ::testing::TestWithParam<bmp_files::File> {};

TEST_P(PictureReference, DecodesAsTheReference)
{
    start_allegro();
    const Bytes &file = GetParam().bytes;
    auto read = [&file](long long at, unsigned char *into, long long n) {
        if (at < 0 || n < 0 || static_cast<size_t>(at + n) > file.size())
            return false;
        std::copy(file.begin() + at, file.begin() + at + n, into);
        return true;
    };
    PALETTE pal;
    std::string why;
    const Bitmap got(
        vemo2gl::detail::picture::decode(static_cast<long long>(file.size()), read, pal, &why));
    const std::string &name = GetParam().name;
    if (name == "bitfields_16_bit_with_8_8_8" || name == "bitfields_not_one_run") {
        EXPECT_FALSE(got);   // the masks cannot be honoured: the table has the reasons
        return;
    }
    ASSERT_TRUE(got) << "refused: " << why;
    reference_bmp::Picture want;
    ASSERT_TRUE(reference_bmp::decode(file, &want));
    std::string differs;
    EXPECT_TRUE(reference_bmp::same(got.get(), pal, want, &differs)) << differs;
}

INSTANTIATE_TEST_SUITE_P(Made, PictureReference, ::testing::ValuesIn(bmp_files::all()),
                         [](const auto &row) { return row.param.name; });

// Valid files in every colour depth a program can choose: the same pixels and palette as
// load_bitmap, with a palette and without.
struct DepthCase {
    const char *file;
    int depth;
};

void PrintTo(const DepthCase &c, std::ostream *os)
{
    *os << c.file << " in " << c.depth << " bits";
}

class PictureDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(PictureDepth, LoadsAsLoadBitmapInThatDepth)
{
    const DepthCase &c = GetParam();
    start_allegro();
    set_color_depth(c.depth);
    const std::string path = temp_dir() + "/p.bmp";
    write_file(path, bmp_files::named(c.file).bytes);

    PALETTE pal = {}, want_pal = {};
    const Bitmap got(vemo_load_picture("t", path.c_str(), pal));
    const Bitmap want(load_bitmap(path.c_str(), want_pal));
    ASSERT_TRUE(got && want);
    EXPECT_EQ(bitmap_color_depth(got.get()), c.depth);
    expect_same_picture(got.get(), pal, want.get(), want_pal);

    const Bitmap got_alone(vemo_load_picture("t", path.c_str(), nullptr));
    const Bitmap want_alone(load_bitmap(path.c_str(), nullptr));
    ASSERT_TRUE(got_alone && want_alone);
    EXPECT_TRUE(same_pixels(got_alone.get(), want_alone.get()));
}

std::vector<DepthCase> depth_cases()
{
    std::vector<DepthCase> rows;
    for (const char *file :
         {"bits1", "bits4", "bits8", "rle8", "rle4", "bits16", "bits24", "bits32",
          "bitfields_5_5_5", "bitfields_5_6_5", "bitfields_8_8_8", "os2_8"})
        for (int depth : {8, 15, 16, 24, 32})
            rows.push_back({file, depth});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Depths, PictureDepth, ::testing::ValuesIn(depth_cases()),
                         [](const auto &row) {
                             return std::string(row.param.file) + "_in_" +
                                    std::to_string(row.param.depth);
                         });

// A file ImageMagick itself wrote run-length encoded, each row's padding as runs past
// its end, loads as the uncompressed file it writes of the same picture.
TEST(PictureFromImageMagick, RunLengthLoadsAsItsUncompressedFile)
{
    if (access("/usr/bin/convert", X_OK) != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    start_allegro();
    const std::string dir = temp_dir();
    const std::string make =
        "cd " + dir +
        " && /usr/bin/convert -size 22x9 gradient:red-blue -fill yellow "
        "-draw 'point 3,4' -fill white -draw 'rectangle 10,2 15,5' in.png && "
        "/usr/bin/convert in.png -colors 200 -type palette -compress RLE BMP3:rle.bmp && "
        "/usr/bin/convert in.png -colors 200 -type palette -compress None BMP3:plain.bmp";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    const Bytes rle = read_file(dir + "/rle.bmp");
    ASSERT_GE(rle.size(), 34u);
    ASSERT_EQ(rle[30], 1) << "ImageMagick did not write RLE8";

    testing::internal::CaptureStderr();
    const Bitmap got(vemo_load_picture("t", (dir + "/rle.bmp").c_str(), nullptr));
    const std::string said = testing::internal::GetCapturedStderr();
    const Bitmap want(load_bitmap((dir + "/plain.bmp").c_str(), nullptr));
    ASSERT_TRUE(got) << said;
    ASSERT_TRUE(want);
    EXPECT_TRUE(same_pixels(got.get(), want.get()));
}

// Before Allegro is started there is no bitmap to load into: a message, no crash.
TEST(PictureBeforeAllegro, SaysAllegroIsNotStarted)
{
    const std::string path = temp_dir() + "/p.bmp";
    write_file(path, sprite24());
    testing::internal::CaptureStderr();
    EXPECT_EQ(vemo_load_picture("t", path.c_str(), nullptr), nullptr);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Allegro is not started"), std::string::npos) << said;
}

// The demo given crafted pictures: the write before the picture first, then the one over
// the 8-bit drawing functions, then an 8-bit picture, whose load went through them. It
// loads all three and runs until it is asked to end.
TEST(DemoWithCraftedPictures, LoadsThemAndRunsUntilAsked)
{
    const std::string dir = temp_dir();
    write_file(dir + "/vemo2c.bmp", bmp_files::named("rle8_line_before").bytes);
    write_file(dir + "/vemo2a.bmp", bmp_files::named("rle8_over_the_vtable").bytes);
    write_file(dir + "/vemo2b.bmp", bmp_files::named("bits8").bytes);

    Program p = start_program(VEMO2GL_BINARY, dir, {kNoLeakReport});
    if (find_window("vemo2gl", 20) == 0)
        FAIL() << "no window showed; the demo ended with " << wait_exit(p, 1) << ", said:\n"
               << p.stderr_text();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));   // past the loads
    kill(p.pid, SIGTERM);
    EXPECT_EQ(wait_exit(p, 20), 143) << p.stderr_text();
    EXPECT_EQ(p.stderr_text(), "");
}
}
