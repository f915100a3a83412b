// Falling-column dissolve: picture A falls away in step-wide columns to reveal picture B.
// Each column drips at its own small random speed until it has dropped a twentieth of
// the height, then falls at the caller's speed; the run ends once the second column is
// a little over twice the height down. A run's frame and its capture of A are made at
// the start of the run and released at its end.
//
// A column's strip is the band of the capture below its x, so the whole capture is one
// bitmap made by one blit. With 32-bit memory bitmaps the frame is composed row by row:
// B's part of the row, then every column that still shows in the area pasted from the
// capture's row at its drop, then the row copied to dest. Those are the pixels B's blit,
// the strip blits in column order (strips never overlap) and the frame's blit would
// write, each clipped as Allegro clips them; columns that have left the area are skipped
// as their clipped blits would be. Other bitmaps take Allegro's blits. The frame always
// ends a call holding what those blits leave in it: where a later B is smaller, the rest
// of it shows again.
//
// One-pixel columns each take their pixel of a row from another row of the capture. With
// AVX2 and a B that covers the frame they are composed eight rows at a time from a
// column-major copy of the capture (eight loads and a transpose per tile of eight
// columns by eight rows), and each row is then stored once in the frame and once in
// dest, with B read only where a column does not cover it. Such a run makes only the
// column copy at its start, straight from A, and the capture from it if another way of
// pasting is ever needed. Otherwise rows are pasted eight or sixteen neighbouring columns
// at once (AVX2, AVX-512): a gather of their pixels, masked to the columns that show on
// the row, over B's pixels already in the row; each column's drop and its pixel's place
// in the capture at row 0 are worked out once a call.
//
// Once every column still in the area has fallen the same number of rows since the last
// call (from the call after the last column takes the common speed on, as long as B
// covers the frame), the capture is not read at all: each pixel a column covers is the
// one that many rows above it in the frame the last call left, which its strip put
// there, since the strip has only moved down. The frame is then moved down row by row
// (from the bottom up, so that rows are read before they are written) under B's pixels,
// each row stored in the frame and in dest in one pass; once every column has left the
// area, the frame is B's rows alone. Each call notes each x's drop for the next to
// compare with.
#include "transitions/dissolvworm_state.h"

#include "internal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <iterator>
#include <vector>

#if defined(__x86_64__)
#define VEMO_GATHER_ROWS 1
#include <immintrin.h>
#endif

