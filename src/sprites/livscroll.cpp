// Row-widening scroller: a picture scrolling vertically through a strip that holds two
// copies of it, every row stretched sideways by its own factor (growing toward the
// bottom) and sampled from its own moving horizontal offset, the strip read as if it
// repeated sideways, drawn turned onto the destination. Bitmaps and row tables are made
// at the first call and kept for the run.
//
// Each row is stretched to schermox + h * inc[row] pixels about the middle of bmp3, which
// keeps only its central schermox: hundreds of thousands of columns for the lower rows,
// nearly all of them off bmp3. Only the columns that land in bmp3 are written here. The
// source position steps exactly as Allegro's stretch_blit steps it: the k-th column of a
// row stretched from sw to dw pixels shows source pixel k * sw / dw, rounded down, so a
// row can start straight at its first visible column. The strip is kept once, schermox
// wide: a row's span starts at its offset brought into the strip and wraps round the
// strip's right edge to its left one, the stretch stepping the strip column along with
// the source position and taking the strip's width off it where it passes the edge (in
// a widened row, once per run of one source pixel, not per pixel). The tiling is a
// masked row copy of our own, skipping the mask colour as draw_sprite does, into the
// rows the stretch reads (0 .. h) only. Both need 32-bit bitmaps in memory; anything
// else goes through Allegro's own calls. Each row of the strip is tiled just before its
// stretch, so that the stretch reads it from the cache; where strip and result are too
// large for the cache, the strip's rows are written past it (they are not read again
// this call). The turned draw is pivot_sprite's picture, made by our own turned draw
// (sprites/turn.cpp) where dest is a 32-bit memory bitmap that clips, told which rows of
// the result are one or two runs of one colour (most of them, widened as they are), so
// that it need not read those rows; for angles of whole turns (0, 256, ...) it is
// exactly draw_sprite at (px, py), and each row of the result is copied onto dest,
// magenta skipped, as soon as it is made (and then, being read by nothing else, written
// past the cache too where it is large), unless dest shares memory with the picture.
// The picture is read from memory (Allegro's screen is refused) in the strip's colour
// depth: a picture of another depth is converted first, each call.
#include "sprites/scroller_state.h"
#include "sprites/turn.h"

#include "internal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vemo2gl::detail::scroller {
int array = 2;
int schermox = 0;
int schermoy = 0;
BITMAP *bmp2 = nullptr;
BITMAP *bmp3 = nullptr;
float b = 1.0f;
float inc[kRows] = {};
int scorrimentox[kRows] = {};
int scorrimentoy[kRows] = {};
int immy1 = 0;
int a = 0;
bool wide_rows = processor_has_avx2();

namespace {
// The result's rows as the turned draw can take them without reading the result: each
// row's one or two runs of one colour, recorded while the rows are filled on calls that
// draw turned (turn.h): two colours and a split to a row. Made with bmp3, with the room
// the draw reads beyond the last row.
std::vector<std::uint32_t> run_colours;
std::vector<std::int32_t> run_split, run_next, run_holes;
bool runs_recorded = false;   // whether they describe bmp3 as the last call left it
}

const turn::Runs *result_runs()
{
    static turn::Runs runs;
    if (!runs_recorded)
        return nullptr;
    runs = {bmp3->h, run_colours.data(), run_split.data(), run_next.data(), run_holes.data()};
    return &runs;
}

// The offsets run between 2 schermox - w and 2 schermox + w, well beyond the strip, so a
// row samples the strip as if it repeated sideways: it starts at the offset taken
// modulo the strip width and reads on to the strip's right edge, then on from its left
// edge.
int strip_x(int offset)
{
    const int x = offset % schermox;
    return x >= 0 ? x : x + schermox;
}

