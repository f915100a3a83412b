// Loading a program's pictures: BMP files decoded by this file's own reader, straight
// into an Allegro memory bitmap. Allegro's BMP reader is never given a file: it believes
// whatever the header says (a size that wraps overruns its buffer, a run-length stream
// that moves off a row writes before the picture), and a check made beside it can only
// model what it will do. Here the same code checks the header and places the pixels,
// and every pixel is written at a position tested against the bitmap's size, so what is
// checked is what is decoded.
//
// The picture is first decoded at the depth its kind calls for, the bitmap Allegro's
// reader makes (8 bits for 1-, 4- and 8-bit files, 16 for plain 16-bit ones, and so on),
// then brought to the current colour depth by the conversion Allegro's loaders end with,
// so that valid files give load_bitmap's pixels and palette exactly. What load_bitmap
// leaves to chance is fixed here: palette entries past a file's colours are black, so
// indices past the palette show black; bit-field masks are read as written.
//
// Run-length files: a run that goes on past the end of its row, into the padding an
// uncompressed row of the picture would have, drops those pixels (ImageMagick writes each
// row's padding so); a pixel beyond that, or above the top row, refuses the file. Pixels
// a stream skips keep colour 0 of the palette, as load_bitmap leaves them. No state.
#include <vemo2gl/toolkit.h>

#include "internal.h"
#include "program/load_picture.h"
#include "program/messages.h"

#include <allegro/internal/aintern.h>   // _color_load_depth, _fixup_loaded_bitmap
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace vemo2gl::detail::picture {
namespace {
// The largest picture accepted: enough for any screen this program runs on, and small
// enough that no size arithmetic here or in Allegro's bitmaps can wrap.
constexpr long long kMaxSide = 16384;
constexpr long long kMaxPixels = 4096LL * 4096LL;

constexpr int kFileHeader = 14;
constexpr int kCoreHeader = 12;   // the OS/2 kind: 16-bit sizes, 3-byte palette entries
constexpr int kInfoHeader = 40;   // the Windows kind
constexpr long long kHeadBytes = kFileHeader + kInfoHeader + 12 + 256 * 4;   // all but pixels

enum Compression { RGB_ROWS = 0, RLE8 = 1, RLE4 = 2, BITFIELDS = 3 };

// 1 234 567: digits in groups of three, as the messages print sizes.
std::string grouped(long long v)
{
    std::string digits = std::to_string(v < 0 ? -v : v);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), " ");
    return v < 0 ? "-" + digits : digits;
}

std::string hex(uint32_t v)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(v));
    return text;
}

// "the header is cut short (10 of 18 bytes)"; `what_is` is "header is", "masks are".
std::string cut_short(const char *what_is, long long have, long long want)
{
    return std::string("the ") + what_is + " cut short (" + grouped(have) + " of " + grouped(want) +
           " bytes)";
}

using vemo2gl::detail::le16;
using vemo2gl::detail::le32;

int32_t s32(const unsigned char *p) { return static_cast<int32_t>(le32(p)); }

// One colour of a pixel value: the bits its mask selects.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;   // of the mask's lowest bit
    int bits = 0;    // in the mask
};

Channel channel(uint32_t mask)
{
    Channel c;
    c.mask = mask;
    if (mask == 0)
        return c;
    while (!(mask >> c.shift & 1))
        c.shift++;
    while (c.shift + c.bits < 32 && (mask >> (c.shift + c.bits) & 1))
        c.bits++;
    return c;
}

// A channel's value as 0..255: the top 8 bits of a wider one; a narrower one with its
// bits repeated below it (5 bits abcde become abcdeabc), as Allegro widens 5 and 6 bits.
int widen(const Channel &c, uint32_t pixel)
{
    const uint32_t v = (pixel & c.mask) >> c.shift;
    if (c.bits == 0)
        return 0;
    if (c.bits >= 8)
        return static_cast<int>(v >> (c.bits - 8));
    uint32_t out = 0;
    for (int at = 8 - c.bits; at > -c.bits; at -= c.bits)
        out |= at >= 0 ? v << at : v >> -at;
    return static_cast<int>(out);
}