namespace vemo2gl::detail::column_dissolve {
int diswormflag = 0;
BITMAP *diswormdest3 = nullptr;
BITMAP *diswormdest4 = nullptr;
int disrandwoy[kColumns] = {};
float diswormciclo[kColumns] = {};
int diswra = 0;
int diswormw = 0, diswormh = 0, diswormstep = 0;
bool gathered_rows =
#ifdef VEMO_GATHER_ROWS
    processor_has_avx2();
#else
    false;
#endif
bool widest_gathers =
#ifdef VEMO_GATHER_ROWS
    (__builtin_cpu_init(), __builtin_cpu_supports("avx512f"));
#else
    false;
#endif
bool tiled_rows = gathered_rows;
bool shifted_rows = gathered_rows;

namespace {
// A column still in the area this call: its left x, its right edge cut to the area, and
// its drop truncated.
struct Column {
    int x0, x1, drop;
};
// Kept between calls so that a call allocates nothing.
std::vector<Column> showing;
// The capture's rows lie one pitch apart (so a pixel's row is found by arithmetic);
// otherwise the frame is composed with blits.
std::ptrdiff_t capture_pitch = 0;
bool capture_in_one_piece = false;
// Each x's drop (h for a column that does not show), and for one-pixel columns pasted
// with gathers where its pixel of row y lies in the capture, less y pitches.
std::vector<int> drop_at, source_at;
// Each x's drop on the run's previous call as drop_at held it; empty where that call's
// frame was composed with blits (or there was none).
std::vector<int> last_drops;
// For one-pixel columns pasted in tiles, the capture again column by column: column x's
// row r at x * column_pitch + kPad + r, with kPad zero pixels above and below each
// column, so that eight rows of a column are one load wherever the tile lies. Made at the
// start of the run or on its first call that pastes tiles, released with the run.
std::uint32_t *columns = nullptr;
int column_pitch = 0;
constexpr int kPad = 8;

// Memory for the column copy, made fresh each run. Faulting in fresh memory page by page
// costs far more here than writing it; where the system offers huge pages for memory
// asked to have them, a block of 2 MiB is faulted in at once. So a copy of a MiB or more
// is made whole 2 MiB long, aligned to it, and asked to have them.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

std::uint32_t *make_block(std::size_t pixels)
{
    std::size_t bytes = pixels * sizeof(std::uint32_t);
    if (bytes >= kHugePage / 2) {
        bytes = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        if (void *block = std::aligned_alloc(kHugePage, bytes)) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
            madvise(block, bytes, MADV_HUGEPAGE);
#endif
            return static_cast<std::uint32_t *>(block);
        }
    }
    return static_cast<std::uint32_t *>(std::malloc(bytes));
}

// The pages of a new 32-bit memory bitmap's rows faulted in at once, where the system
// can: one by one, as its first writes would fault them, they cost several times more.
// (Pages already in use, as the heap often gives, cost next to nothing here.)
void fault_in(BITMAP *bmp)
{
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
    if (!bmp || !plain_32bit(bmp) || bmp->h < 1)
        return;
    constexpr std::uintptr_t kPage = 4096;
    const auto first = reinterpret_cast<std::uintptr_t>(row32(bmp, 0));
    const auto end = reinterpret_cast<std::uintptr_t>(row32(bmp, bmp->h - 1) + bmp->w);
    if (end <= first)
        return;
    // Every page that holds some of the rows is mapped, so the range may round outwards;
    // a write fault keeps what a page holds.
    const std::uintptr_t start = first / kPage * kPage;
    madvise(reinterpret_cast<void *>(start), (end - start + kPage - 1) / kPage * kPage,
            MADV_POPULATE_WRITE);
#else
    (void)bmp;
#endif
}

// One-pixel columns that will be pasted in tiles keep only the column copy from the
// start of a run: the capture itself is made from it when another way of pasting first
// needs it.
bool capture_deferred = false;

bool build_columns(BITMAP *src, int col, int n, int w, int h);
void note_capture_layout(int h);

void end_run()
{
    if (diswormdest4)
        destroy_bitmap(diswormdest4);
    diswormdest4 = nullptr;
    if (diswormdest3)
        destroy_bitmap(diswormdest3);
    diswormdest3 = nullptr;
    std::fill(std::begin(disrandwoy), std::end(disrandwoy), 0);
    std::fill(std::begin(diswormciclo), std::end(diswormciclo), 0.0f);
    diswormw = diswormh = diswormstep = 0;
    diswormflag = 0;
    showing.clear();
    std::free(columns);
    columns = nullptr;
    capture_deferred = false;
    last_drops.clear();
}

// Makes the frame and the capture of A, and draws each column's starting speed: one
// rand() per column, left to right. False, with nothing kept and no rand() drawn, when a
// bitmap cannot be made.
bool start_run(BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int w, int h, int step)
{
    // Columns start at x = 0, step, ... up to and including w.
    const int cw = w / step * step + step;
    // One-pixel columns that will be pasted in tiles from a 32-bit A (or a colour) into a
    // 32-bit frame need only the column copy, made straight from A.
    const bool only_columns = step == 1 && gathered_rows && tiled_rows && get_color_depth() == 32 &&
                              (!imgA || plain_32bit(imgA));
    diswormdest3 = make_bitmap_apart(w, h, {imgB, dest});
    fault_in(diswormdest3);
    if (only_columns) {
        if (!diswormdest3 || !build_columns(imgA, colA, cw, w, h)) {
            end_run();
            return false;
        }
        capture_deferred = true;
    } else {
        diswormdest4 = make_bitmap(cw, h);
        fault_in(diswormdest4);
        if (!diswormdest3 || !diswormdest4) {
            end_run();
            return false;
        }
    }
    // The frame starts black. Only where this call's B does not reach can that black
    // ever show, so a frame that B covers is left for B's copy to write once. (A new
    // bitmap's first writes are its dearest: every page is faulted in then.)
    if (imgB && (imgB->w < w || imgB->h < h))
        clear(diswormdest3);
    if (!only_columns) {
        // Where A does not reach, the capture is black rather than whatever the new
        // bitmap held; a plain colour A covers w x h. Each pixel is written once.
        const int ax = imgA ? std::min(cw, imgA->w) : w, ay = imgA ? std::min(h, imgA->h) : h;
        copy_picture_part(diswormdest4, imgA, colA, w, h, 0, 0, cw, h);
        fill_area(diswormdest4, ax, 0, cw, h, 0);
        fill_area(diswormdest4, 0, ay, ax, h, 0);
        note_capture_layout(h);
    }

    // A column starts at h / 240 pixels a call or faster, and never slower than one: below
    // 240 rows a column that drew 0 would stay put and never take the common speed.
    const int slowest = std::max(h / 240, 1);
    for (diswra = 0; diswra <= w; diswra += step)
        disrandwoy[diswra] = std::max(std::rand() % (h / 20), slowest);
    showing.reserve(w / step + 1);
    diswormw = w;
    diswormh = h;
    diswormstep = step;
    diswormflag = 1;
    return true;
}

// The truncated drop of a column, or +-h for any drop that puts its strip wholly outside
// the area (the float may be far beyond an int there).
int drop_of(float ciclo, int h)
{
    if (ciclo >= static_cast<float>(h))
        return h;
    if (ciclo <= -static_cast<float>(h))
        return -h;
    return static_cast<int>(ciclo);
}

// n pixels of a column's strip. Narrow columns' rows are a few pixels each, for which a
// call of the row copy would cost more than the copy: those are copied here, 4 pixels a
// step where SSE2 is at hand.
inline void copy_strip_row(std::uint32_t *to, const std::uint32_t *from, int n)
{
    if (n > 32) {
        copy_pixels(to, from, n);
        return;
    }
    int i = 0;
#ifdef VEMO_GATHER_ROWS
    for (; i + 4 <= n; i += 4)
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i)));
#endif
    for (; i < n; i++)
        to[i] = from[i];
}

