// Rotated and zoomed sprite: the sprite is stretched onto a large magenta canvas, the
// canvas is drawn turned onto the destination (magenta stays transparent, so only the
// stretched sprite shows), and the canvas is made magenta again for the next call.
// State: the canvas, made at the first call three times the display's size and kept.
//
// Between calls the canvas is magenta everywhere, so after the stretch only its top-left
// corner, as large as the stretched sprite, holds anything to show. The turned draw is
// therefore confined to the part of dest that corner can reach (dest's clip rectangle,
// narrowed for the call), and only the corner is refilled. The whole canvas stays the
// source of the turned draw: Allegro's mapping from dest to canvas depends on the
// source's size, and a smaller source would land some pixels one place off.
// The sprite is read from memory: Allegro's screen is refused, and a sprite of another
// colour depth than the canvas is converted to it first.
#include "sprites/sprite_state.h"

#include "internal.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace vemo2gl::detail::sprites {
int data = 1;
BITMAP *oggetto1 = nullptr;

namespace {
// The canvas is three times the display in each direction. With no display open that
// would be 0 x 0 and nothing would ever show, so the destination's size stands in.
void canvas_extent(const BITMAP *dest, int *cw, int *ch)
{
    const int w = SCREEN_W > 0 && SCREEN_H > 0 ? SCREEN_W : dest->w;
    const int h = SCREEN_W > 0 && SCREEN_H > 0 ? SCREEN_H : dest->h;
    *cw = w <= INT_MAX / 3 ? 3 * w : INT_MAX;
    *ch = h <= INT_MAX / 3 ? 3 * h : INT_MAX;
}

struct Clip {
    int l, t, r, b;   // inclusive
};

Clip clip_of(const BITMAP *bmp) { return {bmp->cl, bmp->ct, bmp->cr - 1, bmp->cb - 1}; }

// The part of dest that the canvas rectangle (0, 0)-(sw, sh) can reach when turned about
// the canvas point (cx, cy) placed at (px, py): a square around the pivot holding the
// circle through the corner farthest from it, with a pixel to spare for rounding, cut to
// dest's own clip rectangle.
Clip reach(const BITMAP *dest, int sw, int sh, int cx, int cy, int px, int py)
{
    const double dx = std::fmax(std::fabs(0.0 - cx), std::fabs(double(sw) - cx));
    const double dy = std::fmax(std::fabs(0.0 - cy), std::fabs(double(sh) - cy));
    const double radius = std::ceil(std::sqrt(dx * dx + dy * dy)) + 2.0;
    const Clip own = clip_of(dest);
    auto cut = [](double v, int lo, int hi) {
        return v < lo ? lo : v > hi ? hi : static_cast<int>(v);
    };
    // Pivots far off dest leave an empty box (l > r or t > b).
    return {cut(px - radius, own.l, own.r + 1), cut(py - radius, own.t, own.b + 1),
            cut(px + radius, own.l - 1, own.r), cut(py + radius, own.t - 1, own.b)};
}

void sprite(BITMAP *dest, BITMAP *spr, int w, int h, int x, int y, int angle, int zx, int zy)
{
    if (!dest || !spr || !is_memory_bitmap(spr))
        return;
    const int magenta = mask_colour();
    if (data == 1) {
        int cw, ch;
        canvas_extent(dest, &cw, &ch);
        if (!work_bitmap_fits(cw, ch))
            return;   // no canvas this large can be made; nothing is drawn
        oggetto1 = create_bitmap(cw, ch);
        if (!oggetto1)
            return;   // try again at the next call
        clear_to_color(oggetto1, magenta);
        data = 0;
    }

    // Sizes and positions are worked out wide: the caller's ints may sum past the range.
    const long long zw = static_cast<long long>(w) + zx;
    const long long zh = static_cast<long long>(h) + zy;
    const PictureInDepth picture(spr, bitmap_color_depth(oggetto1));
    if (!picture.get())
        return;   // no memory for the converted copy; the canvas is still all magenta
    stretch_sprite(oggetto1, picture.get(), 0, 0, saturated(zw), saturated(zh));
    // What the stretch can have written: from the canvas origin, cut to the canvas.
    const int sw = static_cast<int>(std::min<long long>(zw, oggetto1->w));
    const int sh = static_cast<int>(std::min<long long>(zh, oggetto1->h));
    if (sw <= 0 || sh <= 0)
        return;   // nothing was drawn and the canvas is still all magenta

    // The turning point is the centre of the unscaled sprite, placed so that the growth
    // is shared between both sides: at angle 0 the stretched top-left lands at
    // (x - zx/2, y - zy/2).
    const long long px = static_cast<long long>(x) + w / 2 - zx / 2;
    const long long py = static_cast<long long>(y) + h / 2 - zy / 2;
    // Allegro turns in 16.16 fixed point; a turning point beyond its reach cannot be
    // placed (it would wrap to somewhere else entirely), so nothing is drawn for it.
    if (!in_fixed_range(px) || !in_fixed_range(py) || !in_fixed_range(w / 2) ||
        !in_fixed_range(h / 2)) {
        rectfill(oggetto1, 0, 0, sw - 1, sh - 1, magenta);
        return;
    }
    const Clip own = clip_of(dest);
    const Clip box = reach(dest, sw, sh, w / 2, h / 2, static_cast<int>(px), static_cast<int>(py));
    if (box.l <= box.r && box.t <= box.b) {
        set_clip_rect(dest, box.l, box.t, box.r, box.b);
        // This is pivot_sprite(dest, oggetto1, px, py, w / 2, h / 2, itofix(angle)) with
        // the conversions to fixed point done here rather than by shifting negative ints
        // inside Allegro's inline wrapper.
        dest->vtable->pivot_scaled_sprite_flip(dest, oggetto1, to_fixed(static_cast<int>(px)),
                                               to_fixed(static_cast<int>(py)), to_fixed(w / 2),
                                               to_fixed(h / 2), to_fixed(angle), itofix(1), FALSE);
        set_clip_rect(dest, own.l, own.t, own.r, own.b);
    }
    rectfill(oggetto1, 0, 0, sw - 1, sh - 1, magenta);
}
}
}   // namespace vemo2gl::detail::sprites

// The toolkit's sprite (toolkit.h).
void sprite(BITMAP *dest, BITMAP *spr, int w, int h, int x, int y, int angle, int zx, int zy)
{
    vemo2gl::detail::sprites::sprite(dest, spr, w, h, x, y, angle, zx, zy);
}
