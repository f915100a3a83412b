// Row-widening scroller: a picture scrolling vertically through a strip that holds two
// copies of it, every row stretched sideways by its own factor (growing toward the
// bottom) and sampled from its own moving horizontal offset, drawn turned onto the
// destination. Bitmaps and row tables are made at the first call and kept for the run.
//
// Each row is stretched to schermox + h * inc[row] pixels about the middle of bmp3, which
// keeps only its central schermox: hundreds of thousands of columns for the lower rows,
// nearly all of them off bmp3. Only the columns that land in bmp3 are written here. The
// source position steps exactly as Allegro's stretch_blit steps it: the k-th column of a
// row stretched from sw to dw pixels shows source pixel k * sw / dw, rounded down, so a
// row can start straight at its first visible column. The tiling is a masked row copy of
// our own that writes the strip and its copy to the right at once, skipping the mask
// colour as draw_sprite does, into the rows the stretch reads (0 .. h) only. Both need
// 32-bit bitmaps in memory; anything else goes through Allegro's own calls. The turned
// draw is pivot_sprite's picture, made by our own turned draw (sprites/turn.cpp) where
// dest is a 32-bit memory bitmap that clips; for angles of whole turns (0, 256, ...) it
// is exactly draw_sprite at (px, py), and the result is copied straight onto dest,
// magenta skipped, four pixels a step.
// The picture is read from memory (Allegro's screen is refused) in the strip's colour
// depth: a picture of another depth is converted first, each call.
#include "sprites/scroller_state.h"
#include "sprites/turn.h"

#include "internal.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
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

// The offsets run between 2 schermox - w and 2 schermox + w, well beyond the strip, so a
// row samples the strip as if it repeated sideways: it starts at the offset taken
// modulo the strip width and reads on into the copy kept to the strip's right.
int strip_x(int offset) { return (offset % schermox + schermox) % schermox; }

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
}