// Whether this call pastes its one-pixel columns with gathers: the capture's offsets
// must fit the gather's 32-bit indices.
bool gathers_fit(int w, int h)
{
    return gathered_rows && capture_in_one_piece &&
           (static_cast<long long>(h) + 1) * (capture_pitch + w) < (1LL << 30);
}

#ifdef VEMO_GATHER_ROWS
// 8 x 8 transpose of 32-bit lanes: t[i] lane j = c[j] lane i.
__attribute__((target("avx2"))) inline void transpose8(const __m256i c[8], __m256i t[8])
{
    const __m256i a0 = _mm256_unpacklo_epi32(c[0], c[1]), a1 = _mm256_unpackhi_epi32(c[0], c[1]);
    const __m256i a2 = _mm256_unpacklo_epi32(c[2], c[3]), a3 = _mm256_unpackhi_epi32(c[2], c[3]);
    const __m256i a4 = _mm256_unpacklo_epi32(c[4], c[5]), a5 = _mm256_unpackhi_epi32(c[4], c[5]);
    const __m256i a6 = _mm256_unpacklo_epi32(c[6], c[7]), a7 = _mm256_unpackhi_epi32(c[6], c[7]);
    const __m256i b0 = _mm256_unpacklo_epi64(a0, a2), b1 = _mm256_unpackhi_epi64(a0, a2);
    const __m256i b2 = _mm256_unpacklo_epi64(a1, a3), b3 = _mm256_unpackhi_epi64(a1, a3);
    const __m256i b4 = _mm256_unpacklo_epi64(a4, a6), b5 = _mm256_unpackhi_epi64(a4, a6);
    const __m256i b6 = _mm256_unpacklo_epi64(a5, a7), b7 = _mm256_unpackhi_epi64(a5, a7);
    t[0] = _mm256_permute2x128_si256(b0, b4, 0x20);
    t[1] = _mm256_permute2x128_si256(b1, b5, 0x20);
    t[2] = _mm256_permute2x128_si256(b2, b6, 0x20);
    t[3] = _mm256_permute2x128_si256(b3, b7, 0x20);
    t[4] = _mm256_permute2x128_si256(b0, b4, 0x31);
    t[5] = _mm256_permute2x128_si256(b1, b5, 0x31);
    t[6] = _mm256_permute2x128_si256(b2, b6, 0x31);
    t[7] = _mm256_permute2x128_si256(b3, b7, 0x31);
}
#endif

#ifdef VEMO_GATHER_ROWS
// Eight rows' first pixels into the column copy at `to` (row y0 of column 0), one tile of
// eight columns by eight rows at a time, up to the last whole eight of n columns; how
// many columns that did.
__attribute__((target("avx2"))) int columns_from_rows(const std::uint32_t *const rows[8],
                                                      std::uint32_t *to, int n)
{
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        __m256i c[8], t[8];
        for (int i = 0; i < 8; i++)
            c[i] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(rows[i] + x));
        transpose8(c, t);
        for (int j = 0; j < 8; j++)
            _mm256_storeu_si256(
                reinterpret_cast<__m256i *>(to + static_cast<std::size_t>(x + j) * column_pitch),
                t[j]);
    }
    return x;
}
#else
int columns_from_rows(const std::uint32_t *const *, std::uint32_t *, int) { return 0; }
#endif

// The capture's n columns, column by column, from src cut to its size and black beyond
// it, or col for a null src over the area's w columns; false when there is no memory for
// it.
bool build_columns(BITMAP *src, int col, int n, int w, int h)
{
    column_pitch = h + 2 * kPad;
    columns = make_block(static_cast<std::size_t>(n) * column_pitch);
    if (!columns)
        return false;
    for (int x = 0; x < n; x++) {   // the pads above and below
        std::fill_n(columns + static_cast<std::size_t>(x) * column_pitch, kPad, 0u);
        std::fill_n(columns + static_cast<std::size_t>(x) * column_pitch + kPad + h, kPad, 0u);
    }
    const int sw = src ? std::min(n, src->w) : w, sh = src ? std::min(h, src->h) : h;
    for (int x = 0; x < n; x++) {
        std::uint32_t *to = columns + static_cast<std::size_t>(x) * column_pitch + kPad;
        if (x >= sw || src == nullptr)
            std::fill_n(to, sh, x < sw ? static_cast<std::uint32_t>(col) : 0u);
        std::fill_n(to + sh, h - sh, 0u);
    }
    if (!src)
        return true;
    // Eight rows at a time, so that each column is written eight pixels in a row; with
    // AVX2 eight columns at a time, one tile turned by a transpose.
    for (int y0 = 0; y0 < sh; y0 += 8) {
        const int k = std::min(8, sh - y0);
        const std::uint32_t *rows[8];
        for (int i = 0; i < k; i++)
            rows[i] = row32(src, y0 + i);
        std::uint32_t *to = columns + kPad + y0;
        const int tiled = k == 8 && gathered_rows ? columns_from_rows(rows, to, sw) : 0;
        to += static_cast<std::size_t>(tiled) * column_pitch;
        for (int x = tiled; x < sw; x++, to += column_pitch)
            for (int i = 0; i < k; i++)
                to[i] = rows[i][x];
    }
    return true;
}