void reset()
{
    destroy_bitmap(bmp2);
    destroy_bitmap(bmp3);
    bmp2 = bmp3 = nullptr;
    array = 2;
    schermox = schermoy = 0;
    b = 1.0f;
    std::fill(inc, inc + kRows, 0.0f);
    std::fill(scorrimentox, scorrimentox + kRows, 0);
    std::fill(scorrimentoy, scorrimentoy + kRows, 0);
    immy1 = 0;
    a = 0;
    std::vector<std::uint32_t>().swap(run_colours);
    for (auto *table : {&run_split, &run_next, &run_holes})
        std::vector<std::int32_t>().swap(*table);
    runs_recorded = false;
}

namespace {
// Rows written past the cache: above this many bytes of strip and result rows a call
// no longer stays in the cache it shares with the rest of the machine, and a row stored
// the usual way is first read in from memory only to be overwritten. Below it the usual
// stores are the quicker. A call reads about as many bytes of the picture and writes
// about as many to dest besides, so at this size it touches some 12 MB, about a third
// of the 32 MB cache the processor's cores share: a 1280 x 960 scroller (4.9 MB) stays
// in it from call to call, a 1440 x 1080 one (6.2 MB) is already quicker past it.
constexpr long long kStreamAbove = 6LL << 20;

// Copies n pixels as copy_pixels does, with non-temporal stores where `stream`: rows
// that are made now and not read again before they would have left the cache.
void write_pixels(std::uint32_t *to, const std::uint32_t *from, std::size_t n, bool stream)
{
#if defined(__SSE2__)
    if (stream) {
        std::size_t i = 0;
        for (; i < n && (reinterpret_cast<std::uintptr_t>(to + i) & 15) != 0; i++)
            to[i] = from[i];
        for (; i + 4 <= n; i += 4)
            _mm_stream_si128(reinterpret_cast<__m128i *>(to + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i)));
        for (; i < n; i++)
            to[i] = from[i];
        return;
    }
#endif
    (void)stream;
    copy_pixels(to, from, n);
}

bool has_holes(const std::uint32_t *p, int n)
{
    int holes = 0;   // counted without a branch, so that the compiler does several at once
    for (int x = 0; x < n; x++)
        holes += p[x] == kMaskPixel;
    return holes != 0;
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) inline __m256i load(const std::uint32_t *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

__attribute__((target("avx2"))) inline void store(std::uint32_t *p, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(p), v);
}

// Eight pixels of the tiling below, from column x on.
__attribute__((target("avx2"))) inline void tile8(std::uint32_t *out, const std::uint32_t *old,
                                                  const std::uint32_t *last,
                                                  const std::uint32_t *earlier, int count, int x)
{
    const __m256i mask = _mm256_set1_epi32(static_cast<int>(kMaskPixel));
    __m256i p = load(last + x);
    __m256i hole = _mm256_cmpeq_epi32(p, mask);
    if (!_mm256_testz_si256(hole, hole)) {
        if (count == 2) {
            p = _mm256_blendv_epi8(p, load(earlier + x), hole);
            hole = _mm256_cmpeq_epi32(p, mask);
        }
        p = _mm256_blendv_epi8(p, load(old + x), hole);
    }
    store(out + x, p);
}

// Thirty-two pixels of the tiling from column x on: stored as they are where none of them
// is the mask colour, found with one test for all four vectors; otherwise eight at a time.
__attribute__((target("avx2"))) inline void tile32(std::uint32_t *out, const std::uint32_t *old,
                                                   const std::uint32_t *last,
                                                   const std::uint32_t *earlier, int count, int x)
{
    const __m256i mask = _mm256_set1_epi32(static_cast<int>(kMaskPixel));
    const __m256i p0 = load(last + x), p1 = load(last + x + 8), p2 = load(last + x + 16),
                  p3 = load(last + x + 24);
    const __m256i holes = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi32(p0, mask), _mm256_cmpeq_epi32(p1, mask)),
        _mm256_or_si256(_mm256_cmpeq_epi32(p2, mask), _mm256_cmpeq_epi32(p3, mask)));
    if (_mm256_testz_si256(holes, holes)) {
        store(out + x, p0);
        store(out + x + 8, p1);
        store(out + x + 16, p2);
        store(out + x + 24, p3);
        return;
    }
    for (int i = 0; i < 32; i += 8)
        tile8(out, old, last, earlier, count, x + i);
}