// What the header says, once checked.
struct Layout {
    int header = 0;                    // 12 or 40
    long long width = 0, height = 0;   // height positive; top_down tells the order
    bool top_down = false;
    int bpp = 0;
    long long compression = RGB_ROWS;
    long long colours = 0;         // palette entries in the file
    int entry = 4;                 // bytes a palette entry
    long long palette_start = 0;   // after the headers and masks
    long long palette_end = 0;
    long long data_start = 0;   // where the pixel data begins in the file
    long long data_size = 0;    // bytes of pixel data read
    long long stride = 0;       // bytes an uncompressed row takes, padding too
    Channel red, green, blue;   // 16 and 32 bits a pixel
    int depth = 8;              // of the bitmap the file decodes into
};

// The masks of a file with bit fields must each be one run of bits inside the pixel.
std::string check_masks(const unsigned char *m, Layout *l)
{
    const char *names[3] = {"red", "green", "blue"};
    Channel *channels[3] = {&l->red, &l->green, &l->blue};
    for (int i = 0; i < 3; i++) {
        const uint32_t mask = le32(m + 4 * i);
        if (l->bpp == 16 && mask >> 16)
            return std::string("its ") + names[i] + " bit-field mask " + hex(mask) +
                   " reaches past its 16 bits per pixel";
        *channels[i] = channel(mask);
        const Channel &c = *channels[i];
        const uint32_t run = c.bits == 32 ? ~0u : ((1u << c.bits) - 1) << c.shift;
        if (mask != run)
            return std::string("its ") + names[i] + " bit-field mask " + hex(mask) +
                   " is not one run of bits";
    }
    return "";
}

// The depth Allegro's reader gives each kind: the masks it knows keep their own depth,
// and the others are widened to 8 bits a colour.
int depth_of(const Layout &l)
{
    if (l.bpp <= 8)
        return 8;
    if (l.bpp == 24)
        return 24;
    if (l.bpp == 32)
        return 32;
    if (l.compression == RGB_ROWS)
        return 16;   // read as 5-5-5, kept in a 16-bit bitmap, as Allegro does
    if (l.red.mask == 0x7C00 && l.green.mask == 0x3E0 && l.blue.mask == 0x1F)
        return 15;
    if (l.red.mask == 0xF800 && l.green.mask == 0x7E0 && l.blue.mask == 0x1F)
        return 16;
    return 32;
}