// Where the capture's rows lie: one pitch apart, for the arithmetic of the row paths.
void note_capture_layout(int h)
{
    capture_in_one_piece = plain_32bit(diswormdest4);
    if (capture_in_one_piece) {
        const std::uint32_t *top = row32(diswormdest4, 0);
        capture_pitch = h > 1 ? row32(diswormdest4, 1) - top : 0;
        for (int y = 0; y < h && capture_in_one_piece; y++)
            capture_in_one_piece = row32(diswormdest4, y) == top + y * capture_pitch;
    }
}

// The capture, made from the column copy if it was put off; false when there is no
// memory for it.
bool ensure_capture()
{
    if (!capture_deferred)
        return true;
    const int n = diswormw + 1, h = diswormh;
    diswormdest4 = work_bitmap_fits(n, h) ? create_bitmap_ex(32, n, h) : nullptr;
    if (!diswormdest4)
        return false;
    for (int y = 0; y < h; y++) {
        std::uint32_t *row = row32(diswormdest4, y);
        for (int x = 0; x < n; x++)
            row[x] = columns[static_cast<std::size_t>(x) * column_pitch + kPad + y];
    }
    capture_deferred = false;
    note_capture_layout(h);
    return true;
}

#ifdef VEMO_GATHER_ROWS
// Eight pixels of a row stored in the frame's row and, for a non-null `seen`, dest's.
__attribute__((target("avx2"))) inline void store_both(std::uint32_t *out, std::uint32_t *seen,
                                                       int x, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + x), v);
    if (seen)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(seen + x), v);
}

// Eight of B's pixels from its row `in`, or the plain colour for a null row.
__attribute__((target("avx2"))) inline __m256i b_at(const std::uint32_t *in, __m256i plain, int x)
{
    return in ? _mm256_loadu_si256(reinterpret_cast<const __m256i *>(in + x)) : plain;
}

#endif

#ifdef VEMO_GATHER_ROWS
// Rows y0 .. y0 + 7 of the frame's one-pixel columns from x = 0 up to the last whole
// eight, each row stored once in the frame and, from x = dx0 up to dx1, once in dest
// (`shown` holds dest's rows, null for one outside dest's clipping; the caller copies
// the rest): B's pixels (from `from`'s rows, or the plain colour col for a null `from`),
// and over them, where a row lies at or below a column's drop, the column's pixels.
// One tile of eight columns by eight rows at a time: eight loads, one per column from
// its row y0 - drop on (above the column's top only pixels that are not kept), and a
// transpose, each of its rows then stored straight away (the eight rows' stores run on
// side by side from tile to tile). Where no column reaches down to the rows, the tile
// stores B's pixels alone.
__attribute__((target("avx2"))) void compose_tiles(std::uint32_t *const to[8],
                                                   std::uint32_t *const shown[8],
                                                   const std::uint32_t *const from[8],
                                                   std::uint32_t col, int y0, int w, int dx0,
                                                   int dx1)
{
    const int *drops = drop_at.data();
    const int w8 = w / 8 * 8;
    const __m256i plain = _mm256_set1_epi32(static_cast<int>(col));
    const __m256i below = _mm256_set1_epi32(y0 + 8), all = _mm256_set1_epi32(-1);
    for (int x0 = 0; x0 < w8; x0 += 8) {
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(drops + x0));
        const bool stored = x0 >= dx0 && x0 < dx1;
        if (_mm256_testz_si256(_mm256_cmpgt_epi32(below, d), all)) {
            for (int i = 0; i < 8; i++)   // no column reaches these rows
                store_both(to[i], stored ? shown[i] : nullptr, x0, b_at(from[i], plain, x0));
            continue;
        }
        __m256i c[8];
        for (int j = 0; j < 8; j++) {
            const int start = std::max(y0 - drops[x0 + j], -kPad);
            const std::uint32_t *at =
                columns + static_cast<std::size_t>(x0 + j) * column_pitch + kPad + start;
            c[j] = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(at));
        }
        __m256i t[8];
        transpose8(c, t);
        for (int i = 0; i < 8; i++) {
            // B is read only where some of the eight columns lie below the row.
            const __m256i shows = _mm256_cmpgt_epi32(_mm256_set1_epi32(y0 + i + 1), d);
            const int showing_lanes = _mm256_movemask_epi8(shows);
            __m256i r = t[i];
            if (showing_lanes != -1) {
                const __m256i b = b_at(from[i], plain, x0);
                r = showing_lanes ? _mm256_blendv_epi8(b, r, shows) : b;
            }
            store_both(to[i], stored ? shown[i] : nullptr, x0, r);
        }
    }
}
#else
void compose_tiles(std::uint32_t *const *, std::uint32_t *const *, const std::uint32_t *const *,
                   std::uint32_t, int, int, int, int)
{}
#endif

