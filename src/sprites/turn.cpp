// Turned sprite draw: a sprite turned about a point of its own onto a 32-bit memory
// bitmap, the picture Allegro's pivot_sprite gives, pixel for pixel. Keeps no state.
//
// Allegro maps the sprite's outline, a parallelogram on the destination, one destination
// row at a time: each row runs from the pixel whose centre lies nearest inside the left
// edge to the one nearest inside the right edge, and each of its pixels shows the sprite
// pixel under a position that starts where the left edge crosses the row and steps by a
// fixed amount per pixel. Everything it rounds, it rounds in 16.16 fixed point (and its
// fixed-point product and quotient saturate and set allegro_errno), so the same sums in
// the same order give the same rows. Those sums are made here once per row; what is ours
// is the row itself: eight pixels at a time, their source positions worked out side by
// side, gathered with AVX2 (or, where that is quicker, loaded one by one and put
// together) and merged over dest without a branch, so that a picture with many holes
// costs no more than a solid one. A row drawn one pixel at a time is no faster than
// Allegro's own, so without AVX2 (or off x86-64) Allegro draws it.
#include "sprites/turn.h"

#include "internal.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#if defined(__x86_64__)
#define VEMO_TURN_GATHER 1
#include <immintrin.h>
#endif

namespace vemo2gl::detail::turn {
bool gather_rows =
#ifdef VEMO_TURN_GATHER
    processor_has_avx2();
#else
    false;
#endif
// Measured on AMD's Zen 3, drawing the scroller's result: the loads one by one take
// about an eighth less time than the gathers at most angles, and as long near the
// quarter turns. Elsewhere the gathers are kept.
bool load_rows =
#ifdef VEMO_TURN_GATHER
    (__builtin_cpu_init(), __builtin_cpu_is("znver3"));
#else
    false;
#endif

#ifdef VEMO_TURN_GATHER
namespace {
// ---- 16.16 fixed point as Allegro's own sources work it on this platform -------------
// Sums and differences wrap, as int arithmetic does there in practice.
fixed plus(fixed a, fixed b)
{
    return static_cast<fixed>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

fixed minus(fixed a, fixed b)
{
    return static_cast<fixed>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

fixed wrapped_product(int a, int b)
{
    return static_cast<fixed>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

void out_of_range() { *allegro_errno = ERANGE; }

// A double in fixed point, rounded half away from zero, saturating beyond +-32767.
fixed from_double(double v)
{
    if (v > 32767.0) {
        out_of_range();
        return 0x7FFFFFFF;
    }
    if (v < -32767.0) {
        out_of_range();
        return -0x7FFFFFFF;
    }
    return static_cast<fixed>(v * 65536.0 + (v < 0 ? -0.5 : 0.5));
}

// The product, exact in 64 bits and then cut back, saturating.
fixed times(fixed a, fixed b)
{
    const long long p = static_cast<long long>(a) * b;
    if (p > 0x7FFFFFFF0000LL) {
        out_of_range();
        return INT_MAX;
    }
    if (p < -0x7FFFFFFF0000LL) {
        out_of_range();
        return INT_MIN;
    }
    return static_cast<fixed>(p >> 16);
}

// The quotient, through doubles; by zero it saturates toward the dividend's sign.
fixed over(fixed a, fixed b)
{
    if (b == 0) {
        out_of_range();
        return a < 0 ? -0x7FFFFFFF : 0x7FFFFFFF;
    }
    return from_double((a / 65536.0) / (b / 65536.0));
}

// A double truncated to int as the processor's conversion does it: values beyond int,
// infinities and NaN come out as INT_MIN.
fixed truncated(double v)
{
    if (!(v > -2147483649.0 && v < 2147483648.0))
        return INT_MIN;
    return static_cast<fixed>(v);
}

// The whole part of a fixed-point value, rounded toward minus infinity.
int whole(fixed v) { return v >> 16; }

// Sprites of more bytes than this have the pixels under later rows asked for ahead
// (measured at 640 x 959, quicker; at 320 x 479, slower).
constexpr long long kPrefetchAbove = 1LL << 20;

// ---- The rows ------------------------------------------------------------------------
// One row of the turned sprite: n pixels from out onward; pixel k shows the sprite
// pixel at (u + k du, v + k dv), skipped when it is magenta.
struct Span {
    std::uint32_t *out;
    int n;
    fixed u, v, du, dv;
};

// The sprite: rows `pitch` pixels apart from `base`.
struct Source {
    const std::uint32_t *base;
    int pitch;
};

// The last few pixels of a gathered row, one by one.
void draw_plain(const Source &src, const Span &s)
{
    std::uint32_t *const out = s.out;
    auto u = static_cast<std::uint32_t>(s.u), v = static_cast<std::uint32_t>(s.v);
    const auto du = static_cast<std::uint32_t>(s.du), dv = static_cast<std::uint32_t>(s.dv);
    for (int k = 0; k < s.n; k++) {
        const std::uint32_t p =
            src.base[static_cast<std::ptrdiff_t>(whole(static_cast<fixed>(v))) * src.pitch +
                     whole(static_cast<fixed>(u))];
        if (p != kMaskPixel)
            out[k] = p;
        u += du;
        v += dv;
    }
}

// The eight pixels at `at` from `base`: by the processor's gather, or loaded one by one
// and put together, which on some processors (AMD's Zen 3 among them) takes fewer cycles
// than their gather.
template <bool kLoads>
__attribute__((target("avx2"))) inline __m256i gather8(const int *base, __m256i at)
{
    if (!kLoads)
        return _mm256_i32gather_epi32(base, at, 4);
    // The indices two to a 64-bit word, which the processor moves out of a vector more
    // cheaply than one by one.
    const __m128i first = _mm256_castsi256_si128(at), second = _mm256_extracti128_si256(at, 1);
    const long long pairs[4] = {_mm_cvtsi128_si64(first), _mm_extract_epi64(first, 1),
                                _mm_cvtsi128_si64(second), _mm_extract_epi64(second, 1)};
    auto at_low = [&](int i) { return base[static_cast<int>(pairs[i])]; };
    auto at_high = [&](int i) { return base[static_cast<int>(pairs[i] >> 32)]; };
    __m128i low = _mm_cvtsi32_si128(at_low(0));
    low = _mm_insert_epi32(low, at_high(0), 1);
    low = _mm_insert_epi32(low, at_low(1), 2);
    low = _mm_insert_epi32(low, at_high(1), 3);
    __m128i high = _mm_cvtsi32_si128(at_low(2));
    high = _mm_insert_epi32(high, at_high(2), 1);
    high = _mm_insert_epi32(high, at_low(3), 2);
    high = _mm_insert_epi32(high, at_high(3), 3);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// How a row's steps find their pixels: all gathered from the sprite; taken from the
// runs where every row a step reaches is runs (checked step by step), gathered where
// not; all from the runs (the whole row reaches runs only); and so, with no mask colour
// among those runs, stored without looking at dest.
enum class Fetch { kGathered, kChecked, kRuns, kSolidRuns };

// The runs as a caller gives them, and where the lanes reach four rows at most, the same
// laid out for the draw: a cache line for each row lo, holding the splits of rows
// lo .. lo + 7 each at its row's place modulo 8, then the colours of rows lo .. lo + 3
// at 2 row + 1 (the first) and 2 row (the second) modulo 8. A lane's row, and twice it
// less its choice of first, then pick its entries with no row taken off.
struct Tables : Runs {
    const std::int32_t *blocks = nullptr;
};

template <typename T>
__attribute__((target("avx2"))) inline __m256i eight_from(const T *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

// The eight pixels of a step whose lanes show sprite pixels (u >> 16, v >> 16); `top` is
// the v of the lane on the topmost row, `reach` how much further down the bottommost
// lies (v moves by no more than a row a pixel, so the lanes reach eight rows at most;
// `kNear` where they reach four at most). From the runs, each lane's colour is its
// row's first or second by its column: its row's split gives which. Near, both come
// from the topmost row's block (Tables); otherwise the splits are read from the topmost
// row on and spread to the lanes by their row, and so are the colours, two to a row,
// sixteen of them in two halves.
template <bool kLoads, Fetch kFetch, bool kNear>
__attribute__((target("avx2"))) inline __m256i
pixels8(const int *base, __m256i pitch, __m256i u, __m256i v, std::uint32_t top,
        std::uint32_t reach, __m256i to_top, const Tables &runs)
{
    if (kFetch != Fetch::kGathered) {
        const int lo = whole(static_cast<fixed>(top));
        if (kFetch != Fetch::kChecked ||
            runs.next_mixed[lo] > whole(static_cast<fixed>(top + reach))) {
            if (kNear) {   // the blocks of Tables
                // The block of row lo lies 64 lo bytes on: top's whole part moved up six
                // bits in one shift and a mask, with no sign to extend.
                const auto *block = reinterpret_cast<const std::int32_t *>(
                    reinterpret_cast<const char *>(runs.blocks) + ((top >> 10) & ~63u));
                const __m256i row = _mm256_srai_epi32(v, 16);
                const __m256i split = _mm256_permutevar8x32_epi32(eight_from(block), row);
                const __m256i which =
                    _mm256_sub_epi32(_mm256_add_epi32(row, row), _mm256_cmpgt_epi32(split, u));
                return _mm256_permutevar8x32_epi32(eight_from(block + 8), which);
            }
            // Each lane's row less the topmost one's: the topmost lane's v is found in
            // every lane from its own (v less to_top), which is quicker than bringing lo
            // over, and cut to its whole rows.
            const __m256i top_row =
                _mm256_and_si256(_mm256_sub_epi32(v, to_top), _mm256_set1_epi32(~0xffff));
            const __m256i at = _mm256_srai_epi32(_mm256_sub_epi32(v, top_row), 16);
            const __m256i split = _mm256_permutevar8x32_epi32(eight_from(runs.split + lo), at);
            // 2 at for the first colour, 2 at + 1 for the second.
            const __m256i which = _mm256_add_epi32(
                _mm256_add_epi32(at, at),
                _mm256_add_epi32(_mm256_set1_epi32(1), _mm256_cmpgt_epi32(split, u)));
            const std::uint32_t *colours = runs.colours + 2 * lo;
            const __m256i near = _mm256_permutevar8x32_epi32(eight_from(colours), which);
            const __m256i far = _mm256_permutevar8x32_epi32(eight_from(colours + 8), which);
            return _mm256_castps_si256(
                _mm256_blendv_ps(_mm256_castsi256_ps(near), _mm256_castsi256_ps(far),
                                 _mm256_castsi256_ps(_mm256_slli_epi32(which, 28))));
        }
    }
    return gather8<kLoads>(base,
                           _mm256_add_epi32(_mm256_mullo_epi32(_mm256_srai_epi32(v, 16), pitch),
                                            _mm256_srai_epi32(u, 16)));
}

// Eight pixels over dest at `to`, the mask colour skipped (where it may be there).
template <Fetch kFetch>
__attribute__((target("avx2"))) inline void put8(std::uint32_t *at, __m256i p, __m256i mask)
{
    auto *to = reinterpret_cast<__m256i *>(at);
    if (kFetch != Fetch::kSolidRuns)
        p = _mm256_blendv_epi8(p, _mm256_loadu_si256(to), _mm256_cmpeq_epi32(p, mask));
    _mm256_storeu_si256(to, p);
}

// Eight pixels a step: positions for lanes 0..7 made once (wrapping, as the step-by-step
// sums wrap), each lane's row and column found by shifting, the pixels gathered (or
// taken from the runs) and merged over dest under the mask colour. A store that
// straddles two cache lines costs nearly two, so after the first eight pixels the steps
// are lined up on 32 bytes of dest, and the last eight overlap the ones before: made
// again from the same positions over what the first made, they come out the same. Two
// steps at a time while the row lasts, so that the second gather need not wait for the
// first. Rows shorter than a step go one pixel at a time.
template <bool kLoads, Fetch kFetch, bool kNear>
__attribute__((target("avx2"))) void draw(const Source &src, const Span &s, const Tables *runs_of)
{
    // Copied out first: the stores through `out` could otherwise be taken to change them.
    std::uint32_t *const out = s.out;
    const int n = s.n;
    if (n < 8) {
        draw_plain(src, s);
        return;
    }
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i lane_u = _mm256_mullo_epi32(lane, _mm256_set1_epi32(s.du));
    const __m256i lane_v = _mm256_mullo_epi32(lane, _mm256_set1_epi32(s.dv));
    const __m256i pitch = _mm256_set1_epi32(src.pitch);
    const __m256i mask = _mm256_set1_epi32(static_cast<int>(kMaskPixel));
    const auto *base = reinterpret_cast<const int *>(src.base);
    const Tables runs = kFetch != Fetch::kGathered ? *runs_of : Tables{};
    // The topmost lane's v at a step (lane 7's where v falls along the row), and how far
    // below it the bottommost lane's lies.
    const auto seven_dv = static_cast<std::uint32_t>(wrapped_product(7, s.dv));
    const std::uint32_t reach = s.dv < 0 ? 0u - seven_dv : seven_dv;
    const std::uint32_t top_lane = s.dv < 0 ? seven_dv : 0;
    const __m256i to_top = _mm256_sub_epi32(lane_v, _mm256_set1_epi32(static_cast<int>(top_lane)));
    // The eight pixels from k on.
    auto at_u = [&](int k) { return plus(s.u, wrapped_product(k, s.du)); };
    auto at_v = [&](int k) { return plus(s.v, wrapped_product(k, s.dv)); };
    const int lined_up =
        static_cast<int>((8 - ((reinterpret_cast<std::uintptr_t>(out) >> 2) & 7)) & 7);
    int k = 0;
    if (lined_up != 0) {
        const __m256i u = _mm256_add_epi32(_mm256_set1_epi32(s.u), lane_u);
        const __m256i v = _mm256_add_epi32(_mm256_set1_epi32(s.v), lane_v);
        put8<kFetch>(out,
                     pixels8<kLoads, kFetch, kNear>(base, pitch, u, v,
                                                    static_cast<std::uint32_t>(s.v) + top_lane,
                                                    reach, to_top, runs),
                     mask);
        k = lined_up;
    }
    __m256i u = _mm256_add_epi32(_mm256_set1_epi32(at_u(k)), lane_u);
    __m256i v = _mm256_add_epi32(_mm256_set1_epi32(at_v(k)), lane_v);
    auto top = static_cast<std::uint32_t>(at_v(k)) + top_lane;
    const __m256i step_u = _mm256_set1_epi32(wrapped_product(8, s.du));
    const __m256i step_v = _mm256_set1_epi32(wrapped_product(8, s.dv));
    const auto eight_dv = static_cast<std::uint32_t>(wrapped_product(8, s.dv));
    const __m256i two_u = _mm256_set1_epi32(wrapped_product(16, s.du));
    const __m256i two_v = _mm256_set1_epi32(wrapped_product(16, s.dv));
    __m256i u2 = _mm256_add_epi32(u, step_u), v2 = _mm256_add_epi32(v, step_v);
    for (const int last_pair = n - 16; k <= last_pair; k += 16) {
        const __m256i p =
            pixels8<kLoads, kFetch, kNear>(base, pitch, u, v, top, reach, to_top, runs);
        const __m256i p2 = pixels8<kLoads, kFetch, kNear>(base, pitch, u2, v2, top + eight_dv,
                                                          reach, to_top, runs);
        put8<kFetch>(out + k, p, mask);
        put8<kFetch>(out + k + 8, p2, mask);
        u = _mm256_add_epi32(u, two_u);
        v = _mm256_add_epi32(v, two_v);
        u2 = _mm256_add_epi32(u2, two_u);
        v2 = _mm256_add_epi32(v2, two_v);
        top += 2 * eight_dv;
    }
    if (k + 8 <= n) {
        put8<kFetch>(out + k,
                     pixels8<kLoads, kFetch, kNear>(base, pitch, u, v, top, reach, to_top, runs),
                     mask);
        k += 8;
    }
    if (k < n) {
        k = n - 8;
        u = _mm256_add_epi32(_mm256_set1_epi32(at_u(k)), lane_u);
        v = _mm256_add_epi32(_mm256_set1_epi32(at_v(k)), lane_v);
        put8<kFetch>(out + k,
                     pixels8<kLoads, kFetch, kNear>(base, pitch, u, v,
                                                    static_cast<std::uint32_t>(at_v(k)) + top_lane,
                                                    reach, to_top, runs),
                     mask);
    }
}

// ---- The outline ---------------------------------------------------------------------
// A corner of the parallelogram: where it lies on dest, and which corner of the sprite
// it is (u, v, in fixed point, the far ones a hair inside the sprite).
struct Corner {
    fixed x, y, u, v;
};

// The pixel index of a fixed-point coordinate that lies outside 0 .. size - 1.
bool outside(fixed p, int size)
{
    return static_cast<unsigned>(whole(p)) >= static_cast<unsigned>(size);
}

// An edge between two corners, stepped one destination row at a time: x on dest and
// (u, v) in the sprite where it crosses the centre line of the current row.
struct Edge {
    fixed x = 0, u = 0, v = 0;
    fixed dx = 0, du = 0, dv = 0;

    // Onto the edge from `from` to `to`, at the centre line of row `row`.
    void start(const Corner &from, const Corner &to, int row, bool with_sprite)
    {
        const fixed gap =
            minus(plus(static_cast<fixed>(static_cast<unsigned>(row) << 16), 0x8000), from.y);
        const fixed height = minus(to.y, from.y);
        dx = over(minus(to.x, from.x), height);
        x = plus(from.x, times(gap, dx));
        if (!with_sprite)
            return;
        du = over(minus(to.u, from.u), height);
        u = plus(from.u, times(gap, du));
        dv = over(minus(to.v, from.v), height);
        v = plus(from.v, times(gap, dv));
    }

    void next(bool with_sprite)
    {
        x = plus(x, dx);
        if (!with_sprite)
            return;
        u = plus(u, du);
        v = plus(v, dv);
    }
};

// The first row at or below a corner: the one whose centre line it does not pass.
int row_of(fixed y) { return whole(plus(y, 0x8000)); }

// The four corners of the sprite turned by `angle` about (cx, cy) and placed at (x, y),
// in the sprite's order: top left, top right, bottom right, bottom left.
void turned_corners(BITMAP *spr, fixed x, fixed y, fixed cx, fixed cy, fixed angle, fixed xs[4],
                    fixed ys[4])
{
    // The angle brought to half a turn either way before its sine and cosine are taken,
    // which are then rounded to fixed point.
    int turn = angle & 0xffffff;
    if (turn >= 0x800000)
        turn -= 0x1000000;
    const double radians = turn * (3.14159265358979323846 / static_cast<double>(0x800000));
    const double c = std::cos(radians), s = std::sin(radians);
    const fixed cosine = static_cast<fixed>(c >= 0 ? c * 0x10000 + 0.5 : c * 0x10000 - 0.5);
    const fixed sine = static_cast<fixed>(s >= 0 ? s * 0x10000 + 0.5 : s * 0x10000 - 0.5);

    // Unscaled: a product with 1.0, which still saturates as any product does.
    const fixed one = 0x10000;
    const fixed w = times(spr->w << 16, one), h = times(spr->h << 16, one);
    cx = times(cx, one);
    cy = times(cy, one);
    xs[0] = plus(minus(x, times(cx, cosine)), times(cy, sine));
    ys[0] = minus(minus(y, times(cx, sine)), times(cy, cosine));
    xs[1] = plus(xs[0], times(w, cosine));
    ys[1] = plus(ys[0], times(w, sine));
    xs[3] = minus(xs[0], times(h, sine));
    ys[3] = plus(ys[0], times(h, cosine));
    xs[2] = minus(plus(xs[1], xs[3]), xs[0]);
    ys[2] = minus(plus(ys[1], ys[3]), ys[0]);
}

// Narrows a row [l, r] (fixed-point pixel positions) whose sprite coordinate p, stepping
// by dp per pixel, leaves 0 .. size - 1 at either end, as Allegro guards its rows against
// rounding that drifts past the sprite's edge. Moving the start leaves the row's other
// sprite coordinate where it was, as Allegro does. False when nothing is left.
bool keep_inside(fixed &l, fixed &r, fixed &p, fixed dp, int size, bool shift_after_unsigned)
{
    if (outside(p, size)) {
        if ((p < 0 && dp <= 0) || (p > 0 && dp >= 0))
            return false;
        // Moving the start on until the coordinate comes inside. Allegro tests the second
        // coordinate here with the shift made unsigned, so a negative one stays outside.
        do {
            p = plus(p, dp);
            l = plus(l, 65536);
            if (l > r)
                return false;
        } while (shift_after_unsigned
                     ? (static_cast<unsigned>(p) >> 16) >= static_cast<unsigned>(size)
                     : outside(p, size));
    }
    fixed end = plus(p, wrapped_product(whole(minus(r, l)), dp));
    if (outside(end, size)) {
        if (!((end < 0 && dp <= 0) || (end > 0 && dp >= 0)))
            return false;
        do {
            r = minus(r, 65536);
            end = minus(end, dp);
            if (l > r)
                return false;
        } while (outside(end, size));
    }
    return true;
}
// The blocks of Tables for `runs`, in `room` (16 rows + 16 entries), lined up on a cache
// line: each row's splits and colours turned round by the row, eight at once.
__attribute__((target("avx2"))) const std::int32_t *lay_out(const Runs &runs, std::int32_t *room)
{
    auto *const blocks = reinterpret_cast<std::int32_t *>(
        (reinterpret_cast<std::uintptr_t>(room) + 63) & ~static_cast<std::uintptr_t>(63));
    const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // Colour j of a block is row lo + ((j / 2 - lo) mod 4)'s, its first where j is odd:
    // at 2 ((j / 2 - lo) mod 4) + 1 - j mod 2 from 2 lo on.
    const __m256i half = _mm256_srli_epi32(lane, 1),
                  odd = _mm256_and_si256(lane, _mm256_set1_epi32(1));
    for (int lo = 0; lo < runs.rows; lo++) {
        const __m256i at = _mm256_set1_epi32(lo);
        const __m256i split_at = _mm256_and_si256(_mm256_sub_epi32(lane, at), _mm256_set1_epi32(7));
        const __m256i colour_at = _mm256_sub_epi32(
            _mm256_add_epi32(
                _mm256_slli_epi32(
                    _mm256_and_si256(_mm256_sub_epi32(half, at), _mm256_set1_epi32(3)), 1),
                _mm256_set1_epi32(1)),
            odd);
        std::int32_t *const block = blocks + 16 * static_cast<std::ptrdiff_t>(lo);
        _mm256_store_si256(reinterpret_cast<__m256i *>(block),
                           _mm256_permutevar8x32_epi32(eight_from(runs.split + lo), split_at));
        _mm256_store_si256(
            reinterpret_cast<__m256i *>(block + 8),
            _mm256_permutevar8x32_epi32(eight_from(runs.colours + 2 * lo), colour_at));
    }
    return blocks;
}

template <bool kLoads, bool kNear>
void draw_by(Fetch fetch, const Source &src, const Span &s, const Tables *runs)
{
    switch (fetch) {
    case Fetch::kGathered:
        return draw<kLoads, Fetch::kGathered, false>(src, s, runs);
    case Fetch::kChecked:
        return draw<kLoads, Fetch::kChecked, kNear>(src, s, runs);
    case Fetch::kRuns:
        return draw<kLoads, Fetch::kRuns, kNear>(src, s, runs);
    case Fetch::kSolidRuns:
        return draw<kLoads, Fetch::kSolidRuns, kNear>(src, s, runs);
    }
}

// How a row whose pixels run from sprite row v = a to v = b (both inside the sprite)
// finds them.
Fetch fetch_for(const Runs &runs, fixed a, fixed b)
{
    int lo = whole(a), hi = whole(b);
    if (lo > hi)
        std::swap(lo, hi);
    if (runs.next_mixed[lo] <= hi)
        return Fetch::kChecked;
    return runs.holes_before[hi + 1] == runs.holes_before[lo] ? Fetch::kSolidRuns : Fetch::kRuns;
}

// Whether every sprite row from v = a to v = b (either way round, cut to the sprite) is
// runs, so that nothing of the sprite itself is read there.
bool all_runs(const Runs &runs, fixed a, fixed b)
{
    int lo = whole(a), hi = whole(b);
    if (lo > hi)
        std::swap(lo, hi);
    lo = lo < 0 ? 0 : lo;
    hi = hi >= runs.rows ? runs.rows - 1 : hi;
    return lo > hi || runs.next_mixed[lo] > hi;
}
}   // namespace

bool pivot(BITMAP *dest, BITMAP *spr, fixed x, fixed y, fixed cx, fixed cy, fixed angle,
           const Runs *runs)
{
    if (!gather_rows || !dest || !spr || !plain_32bit(dest) || !plain_32bit(spr) || !dest->clip)
        return false;
    // Sizes whose fixed-point form holds; rows one pitch apart, so that a pixel's place
    // is arithmetic, within reach of an int index.
    if (spr->w < 1 || spr->h < 1 || spr->w > 32767 || spr->h > 32767 || dest->w > 32767 ||
        dest->h > 32767)
        return false;
    const std::ptrdiff_t pitch_bytes = spr->h > 1 ? spr->line[1] - spr->line[0] : 0;
    if (pitch_bytes < 0 || pitch_bytes % 4 != 0 ||
        (pitch_bytes / 4) * (spr->h - 1) + spr->w > INT_MAX)
        return false;
    for (int row = 2; row < spr->h; row++)
        if (spr->line[row] - spr->line[0] != row * pitch_bytes)
            return false;
    const Source src{row32(spr, 0), static_cast<int>(pitch_bytes / 4)};
    const bool prefetch = 4LL * spr->w * spr->h > kPrefetchAbove;

    fixed xs[4], ys[4];
    turned_corners(spr, x, y, cx, cy, angle, xs, ys);

    // The corners from the topmost (the first of equals) round the outline, so that the
    // second is the rightmost of its neighbours.
    int top = 0;
    for (int i = 1; i < 4; i++)
        if (ys[i] < ys[top])
            top = i;
    const int next = (top + 1) & 3, previous = (top - 1) & 3;
    const int turning = static_cast<double>(minus(xs[next], xs[top])) *
                                    static_cast<double>(minus(ys[previous], ys[top])) >
                                static_cast<double>(minus(xs[previous], xs[top])) *
                                    static_cast<double>(minus(ys[next], ys[top]))
                            ? 1
                            : -1;
    Corner corner[4];   // top, right, bottom, left
    for (int i = 0, at = top; i < 4; i++, at = (at + turning) & 3)
        corner[i] = {xs[at], ys[at], at == 0 || at == 3 ? 0 : (spr->w << 16) - 1,
                     at < 2 ? 0 : (spr->h << 16) - 1};
    const Corner &c_top = corner[0], &c_right = corner[1], &c_bottom = corner[2],
                 &c_left = corner[3];

    const fixed clip_left = dest->cl << 16, clip_right = (dest->cr << 16) - 1;
    if (c_left.x > clip_right && c_top.x > clip_right && c_bottom.x > clip_right)
        return true;
    if (c_right.x < clip_left && c_top.x < clip_left && c_bottom.x < clip_left)
        return true;
    int end_row = row_of(c_bottom.y);
    if (end_row > dest->cb)
        end_row = dest->cb;
    int row = row_of(c_top.y);
    if (row < dest->ct)
        row = dest->ct;
    if (row >= end_row)
        return true;

    // The sprite's step per destination pixel, from the parallelogram's two sides at
    // its first corner, in doubles.
    const double det_u = minus(xs[1], xs[0]) * static_cast<double>(minus(ys[3], ys[0])) -
                         minus(xs[3], xs[0]) * static_cast<double>(minus(ys[1], ys[0]));
    const double det_v = minus(xs[3], xs[0]) * static_cast<double>(minus(ys[1], ys[0])) -
                         minus(xs[1], xs[0]) * static_cast<double>(minus(ys[3], ys[0]));
    const fixed du = truncated(minus(ys[3], ys[0]) * 65536.0 * (65536.0 * spr->w) / det_u);
    const fixed dv = truncated(minus(ys[1], ys[0]) * 65536.0 * (65536.0 * spr->h) / det_v);
    // The runs serve where eight pixels of a row reach no more than eight sprite rows.
    if (runs && (runs->rows != spr->h || dv > 0x10000 || dv < -0x10000))
        runs = nullptr;
    // Eight pixels reach four rows at most where seven steps of v stay below three rows.
    const bool near = dv < 0x10000 * 3 / 7 && dv > -0x10000 * 3 / 7;
    Tables tables;
    std::unique_ptr<std::int32_t[]> blocks;
    if (runs) {
        static_cast<Runs &>(tables) = *runs;
        if (near) {
            blocks.reset(new std::int32_t[16 * static_cast<std::size_t>(runs->rows) + 16]);
            tables.blocks = lay_out(*runs, blocks.get());
        }
    }
    const Tables *const table = runs ? &tables : nullptr;

    // The left side runs top -> left -> bottom, the right side top -> right -> bottom;
    // each turns at its middle corner.
    Edge left, right;
    left.start(c_top, c_left, row, true);
    right.start(c_top, c_right, row, false);
    int left_turn = row_of(c_left.y);
    if (left_turn > end_row)
        left_turn = end_row;
    int right_turn = row_of(c_right.y);

    for (;; row++, left.next(true), right.next(false)) {
        if (row >= left_turn) {
            if (row >= end_row)
                break;
            left.start(c_left, c_bottom, row, true);
            left_turn = row_of(c_bottom.y);
            if (left_turn > end_row)
                left_turn = end_row;
        }
        if (row >= right_turn) {
            right.start(c_right, c_bottom, row, false);
            right_turn = end_row;
        }

        // The first and last pixel whose centre the row covers, cut to the clip; the
        // sprite position moved from the edge to the first one's centre.
        fixed l = plus(left.x, 0x8000) & ~0xffff;
        if (l < clip_left)
            l = clip_left;
        fixed r = minus(right.x, 0x8000) & ~0xffff;
        if (r > clip_right)
            r = clip_right;
        if (l > r)
            continue;
        const fixed shift = minus(plus(l, 0x7fff), left.x);
        fixed u = plus(left.u, times(shift, du));
        fixed v = plus(left.v, times(shift, dv));
        if (!keep_inside(l, r, u, du, spr->w, false) || !keep_inside(l, r, v, dv, spr->h, true))
            continue;
        const Span span{row32(dest, row) + whole(l), whole(r) - whole(l) + 1, u, v, du, dv};
        // The sprite's pixels under a row some rows further down, asked for from memory
        // now: a turned row reads the sprite across its rows, where the processor does
        // not foresee the reads. Only for a sprite larger than the nearer caches: one
        // that they hold is read quicker without, and rows of runs are not read at all.
        constexpr int kAhead = 6;
        auto pv = static_cast<std::uint32_t>(plus(v, wrapped_product(kAhead, left.dv)));
        const fixed pv_end = plus(static_cast<fixed>(pv), wrapped_product(span.n - 1, dv));
        if (prefetch && !(runs && all_runs(*runs, static_cast<fixed>(pv), pv_end))) {
            auto pu = static_cast<std::uint32_t>(plus(u, wrapped_product(kAhead, left.du)));
            const auto su = static_cast<std::uint32_t>(wrapped_product(4, du));
            const auto sv = static_cast<std::uint32_t>(wrapped_product(4, dv));
            for (int k = 0; k < span.n; k += 4, pu += su, pv += sv) {
                const int at_v = whole(static_cast<fixed>(pv)),
                          at_u = whole(static_cast<fixed>(pu));
                if (static_cast<unsigned>(at_v) < static_cast<unsigned>(spr->h) &&
                    static_cast<unsigned>(at_u) < static_cast<unsigned>(spr->w))
                    __builtin_prefetch(src.base + static_cast<std::ptrdiff_t>(at_v) * src.pitch +
                                       at_u);
            }
        }
        const Fetch fetch =
            runs ? fetch_for(*runs, v, plus(v, wrapped_product(span.n - 1, dv))) : Fetch::kGathered;
        if (near)
            load_rows ? draw_by<true, true>(fetch, src, span, table)
                      : draw_by<false, true>(fetch, src, span, table);
        else
            load_rows ? draw_by<true, false>(fetch, src, span, table)
                      : draw_by<false, false>(fetch, src, span, table);
    }
    return true;
}
#else
bool pivot(BITMAP *, BITMAP *, fixed, fixed, fixed, fixed, fixed, const Runs *) { return false; }
#endif
}   // namespace vemo2gl::detail::turn