// The tiling of one strip row in a single pass over the picture: thirty-two pixels of the
// last draw's row at a time (eight near the row's ends), stored straight into `out` where
// none of them is the mask colour (the usual case, found with one test); where some are,
// the earlier draw's pixels and then the strip's own (`old`) show through them, eight at
// a time. Columns from `width` on keep `old`. A store that straddles two cache lines
// costs nearly two, and Allegro's rows start 16 bytes into one, so after the first eight
// pixels the stores are lined up on 32 bytes, and the last eight overlap the ones
// before: made again from the same pixels, they come out the same, the strip's own
// included, since a pixel already tiled tiles to itself.
__attribute__((target("avx2"))) void tile_avx2(std::uint32_t *out, const std::uint32_t *old,
                                               const std::uint32_t *const *src, int count,
                                               int width, std::size_t n)
{
    const std::uint32_t *const last = src[count - 1], *const earlier = src[0];
    if (width >= 8) {
        tile8(out, old, last, earlier, count, 0);
        int x = static_cast<int>((32 - (reinterpret_cast<std::uintptr_t>(out) & 31)) / 4);
        for (; x + 32 <= width; x += 32)
            tile32(out, old, last, earlier, count, x);
        for (; x + 8 <= width; x += 8)
            tile8(out, old, last, earlier, count, x);
        if (x < width)
            tile8(out, old, last, earlier, count, width - 8);
    } else {
        for (int x = 0; x < width; x++) {
            std::uint32_t p = last[x];
            if (p == kMaskPixel && count == 2)
                p = earlier[x];
            if (p == kMaskPixel)
                p = old[x];
            out[x] = p;
        }
    }
    if (out != old)
        copy_pixels(out + width, old + width, n - static_cast<std::size_t>(width));
}

// n pixels (at least 8) of colour c from `to` on, eight to a store: the first eight,
// then on from the first 32-byte boundary after them, and the last eight overlapping
// the ones before.
__attribute__((target("avx2"))) void fill_avx2(std::uint32_t *to, long long n, std::uint32_t c)
{
    const __m256i v = _mm256_set1_epi32(static_cast<int>(c));
    store(to, v);
    auto i = static_cast<long long>((32 - (reinterpret_cast<std::uintptr_t>(to) & 31)) / 4);
    for (; i + 32 <= n; i += 32) {
        store(to + i, v);
        store(to + i + 8, v);
        store(to + i + 16, v);
        store(to + i + 24, v);
    }
    for (; i + 8 <= n; i += 8)
        store(to + i, v);
    if (i < n)
        store(to + n - 8, v);
}
#endif

// Row `row` of the strip (schermox pixels) as draw_sprite(bmp2, img, 0, first) and then
// draw_sprite(bmp2, img, 0, second) leave it. Each row of the strip depends only on its
// own past, so the rows can be tiled one at a time, each just before the stretch reads
// it.
// Written into the strip itself, or, where `line` is given, made there and then written
// past the cache. Returns where the stretch reads the row: the strip's row or `line`.
const std::uint32_t *tile_row(BITMAP *img, int row, int first, int second, std::uint32_t *line)
{
    std::uint32_t *const strip = row32(bmp2, row);
    const int width = std::min(img->w, schermox);
    const std::uint32_t *src[2];
    int count = 0;
    for (const int y : {first, second}) {
        const long long iy = 0LL + row - y;
        if (iy >= 0 && iy < img->h)
            src[count++] = row32(img, static_cast<int>(iy));
        // The picture's row two rows on asked for now, so that it has come from memory
        // by the time it is read.
        if (iy + 2 >= 0 && iy + 2 < img->h) {
            const auto *ahead =
                reinterpret_cast<const char *>(row32(img, static_cast<int>(iy + 2)));
            for (int x = 0; x < width * 4; x += 64)
                __builtin_prefetch(ahead + x);
        }
    }
    if (count == 0)
        return strip;   // neither draw reaches the row, which stays as it is
    const auto n = static_cast<std::size_t>(schermox);
    std::uint32_t *const out = line ? line : strip;
#if defined(__x86_64__)
    if (wide_rows) {
        tile_avx2(out, strip, src, count, width, n);
    } else
#endif
    {
        if (width == schermox && !has_holes(src[count - 1], width)) {
            // The last draw covers the row.
            copy_pixels(out, src[count - 1], n);
        } else {
            if (line)
                copy_pixels(line, strip, n);
            for (int i = 0; i < count; i++)
                for (int x = 0; x < width; x++)
                    out[x] = src[i][x] != kMaskPixel ? src[i][x] : out[x];
        }
    }
    if (line)
        write_pixels(strip, line, n, true);
    return out;
}

