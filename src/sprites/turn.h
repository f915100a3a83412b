// The turned sprite draw of our own, for 32-bit memory bitmaps: what Allegro's
// pivot_sprite draws, pixel for pixel, in less time.
#ifndef VEMO2GL_SPRITES_TURN_H
#define VEMO2GL_SPRITES_TURN_H

#include <vemo2gl/toolkit.h>

#include <cstdint>

namespace vemo2gl::detail::turn {
// Whether the processor gathers with AVX2, without which pivot leaves the draw to
// Allegro; tests turn it off to see that.
extern bool gather_rows;

// Whether the eight pixels of a step are loaded one by one and put together rather than
// gathered by the processor's gather: on where that is the quicker (AMD's Zen 3); tests
// turn it off and on.
extern bool load_rows;

// What a caller knows of a sprite whose rows are mostly one or two runs of one colour
// (the scroller's widened rows): for every row v that is so, it is colours[2 v] left of
// split[v] and colours[2 v + 1] from there on, split[v] being the column where the
// second starts in 16.16 fixed point (the width, so, where the row is one run);
// `next_mixed[v]` is the first row at or after v that is not, or `rows` where none is;
// `holes_before[v]` counts the rows of runs above v (0 .. rows) whose colours hold the
// mask colour. split holds rows + 7 entries and colours
// 2 rows + 14, so that eight splits and sixteen colours can be read from any row on.
// The draw then takes such rows' pixels from these, not from the sprite.
struct Runs {
    int rows;
    const std::uint32_t *colours;
    const std::int32_t *split, *next_mixed, *holes_before;
};

// pivot_sprite(dest, spr, x, y, cx, cy, angle) with every argument in 16.16 fixed point:
// spr turned by `angle` about its point (cx, cy), that point placed at (x, y) of dest,
// magenta skipped, cut to dest's clipping rectangle. Returns false, having drawn
// nothing, where it does not apply (no AVX2, bitmaps not both 32-bit and in memory, dest
// without clipping, a sprite or dest too large for fixed point, rows not evenly spaced);
// the caller then asks Allegro. `runs`, where given, must describe spr's pixels as they
// are (a table for another number of rows is not used).
bool pivot(BITMAP *dest, BITMAP *spr, fixed x, fixed y, fixed cx, fixed cy, fixed angle,
           const Runs *runs = nullptr);
}

#endif