#ifdef VEMO_GATHER_ROWS
// Eight pixels of shifted_row from x on: mode 0 takes B's alone, 1 the row above alone,
// 2 each pixel from the one or the other as its column covers row y (next is y + 1);
// stored in the frame's row and, with kSeen, in dest's.
template <int kMode, bool kSeen>
__attribute__((target("avx2"))) inline void
shifted_eight(std::uint32_t *out, std::uint32_t *seen, const std::uint32_t *above,
              const std::uint32_t *in, __m256i plain, __m256i next, int x)
{
    __m256i p;
    if (kMode == 0) {   // above every column
        p = b_at(in, plain, x);
    } else {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(above + x));
        if (kMode == 1) {   // below every column's drop
            p = a;
        } else {
            const __m256i covered = _mm256_cmpgt_epi32(
                next, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(drop_at.data() + x)));
            const int lanes = _mm256_movemask_epi8(covered);
            p = lanes == -1  ? a
                : lanes == 0 ? b_at(in, plain, x)
                             : _mm256_blendv_epi8(b_at(in, plain, x), a, covered);
        }
    }
    store_both(out, kSeen ? seen : nullptr, x, p);
}

// The steps of shifted_row in one mode. Stores that straddle two cache lines cost nearly
// twice one within a line, so after the first eight pixels the frame's stores run on from
// its first pixel on 32 bytes, four steps at a time, and the last eight overlap the ones
// before (the same pixels again: a pixel read from the row itself was stored with the
// value it already had).
template <int kMode, bool kSeen>
__attribute__((target("avx2"))) void
shifted_steps(std::uint32_t *out, std::uint32_t *seen, const std::uint32_t *above,
              const std::uint32_t *in, __m256i plain, __m256i next, int w)
{
    const int first =
        static_cast<int>((32 - (reinterpret_cast<std::uintptr_t>(out) & 31)) & 31) / 4;
    if (first)
        shifted_eight<kMode, kSeen>(out, seen, above, in, plain, next, 0);
    int x = first;
    for (; x + 32 <= w; x += 32)
        for (int i = 0; i < 32; i += 8)
            shifted_eight<kMode, kSeen>(out, seen, above, in, plain, next, x + i);
    for (; x + 8 <= w; x += 8)
        shifted_eight<kMode, kSeen>(out, seen, above, in, plain, next, x);
    if (x < w)
        shifted_eight<kMode, kSeen>(out, seen, above, in, plain, next, w - 8);
}

// Row y of a frame whose columns all fell the same rows since the previous frame: where a
// column covers the row (y at or below its drop, in drop_at) the previous frame's row
// that many rows up, `above` (null where no column covers the row), B's row `in` (or the
// plain colour col for a null one) elsewhere. `all` says that every column covers it.
// Stored in the frame's row `out` and, for a non-null `seen`, in dest's row, in one pass.
__attribute__((target("avx2"))) void shifted_row(std::uint32_t *out, std::uint32_t *seen,
                                                 const std::uint32_t *above,
                                                 const std::uint32_t *in, std::uint32_t col, int y,
                                                 bool all, int w)
{
    if (w < 8) {
        for (int x = 0; x < w; x++) {
            const std::uint32_t p = above && y >= drop_at[x] ? above[x] : in ? in[x] : col;
            out[x] = p;
            if (seen)
                seen[x] = p;
        }
        return;
    }
    const __m256i plain = _mm256_set1_epi32(static_cast<int>(col));
    const __m256i next = _mm256_set1_epi32(y + 1);
    const auto steps = !above ? (seen ? shifted_steps<0, true> : shifted_steps<0, false>)
                       : all  ? (seen ? shifted_steps<1, true> : shifted_steps<1, false>)
                              : (seen ? shifted_steps<2, true> : shifted_steps<2, false>);
    steps(out, seen, above, in, plain, next, w);
}
#else
void shifted_row(std::uint32_t *, std::uint32_t *, const std::uint32_t *, const std::uint32_t *,
                 std::uint32_t, int, bool, int)
{}
#endif

