// Random-block dissolve: turns picture A into picture B one square block per call, at a
// random place, then completes the picture with all of B and reports the end of the run
// on the call after. State lives between calls in this file's variables; a run's picture
// is made at its start and released at its end.
//
// The picture reaches dest through work: two whole copies a call. With 32-bit memory
// bitmaps they are made in one pass over the rows, each row of the picture copied to work
// and to dest straight from the picture (each piece read once and stored to both), where
// the second blit would have read back what the first had just written there; dest's
// pixels that the first copy does not reach (outside work's clipping rectangle) come from
// work, as the second blit reads them.
#include "transitions/dissolvcas_state.h"

#include "internal.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vemo2gl::detail::block_dissolve {
int dispixflag = 0;
BITMAP *dispixdest3 = nullptr;
double dispixciclo = 0.0;
int disrandx = 0, disrandy = 0;

namespace {
void end_run()
{
    if (dispixdest3)
        destroy_bitmap(dispixdest3);
    dispixdest3 = nullptr;
    disrandx = disrandy = 0;
    dispixflag = 0;
    dispixciclo = 0.0;
}

// The columns from x0 up to x1 of one row.
void copy_span(std::uint32_t *to, const std::uint32_t *from, int x0, int x1)
{
    if (x0 < x1)
        copy_pixels(to + x0, from + x0, static_cast<std::size_t>(x1 - x0));
}

#if defined(__x86_64__)
// Where the processor has AVX2, rows are copied to work and dest in one loop.
const bool has_avx2 = processor_has_avx2();

__attribute__((target("avx2"))) inline __m256i load8(const std::uint32_t *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

// One vector to the same place in two rows.
__attribute__((target("avx2"))) inline void store_twice(std::uint32_t *to, std::uint32_t *to2,
                                                        int i, __m256i v)
{
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + i), v);
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to2 + i), v);
}

// The columns from x0 up to x1 (at least 8) of one row to two rows at once, each vector
// read once and stored to both. The first row's stores are lined up on 32 bytes as
// copy_pixels lines them up: the first 8 pixels copied unaligned, then the loop from the
// first 32-byte boundary after them, the last 8 unaligned again, overlapping what came
// before. (Where the second row lies otherwise on 32 bytes its stores stay unaligned:
// loading each vector twice to line up both costs more than that.)
__attribute__((target("avx2"))) void copy_span_twice_avx2(std::uint32_t *to, std::uint32_t *to2,
                                                          const std::uint32_t *from, int x0, int x1)
{
    to += x0;
    to2 += x0;
    from += x0;
    const int n = x1 - x0;
    store_twice(to, to2, 0, load8(from));
    int i = static_cast<int>((32 - (reinterpret_cast<std::uintptr_t>(to) & 31)) / 4);
    for (; i + 16 <= n; i += 16) {
        const __m256i p = load8(from + i), q = load8(from + i + 8);
        store_twice(to, to2, i, p);
        store_twice(to, to2, i + 8, q);
    }
    if (i + 8 <= n) {
        store_twice(to, to2, i, load8(from + i));
        i += 8;
    }
    if (i < n)
        store_twice(to, to2, n - 8, load8(from + n - 8));
}
#endif

// Two rows get the same columns of one, in one loop where the processor has AVX2: two
// copies of the row, the second reading it from the cache, cost more.
void copy_span_twice(std::uint32_t *to, std::uint32_t *to2, const std::uint32_t *from, int x0,
                     int x1)
{
#if defined(__x86_64__)
    if (has_avx2 && x1 - x0 >= 8) {
        copy_span_twice_avx2(to, to2, from, x0, x1);
        return;
    }
#endif
    copy_span(to, from, x0, x1);
    copy_span(to2, from, x0, x1);
}

