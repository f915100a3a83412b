// The rotated and zoomed sprite onto the demo's back buffer: a 64 x 64 sprite with
// magenta holes, turned by 40 units and grown by 8 pixels, and the demo's 22 x 22 player
// unturned.
#include "bench.h"

#include "reference.h"

namespace {
using Draw = void (*)(BITMAP *, BITMAP *, int, int, int, int, int, int, int);

void run(benchmark::State &state, Draw draw)
{
    std::mt19937 rng(1);
    const int size = static_cast<int>(state.range(0));
    const int angle = static_cast<int>(state.range(1));
    BITMAP *spr = size == 22 ? vemo2gl::bit : random_picture(rng, size, size, 0.8);
    for (auto _ : state) {
        draw(buf, spr, size, size, 300, 200, angle, 8, 8);
        benchmark::ClobberMemory();
    }
    if (spr != vemo2gl::bit)
        destroy_bitmap(spr);
}

void sprite_toolkit(benchmark::State &state) { run(state, sprite); }
void sprite_reference(benchmark::State &state) { run(state, reference_sprites::sprite); }

BENCHMARK(sprite_toolkit)->Args({64, 40})->Args({22, 0});
BENCHMARK(sprite_reference)->Args({64, 40})->Args({22, 0});
}

namespace {
// The row-widening scroller at the demo's size: the background scrolled through a
// 320 x 479 strip (w = 640, h = 480), one row step sideways and one down per call, drawn
// onto the back buffer unturned and turned by 16 units. The first call (set-up) is made
// before the timing.
void livscroll_640x480(benchmark::State &state)
{
    const int angle = static_cast<int>(state.range(0));
    livscroll(vemo2gl::fondale, buf, 640, 480, 1, 1, 160, 0, angle);
    for (auto _ : state) {
        livscroll(vemo2gl::fondale, buf, 640, 480, 1, 1, 160, 0, angle);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(livscroll_640x480)->Arg(0)->Arg(16);
}