// How far every column still in the area has fallen since the previous call,
// when they all fell alike (and there was a previous call to compare with); -1 when they
// did not, or when no column is left in the area.
int common_fall(int w, int h)
{
    if (static_cast<int>(last_drops.size()) != w)
        return -1;
    int fall = -1;
    for (int x = 0; x < w; x++) {
        if (drop_at[x] >= h)
            continue;
        const int d = drop_at[x] - last_drops[x];
        if (fall >= 0 && d != fall)
            return -1;
        fall = d;
    }
    return fall;
}

// The frame when every column in the area fell `fall` rows since the previous frame,
// which the frame still holds, and B covers the frame: each pixel a column covers is the
// pixel `fall` rows above it in the previous frame (the capture's pixel that column's
// strip put there), B's elsewhere. With fall < 0 no column is left in the area and the
// frame is B alone. The rows some column covers are composed from the bottom up, so that
// the rows above are still the previous frame's when they are read, and B's rows above
// every column after them; each row is stored in the frame and, where dest shows it
// whole, in dest in the same pass (dest's rows cut by its clipping are copied from the
// frame).
void compose_shifted(BITMAP *dest, BITMAP *imgB, std::uint32_t col, int fall, int w, int h)
{
    int least = h, most = 0;
    for (int x = 0; x < w; x++) {
        least = std::min(least, drop_at[x]);
        most = std::max(most, drop_at[x]);
    }
    const int sx0 = std::max(0, dest->cl), sx1 = std::min(w, dest->cr);
    const int sy0 = std::max(0, dest->ct), sy1 = std::min(h, dest->cb);
    const bool whole_rows = sx0 == 0 && sx1 == w;
    const auto compose = [&](int y, const std::uint32_t *above) {
        std::uint32_t *out = row32(diswormdest3, y);
        std::uint32_t *seen = y >= sy0 && y < sy1 && sx0 < sx1 ? row32(dest, y) : nullptr;
        shifted_row(out, whole_rows ? seen : nullptr, above, imgB ? row32(imgB, y) : nullptr, col,
                    y, y >= most, w);
        if (seen && !whole_rows)
            copy_pixels(seen + sx0, out + sx0, sx1 - sx0);
    };
    if (fall < 0)
        least = h;
    for (int y = h - 1; y >= least; y--)
        compose(y, row32(diswormdest3, y - fall));
    for (int y = 0; y < least; y++)   // B's rows, after the rows below have read them
        compose(y, nullptr);
}
// Each x's drop, h where its column does not show, and for one-pixel columns where its
// pixel of row y lies in the capture, less y pitches.
void plan_gathers(int w, int h)
{
    drop_at.assign(w, h);
    source_at.assign(w, 0);
    for (const Column &c : showing) {
        std::fill(drop_at.begin() + c.x0, drop_at.begin() + c.x1, c.drop);
        source_at[c.x0] = c.x0 - c.drop * static_cast<int>(capture_pitch);
    }
}

#ifdef VEMO_GATHER_ROWS
// Row y's one-pixel columns from x = 0 up to w: column x shows the capture's row y -
// drop_at[x] where that lies within the capture's h rows, and keeps B's pixel elsewhere.
__attribute__((target("avx2"))) void paste_gathered(std::uint32_t *out, const std::uint32_t *cap,
                                                    int y, int w, int h)
{
    const __m256i row = _mm256_set1_epi32(y), rows = _mm256_set1_epi32(h);
    const __m256i above = _mm256_set1_epi32(-1);
    const __m256i offset = _mm256_set1_epi32(static_cast<int>(y * capture_pitch));
    const int *drops = drop_at.data(), *sources = source_at.data();
    const auto *base = reinterpret_cast<const int *>(cap);
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i r =
            _mm256_sub_epi32(row, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(drops + x)));
        const __m256i shows =
            _mm256_and_si256(_mm256_cmpgt_epi32(r, above), _mm256_cmpgt_epi32(rows, r));
        if (_mm256_testz_si256(shows, shows))
            continue;
        auto *to = reinterpret_cast<__m256i *>(out + x);
        const __m256i at = _mm256_add_epi32(
            offset, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(sources + x)));
        _mm256_storeu_si256(
            to, _mm256_mask_i32gather_epi32(_mm256_loadu_si256(to), base, at, shows, 4));
    }
    for (; x < w; x++) {
        const auto r = static_cast<unsigned>(y - drops[x]);
        if (r < static_cast<unsigned>(h))
            out[x] = cap[r * capture_pitch + x];
    }
}

