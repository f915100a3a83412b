// The toolkit's row copy. glibc's memmove copies a row of a few KiB backwards when the
// destination lies a little after the source modulo 4 KiB, and on some processors
// (AMD Zen 3 here) that path runs at half speed or worse for a destination 16 bytes
// ahead, which is where glibc's heap puts the rows of two bitmaps made one after the
// other. This plain forward copy costs about the same at most distances; a source that
// starts up to some 150 bytes before its destination, modulo 4 KiB, still costs it up to
// a third more (its loads wait on the stores just made), which is why the toolkit places
// its own work bitmaps clear of that (make_bitmap_apart).
#include "internal.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace vemo2gl::detail {
bool processor_has_avx2()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

bool wide_row_copy = processor_has_avx2();

namespace {
#if defined(__x86_64__)

// Stores that straddle two cache lines cost nearly twice a store within one, so the
// stores are lined up on 32 bytes: the first 8 pixels are copied unaligned, then the
// loop runs from the first aligned pixel after them, and the last 8 are copied unaligned
// again, overlapping what came before (the rows do not overlap, so writing a pixel twice
// writes the same value).
__attribute__((target("avx2"))) inline __m256i load8(const std::uint32_t *p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i *>(p));
}

__attribute__((target("avx2"))) void copy_avx2(std::uint32_t *to, const std::uint32_t *from,
                                               std::size_t n)
{
    if (n < 16) {
        for (std::size_t i = 0; i < n; i++)
            to[i] = from[i];
        return;
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i *>(to), load8(from));
    // On from the first 32-byte boundary in `to` after its first pixel (the 8 pixels just
    // copied reach at least that far).
    std::size_t i = (32 - (reinterpret_cast<std::uintptr_t>(to) & 31)) / 4;
    for (; i + 16 <= n; i += 16) {
        const __m256i p = load8(from + i), q = load8(from + i + 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + i), p);
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + i + 8), q);
    }
    if (i + 8 <= n) {
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + i), load8(from + i));
        i += 8;
    }
    if (i < n)
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(to + n - 8), load8(from + n - 8));
}

void copy_sse2(std::uint32_t *to, const std::uint32_t *from, std::size_t n)
{
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i));
        const __m128i q = _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), p);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i + 4), q);
    }
    for (; i < n; i++)
        to[i] = from[i];
}
#endif
}

void copy_pixels(std::uint32_t *to, const std::uint32_t *from, std::size_t n)
{
#if defined(__x86_64__)
    if (wide_row_copy)
        copy_avx2(to, from, n);
    else
        copy_sse2(to, from, n);
#else
    std::memcpy(to, from, n * sizeof *to);
#endif
}
}   // namespace vemo2gl::detail
