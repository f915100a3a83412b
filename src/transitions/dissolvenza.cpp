// Two-layer fade: each call shows the frame composed by the previous call, then composes
// the next one in `work` by laying A and then B over black with the translucency blender.
// The caller steps the level; the fade keeps no run of its own.
//
// The usual case (32-bit memory bitmaps) is one pass over the rows: each row of work is
// copied to dest, as the show's blit would, and composed anew from black, A and B with
// Allegro's 32-bit translucency arithmetic written out, skipping magenta as the
// translucent sprite draw does. Where the show and the composing cover the same pixels
// of a row, both are done in one walk along it, each pixel read for the show before it
// is overwritten; the copy then costs little beside the arithmetic. A plain colour is
// read as a constant, never made into a bitmap. Anything else (other depths, video
// bitmaps, clipping switched off, bitmaps that share pixels) takes the plain path through
// Allegro's own calls, with both pictures (a plain colour's stand-in too) in work's
// colour depth. Pictures are read from memory: Allegro's screen is refused. An 8-bit
// work is refused as well: the translucency blender needs a colour map in 8 bits, which
// the toolkit does not keep.
#include "transitions/dissolvenza_state.h"

#include "internal.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The row loops are written once (fade_rows.inc) and built three times on x86: with SSE2,
// which every x86-64 has, with AVX2, eight pixels a step, and with AVX-512, sixteen, each
// where the processor has it. All give the same pixels; elsewhere they are plain loops.
#if defined(__x86_64__) || (defined(__i386__) && defined(__SSE2__))
#define VEMO_AVX2_ROWS 1
#include <immintrin.h>
#endif

namespace {
bool has_avx2()
{
#ifdef VEMO_AVX2_ROWS
    return vemo2gl::detail::processor_has_avx2();
#else
    return false;
#endif
}

bool has_avx512bw()
{
#ifdef VEMO_AVX2_ROWS
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
    return false;
#endif
}
}