// The same with AVX-512, sixteen columns a step, the columns that show picked by a mask
// register.
__attribute__((target("avx512f"))) void
paste_gathered_widest(std::uint32_t *out, const std::uint32_t *cap, int y, int w, int h)
{
    const __m512i row = _mm512_set1_epi32(y);
    const __m512i offset = _mm512_set1_epi32(static_cast<int>(y * capture_pitch));
    const int *drops = drop_at.data(), *sources = source_at.data();
    const auto *base = reinterpret_cast<const int *>(cap);
    const auto rows = static_cast<unsigned>(h);
    int x = 0;
    for (; x + 16 <= w; x += 16) {
        // Row y - drop lies within the capture: unsigned, below h.
        const __m512i r = _mm512_sub_epi32(row, _mm512_loadu_si512(drops + x));
        const __mmask16 shows =
            _mm512_cmplt_epu32_mask(r, _mm512_set1_epi32(static_cast<int>(rows)));
        if (!shows)
            continue;
        const __m512i at = _mm512_add_epi32(offset, _mm512_loadu_si512(sources + x));
        _mm512_storeu_si512(
            out + x, _mm512_mask_i32gather_epi32(_mm512_loadu_si512(out + x), shows, at, base, 4));
    }
    for (; x < w; x++) {
        const auto r = static_cast<unsigned>(y - drops[x]);
        if (r < rows)
            out[x] = cap[r * capture_pitch + x];
    }
}
#else
void paste_gathered(std::uint32_t *, const std::uint32_t *, int, int, int) {}
void paste_gathered_widest(std::uint32_t *, const std::uint32_t *, int, int, int) {}
#endif

// False, with nothing drawn, when the capture cannot be made.
bool compose_rows(BITMAP *dest, BITMAP *imgB, int colB, int w, int h, bool step_of_one)
{
    BITMAP *frame = diswormdest3;
    // B's blit: its (0, 0) .. (w, h) cut to B; a plain colour covers the frame.
    const int bw = imgB ? std::min(w, imgB->w) : w, bh = imgB ? std::min(h, imgB->h) : h;
    const auto col = static_cast<std::uint32_t>(colB);
    // Where B covers the frame, its rows are read once for the frame and dest alike.
    const bool covers = bw == w && bh == h;
    // The frame's blit to dest, cut to dest's clipping rectangle.
    const int sx0 = std::max(0, dest->cl), sx1 = std::min(w, dest->cr);
    const int sy0 = std::max(0, dest->ct), sy1 = std::min(h, dest->cb);
    // Columns that all fell alike since the previous frame move that frame down; once they
    // have all left the area, the frame is B alone. (Every call notes each x's drop for
    // the next.)
    plan_gathers(w, h);
    if (shifted_rows && gathered_rows && covers) {
        const int fall = common_fall(w, h);
        int least = h;
        for (int x = 0; x < w; x++)
            least = std::min(least, drop_at[x]);
        if (fall >= 0 || least >= h) {
            compose_shifted(dest, imgB, col, least >= h ? -1 : fall, w, h);
            last_drops = drop_at;
            return true;
        }
    }
    // Tiles of eight rows where every column has dropped (none lies above the area) and
    // B covers the frame, the rows left below them from the column copy; otherwise rows
    // with gathers or column by column from the capture.
    bool tiles = step_of_one && gathered_rows && tiled_rows && covers;
    for (const Column &c : showing)
        tiles = tiles && c.drop >= 0;
    if (tiles && !columns)
        tiles = build_columns(diswormdest4, 0, w, w, h);
    if (!tiles && !ensure_capture())
        return false;
    const std::uint32_t *cap = diswormdest4 ? row32(diswormdest4, 0) : nullptr;
    const std::ptrdiff_t pitch = capture_pitch;
    const auto rows = static_cast<unsigned>(h);
    const bool gathers = !tiles && step_of_one && gathers_fit(w, h);
    if (gathers)   // again, with the pitch of a capture made just now
        plan_gathers(w, h);
    // Tiles store in dest directly from x = dx0 up to dx1, whole tiles within dest's
    // clipping; the rest of a row is copied from the composed row.
    const int w8 = w / 8 * 8;
    int dx0 = (sx0 + 7) / 8 * 8, dx1 = std::min(sx1 / 8 * 8, w8);
    if (sx0 >= sx1)
        dx0 = dx1 = 0;
    else if (dx0 >= dx1)
        dx0 = dx1 = sx0;
    for (int y = 0; y < h; y++) {
        if (tiles && y % 8 == 0 && y + 8 <= h) {
            std::uint32_t *to[8], *shown[8];
            const std::uint32_t *from[8];
            for (int i = 0; i < 8; i++) {
                to[i] = row32(frame, y + i);
                shown[i] = sx0 < sx1 && y + i >= sy0 && y + i < sy1 ? row32(dest, y + i) : nullptr;
                from[i] = imgB ? row32(imgB, y + i) : nullptr;
            }
            compose_tiles(to, shown, from, col, y, w, dx0, dx1);
            for (int i = 0; i < 8; i++) {
                std::uint32_t *out = to[i];
                for (int x = w8; x < w; x++) {   // the columns past the tiles
                    out[x] = from[i] ? from[i][x] : col;
                    const auto r = static_cast<unsigned>(y + i - drop_at[x]);
                    if (r < rows)
                        out[x] = columns[static_cast<std::size_t>(x) * column_pitch + kPad + r];
                }
                if (shown[i]) {   // what the tiles did not store in dest
                    copy_pixels(shown[i] + sx0, out + sx0, dx0 - sx0);
                    copy_pixels(shown[i] + dx1, out + dx1, sx1 - dx1);
                }
            }
            y += 7;
            continue;
        }
        std::uint32_t *out = row32(frame, y);
        if (!imgB)
            std::fill(out, out + w, col);
        else if (y < bh)
            copy_pixels(out, row32(imgB, y), bw);
        // A column shows on this row when the row lies within its strip, and gives it
        // the capture's row its drop above.
        if (tiles) {
            for (int x = 0; x < w; x++) {
                const auto r = static_cast<unsigned>(y - drop_at[x]);
                if (r < rows)
                    out[x] = columns[static_cast<std::size_t>(x) * column_pitch + kPad + r];
            }
        } else if (gathers && widest_gathers) {
            paste_gathered_widest(out, cap, y, w, h);
        } else if (gathers) {
            paste_gathered(out, cap, y, w, h);
        } else if (step_of_one) {
            for (const Column &c : showing) {
                const auto r = static_cast<unsigned>(y - c.drop);
                if (r < rows)
                    out[c.x0] = cap[r * pitch + c.x0];
            }
        } else {
            for (const Column &c : showing) {
                const auto r = static_cast<unsigned>(y - c.drop);
                if (r < rows)
                    copy_strip_row(out + c.x0, cap + r * pitch + c.x0, c.x1 - c.x0);
            }
        }
        if (y >= sy0 && y < sy1 && sx0 < sx1)
            copy_pixels(row32(dest, y) + sx0, out + sx0, sx1 - sx0);
    }
    last_drops = drop_at;
    return true;
}