// Checks the header of a BMP file held in `head` (the file's first bytes, as many as
// there are up to the end of the palette) against a file of `file_size` bytes.
// Returns what is wrong, or "" with the layout filled in. Run-length data is checked as
// it is decoded.
std::string check_header(const std::vector<unsigned char> &head, long long file_size, Layout *l)
{
    if (file_size == 0)
        return "the file is empty";
    if (file_size < 2 || head[0] != 'B' || head[1] != 'M')
        return "not a BMP picture (it does not begin with \"BM\")";
    if (file_size < kFileHeader + 4)
        return cut_short("header is", file_size, kFileHeader + 4);
    const unsigned char *h = head.data() + kFileHeader;
    const uint32_t header = le32(h);
    if (header != kCoreHeader && header != kInfoHeader)
        return "its header is of a kind Allegro does not read (" + grouped(header) +
               " bytes; it reads the 12- and the 40-byte kinds)";
    l->header = static_cast<int>(header);
    if (file_size < kFileHeader + l->header)
        return cut_short("header is", file_size, kFileHeader + l->header);

    long long colours = 0;
    if (l->header == kCoreHeader) {
        l->width = le16(h + 4);
        l->height = le16(h + 6);
        l->bpp = static_cast<int>(le16(h + 10));
        l->entry = 3;
    } else {
        l->width = s32(h + 4);
        l->height = s32(h + 8);
        l->bpp = static_cast<int>(le16(h + 14));
        l->compression = le32(h + 16);
        colours = le32(h + 32);
    }

    if (l->bpp != 1 && l->bpp != 4 && l->bpp != 8 && l->bpp != 16 && l->bpp != 24 && l->bpp != 32)
        return "it has " + grouped(l->bpp) + " bits per pixel; Allegro reads 1, 4, 8, 16, 24 or 32";
    const bool known = l->compression == RGB_ROWS || (l->compression == RLE8 && l->bpp == 8) ||
                       (l->compression == RLE4 && l->bpp == 4) ||
                       (l->compression == BITFIELDS && (l->bpp == 16 || l->bpp == 32));
    if (!known)
        return "its pixels are stored in a way Allegro does not read (compression " +
               grouped(l->compression) + " at " + grouped(l->bpp) + " bits per pixel)";

    if (l->width <= 0)
        return "its width is " + grouped(l->width) + " pixels";
    if (l->height == 0)
        return "its height is 0 pixels";
    if (l->height < 0) {
        if (l->compression == RLE8 || l->compression == RLE4)
            return "it is a compressed top-down BMP; top-down BMPs are supported only "
                   "uncompressed";
        l->top_down = true;
        l->height = -l->height;
    }
    if (l->width > kMaxSide || l->height > kMaxSide || l->width * l->height > kMaxPixels)
        return "it claims " + grouped(l->width) + " x " + grouped(l->height) +
               " pixels, more than a picture may have (" + grouped(kMaxSide) + " on a side, " +
               grouped(kMaxPixels) + " in all)";

    if (l->bpp <= 8) {
        if (colours > (1LL << l->bpp))
            return "its palette claims " + grouped(colours) + " colours, more than " +
                   grouped(1LL << l->bpp) + " at " + grouped(l->bpp) + " bits per pixel";
        if (colours == 0)
            colours = 1LL << l->bpp;
    } else {
        colours = 0;
    }
    l->colours = colours;
    const long long masks = l->compression == BITFIELDS ? 12 : 0;
    l->palette_start = kFileHeader + l->header + masks;
    l->palette_end = l->palette_start + colours * l->entry;
    if (file_size < l->palette_end)
        return cut_short(masks ? "colour masks are" : "palette is",
                         file_size - (kFileHeader + l->header),
                         l->palette_end - (kFileHeader + l->header));
    if (l->compression == BITFIELDS) {
        const std::string wrong = check_masks(h + l->header, l);
        if (!wrong.empty())
            return wrong;
    } else if (l->bpp == 16) {
        l->red = channel(0x7C00);
        l->green = channel(0x3E0);
        l->blue = channel(0x1F);
    } else if (l->bpp == 32) {
        l->red = channel(0xFF0000);
        l->green = channel(0xFF00);
        l->blue = channel(0xFF);
    }
    l->depth = depth_of(*l);

    l->data_start = le32(head.data() + 10);
    if (l->data_start < l->palette_end)
        return "its pixel data is said to start at byte " + grouped(l->data_start) +
               ", inside its header and palette (" + grouped(l->palette_end) + " bytes)";
    if (l->data_start > file_size)
        return "its pixel data is said to start at byte " + grouped(l->data_start) +
               ", beyond the end of the file (" + grouped(file_size) + " bytes)";
    l->stride = (l->width * l->bpp + 31) / 32 * 4;
    if (l->compression == RLE8 || l->compression == RLE4) {
        // No stream that fills the picture needs more than two bytes a pixel and a few a
        // row; anything past that is not read.
        l->data_size =
            std::min(file_size - l->data_start, 4 * l->width * l->height + 8 * l->height + 16);
    } else {
        l->data_size = l->stride * l->height;
        if (file_size - l->data_start < l->data_size)
            return cut_short("pixel data is", file_size - l->data_start, l->data_size);
    }
    return "";
}

// Writes one pixel of a truecolour picture; (x, y) is inside it.
void put_colour(BITMAP *bmp, int x, int y, int r, int g, int b)
{
    const int depth = bitmap_color_depth(bmp);
    const int c = makecol_depth(depth, r, g, b);
    switch (depth) {
    case 15:
        _putpixel15(bmp, x, y, c);
        break;
    case 16:
        _putpixel16(bmp, x, y, c);
        break;
    case 24:
        _putpixel24(bmp, x, y, c);
        break;
    default:
        _putpixel32(bmp, x, y, c);
        break;
    }
}

