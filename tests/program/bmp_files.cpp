// BMP files made to order: small patterned pictures of every kind, each with a plain
// twin where load_bitmap cannot be the judge, and the crafted files, rebuilt byte by byte
// from what was found of them.
#include "bmp_files.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace bmp_files {
void put16(Bytes &b, std::size_t at, unsigned v)
{
    b[at] = v & 0xFF;
    b[at + 1] = (v >> 8) & 0xFF;
}

void put32(Bytes &b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

namespace {
using Indices = std::vector<int>;   // one palette index a pixel, top row first

void append16(Bytes &b, unsigned v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}

void append32(Bytes &b, std::uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

Bytes join(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// n palette entries of varied colours, as blue, green, red and (with `entry` 4) a spare.
Bytes palette(int n, int entry = 4)
{
    Bytes p;
    for (int i = 0; i < n; i++) {
        p.insert(p.end(),
                 {static_cast<unsigned char>(i * 37 + 11), static_cast<unsigned char>(i * 91 + 50),
                  static_cast<unsigned char>(255 - i * 13)});
        if (entry == 4)
            p.push_back(0);
    }
    return p;
}

// A w x h picture of indices below n: runs of three at the left, alternating pairs in the
// middle, then a mix, different on every row.
Indices pattern(int w, int h, int n)
{
    Indices ix;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            ix.push_back(x < 6    ? (x / 3 + y) % n
                         : x < 10 ? (x % 2 ? 3 : 9 + y) % n
                                  : (x * 7 + y * 5 + x * y) % n);
    return ix;
}

// Rows of indices packed `bpp` bits a pixel, high bits first, bottom row first (top row
// first when top_down), each padded to whole 4-byte words.
Bytes packed(const Indices &ix, int w, int h, int bpp, bool top_down = false)
{
    const int stride = (w * bpp + 31) / 32 * 4, per_byte = 8 / bpp;
    Bytes data;
    for (int stored = 0; stored < h; stored++) {
        const int y = top_down ? stored : h - 1 - stored;
        Bytes row(static_cast<size_t>(stride), 0);
        for (int x = 0; x < w; x++)
            row[static_cast<size_t>(x / per_byte)] |= static_cast<unsigned char>(
                ix[static_cast<size_t>(y * w + x)] << (8 - bpp * (x % per_byte + 1)));
        data.insert(data.end(), row.begin(), row.end());
    }
    return data;
}

// Rows of 0xRRGGBB colours (top row first in `c`) as 24-bit pixels, bottom row first.
Bytes rows24(const std::vector<std::uint32_t> &c, int w, int h, bool top_down = false)
{
    Bytes data;
    for (int stored = 0; stored < h; stored++) {
        const int y = top_down ? stored : h - 1 - stored;
        for (int x = 0; x < w; x++) {
            const std::uint32_t v = c[static_cast<size_t>(y * w + x)];
            data.insert(data.end(),
                        {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                         static_cast<unsigned char>(v >> 16)});
        }
        data.resize((data.size() + 3) / 4 * 4, 0);
    }
    return data;
}

// Rows of 16- or 32-bit pixel values (top row first in `v`), bottom row first.
Bytes rows_of_values(const std::vector<std::uint32_t> &v, int w, int h, int bpp,
                     bool top_down = false)
{
    Bytes data;
    for (int stored = 0; stored < h; stored++) {
        const int y = top_down ? stored : h - 1 - stored;
        for (int x = 0; x < w; x++) {
            if (bpp == 16)
                append16(data, v[static_cast<size_t>(y * w + x)]);
            else
                append32(data, v[static_cast<size_t>(y * w + x)]);
        }
        data.resize((data.size() + 3) / 4 * 4, 0);
    }
    return data;
}

// A run-length stream of the picture: runs of one value, in 4 bits also runs of two
// alternating values, and stretches of three or more given one by one (odd lengths padded
// to an even byte count). Each row is coded over row_w pixels: past w, the row's padding
// of index 0, as ImageMagick codes it. An end-of-row mark follows every row but the last
// (and the last too with last_eol), then the end mark.
Bytes rle(const Indices &ix, int w, int h, bool four, int row_w, bool last_eol)
{
    Bytes s;
    for (int stored = 0; stored < h; stored++) {
        const int y = h - 1 - stored;
        Indices r;
        for (int x = 0; x < row_w; x++)
            r.push_back(x < w ? ix[static_cast<size_t>(y * w + x)] : 0);
        for (int x = 0; x < row_w;) {
            int same = 1, alternating = 2;
            while (x + same < row_w && same < 255 && r[x + same] == r[x])
                same++;
            while (four && x + alternating < row_w && alternating < 255 &&
                   r[x + alternating] == r[x + alternating % 2])
                alternating++;
            if (four && x + 1 < row_w && alternating >= 4 && alternating > same) {
                s.insert(s.end(), {static_cast<unsigned char>(alternating),
                                   static_cast<unsigned char>(r[x] << 4 | r[x + 1])});
                x += alternating;
                continue;
            }
            if (same >= 2) {
                s.insert(s.end(), {static_cast<unsigned char>(same),
                                   static_cast<unsigned char>(four ? r[x] << 4 | r[x] : r[x])});
                x += same;
                continue;
            }
            int n = 1;
            while (x + n < row_w && n < 255 && !(x + n + 1 < row_w && r[x + n] == r[x + n + 1]))
                n++;
            if (n < 3) {
                for (int i = 0; i < n; i++)
                    s.insert(s.end(),
                             {1, static_cast<unsigned char>(four ? r[x + i] << 4 : r[x + i])});
            } else {
                s.insert(s.end(), {0, static_cast<unsigned char>(n)});
                Bytes given;
                for (int i = 0; i < n; i++) {
                    if (!four)
                        given.push_back(static_cast<unsigned char>(r[x + i]));
                    else if (i % 2 == 0)
                        given.push_back(static_cast<unsigned char>(r[x + i] << 4));
                    else
                        given.back() |= static_cast<unsigned char>(r[x + i]);
                }
                if (given.size() % 2)
                    given.push_back(0);
                s.insert(s.end(), given.begin(), given.end());
            }
            x += n;
        }
        if (stored + 1 < h || last_eol)
            s.insert(s.end(), {0, 0});
    }
    s.insert(s.end(), {0, 1});
    return s;
}

// A BMP file with the 12-byte header of the OS/2 kind: 3-byte palette entries.
Bytes os2(int w, int h, int bpp, const Bytes &pal3, const Bytes &data)
{
    Bytes b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    put16(b, 18, static_cast<unsigned>(w));
    put16(b, 20, static_cast<unsigned>(h));
    put16(b, 24, static_cast<unsigned>(bpp));
    put32(b, 10, static_cast<std::uint32_t>(26 + pal3.size()));
    b = join(join(b, pal3), data);
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

Bytes masks(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    Bytes m;
    append32(m, r);
    append32(m, g);
    append32(m, b);
    return m;
}

constexpr int RGB_ROWS = 0, RLE8 = 1, RLE4 = 2, BITFIELDS = 3;
constexpr int kW = 13, kH = 5;   // odd, so that rows end inside a byte and in padding

Bytes indexed(const Indices &ix, int w, int h, int bpp, int colours)
{
    return bmp(w, h, bpp, RGB_ROWS, palette(colours), packed(ix, w, h, bpp), colours);
}

// Colours of the 24- and 32-bit pictures, as 0xRRGGBB, with magenta in the corner.
std::vector<std::uint32_t> colours24()
{
    std::vector<std::uint32_t> c;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++)
            c.push_back(x == 0 && y == 0
                            ? 0xFF00FFu
                            : static_cast<std::uint32_t>((x * 40 + y * 7) & 255) << 16 |
                                  static_cast<std::uint32_t>((y * 61 + x * x) & 255) << 8 |
                                  static_cast<std::uint32_t>((255 - x * y * 5) & 255));
    return c;
}

std::vector<std::uint32_t> values16()
{
    std::vector<std::uint32_t> v;
    for (int y = 0; y < kH; y++)
        for (int x = 0; x < kW; x++)
            v.push_back((x * 2531u + y * 7919u + x * y * 31u) & 0xFFFF);
    v[0] = 0x7C1F;   // magenta in 5-5-5
    v[1] = 0xFFFF;   // the bit past 5-5-5 set
    return v;
}

std::vector<std::uint32_t> values32()
{
    std::vector<std::uint32_t> v;
    for (std::uint32_t c : colours24())
        v.push_back(c | (c * 7u) << 24);   // the spare byte, which no colour uses, varies
    return v;
}

// A picture of one row of given 16- or 32-bit values, and its plain twin of the colours
// the masks say they are (worked out by hand for each file).
File masked(const char *name, int bpp, const Bytes &m, const std::vector<std::uint32_t> &values,
            const std::vector<std::uint32_t> &colours)
{
    const int w = static_cast<int>(values.size());
    return {name, bmp(w, 1, bpp, BITFIELDS, m, rows_of_values(values, w, 1, bpp), 0),
            bmp(w, 1, 24, RGB_ROWS, {}, rows24(colours, w, 1), 0)};
}

// A w x h 8-bit picture of zeros with `index` at the points `at`: the plain twin of the
// crafted files.
Bytes plain_8(int w, int h, int colours, const std::vector<std::pair<int, int>> &at, int index)
{
    Indices ix(static_cast<size_t>(w * h), 0);
    for (auto [x, y] : at)
        ix[static_cast<size_t>(y * w + x)] = index;
    return indexed(ix, w, h, 8, colours);
}

std::vector<File> make_all()
{
    std::vector<File> files;
    // A file made above, as the twin of a later one.
    auto of = [&files](const std::string &name) {
        for (const File &f : files)
            if (f.name == name)
                return f.bytes;
        std::abort();
    };
    const Indices ix2 = pattern(kW, kH, 2), ix16 = pattern(kW, kH, 16), ix12 = pattern(kW, kH, 12),
                  ix256 = pattern(kW, kH, 256), ix7 = pattern(kW, kH, 7);

    // Uncompressed, palette kinds.
    files.push_back({"bits1", indexed(ix2, kW, kH, 1, 2), {}});
    files.push_back({"bits4", indexed(ix16, kW, kH, 4, 16), {}});
    files.push_back({"bits4_12_colours", indexed(ix12, kW, kH, 4, 12), {}});
    files.push_back({"bits8", indexed(ix256, kW, kH, 8, 256), {}});
    files.push_back({"bits8_7_colours", indexed(ix7, kW, kH, 8, 7), {}});

    // Run-length kinds.
    files.push_back(
        {"rle8", bmp(kW, kH, 8, RLE8, palette(256), rle(ix256, kW, kH, false, kW, true), 256), {}});
    files.push_back(
        {"rle4", bmp(kW, kH, 4, RLE4, palette(16), rle(ix16, kW, kH, true, kW, false), 16), {}});
    // ImageMagick codes each row over its padded width, 16 pixels here.
    files.push_back({"rle8_imagemagick",
                     bmp(kW, kH, 8, RLE8, palette(256), rle(ix256, kW, kH, false, 16, true), 256),
                     indexed(ix256, kW, kH, 8, 256)});
    files.push_back({"rle4_padded",
                     bmp(kW, kH, 4, RLE4, palette(16), rle(ix16, kW, kH, true, 16, true), 16),
                     indexed(ix16, kW, kH, 4, 16)});
    // Moves: 3 of index 1, a move right 2 and up 1, one pixel of 2 at (5, 1), the end of
    // that row, a full row of 3, the end; the rest stays 0.
    {
        const Bytes s = {3, 1, 0, 2, 2, 1, 1, 2, 0, 0, 6, 3, 0, 1};
        Indices ix(24, 0);
        for (int x = 0; x < 3; x++)
            ix[static_cast<size_t>(3 * 6 + x)] = 1;
        ix[static_cast<size_t>(2 * 6 + 5)] = 2;
        for (int x = 0; x < 6; x++)
            ix[static_cast<size_t>(1 * 6 + x)] = 3;
        files.push_back(
            {"rle8_moves", bmp(6, 4, 8, RLE8, palette(256), s, 256), indexed(ix, 6, 4, 8, 256)});
        Bytes s4 = s;
        s4[1] = 0x11;
        s4[7] = 0x22;
        s4[11] = 0x33;
        files.push_back(
            {"rle4_moves", bmp(6, 4, 4, RLE4, palette(16), s4, 16), indexed(ix, 6, 4, 8, 16)});
    }

    // Truecolour kinds.
    files.push_back(
        {"bits16", bmp(kW, kH, 16, RGB_ROWS, {}, rows_of_values(values16(), kW, kH, 16), 0), {}});
    files.push_back({"bits24", bmp(kW, kH, 24, RGB_ROWS, {}, rows24(colours24(), kW, kH), 0), {}});
    files.push_back(
        {"bits32", bmp(kW, kH, 32, RGB_ROWS, {}, rows_of_values(values32(), kW, kH, 32), 0), {}});
    files.push_back({"bitfields_5_5_5",
                     bmp(kW, kH, 16, BITFIELDS, masks(0x7C00, 0x3E0, 0x1F),
                         rows_of_values(values16(), kW, kH, 16), 0),
                     {}});
    files.push_back({"bitfields_5_6_5",
                     bmp(kW, kH, 16, BITFIELDS, masks(0xF800, 0x7E0, 0x1F),
                         rows_of_values(values16(), kW, kH, 16), 0),
                     {}});
    files.push_back({"bitfields_8_8_8",
                     bmp(kW, kH, 32, BITFIELDS, masks(0xFF0000, 0xFF00, 0xFF),
                         rows_of_values(values32(), kW, kH, 32), 0),
                     {}});

    // Top-down and OS/2 files, each the twin of a bottom-up Windows one.
    files.push_back({"top_down_24",
                     bmp(kW, -kH, 24, RGB_ROWS, {}, rows24(colours24(), kW, kH, true), 0),
                     of("bits24")});
    files.push_back({"top_down_8",
                     bmp(kW, -kH, 8, RGB_ROWS, palette(256), packed(ix256, kW, kH, 8, true), 256),
                     of("bits8")});
    files.push_back({"top_down_bitfields_5_6_5",
                     bmp(kW, -kH, 16, BITFIELDS, masks(0xF800, 0x7E0, 0x1F),
                         rows_of_values(values16(), kW, kH, 16, true), 0),
                     of("bitfields_5_6_5")});
    files.push_back({"os2_24", os2(kW, kH, 24, {}, rows24(colours24(), kW, kH)), of("bits24")});
    files.push_back(
        {"os2_8", os2(kW, kH, 8, palette(256, 3), packed(ix256, kW, kH, 8)), of("bits8")});
    files.push_back({"os2_1", os2(kW, kH, 1, palette(2, 3), packed(ix2, kW, kH, 1)), of("bits1")});

    // Bit fields load_bitmap reads wrong or not at all, honoured as written.
    // 0x7C00 red, 0x7E0 green (sharing bit 10 with red), 0x1F blue.
    files.push_back(masked("bitfields_5_6_5_over_5_bit_red", 16, masks(0x7C00, 0x7E0, 0x1F),
                           {0x7FFF, 0x03E0, 0x0400, 0x001F},
                           {0xFFFFFF, 0x007D00, 0x088200, 0x0000FF}));
    files.push_back(masked("bitfields_4_4_4", 16, masks(0xF00, 0xF0, 0xF),
                           {0x0F80, 0x0123, 0xFFFF, 0x0000},
                           {0xFF8800, 0x112233, 0xFFFFFF, 0x000000}));
    files.push_back(masked("bitfields_10_10_10", 32, masks(0x3FF00000, 0xFFC00, 0x3FF),
                           {0x3FF800FF, 0xC0000000}, {0xFF803F, 0x000000}));
    files.push_back(masked("bitfields_no_blue", 32, masks(0xFF0000, 0xFF00, 0),
                           {0x00123456, 0xFFFFFFFF}, {0x123400, 0xFFFF00}));
    files.push_back(masked("bitfields_in_the_top_bytes", 32, masks(0xFF000000, 0xFF0000, 0xFF00),
                           {0x11223344}, {0x112233}));
    // Masks that cannot be honoured: wider than the pixel, or not one run of bits.
    files.push_back({"bitfields_16_bit_with_8_8_8",
                     bmp(4, 1, 16, BITFIELDS, masks(0xFF0000, 0xFF00, 0xFF), Bytes(8, 0x55), 0),
                     {}});
    files.push_back({"bitfields_not_one_run",
                     bmp(4, 1, 16, BITFIELDS, masks(0xF800, 0x505, 0x1F), Bytes(8, 0x55), 0),
                     {}});

    // The crafted files. A move right past the row's width + 1 made Allegro's reader end
    // the row by itself, one row below where the stream is; a move up then had it write
    // before the picture. Each loads here as the stream says.
    // 4 x 3, 1 092 bytes: move right 6, end of row, move up 1, one pixel of 0x41.
    files.push_back(
        {"rle8_line_before",
         bmp(4, 3, 8, RLE8, palette(256), {0, 2, 6, 0, 0, 0, 0, 2, 0, 1, 1, 0x41, 0, 1}, 256),
         plain_8(4, 3, 256, {{0, 0}}, 0x41)});
    // The same in 4 bits, 132 bytes: the pixel is index 4.
    files.push_back(
        {"rle4_line_before",
         bmp(4, 3, 4, RLE4, palette(16), {0, 2, 6, 0, 0, 0, 0, 2, 0, 1, 1, 0x41, 0, 1}, 16),
         plain_8(4, 3, 16, {{0, 0}}, 4)});
    // 320 x 10, 1 160 bytes: eight row-ending moves (255 and 67 to the right), the end of
    // the row, a move up 8, then 128 pixels of 0x41, where Allegro's reader put them over
    // the 8-bit bitmaps' table of drawing functions.
    {
        Bytes s;
        for (int i = 0; i < 8; i++)
            s.insert(s.end(), {0, 2, 255, 0, 0, 2, 67, 0});
        s.insert(s.end(),
                 {0, 0, 0, 2, 0, 8, 64, 0x41, 16, 0x41, 16, 0x41, 16, 0x41, 16, 0x41, 0, 1});
        std::vector<std::pair<int, int>> top;
        for (int x = 0; x < 128; x++)
            top.push_back({x, 0});
        files.push_back({"rle8_over_the_vtable", bmp(320, 10, 8, RLE8, palette(256), s, 256),
                         plain_8(320, 10, 256, top, 0x41)});
    }
    // 4 x 3 in 4 bits, 130 bytes: move right 6, end of row, 1 2 1 2 on the middle row
    // (Allegro's reader put it on the top row), end of row, the end.
    {
        Indices ix(12, 0);
        for (int x = 0; x < 4; x++)
            ix[static_cast<size_t>(4 + x)] = x % 2 ? 2 : 1;
        files.push_back(
            {"rle4_row_shift",
             bmp(4, 3, 4, RLE4, palette(16), {0, 2, 6, 0, 0, 0, 4, 0x12, 0, 0, 0, 1}, 16),
             indexed(ix, 4, 3, 8, 16)});
    }
    // 8 bits with a palette of 2 colours and indices 5 and 200: its twin has 256 entries,
    // the 254 past the file's black.
    {
        const Indices ix = {0, 1, 5, 200, 200, 5, 1, 0};
        files.push_back({"past_the_palette",
                         bmp(4, 2, 8, RGB_ROWS, palette(2), packed(ix, 4, 2, 8), 2),
                         bmp(4, 2, 8, RGB_ROWS, join(palette(2), Bytes(254 * 4, 0)),
                             packed(ix, 4, 2, 8), 256)});
    }
    return files;
}
}   // namespace

Bytes bmp(int w, int h, int bpp, int compression, const Bytes &extra, const Bytes &data,
          int colours)
{
    Bytes b(54);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, static_cast<std::uint32_t>(54 + extra.size() + data.size()));
    put32(b, 10, static_cast<std::uint32_t>(54 + extra.size()));
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(w));
    put32(b, 22, static_cast<std::uint32_t>(h));
    put16(b, 26, 1);
    put16(b, 28, static_cast<unsigned>(bpp));
    put32(b, 30, static_cast<std::uint32_t>(compression));
    put32(b, 34, static_cast<std::uint32_t>(data.size()));
    put32(b, 46, static_cast<std::uint32_t>(colours));
    return join(join(b, extra), data);
}

const std::vector<File> &all()
{
    static const std::vector<File> files = make_all();
    return files;
}

const File &named(const std::string &name)
{
    for (const File &f : all())
        if (f.name == name)
            return f;
    std::fprintf(stderr, "bmp_files: no file named %s\n", name.c_str());
    std::abort();
}
}   // namespace bmp_files