// One row of draw_sprite(dest, bmp3, x, y) for a 32-bit memory dest that clips: bmp3's
// row `row`, whose pixels are `pixels`, drawn without its mask colour, cut to dest's
// clipping rectangle; `solid` when the row is known to hold no mask colour.
void draw_unturned_row(BITMAP *dest, long long x, long long y, int row, const std::uint32_t *pixels,
                       bool stream, bool solid)
{
    const long long at = y + row;
    if (at < dest->ct || at >= dest->cb)
        return;
    const long long x0 = std::max<long long>(x, dest->cl);
    const long long x1 = std::min<long long>(x + bmp3->w, dest->cr);
    if (x0 >= x1)
        return;
    const int n = static_cast<int>(x1 - x0);
    const std::uint32_t *src = pixels + (x0 - x);
    std::uint32_t *out = row32(dest, static_cast<int>(at)) + x0;
    if (solid || !has_holes(src, n)) {
        write_pixels(out, src, static_cast<std::size_t>(n), stream);   // dest is not read
        return;
    }
    int i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(static_cast<int>(kMaskPixel));
    for (; i + 4 <= n; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        auto *to = reinterpret_cast<__m128i *>(out + i);
        const __m128i hole = _mm_cmpeq_epi32(p, mask);
        _mm_storeu_si128(
            to, _mm_or_si128(_mm_and_si128(hole, _mm_loadu_si128(to)), _mm_andnot_si128(hole, p)));
    }
#endif
    for (; i < n; i++)
        if (src[i] != kMaskPixel)
            out[i] = src[i];
}

// Whether the pixels of two memory bitmaps may share memory (one a sub-bitmap of the
// other's parent, say): the spans from their first to past their last row's end.
bool may_overlap(BITMAP *p, BITMAP *q)
{
    auto span = [](BITMAP *bmp) {
        const auto *first = bmp->line[0], *last = bmp->line[bmp->h - 1];
        const auto *lo = std::min(first, last), *hi = std::max(first, last);
        return std::make_pair(lo, hi + static_cast<std::size_t>(bmp->w) * 4);
    };
    const auto a = span(p), b = span(q);
    return a.first < b.second && b.first < a.second;
}

// n pixels of colour c from `to` on.
void fill_pixels(std::uint32_t *to, long long n, std::uint32_t c)
{
#if defined(__x86_64__)
    if (wide_rows && n >= 8) {
        fill_avx2(to, n, c);
        return;
    }
#endif
    std::fill(to, to + n, c);
}

// The columns [begin, end) of a result row that a stretch writes, and whether it wrote
// the mask colour there; and how many times the colour changes along them (at least 2
// where not counted), the first colour, and the second with the column where it starts.
struct Written {
    long long begin = 0, end = 0;
    bool holes = false;
    int changes = 2;
    std::uint32_t first = 0, second = 0;
    long long split = 0;
};

// The quotient and remainder of n / d, for n >= 0 and d > 0: in 32 bits where both fit,
// as they do for scrollers up to about 2400 x 1800, since a 64-bit division takes
// several times as long and each row of the stretch makes three.
std::pair<long long, long long> divide(long long n, long long d)
{
    if (n <= UINT32_MAX && d <= UINT32_MAX) {
        const auto n32 = static_cast<std::uint32_t>(n), d32 = static_cast<std::uint32_t>(d);
        return {n32 / d32, n32 % d32};
    }
    return {n / d, n % d};
}