namespace {
// draw_sprite(bmp2, img, 0, y) clipped to the strip's left half and to its rows 0 .. h,
// every pixel it writes written to the copy on the right as well: what the two draws and
// the copy of the left half onto the right leave, since the halves are equal before the
// call. The rows below h are never read (each row of the result samples its own row of
// the strip, rows 0 .. h), and each row of the strip depends only on its own past, so
// they are left as they are.
void tile(BITMAP *img, int y)
{
    const int width = std::min(img->w, schermox);
    const int first = std::max(0, -y);
    const int last = static_cast<int>(std::min<long long>(img->h, 0LL + schermoy + 1 - y));
    for (int iy = first; iy < last; iy++) {
        const std::uint32_t *__restrict src = row32(img, iy);
        std::uint32_t *__restrict left = row32(bmp2, y + iy);
        std::uint32_t *__restrict right = left + schermox;
        // A row without holes is copied; one with holes is merged without a branch, so
        // that either way the compiler can do several pixels at once.
        int holes = 0;
        for (int x = 0; x < width; x++)
            holes += src[x] == kMaskPixel;
        if (holes == 0) {
            std::copy(src, src + width, left);
            std::copy(src, src + width, right);
            continue;
        }
        for (int x = 0; x < width; x++) {
            const std::uint32_t c = src[x] != kMaskPixel ? src[x] : left[x];
            left[x] = c;
            right[x] = c;
        }
    }
}

// draw_sprite(dest, bmp3, x, y) for a 32-bit memory dest that clips: every pixel of bmp3
// that is not the mask colour, cut to dest's clipping rectangle.
void draw_unturned(BITMAP *dest, long long x, long long y)
{
    const long long x0 = std::max<long long>(x, dest->cl);
    const long long x1 = std::min<long long>(x + bmp3->w, dest->cr);
    const long long y0 = std::max<long long>(y, dest->ct);
    const long long y1 = std::min<long long>(y + bmp3->h, dest->cb);
    if (x0 >= x1 || y0 >= y1)
        return;
    const int n = static_cast<int>(x1 - x0), from = static_cast<int>(x0 - x);
    for (long long row = y0; row < y1; row++) {
        const std::uint32_t *src = row32(bmp3, static_cast<int>(row - y)) + from;
        std::uint32_t *out = row32(dest, static_cast<int>(row)) + x0;
        int i = 0;
#if defined(__SSE2__)
        const __m128i mask = _mm_set1_epi32(static_cast<int>(kMaskPixel));
        for (; i + 4 <= n; i += 4) {
            const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
            auto *to = reinterpret_cast<__m128i *>(out + i);
            const __m128i hole = _mm_cmpeq_epi32(p, mask);
            _mm_storeu_si128(to, _mm_or_si128(_mm_and_si128(hole, _mm_loadu_si128(to)),
                                              _mm_andnot_si128(hole, p)));
        }
#endif
        for (; i < n; i++)
            if (src[i] != kMaskPixel)
                out[i] = src[i];
    }
}

// stretch_blit(bmp2, bmp3, sx, sy, schermox, 1, dx, y, dw, 1) for the columns of bmp3's
// clip rectangle: column dx + k shows strip column sx + k * schermox / dw.
void stretch_row(int sx, int sy, int dx, int y, int dw)
{
    // Within the clip rectangle; with clipping off, within the bitmap all the same.
    const int top = bmp3->clip ? bmp3->ct : 0, bottom = bmp3->clip ? bmp3->cb : bmp3->h;
    if (dw <= 0 || y < top || y >= bottom)
        return;
    const long long left = bmp3->clip ? bmp3->cl : 0;
    const long long right = bmp3->clip ? bmp3->cr : bmp3->w;
    const long long begin = std::max<long long>(dx, left);
    const long long end = std::min<long long>(0LL + dx + dw, right);
    if (begin >= end)
        return;
    // Source index q and remainder r of k * sw / dw, stepped along the row.
    const long long sw = schermox;
    const long long k = begin - dx;
    long long q = k * sw / dw, r = k * sw % dw;
    const long long step_q = sw / dw, step_r = sw % dw;
    const std::uint32_t *src = row32(bmp2, sy) + sx;
    std::uint32_t *out = row32(bmp3, y);
    if (dw < 2 * sw) {
        for (long long x = begin; x < end; x++) {
            out[x] = src[q];
            q += step_q;
            r += step_r;
            if (r >= dw) {
                r -= dw;
                q++;
            }
        }
        return;
    }
    // Widened twice or more: runs of equal pixels, each lasting until r reaches dw.
    for (long long x = begin; x < end; q++) {
        const long long run = (dw - r + sw - 1) / sw;
        const long long stop = std::min(end, x + run);
        std::fill(out + x, out + stop, src[q]);
        r += run * sw - dw;
        x = stop;
    }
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
        if (!work_bitmap_fits(2 * (w / 2), 2 * h - 1))
            return;
        schermox = w / 2;
        schermoy = h;
        bmp2 = create_bitmap(2 * schermox, 2 * schermoy - 1);
        bmp3 = create_bitmap(schermox, schermoy - 1);
        if (!bmp2 || !bmp3) {
            destroy_bitmap(bmp2);
            destroy_bitmap(bmp3);
            bmp2 = bmp3 = nullptr;
            return;
        }
        // Pixels the picture never covers stay transparent.
        clear_to_color(bmp2, magenta);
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

    // Tile into the strip proper (its left schermox columns) and its copy.
    const PictureInDepth picture(img, bitmap_color_depth(bmp2));
    if (!picture.get())
        return;   // no memory for the converted copy
    img = picture.get();
    const bool fast = plain_32bit(bmp2) && plain_32bit(bmp3);
    if (fast && plain_32bit(img)) {
        tile(img, h + immy1);
        tile(img, immy1);
    } else {
        set_clip_rect(bmp2, 0, 0, schermox - 1, bmp2->h - 1);
        draw_sprite(bmp2, img, 0, h + immy1);
        draw_sprite(bmp2, img, 0, immy1);
        set_clip_rect(bmp2, 0, 0, bmp2->w - 1, bmp2->h - 1);
        blit(bmp2, bmp2, 0, 0, schermox, 0, schermox, bmp2->h);
    }

    // A step of any size lands past one end of the range and wraps as a small one would.
    const long long scrolled = 0LL + immy1 + sy;
    immy1 = scrolled > 0 ? -h : scrolled < -h ? 0 : static_cast<int>(scrolled);

    // Each row is stretched about the middle of bmp3, which keeps its central columns;
    // rows h - 1 and h fall below bmp3 and are clipped.
    const long long start = 2LL * schermox;
    for (a = 0; a <= h; a++) {
        const int from = strip_x(scorrimentox[a]);
        const int dx = static_cast<int>(-inc[a] * (h / 2));
        const int dw = static_cast<int>(schermox + h * inc[a]);
        if (fast)
            stretch_row(from, a, dx, a + scorrimentoy[a], dw);
        else
            stretch_blit(bmp2, bmp3, from, a, schermox, 1, dx, a + scorrimentoy[a], dw, 1);
        const long long moved = 0LL + scorrimentox[a] + sx;
        scorrimentox[a] = moved >= start + w || moved <= start - w ? static_cast<int>(start)
                                                                   : static_cast<int>(moved);
    }

    // pivot_sprite(dest, bmp3, px + w / 4, py + h / 2, w / 4, h / 2, itofix(angle)), with
    // the sums made without overflow and the conversions to fixed point without shifting
    // negative ints. A turning point or centre beyond what 16.16 fixed point holds
    // (32767 pixels either way) cannot be placed, and nothing is drawn.
    const long long x = 0LL + px + w / 4, y = 0LL + py + h / 2;
    if (!in_fixed_range(x) || !in_fixed_range(y) || !in_fixed_range(w / 4))
        return;
    if (angle % 256 == 0 && fast && plain_32bit(dest) && dest->clip) {
        draw_unturned(dest, x - w / 4, y - h / 2);
        return;
    }
    const fixed fx = to_fixed(static_cast<int>(x)), fy = to_fixed(static_cast<int>(y));
    if (!turn::pivot(dest, bmp3, fx, fy, to_fixed(w / 4), to_fixed(h / 2), to_fixed(angle)))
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