// Uncompressed rows, one read at a time; `bmp` is width x height.
std::string decode_rows(const Layout &l, const ReadAt &read, BITMAP *bmp)
{
    std::vector<unsigned char> row(static_cast<size_t>(l.stride));
    const int w = bmp->w, h = bmp->h;
    for (int stored = 0; stored < h; stored++) {
        if (!read(l.data_start + stored * l.stride, row.data(), l.stride))
            return std::strerror(errno ? errno : EIO);
        const int y = l.top_down ? stored : h - 1 - stored;
        const unsigned char *p = row.data();
        if (l.bpp == 8) {   // a byte a pixel, as the bitmap holds them
            std::memcpy(bmp->line[y], p, static_cast<size_t>(w));
            continue;
        }
        for (int x = 0; x < w; x++) {
            if (l.bpp < 8) {   // high bits first
                const int bit = x * l.bpp;
                bmp->line[y][x] = static_cast<unsigned char>(
                    p[bit >> 3] >> (8 - l.bpp - (bit & 7)) & ((1 << l.bpp) - 1));
            } else if (l.bpp == 24) {
                put_colour(bmp, x, y, p[3 * x + 2], p[3 * x + 1], p[3 * x]);
            } else {
                const uint32_t v = l.bpp == 16 ? le16(p + 2 * x) : le32(p + 4 * x);
                put_colour(bmp, x, y, widen(l.red, v), widen(l.green, v), widen(l.blue, v));
            }
        }
    }
    return "";
}

// A run-length stream of `avail` bytes, into the 8-bit `bmp`. Positions count rows from
// the bottom, as the stream stores them; each pixel is tested against the picture before
// it is written.
std::string decode_rle(const Layout &l, const unsigned char *p, long long avail, BITMAP *bmp)
{
    const bool four = l.compression == RLE4;
    const long long padded = four ? 2 * l.stride : l.stride;   // pixels a row's bytes hold
    long long at = 0, x = 0, y = 0;
    bool outside = false;
    auto place = [&](int index) {
        if (y >= bmp->h || x >= padded) {
            outside = true;
            return;
        }
        if (x < bmp->w)
            bmp->line[bmp->h - 1 - y][x] = static_cast<unsigned char>(index);
        x++;
    };
    while (at + 2 <= avail && !outside) {
        const int count = p[at], code = p[at + 1];
        at += 2;
        if (count > 0) {   // `count` pixels of one value (two alternating, in 4-bit)
            for (int i = 0; i < count && !outside; i++)
                place(!four ? code : i % 2 ? code & 15 : code >> 4);
        } else if (code == 0) {   // end of row
            x = 0;
            y += 1;
        } else if (code == 1) {   // end of picture
            return "";
        } else if (code == 2) {   // move right and up
            if (at + 2 > avail)
                break;
            x += p[at];
            y += p[at + 1];
            at += 2;
        } else {   // `code` pixels given one by one, padded to an even byte count
            const long long bytes = four ? (code + 1) / 2 : code;
            if (at + bytes > avail)
                break;
            for (int i = 0; i < code && !outside; i++)
                place(!four ? p[at + i] : i % 2 ? p[at + i / 2] & 15 : p[at + i / 2] >> 4);
            at += bytes + (bytes & 1);
        }
    }
    if (outside)
        return "its compressed pixel data runs outside the picture";
    return "the compressed pixel data is cut short (it ends without its end mark)";
}
}   // namespace