// stretch_blit(bmp2, bmp3, sx, a, schermox, 1, dx, y, dw, 1) for the columns of bmp3's
// clip rectangle, with the strip as if it repeated sideways: strip row a at `strip`,
// sx in 0 .. schermox - 1, and the result row written at `out`. Column dx + k shows
// strip column (sx + k * schermox / dw) modulo schermox.
Written stretch_row(const std::uint32_t *strip, int sx, int dx, int y, int dw, std::uint32_t *out)
{
    // Within the clip rectangle; with clipping off, within the bitmap all the same.
    const int top = bmp3->clip ? bmp3->ct : 0, bottom = bmp3->clip ? bmp3->cb : bmp3->h;
    if (dw <= 0 || y < top || y >= bottom)
        return {};
    const long long left = bmp3->clip ? bmp3->cl : 0;
    const long long right = bmp3->clip ? bmp3->cr : bmp3->w;
    const long long begin = std::max<long long>(dx, left);
    const long long end = std::min<long long>(0LL + dx + dw, right);
    if (begin >= end)
        return {};
    // Source index q and remainder r of k * sw / dw, stepped along the row, and the strip
    // column c it reads: q < sw, so sx + q passes the strip's right edge at most once,
    // and a step of q (below sw where dw is 2 or more) passes it at most once too.
    const long long sw = schermox;
    const long long k = begin - dx;
    auto [q, r] = divide(k * sw, dw);
    const auto [step_q, step_r] = divide(sw, dw);
    long long c = sx + q;
    if (c >= sw)
        c -= sw;
    bool holes = false;
    if (dw < 2 * sw) {
        for (long long x = begin; x < end; x++) {
            holes |= strip[c] == kMaskPixel;
            out[x] = strip[c];
            c += step_q;
            r += step_r;
            if (r >= dw) {
                r -= dw;
                c++;
            }
            if (c >= sw)
                c -= sw;
        }
        return {begin, end, holes};
    }
    // Widened twice or more: runs of equal pixels, each lasting until r reaches dw, the
    // whole of (dw - r) / sw rounded up. After the first run r is below sw, and that is
    // dw / sw, and one more while r is below dw % sw.
    const auto [base, rest] = divide(dw, sw);
    long long run = divide(dw - r + sw - 1, sw).first;
    Written done{begin, end, false, 0, strip[c], strip[c], end};
    std::uint32_t previous = strip[c];
    for (long long x = begin; x < end;) {
        const long long stop = std::min(end, x + run);
        const std::uint32_t colour = strip[c];
        if (colour != previous && ++done.changes == 1) {
            done.second = colour;
            done.split = x;
        }
        previous = colour;
        holes |= colour == kMaskPixel;
        fill_pixels(out + x, stop - x, colour);
        r += run * sw - dw;
        x = stop;
        run = base + (r < rest);
        if (++c == sw)
            c = 0;
    }
    done.holes = holes;
    return done;
}