namespace vemo2gl::detail::fade {
int dissflag = 0;
bool wide_rows = has_avx2();
bool widest_rows = has_avx512bw();

namespace {
// Allegro's 32-bit translucency blender: pixel x over pixel y at the blender's alpha a.
// Red and blue are worked in one word, green in another, with the weight a + 1 (0 stays
// 0) over 256; a channel's remainder may carry into its neighbour before the masks, as
// in Allegro's own. Only the low 32 bits of the products reach the masked result, so
// unsigned 32-bit arithmetic gives the same pixel for every a.
inline std::uint32_t weight_of(int alpha)
{
    const auto n = static_cast<std::uint32_t>(alpha);
    return n ? n + 1 : 0;
}

inline std::uint32_t blend(std::uint32_t x, std::uint32_t y, std::uint32_t n)
{
    const std::uint32_t rb = (((x & 0xFF00FF) - (y & 0xFF00FF)) * n >> 8) + y;
    const std::uint32_t g = (((x & 0xFF00) - (y & 0xFF00)) * n >> 8) + (y & 0xFF00);
    return (rb & 0xFF00FF) | (g & 0xFF00);
}

// One picture as the composing loop reads it: a row of pixels, or one colour for the
// whole area when it stands in for a null picture; and how far it reaches.
struct Layer {
    BITMAP *img;
    std::uint32_t colour;
    int w, h;
    std::uint32_t n;   // blender weight
};

// Inlined whole into each build of the row loops; ROW_STEP, likewise, for the lambdas
// that make one vector step of them.
#define ROW_LOOP inline __attribute__((always_inline))
#define ROW_STEP __attribute__((always_inline))

// The scalar row loops, for what is left of a row after the vector steps (and for whole
// rows on processors without them). compose_both_tail: pixels inside both layers, black,
// A over it, B over that; ConstA / ConstB mark layers of one colour.

template <bool ConstA, bool ConstB>
ROW_LOOP void compose_both_tail(std::uint32_t *__restrict out, const std::uint32_t *__restrict a,
                                const std::uint32_t *__restrict b, const Layer &la, const Layer &lb,
                                int x0, int x1)
{
    const std::uint32_t na = la.n, nb = lb.n;
    const std::uint32_t ca = la.colour == kMaskPixel ? 0 : blend(la.colour, 0, na);
    for (int x = x0; x < x1; x++) {
        std::uint32_t under;
        if (ConstA) {
            under = ca;
        } else {
            const std::uint32_t pa = a[x];
            under = pa == kMaskPixel ? 0 : blend(pa, 0, na);
        }
        const std::uint32_t pb = ConstB ? lb.colour : b[x];
        out[x] = pb == kMaskPixel ? under : blend(pb, under, nb);
    }
}

// compose_one_tail: pixels with one layer only (the other does not reach there).
template <bool Const>
ROW_LOOP void compose_one_tail(std::uint32_t *__restrict out, const std::uint32_t *__restrict p,
                               const Layer &l, int x0, int x1)
{
    const std::uint32_t n = l.n;
    if (Const) {
        const std::uint32_t c = l.colour == kMaskPixel ? 0 : blend(l.colour, 0, n);
        std::fill(out + x0, out + x1, c);
        return;
    }
    for (int x = x0; x < x1; x++) {
        const std::uint32_t px = p[x];
        out[x] = px == kMaskPixel ? 0 : blend(px, 0, n);
    }
}

// The row's pixels of a layer, or null for a plain colour.
inline const std::uint32_t *layer_row(const Layer &l, int y)
{
    return l.img ? row32(l.img, y) : nullptr;
}

// The row loops, each width in a namespace of its own.
#ifdef VEMO_AVX2_ROWS
#define FADE_VECTOR 1
namespace sse2 {
using V = __m128i;
constexpr int kLanes = 4;
#define OP ROW_LOOP
OP V load(const std::uint32_t *p) { return _mm_loadu_si128(reinterpret_cast<const V *>(p)); }
OP void store(std::uint32_t *p, V v) { _mm_storeu_si128(reinterpret_cast<V *>(p), v); }
OP V splat32(std::uint32_t c) { return _mm_set1_epi32(static_cast<int>(c)); }
OP V splat16(std::uint32_t c) { return _mm_set1_epi16(static_cast<short>(c)); }
OP V and_(V a, V b) { return _mm_and_si128(a, b); }
OP V or_(V a, V b) { return _mm_or_si128(a, b); }
OP V andnot_(V a, V b) { return _mm_andnot_si128(a, b); }
OP V sub16(V a, V b) { return _mm_sub_epi16(a, b); }
OP V add16(V a, V b) { return _mm_add_epi16(a, b); }
OP V add32(V a, V b) { return _mm_add_epi32(a, b); }
OP V mullo16(V a, V b) { return _mm_mullo_epi16(a, b); }
OP V mulhi16(V a, V b) { return _mm_mulhi_epu16(a, b); }
OP V shl16(V a, int n) { return _mm_slli_epi16(a, n); }
OP V shr16(V a, int n) { return _mm_srli_epi16(a, n); }
OP V shl32(V a, int n) { return _mm_slli_epi32(a, n); }
OP V shr32(V a, int n) { return _mm_srli_epi32(a, n); }
OP V eq32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
OP V select(V m, V a, V b) { return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b)); }
OP V bytes_of_channels(V even, V odd)
{
    return or_(shr16(even, 8), and_(odd, splat32(0x0000FF00)));
}

#include "fade_rows.inc"
}

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace avx2 {
using V = __m256i;
constexpr int kLanes = 8;
OP V load(const std::uint32_t *p) { return _mm256_loadu_si256(reinterpret_cast<const V *>(p)); }
OP void store(std::uint32_t *p, V v) { _mm256_storeu_si256(reinterpret_cast<V *>(p), v); }
OP V splat32(std::uint32_t c) { return _mm256_set1_epi32(static_cast<int>(c)); }
OP V splat16(std::uint32_t c) { return _mm256_set1_epi16(static_cast<short>(c)); }
OP V and_(V a, V b) { return _mm256_and_si256(a, b); }
OP V or_(V a, V b) { return _mm256_or_si256(a, b); }
OP V andnot_(V a, V b) { return _mm256_andnot_si256(a, b); }
OP V sub16(V a, V b) { return _mm256_sub_epi16(a, b); }
OP V add16(V a, V b) { return _mm256_add_epi16(a, b); }
OP V add32(V a, V b) { return _mm256_add_epi32(a, b); }
OP V mullo16(V a, V b) { return _mm256_mullo_epi16(a, b); }
OP V mulhi16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
OP V shl16(V a, int n) { return _mm256_slli_epi16(a, n); }
OP V shr16(V a, int n) { return _mm256_srli_epi16(a, n); }
OP V shl32(V a, int n) { return _mm256_slli_epi32(a, n); }
OP V shr32(V a, int n) { return _mm256_srli_epi32(a, n); }
OP V eq32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
OP V select(V m, V a, V b) { return _mm256_blendv_epi8(b, a, m); }
// Shifted by a byte in 32-bit lanes, even's channels land where they belong, with green's
// byte taken from odd: two operations where the 16-bit shift, mask and or are three.
OP V bytes_of_channels(V even, V odd)
{
    return _mm256_blendv_epi8(shr32(even, 8), odd, splat32(0x0000FF00));
}

#include "fade_rows.inc"

void compose_row_wide(std::uint32_t *out, std::uint32_t *shown, const Layer &la, const Layer &lb,
                      int y, int x0, int x1)
{
    compose_row(out, shown, la, lb, y, x0, x1);
}
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// AVX-512 (its 16-bit operations, BW), sixteen pixels a step; a comparison gives a mask
// register, which picks lanes directly.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512bw"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512bw")
#endif
namespace avx512 {
using V = __m512i;
using M = __mmask16;
constexpr int kLanes = 16;
OP V load(const std::uint32_t *p) { return _mm512_loadu_si512(p); }
OP void store(std::uint32_t *p, V v) { _mm512_storeu_si512(p, v); }
OP V splat32(std::uint32_t c) { return _mm512_set1_epi32(static_cast<int>(c)); }
OP V splat16(std::uint32_t c) { return _mm512_set1_epi16(static_cast<short>(c)); }
OP V and_(V a, V b) { return _mm512_and_si512(a, b); }
OP V or_(V a, V b) { return _mm512_or_si512(a, b); }
OP V andnot_(M m, V a) { return _mm512_maskz_mov_epi32(static_cast<M>(~m), a); }
OP V sub16(V a, V b) { return _mm512_sub_epi16(a, b); }
OP V add16(V a, V b) { return _mm512_add_epi16(a, b); }
OP V add32(V a, V b) { return _mm512_add_epi32(a, b); }
OP V mullo16(V a, V b) { return _mm512_mullo_epi16(a, b); }
OP V mulhi16(V a, V b) { return _mm512_mulhi_epu16(a, b); }
// (The shifts are the zero-masking forms with every lane kept: GCC 12's plain ones start
// from an undefined vector and warn of it.)
constexpr __mmask32 kAll16 = ~__mmask32{0};
constexpr __mmask16 kAll32 = static_cast<__mmask16>(~0u);
OP V shl16(V a, int n) { return _mm512_maskz_slli_epi16(kAll16, a, static_cast<unsigned>(n)); }
OP V shr16(V a, int n) { return _mm512_maskz_srli_epi16(kAll16, a, static_cast<unsigned>(n)); }
OP V shl32(V a, int n) { return _mm512_maskz_slli_epi32(kAll32, a, static_cast<unsigned>(n)); }
OP V shr32(V a, int n) { return _mm512_maskz_srli_epi32(kAll32, a, static_cast<unsigned>(n)); }
OP M eq32(V a, V b) { return _mm512_cmpeq_epi32_mask(a, b); }
OP V select(M m, V a, V b) { return _mm512_mask_blend_epi32(m, b, a); }
OP V bytes_of_channels(V even, V odd)
{
    return _mm512_mask_blend_epi8(0x2222222222222222ull, shr32(even, 8), odd);
}
#include "fade_rows.inc"

void compose_row_widest(std::uint32_t *out, std::uint32_t *shown, const Layer &la, const Layer &lb,
                        int y, int x0, int x1)
{
    compose_row(out, shown, la, lb, y, x0, x1);
}
}
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#undef OP
#undef FADE_VECTOR

void compose_row_plain(std::uint32_t *out, std::uint32_t *shown, const Layer &la, const Layer &lb,
                       int y, int x0, int x1)
{
    sse2::compose_row(out, shown, la, lb, y, x0, x1);
}
constexpr auto compose_row_avx2 = avx2::compose_row_wide;
constexpr auto compose_row_avx512 = avx512::compose_row_widest;
#else
namespace plain {
#include "fade_rows.inc"
}
void compose_row_plain(std::uint32_t *out, std::uint32_t *shown, const Layer &la, const Layer &lb,
                       int y, int x0, int x1)
{
    plain::compose_row(out, shown, la, lb, y, x0, x1);
}
constexpr auto compose_row_avx2 = compose_row_plain;
constexpr auto compose_row_avx512 = compose_row_plain;
#endif

// Whether the one-pass form gives exactly what Allegro's calls give: every bitmap 32-bit
// in memory with its rows at hand, clipping on where Allegro would clip, and no two of
// them sharing pixels (the show's copy and the composing would then see each other).
bool one_pass_fits(BITMAP *work, BITMAP *dest, BITMAP *imgA, BITMAP *imgB)
{
    if (!plain_32bit(work) || !plain_32bit(dest) || !work->clip || !dest->clip ||
        is_same_bitmap(work, dest))
        return false;
    for (BITMAP *img : {imgA, imgB})
        if (img && (!plain_32bit(img) || is_same_bitmap(img, work) || is_same_bitmap(img, dest)))
            return false;
    return true;
}

void one_pass(BITMAP *work, BITMAP *dest, const Layer &la, const Layer &lb, int w, int h)
{
    // The show: work's (0, 0) .. (w, h) cut to work and to dest's clipping rectangle.
    const int sx0 = std::max(0, dest->cl), sx1 = std::min({w, work->w, dest->cr});
    const int sy0 = std::max(0, dest->ct), sy1 = std::min({h, work->h, dest->cb});
    // The composing: work's clipping rectangle, which the clear and both sprites keep to.
    const int cx0 = work->cl, cx1 = work->cr, cy0 = work->ct, cy1 = work->cb;
    const int y0 = sx0 < sx1 ? std::min(sy0, cy0) : cy0;
    const int y1 = sx0 < sx1 ? std::max(sy1, cy1) : cy1;
    const auto compose = widest_rows ? compose_row_avx512
                         : wide_rows ? compose_row_avx2
                                     : compose_row_plain;
    // Where a row's show and composing cover the same pixels (the usual case: dest at
    // least work's size, no clipping inside), the row is copied in the composing's own
    // walk; elsewhere the copy comes first, then the composing.
    const bool same_span = sx0 == cx0 && sx1 == cx1;
    for (int y = y0; y < y1; y++) {
        std::uint32_t *row = row32(work, y);
        const bool shown = y >= sy0 && y < sy1 && sx0 < sx1;
        const bool composed = y >= cy0 && y < cy1 && cx0 < cx1;
        if (shown && composed && same_span) {
            compose(row, row32(dest, y), la, lb, y, cx0, cx1);
            continue;
        }
        if (shown)
            copy_pixels(row32(dest, y) + sx0, row + sx0, static_cast<std::size_t>(sx1 - sx0));
        if (composed)
            compose(row, nullptr, la, lb, y, cx0, cx1);
    }
}

// Allegro's own calls, for bitmaps the one pass does not take.
void plain_path(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
                int h, int level)
{
    ColourStandin a(imgA, colA, w, h), b(imgB, colB, w, h);
    if (a.failed() || b.failed())
        return;
    // The translucent draw reads its picture in work's depth.
    const int depth = bitmap_color_depth(work);
    const PictureInDepth pa(a.get(), depth), pb(b.get(), depth);
    if ((a.get() && !pa.get()) || (b.get() && !pb.get()))
        return;
    blit(work, dest, 0, 0, 0, 0, w, h);
    clear(work);
    if (pa.get()) {
        set_trans_blender(0, 0, 0, static_cast<int>(255u - static_cast<unsigned>(level)));
        draw_trans_sprite(work, pa.get(), 0, 0);
    }
    if (pb.get()) {
        set_trans_blender(0, 0, 0, level);
        draw_trans_sprite(work, pb.get(), 0, 0);
    }
}

void dissolvenza(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
                 int h, int level)
{
    if (!work || !dest || bitmap_color_depth(work) == 8 || (imgA && !is_memory_bitmap(imgA)) ||
        (imgB && !is_memory_bitmap(imgB)))
        return;
    // The very first frame is composed into work like every other, so the second call
    // shows it.
    if (dissflag == 0)
        dissflag = 1;

    // A at weight (255 - level) over black, then B at weight level over that: A's share
    // ends near ((255 - level) / 255)^2, so middle levels come out darker than an even
    // mix. Magenta pixels of either picture are skipped and leave what lies beneath.
    // (255 - level is worked unsigned, so no level overflows.)
    const int alphaA = static_cast<int>(255u - static_cast<unsigned>(level));
    if (!one_pass_fits(work, dest, imgA, imgB)) {
        plain_path(work, dest, imgA, colA, imgB, colB, w, h, level);
        return;
    }
    // A plain colour covers w x h, as its stand-in bitmap would.
    const Layer la{imgA, static_cast<std::uint32_t>(colA), imgA ? imgA->w : w, imgA ? imgA->h : h,
                   weight_of(alphaA)};
    const Layer lb{imgB, static_cast<std::uint32_t>(colB), imgB ? imgB->w : w, imgB ? imgB->h : h,
                   weight_of(level)};
    one_pass(work, dest, la, lb, w, h);
}
}
}   // namespace vemo2gl::detail::fade

// The toolkit's dissolvenza (toolkit.h).
void dissolvenza(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
                 int h, int level)
{
    vemo2gl::detail::fade::dissolvenza(work, dest, imgA, colA, imgB, colB, w, h, level);
}