BITMAP *decode(long long file_size, const ReadAt &read, PALETTE pal, std::string *why)
{
    std::vector<unsigned char> head(static_cast<size_t>(std::min(file_size, kHeadBytes)));
    Layout l;
    if (!head.empty() && !read(0, head.data(), static_cast<long long>(head.size()))) {
        *why = std::strerror(errno ? errno : EIO);
        return nullptr;
    }
    if (!(*why = check_header(head, file_size, &l)).empty())
        return nullptr;

    for (int i = 0; i < PAL_SIZE; i++)
        pal[i].r = pal[i].g = pal[i].b = pal[i].filler = 0;
    for (long long i = 0; i < l.colours; i++) {
        const unsigned char *e = head.data() + l.palette_start + i * l.entry;
        pal[i].b = static_cast<unsigned char>(e[0] / 4);
        pal[i].g = static_cast<unsigned char>(e[1] / 4);
        pal[i].r = static_cast<unsigned char>(e[2] / 4);
    }

    BITMAP *bmp = create_bitmap_ex(l.depth, static_cast<int>(l.width), static_cast<int>(l.height));
    if (!bmp) {
        *why = "out of memory for a picture of " + grouped(l.width) + " x " + grouped(l.height) +
               " pixels";
        return nullptr;
    }
    clear_bitmap(bmp);
    if (l.compression == RLE8 || l.compression == RLE4) {
        std::vector<unsigned char> stream(static_cast<size_t>(l.data_size));
        if (!read(l.data_start, stream.data(), l.data_size))
            *why = std::strerror(errno ? errno : EIO);
        else
            *why = decode_rle(l, stream.data(), l.data_size, bmp);
    } else {
        *why = decode_rows(l, read, bmp);
    }
    if (!why->empty()) {
        destroy_bitmap(bmp);
        return nullptr;
    }
    return bmp;
}

BITMAP *to_current_depth(BITMAP *picture, PALETTE file_pal, RGB *out)
{
    // As load_bitmap ends: an 8-bit picture is converted through its own palette and
    // hands it on; a truecolour one gets Allegro's 3-3-2 palette, or in 8-bit colour the
    // palette its conversion makes.
    const int depth = bitmap_color_depth(picture);
    const bool indexed = depth == 8;
    if (out)
        std::memcpy(out, file_pal, sizeof(PALETTE));
    const int want = _color_load_depth(depth, FALSE);
    if (want != depth)
        picture = _fixup_loaded_bitmap(picture, indexed ? (out ? out : file_pal) : out, want);
    if (picture && !indexed && want != 8 && out)
        generate_332_palette(out);
    return picture;
}

}   // namespace vemo2gl::detail::picture

namespace {
namespace picture = vemo2gl::detail::picture;

// Reads and decodes `name`. Null with the reason in *why on failure.
BITMAP *checked_load(const char *name, RGB *pal, std::string *why)
{
    if (!system_driver) {
        *why = "Allegro is not started (call vemo_start or allegro_init first)";
        return nullptr;
    }
    struct stat st;
    if (stat(name, &st) != 0) {
        *why = std::strerror(errno);
        return nullptr;
    }
    if (S_ISDIR(st.st_mode)) {
        *why = "is a directory";
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        *why = "not a BMP picture (it is not a plain file)";
        return nullptr;
    }
    std::FILE *f = std::fopen(name, "rb");
    if (!f) {
        *why = std::strerror(errno);
        return nullptr;
    }
    // Rows are read one after the other: a seek only where the reads jump, since every
    // seek drops what stdio has read ahead.
    long long pos = -1;
    auto read = [f, &pos](long long at, unsigned char *into, long long n) {
        errno = 0;
        if (at != pos && fseeko(f, static_cast<off_t>(at), SEEK_SET) != 0)
            return pos = -1, false;
        const bool whole = std::fread(into, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
        pos = whole ? at + n : -1;
        return whole;
    };
    PALETTE file_pal;
    BITMAP *loaded = picture::decode(st.st_size, read, file_pal, why);
    std::fclose(f);
    if (!loaded)
        return nullptr;
    if (!(loaded = picture::to_current_depth(loaded, file_pal, pal)))
        *why = "out of memory";
    return loaded;
}
}   // namespace

BITMAP *vemo_load_picture(const char *program, const char *name, RGB *pal)
{
    if (!program)
        program = "vemo_load_picture";
    std::string why;
    BITMAP *picture = name ? checked_load(name, pal, &why) : nullptr;
    if (picture)
        return picture;
    if (!name) {
        vemo2gl::detail::program::say("%s: cannot load a picture: no file name was given", program);
        return nullptr;
    }

    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        std::strcpy(cwd, ".");
    // What to do about a missing file (which folder to run from, where a build puts the
    // pictures) is the program's to say; a damaged one wants replacing whatever it is.
    vemo2gl::detail::program::say(
        "%s: cannot load \"%s\" from %s: %s%s", program, name, cwd, why.c_str(),
        access(name, F_OK) == 0 ? "\n  put an undamaged BMP picture in its place" : "");
    return nullptr;
}