void livscroll(BITMAP *img, BITMAP *dest, int w, int h, int sx, int sy, int px, int py, int angle)
{
    // Rows 0..h index the tables; a strip narrower than a pixel or a result without a
    // row (h of 1 or less) would show nothing. Later calls must keep the first call's h:
    // a taller one would read rows the strip does not have.
    if (!img || !dest || !is_memory_bitmap(img) || h >= kRows || h <= 1 || w / 2 <= 0 ||
        (array != 2 && h != schermoy))
        return;

    const int magenta = mask_colour();
    if (array == 2) {
        // The strip is the larger bitmap; a size whose bytes Allegro cannot count would
        // be made too small and then cleared far past its end.
        if (!work_bitmap_fits(w / 2, 2 * h - 1))
            return;
        schermox = w / 2;
        schermoy = h;
        bmp2 = create_bitmap(schermox, 2 * schermoy - 1);
        bmp3 = create_bitmap(schermox, schermoy - 1);
        if (!bmp2 || !bmp3) {
            destroy_bitmap(bmp2);
            destroy_bitmap(bmp3);
            bmp2 = bmp3 = nullptr;
            return;
        }
        // Pixels the picture never covers stay transparent.
        clear_to_color(bmp2, magenta);
        const auto rows = static_cast<std::size_t>(bmp3->h);
        run_colours.assign(2 * rows + 14, 0);
        run_split.assign(rows + 7, 0);
        run_next.assign(rows + 1, 0);
        run_holes.assign(rows + 1, 0);
        array = 1;
    }
    if (array == 1) {
        for (a = 0; a <= h; a++) {
            scorrimentoy[a] = schermoy - h;
            scorrimentox[a] = 2 * schermox + static_cast<int>(inc[a]);
            b += 2.0f;
            inc[a] = b;
        }
        array = 0;
    }

    // The strip is tiled by Allegro here, or row by row below. Where Allegro stretches
    // the rows, its stretch_blit reads a row's span from `rolled`, the strip's row
    // rolled left by the row's offset, so that the span lies in one piece.
    const PictureInDepth picture(img, bitmap_color_depth(bmp2));
    if (!picture.get())
        return;   // no memory for the converted copy
    img = picture.get();
    const bool fast = plain_32bit(bmp2) && plain_32bit(bmp3);
    const std::unique_ptr<BITMAP, void (*)(BITMAP *)> rolled(
        fast ? nullptr : create_bitmap_ex(bitmap_color_depth(bmp2), schermox, 1), destroy_bitmap);
    if (!fast && !rolled)
        return;   // no memory for the rolled row
    const bool tile_rows = fast && plain_32bit(img);
    const int first = h + immy1, second = immy1;
    if (!tile_rows) {
        draw_sprite(bmp2, img, 0, first);
        draw_sprite(bmp2, img, 0, second);
    }

    // A step of any size lands past one end of the range and wraps as a small one would.
    const long long scrolled = 0LL + immy1 + sy;
    immy1 = scrolled > 0 ? -h : scrolled < -h ? 0 : static_cast<int>(scrolled);

    // pivot_sprite(dest, bmp3, px + w / 4, py + h / 2, w / 4, h / 2, itofix(angle)), with
    // the sums made without overflow and the conversions to fixed point without shifting
    // negative ints. A turning point or centre beyond what 16.16 fixed point holds
    // (32767 pixels either way) cannot be placed, and nothing is drawn. For angles of
    // whole turns it is draw_sprite at (px, py); each row of the result is then drawn as
    // soon as it is made, while it is fresh in the cache, unless dest shares memory with
    // the picture, whose rows must all be read before anything is drawn, or a row of the
    // result is made by another row's stretch than its own.
    const long long x = 0LL + px + w / 4, y = 0LL + py + h / 2;
    const long long left = x - w / 4, top = y - h / 2;
    const bool placed = in_fixed_range(x) && in_fixed_range(y) && in_fixed_range(w / 4);
    const bool unturned = placed && angle % 256 == 0 && fast && plain_32bit(dest) && dest->clip;
    const bool draw_rows =
        unturned && !may_overlap(img, dest) &&
        std::all_of(scorrimentoy, scorrimentoy + h + 1, [](int v) { return v == 0; });

    // For a turned draw, each result row's runs, where a stretch rewrites it whole; rows
    // that no stretch does, or that keep more colours, are marked mixed (a split of -1).
    const bool record = fast && placed && !unturned && bmp3->w <= 32767;

    // Large strips are written past the cache, and so, where nothing reads it after this
    // call (or only the few rows the turned draw does not take from the runs), is the
    // result; the rows are made in `line` first, where the stretch and the unturned draw
    // read them.
    const bool stream = 4LL * (1LL * schermox * (h + 1) + 1LL * schermox * bmp3->h) > kStreamAbove;
    const bool stream_result = stream && (draw_rows || record);
    std::vector<std::uint32_t> lines(fast ? 2 * static_cast<std::size_t>(schermox) : 0);
    std::uint32_t *const line = lines.data(), *const result = line + schermox;
    runs_recorded = false;
    if (record)
        std::fill(run_split.begin(), run_split.begin() + bmp3->h, -1);

    // Each row is stretched about the middle of bmp3, which keeps its central columns;
    // rows h - 1 and h fall below bmp3 and are clipped.
    const long long start = 2LL * schermox;
    for (a = 0; a <= h; a++) {
        const int from = strip_x(scorrimentox[a]);
        const int dx = static_cast<int>(-inc[a] * (h / 2));
        const int dw = static_cast<int>(schermox + h * inc[a]);
        const int to = a + scorrimentoy[a];
        if (fast) {
            const std::uint32_t *strip =
                tile_rows ? tile_row(img, a, first, second, stream ? line : nullptr)
                          : row32(bmp2, a);
            // Rows h - 1 and h, and any beyond bmp3's clip rectangle, are not written.
            const bool inside = to >= 0 && to < bmp3->h;
            std::uint32_t *out = inside ? row32(bmp3, to) : nullptr;
            const Written done = stretch_row(strip, from, dx, to, dw, stream_result ? result : out);
            if (record && done.begin < done.end) {
                const bool runs = done.begin == 0 && done.end == bmp3->w && done.changes <= 1;
                run_split[to] = runs ? static_cast<std::int32_t>(done.split << 16) : -1;
                run_colours[2 * to] = done.first;
                run_colours[2 * to + 1] = done.second;
            }
            if (stream_result && done.begin < done.end)
                write_pixels(out + done.begin, result + done.begin,
                             static_cast<std::size_t>(done.end - done.begin), true);
            if (draw_rows && inside) {
                const bool whole = done.begin == 0 && done.end == bmp3->w;
                draw_unturned_row(dest, left, top, to, stream_result && whole ? result : out,
                                  stream, whole && !done.holes);
            }
        } else {
            blit(bmp2, rolled.get(), from, a, 0, 0, schermox - from, 1);
            blit(bmp2, rolled.get(), 0, a, schermox - from, 0, from, 1);
            stretch_blit(rolled.get(), bmp3, 0, 0, schermox, 1, dx, to, dw, 1);
        }
        const long long moved = 0LL + scorrimentox[a] + sx;
        scorrimentox[a] = moved >= start + w || moved <= start - w ? static_cast<int>(start)
                                                                   : static_cast<int>(moved);
    }
#if defined(__SSE2__)
    if (stream)
        _mm_sfence();
#endif

    if (!placed || draw_rows)
        return;
    if (unturned) {
        for (int row = 0; row < bmp3->h; row++)
            draw_unturned_row(dest, left, top, row, row32(bmp3, row), false, false);
        return;
    }
    if (record) {
        run_next[bmp3->h] = bmp3->h;
        for (int row = bmp3->h - 1; row >= 0; row--)
            run_next[row] = run_split[row] >= 0 ? run_next[row + 1] : row;
        for (int row = 0; row < bmp3->h; row++)
            run_holes[row + 1] =
                run_holes[row] + (run_split[row] >= 0 && (run_colours[2 * row] == kMaskPixel ||
                                                          run_colours[2 * row + 1] == kMaskPixel));
        runs_recorded = true;
    }
    const fixed fx = to_fixed(static_cast<int>(x)), fy = to_fixed(static_cast<int>(y));
    if (!turn::pivot(dest, bmp3, fx, fy, to_fixed(w / 4), to_fixed(h / 2), to_fixed(angle),
                     result_runs()))
        dest->vtable->pivot_scaled_sprite_flip(dest, bmp3, fx, fy, to_fixed(w / 4), to_fixed(h / 2),
                                               to_fixed(angle), itofix(1), FALSE);
}
}
}   // namespace vemo2gl::detail::scroller

// The toolkit's livscroll (toolkit.h).
void livscroll(BITMAP *img, BITMAP *dest, int w, int h, int sx, int sy, int px, int py, int angle)
{
    vemo2gl::detail::scroller::livscroll(img, dest, w, h, sx, sy, px, py, angle);
}
