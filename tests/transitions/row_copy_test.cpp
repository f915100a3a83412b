// The toolkit's row copy: every length up to a few vectors, from and to every alignment a
// 32-bit row can have, in both its forms; exactly the pixels asked for are written.
#include "internal.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {
using vemo2gl::detail::copy_pixels;
using vemo2gl::detail::wide_row_copy;

TEST(RowCopy, CopiesExactlyTheRowAtEveryLengthAndAlignment)
{
    const bool wide = wide_row_copy;
    for (const bool form : {false, wide}) {
        wide_row_copy = form;
        for (std::size_t from_at = 0; from_at < 8; from_at++) {
            for (std::size_t to_at = 0; to_at < 8; to_at++) {
                for (std::size_t n = 0; n <= 70; n++) {
                    std::vector<std::uint32_t> from(n + 16), to(n + 16, 0xDEADBEEF);
                    for (std::size_t i = 0; i < from.size(); i++)
                        from[i] = static_cast<std::uint32_t>(i * 2654435761u);
                    copy_pixels(to.data() + to_at, from.data() + from_at, n);
                    for (std::size_t i = 0; i < to.size(); i++) {
                        const bool inside = i >= to_at && i < to_at + n;
                        ASSERT_EQ(to[i], inside ? from[i - to_at + from_at] : 0xDEADBEEF)
                            << "AVX2 " << form << ", n " << n << ", from +" << from_at
                            << ", to +" << to_at << ", pixel " << i;
                    }
                }
            }
        }
    }
    wide_row_copy = wide;
}
}
