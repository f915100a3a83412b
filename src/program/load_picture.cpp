// Loading a program's pictures. Allegro's BMP reader believes whatever the header says:
// a size that wraps overruns its buffer, a run-length stream that runs off a row writes
// past the picture, a far pixel-data offset reads its way through the whole file, and a
// short file loads with the missing pixels made up. So the file is checked here first,
// by the layout rules of the BMP kinds Allegro reads, and only a file that passes is
// decoded, by Allegro's own reader, from a copy in memory of just the parts it needs:
// the headers, the palette and the pixel data, the data moved up behind the palette.
// Top-down BMPs (a negative height) are decoded as bottom-up ones and then turned right
// side up, so they load as they look.
#include <vemo2gl/toolkit.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The largest picture accepted: enough for any screen this program runs on, and small
// enough that no size arithmetic inside Allegro's reader can wrap.
constexpr long long kMaxSide = 16384;
constexpr long long kMaxPixels = 4096LL * 4096LL;

constexpr int kFileHeader = 14;
constexpr int kCoreHeader = 12;   // the OS/2 kind: 16-bit sizes, 3-byte palette entries
constexpr int kInfoHeader = 40;   // the Windows kind

enum Compression { RGB_ROWS = 0, RLE8 = 1, RLE4 = 2, BITFIELDS = 3 };

// 1 234 567: digits in groups of three, as the messages print sizes.
std::string grouped(long long v)
{
    std::string digits = std::to_string(v < 0 ? -v : v);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), " ");
    return v < 0 ? "-" + digits : digits;
}

std::string cut_short(const char *what, long long have, long long want)
{
    return std::string("the ") + what + " is cut short (" + grouped(have) + " of " +
           grouped(want) + " bytes)";
}

unsigned u16(const unsigned char *p)
{
    return p[0] | p[1] << 8;
}