// blit(picture, work, 0, 0, 0, 0, w, h), then blit(work, dest, 0, 0, 0, 0, w, h), in one
// pass over the rows, both cut as Allegro cuts them: the first to the picture (w x h) and
// work's clipping rectangle, the second to work and dest's clipping rectangle.
void show(BITMAP *work, BITMAP *dest, int w, int h)
{
    BITMAP *picture = dispixdest3;
    const int wx0 = std::max(0, work->cl), wx1 = std::min(w, work->cr);
    const int wy0 = std::max(0, work->ct), wy1 = std::min(h, work->cb);
    const int dx0 = std::max(0, dest->cl), dx1 = std::min({w, work->w, dest->cr});
    const int dy0 = std::max(0, dest->ct), dy1 = std::min({h, work->h, dest->cb});
    for (int y = std::min(wy0, dy0); y < std::max(wy1, dy1); y++) {
        const bool to_work = y >= wy0 && y < wy1 && wx0 < wx1;
        const bool to_dest = y >= dy0 && y < dy1 && dx0 < dx1;
        std::uint32_t *out = to_work || to_dest ? row32(work, y) : nullptr;
        if (!to_dest) {
            if (to_work)
                copy_span(out, row32(picture, y), wx0, wx1);
            continue;
        }
        std::uint32_t *shown = row32(dest, y);
        if (!to_work) {
            copy_span(shown, out, dx0, dx1);
            continue;
        }
        // Where both spans meet, from the picture to both; the rest of work's span from
        // the picture; dest's to either side of work's span from work, as it was.
        const std::uint32_t *from = row32(picture, y);
        const int lo = std::max(wx0, dx0), hi = std::min(wx1, dx1);
        if (lo >= hi) {
            copy_span(out, from, wx0, wx1);
            copy_span(shown, out, dx0, dx1);
            continue;
        }
        copy_span_twice(out, shown, from, lo, hi);
        copy_span(out, from, wx0, lo);
        copy_span(out, from, hi, wx1);
        copy_span(shown, out, dx0, lo);
        copy_span(shown, out, hi, dx1);
    }
}

// Whether the one pass gives what the two blits give: 32-bit memory bitmaps, clipping
// on, and work and dest not sharing pixels.
bool show_fits(BITMAP *work, BITMAP *dest)
{
    return plain_32bit(work) && plain_32bit(dest) && plain_32bit(dispixdest3) && work->clip &&
           dest->clip && !is_same_bitmap(work, dest);
}

int dissolvcas(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
               int h, int block)
{
    // The block position is drawn modulo the sizes and the run length divides by the
    // block's area: without a size there is no dissolve, so the run is over at once; so
    // it is without bitmaps to show it on.
    if (w <= 0 || h <= 0 || block <= 0 || !work || !dest) {
        end_run();
        return 1;
    }

    // Twice the blocks that would tile the area: random places repeat, so that many
    // leave only a little of A before the last call fills in the rest. Worked in 64 bits
    // (no area or block overflows) and counted in a double, exact for any run.
    const long long area = static_cast<long long>(w) * h;
    const double calls = static_cast<double>(area / (static_cast<long long>(block) * block) * 2);

    // The corner may lie up to a block left of or above the area (the block is cut
    // off there), so the last column and row change only when all of B is copied.
    disrandx = std::rand() % w - block;
    disrandy = std::rand() % h - block;

    // A run goes on with the area it started with; another area starts a new run.
    if (dispixflag && (dispixdest3->w != w || dispixdest3->h != h))
        end_run();
    if (dispixflag == 0) {
        // A run whose picture cannot be made is over at once, drawing nothing.
        // Its rows are copied to work's and dest's on every call: placed clear of them.
        dispixdest3 = make_bitmap_apart(w, h, {work, dest});
        if (!dispixdest3) {
            end_run();
            return 1;
        }
        // Where A does not reach, the picture starts black.
        if (imgA)
            clear(dispixdest3);
        copy_picture_part(dispixdest3, imgA, colA, w, h, 0, 0, w, h);
        dispixflag = 1;
    }

    dispixciclo += 1;
    if (dispixciclo < calls)
        copy_picture_part(dispixdest3, imgB, colB, w, h, disrandx, disrandy, disrandx + block,
                          disrandy + block);
    if (dispixciclo == calls)
        copy_picture_part(dispixdest3, imgB, colB, w, h, 0, 0, w, h);
    if (dispixciclo <= calls) {
        if (show_fits(work, dest)) {
            show(work, dest, w, h);
        } else {
            blit(dispixdest3, work, 0, 0, 0, 0, w, h);
            blit(work, dest, 0, 0, 0, 0, w, h);
        }
        return 0;
    }
    blit(dispixdest3, work, 0, 0, 0, 0, w, h);

    // The call after the last block: dest keeps the complete B it was shown, and the
    // next call starts a new run from A.
    end_run();
    return 1;
}
}
}   // namespace vemo2gl::detail::block_dissolve

// The toolkit's dissolvcas (toolkit.h).
int dissolvcas(BITMAP *work, BITMAP *dest, BITMAP *imgA, int colA, BITMAP *imgB, int colB, int w,
               int h, int block)
{
    return vemo2gl::detail::block_dissolve::dissolvcas(work, dest, imgA, colA, imgB, colB, w, h,
                                                       block);
}