// False, with nothing drawn, when the capture cannot be made.
bool compose_blits(BITMAP *dest, BITMAP *imgB, int colB, int w, int h)
{
    last_drops.clear();
    if (!ensure_capture())
        return false;
    copy_picture_part(diswormdest3, imgB, colB, w, h, 0, 0, w, h);
    for (const Column &c : showing)
        blit(diswormdest4, diswormdest3, c.x0, 0, c.x0, c.drop, c.x1 - c.x0, h);
    blit(diswormdest3, dest, 0, 0, 0, 0, w, h);
    return true;
}

int dissolvworm(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
                int h, int speed, int step)
{
    (void)work;   // every frame is composed in the run's own bitmap
    // Sizes the dissolve cannot run with: the speeds divide by h / 20, columns must
    // advance, the column that ends the run (x = step) must exist, and the tables hold
    // columns up to x = w only below 10000; a negative speed would carry the columns
    // back up, and the run would never end. There is no run then, so it is over at once;
    // nor is there one without a dest to show it on.
    if (h < 20 || step < 1 || step > w || w >= kColumns || speed < 0 || !dest) {
        if (diswormflag)
            end_run();
        return 1;
    }

    // A run goes on with the sizes it started with; other sizes start a new one.
    if (diswormflag && (w != diswormw || h != diswormh || step != diswormstep))
        end_run();
    if (diswormflag == 0 && !start_run(dest, imgA, colA, imgB, w, h, step))
        return 1;

    // Columns start at x = 0, step, ... up to and including w (the last one may lie
    // wholly outside the area, where it is clipped away).
    showing.clear();
    for (diswra = 0; diswra <= w; diswra += step) {
        diswormciclo[diswra] += disrandwoy[diswra];
        // The new speed counts from the next call on.
        if (diswormciclo[diswra] >= h / 20)
            disrandwoy[diswra] = speed;
        const int drop = drop_of(diswormciclo[diswra], h);
        if (diswra < w && drop > -h && drop < h)
            showing.push_back({diswra, std::min(diswra + step, w), drop});
    }

    // Row by row needs every bitmap's rows at hand, dest clipping, and a B that is not
    // part of dest (rows of dest already written would be read back as B).
    // (A capture put off until now that cannot be made ends the run: there is no frame.)
    const bool drawn = (capture_in_one_piece || capture_deferred) && plain_32bit(diswormdest3) &&
                               plain_32bit(dest) && dest->clip &&
                               (!imgB || (plain_32bit(imgB) && !is_same_bitmap(imgB, dest)))
                           ? compose_rows(dest, imgB, colB, w, h, step == 1)
                           : compose_blits(dest, imgB, colB, w, h);
    if (!drawn) {
        end_run();
        return 1;
    }

    if (diswormciclo[step] > static_cast<float>(2 * (static_cast<long long>(h) + h / 20))) {
        end_run();
        return 1;
    }
    return 0;
}
}
}   // namespace vemo2gl::detail::column_dissolve

// The toolkit's dissolvworm (toolkit.h).
int dissolvworm(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
                int h, int speed, int step)
{
    return vemo2gl::detail::column_dissolve::dissolvworm(work, dest, imgA, colA, imgB, colB, w, h,
                                                         speed, step);
}