uint32_t u32(const unsigned char *p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

int32_t s32(const unsigned char *p)
{
    return static_cast<int32_t>(u32(p));
}

// What the header says, once checked.
struct Layout {
    int header = 0;              // 12 or 40
    long long width = 0, height = 0;   // height positive; top_down tells the order
    bool top_down = false;
    int bpp = 0;
    long long compression = RGB_ROWS;
    long long palette_end = 0;   // end of headers, masks and palette in the file
    long long data_start = 0;    // where the pixel data begins in the file
    long long data_size = 0;     // bytes of pixel data the reader will take
};

// Walks a run-length stream as Allegro's reader does, without drawing: every pixel it
// would write must land inside the picture, and the stream must close with its
// end-of-picture mark inside the file. Returns what is wrong, or "" and the stream's
// length in *used.
std::string walk_rle(const unsigned char *p, long long avail, const Layout &l, long long *used)
{
    const bool four = l.compression == RLE4;
    long long at = 0, x = 0, y = 0;   // y counts rows from the bottom, as they are stored
    auto outside = [&](long long n) { return n > 0 && (y >= l.height || x + n > l.width); };
    const std::string runs_off = "its compressed pixel data runs outside the picture";
    while (at + 2 <= avail) {
        const int count = p[at], code = p[at + 1];
        at += 2;
        if (count > 0) {   // `count` pixels of one value (two alternating, in 4-bit)
            if (outside(count))
                return runs_off;
            x += count;
        } else if (code == 0) {   // end of row
            x = 0;
            y += 1;
        } else if (code == 1) {   // end of picture
            *used = at;
            return "";
        } else if (code == 2) {   // move right and up
            if (at + 2 > avail)
                break;
            x += p[at];
            y += p[at + 1];
            at += 2;
        } else {   // `code` pixels given one by one, padded to an even byte count
            const long long bytes = four ? (code + 1) / 2 : code;
            if (outside(code))
                return runs_off;
            x += code;
            at += bytes + (bytes & 1);
        }
    }
    return "the compressed pixel data is cut short (it ends without its end mark)";
}

// Checks the header of a BMP file held in `head` (the file's first bytes, as many as
// there are up to the end of the palette) against a file of `file_size` bytes.
// Returns what is wrong, or "" with the layout filled in. Run-length data is walked
// separately, once it is read.
std::string check_header(const std::vector<unsigned char> &head, long long file_size, Layout *l)
{
    if (file_size == 0)
        return "the file is empty";
    if (file_size < 2 || head[0] != 'B' || head[1] != 'M')
        return "not a BMP picture (it does not begin with \"BM\")";
    if (file_size < kFileHeader + 4)
        return cut_short("header", file_size, kFileHeader + 4);
    const unsigned char *h = head.data() + kFileHeader;
    const uint32_t header = u32(h);
    if (header != kCoreHeader && header != kInfoHeader)
        return "its header is of a kind Allegro does not read (" + grouped(header) +
               " bytes; it reads the 12- and the 40-byte kinds)";
    l->header = static_cast<int>(header);
    if (file_size < kFileHeader + l->header)
        return cut_short("header", file_size, kFileHeader + l->header);

    long long colours = 0;
    int entry = 4;
    if (l->header == kCoreHeader) {
        l->width = u16(h + 4);
        l->height = u16(h + 6);
        l->bpp = static_cast<int>(u16(h + 10));
        entry = 3;
    } else {
        l->width = s32(h + 4);
        l->height = s32(h + 8);
        l->bpp = static_cast<int>(u16(h + 14));
        l->compression = u32(h + 16);
        colours = u32(h + 32);
    }

    if (l->bpp != 1 && l->bpp != 4 && l->bpp != 8 && l->bpp != 16 && l->bpp != 24 &&
        l->bpp != 32)
        return "it has " + grouped(l->bpp) +
               " bits per pixel; Allegro reads 1, 4, 8, 16, 24 or 32";
    const bool known = l->compression == RGB_ROWS ||
                       (l->compression == RLE8 && l->bpp == 8) ||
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
               " pixels, more than a picture may have (" + grouped(kMaxSide) +
               " on a side, " + grouped(kMaxPixels) + " in all)";

    if (l->bpp <= 8) {
        if (colours > (1LL << l->bpp))
            return "its palette claims " + grouped(colours) + " colours, more than " +
                   grouped(1LL << l->bpp) + " at " + grouped(l->bpp) + " bits per pixel";
        if (colours == 0)
            colours = 1LL << l->bpp;
    } else {
        colours = 0;
    }
    const long long masks = l->compression == BITFIELDS ? 12 : 0;
    l->palette_end = kFileHeader + l->header + masks + colours * entry;
    if (file_size < l->palette_end)
        return cut_short("palette", file_size - (kFileHeader + l->header),
                         l->palette_end - (kFileHeader + l->header));

    l->data_start = u32(head.data() + 10);
    if (l->data_start < l->palette_end)
        return "its pixel data is said to start at byte " + grouped(l->data_start) +
               ", inside its header and palette (" + grouped(l->palette_end) + " bytes)";
    if (l->data_start > file_size)
        return "its pixel data is said to start at byte " + grouped(l->data_start) +
               ", beyond the end of the file (" + grouped(file_size) + " bytes)";
    if (l->compression == RLE8 || l->compression == RLE4) {
        // Walked once read. No stream that fills the picture needs more than two bytes a
        // pixel and a few a row; anything past that is not read.
        l->data_size = std::min(file_size - l->data_start,
                                4 * l->width * l->height + 8 * l->height + 16);
    } else {
        const long long row = (l->width * l->bpp + 31) / 32 * 4;
        l->data_size = row * l->height;
        if (file_size - l->data_start < l->data_size)
            return cut_short("pixel data", file_size - l->data_start, l->data_size);
    }
    return "";
}

// A read-only PACKFILE over bytes in memory, for Allegro's reader.
struct Memory {
    const std::vector<unsigned char> *bytes;
    size_t at;
};

int mem_close(void *)
{
    return 0;
}

int mem_getc(void *m)
{
    Memory *mem = static_cast<Memory *>(m);
    return mem->at < mem->bytes->size() ? (*mem->bytes)[mem->at++] : EOF;
}

int mem_ungetc(int c, void *m)
{
    Memory *mem = static_cast<Memory *>(m);
    if (mem->at == 0 || c == EOF)
        return EOF;
    mem->at -= 1;
    return c;
}

long mem_fread(void *p, long n, void *m)
{
    Memory *mem = static_cast<Memory *>(m);
    const size_t left = mem->bytes->size() - mem->at;
    const size_t take = n < 0 ? 0 : std::min(static_cast<size_t>(n), left);
    std::memcpy(p, mem->bytes->data() + mem->at, take);
    mem->at += take;
    return static_cast<long>(take);
}

int mem_putc(int, void *)
{
    return EOF;
}

long mem_fwrite(AL_CONST void *, long, void *)
{
    return 0;
}

int mem_fseek(void *m, int offset)
{
    Memory *mem = static_cast<Memory *>(m);
    if (offset < 0 || static_cast<size_t>(offset) > mem->bytes->size() - mem->at)
        return -1;
    mem->at += static_cast<size_t>(offset);
    return 0;
}

int mem_feof(void *m)
{
    Memory *mem = static_cast<Memory *>(m);
    return mem->at >= mem->bytes->size();
}

int mem_ferror(void *)
{
    return 0;
}

PACKFILE_VTABLE memory_vtable = {mem_close, mem_getc, mem_ungetc, mem_fread, mem_putc,
                                 mem_fwrite, mem_fseek, mem_feof, mem_ferror};

void put_u32(std::vector<unsigned char> &b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Swaps the rows of a memory bitmap top for bottom.
void turn_upside_down(BITMAP *bmp)
{
    const size_t bytes = static_cast<size_t>(bmp->w) * ((bitmap_color_depth(bmp) + 7) / 8);
    std::vector<unsigned char> row(bytes);
    for (int top = 0, bottom = bmp->h - 1; top < bottom; top++, bottom--) {
        std::memcpy(row.data(), bmp->line[top], bytes);
        std::memcpy(bmp->line[top], bmp->line[bottom], bytes);
        std::memcpy(bmp->line[bottom], row.data(), bytes);
    }
}

bool read_at(std::FILE *f, long long at, unsigned char *into, long long n)
{
    errno = 0;
    return fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0 &&
           std::fread(into, 1, static_cast<size_t>(n), f) == static_cast<size_t>(n);
}

// Reads and checks `name`, and decodes it. Null with the reason in *why on failure.
BITMAP *checked_load(const char *name, RGB *pal, std::string *why)
{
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
    const long long size = st.st_size;

    // Headers and palette: at most 14 + 40 + 12 + 256 x 4 bytes.
    std::vector<unsigned char> bytes(static_cast<size_t>(std::min(size, 1100LL)));
    Layout l;
    if (!read_at(f, 0, bytes.data(), static_cast<long long>(bytes.size()))) {
        *why = std::strerror(errno ? errno : EIO);
    } else if ((*why = check_header(bytes, size, &l)).empty()) {
        // The copy Allegro reads: headers and palette, then the pixel data right behind.
        bytes.resize(static_cast<size_t>(l.palette_end + l.data_size));
        if (!read_at(f, l.data_start, bytes.data() + l.palette_end, l.data_size))
            *why = std::strerror(errno ? errno : EIO);
    }
    std::fclose(f);
    if (!why->empty())
        return nullptr;

    if (l.compression == RLE8 || l.compression == RLE4) {
        long long used = 0;
        *why = walk_rle(bytes.data() + l.palette_end, l.data_size, l, &used);
        if (!why->empty())
            return nullptr;
        bytes.resize(static_cast<size_t>(l.palette_end + used));
    }
    put_u32(bytes, 2, static_cast<uint32_t>(bytes.size()));
    put_u32(bytes, 10, static_cast<uint32_t>(l.palette_end));
    if (l.top_down)
        put_u32(bytes, kFileHeader + 8, static_cast<uint32_t>(l.height));

    Memory mem = {&bytes, 0};
    PACKFILE *pf = pack_fopen_vtable(&memory_vtable, &mem);
    if (!pf) {
        *why = "out of memory";
        return nullptr;
    }
    PALETTE own;
    BITMAP *picture = load_bmp_pf(pf, pal ? pal : own);
    pack_fclose(pf);
    if (!picture) {
        *why = "not a BMP picture Allegro can read";
        return nullptr;
    }
    if (l.top_down)
        turn_upside_down(picture);
    return picture;
}
}

BITMAP *vemo_load_picture(const char *program, const char *name, RGB *pal)
{
    if (!program)
        program = "vemo_load_picture";
    std::string why;
    BITMAP *picture = name ? checked_load(name, pal, &why) : nullptr;
    if (picture)
        return picture;
    if (!name) {
        std::fprintf(stderr, "%s: cannot load a picture: no file name was given\n", program);
        return nullptr;
    }

    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd))
        std::strcpy(cwd, ".");
    std::fprintf(stderr, "%s: cannot load \"%s\" from %s: %s\n", program, name, cwd,
                 why.c_str());
    if (access(name, F_OK) != 0)
        std::fprintf(stderr,
                     "  run %s from the folder that holds vemo2a.bmp, vemo2b.bmp and "
                     "vemo2c.bmp (build/data after a build)\n",
                     program);
    else
        std::fprintf(stderr,
                     "  put an undamaged BMP picture in its place (a build draws the "
                     "demo's own into build/data)\n");
    return nullptr;
}
