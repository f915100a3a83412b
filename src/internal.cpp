// The shared helpers that are more than a line: bitmaps made only at sizes Allegro can
// count (and work bitmaps placed apart from their callers' rows), pictures converted to
// another colour depth, a picture's part copied or its colour filled in, and the colour
// stand-in bitmap.
#include "internal.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

namespace vemo2gl::detail {

BITMAP *make_bitmap(int w, int h)
{
    // Allegro counts a bitmap's bytes (w x h x bytes per pixel) in an int; past that the
    // count wraps and it would hand back a bitmap smaller than its size.
    return work_bitmap_fits(w, h) ? create_bitmap(w, h) : nullptr;
}

BITMAP *make_bitmap_apart(int w, int h, std::initializer_list<BITMAP *> apart_from)
{
    // The block gets 4 KiB more than the rows need, as whole rows at its end, and the rows
    // start up to that much into it; the bitmap then claims only its h rows.
    constexpr std::uintptr_t kPage = 4096, kBefore = 1024, kStep = 256;
    if (!work_bitmap_fits(w, h))
        return nullptr;
    const int extra = static_cast<int>((kPage + 4LL * w - 1) / (4LL * w));
    if (h > INT_MAX - extra || !work_bitmap_fits(w, h + extra))
        return make_bitmap(w, h);
    BITMAP *bmp = create_bitmap(w, h + extra);
    if (!bmp)
        return make_bitmap(w, h);
    const long long pitch = static_cast<long long>(w) * ((bitmap_color_depth(bmp) + 7) / 8);
    const auto first = reinterpret_cast<std::uintptr_t>(bmp->line[0]);
    // The first start, in steps of 256 bytes, that lies clear of every caller; with at
    // most four steps of sixteen barred by each caller, two callers always leave one.
    std::uintptr_t shift = 0;
    for (; shift < kPage; shift += kStep) {
        bool clear = true;
        for (BITMAP *c : apart_from) {
            // (Rows as far apart modulo 4 KiB keep the same distance all the way down.)
            if (!c || !is_memory_bitmap(c) || c->h < 2 ||
                (c->line[1] - c->line[0] - pitch) % static_cast<long long>(kPage) != 0)
                continue;
            const std::uintptr_t before =
                (reinterpret_cast<std::uintptr_t>(c->line[0]) - (first + shift)) % kPage;
            clear = clear && (before == 0 || before > kBefore);
        }
        if (clear)
            break;
    }
    if (shift == kPage)
        shift = 0;
    for (int y = 0; y < h; y++)
        bmp->line[y] = reinterpret_cast<unsigned char *>(first + shift) + y * pitch;
    bmp->h = h;
    set_clip_rect(bmp, 0, 0, w - 1, h - 1);
    return bmp;
}

void fill_area(BITMAP *bmp, int x0, int y0, int x1, int y1, int col)
{
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, bmp->w);
    y1 = std::min(y1, bmp->h);
    if (x0 >= x1 || y0 >= y1)
        return;
    // clear_to_color fills the clipping rectangle and, unlike rectfill, whatever the
    // drawing mode: the same pixels a blit of plain colour would write.
    int cl, ct, cr, cb;
    get_clip_rect(bmp, &cl, &ct, &cr, &cb);
    const int clipping = bmp->clip;
    set_clip_rect(bmp, x0, y0, x1 - 1, y1 - 1);
    clear_to_color(bmp, col);
    set_clip_rect(bmp, cl, ct, cr, cb);
    set_clip_state(bmp, clipping);
}

void copy_picture_part(BITMAP *to, BITMAP *img, int col, int w, int h, int x0, int y0, int x1,
                       int y1)
{
    if (img)
        blit(img, to, x0, y0, x0, y0, x1 - x0, y1 - y0);
    else
        fill_area(to, x0, y0, std::min(x1, w), std::min(y1, h), col);
}

PictureInDepth::PictureInDepth(BITMAP *img, int depth) : picture_(img)
{
    if (!img || bitmap_color_depth(img) == depth)
        return;
    owned_ = create_bitmap_ex(depth, img->w, img->h);
    picture_ = owned_;
    if (!owned_)
        return;
    if (bitmap_color_depth(img) == 8) {
        // Allegro's own 8-bit sprite draw skips colour 0 and takes the rest through the
        // palette; a blit would make colour 0 an opaque colour.
        clear_to_color(owned_, bitmap_mask_color(owned_));
        draw_sprite(owned_, img, 0, 0);
    } else {
        // Blits between depths keep magenta exact.
        blit(img, owned_, 0, 0, 0, 0, img->w, img->h);
    }
}

PictureInDepth::~PictureInDepth()
{
    if (owned_)
        destroy_bitmap(owned_);
}

ColourStandin::ColourStandin(BITMAP *img, int col, int w, int h) : picture_(img)
{
    if (img || w <= 0 || h <= 0)
        return;
    owned_ = make_bitmap(w, h);
    failed_ = owned_ == nullptr;
    if (owned_)
        clear_to_color(owned_, col);
    picture_ = owned_;
}

ColourStandin::~ColourStandin()
{
    if (owned_)
        destroy_bitmap(owned_);
}

}   // namespace vemo2gl::detail
