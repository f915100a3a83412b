// The rotated and zoomed sprite onto the demo's back buffer: a 64 x 64 sprite with
// magenta holes, turned by 40 units and grown by 8 pixels, and the demo's 22 x 22 player
// unturned; and the row-widening scroller, at the demo's size and at twice it.
#include "bench.h"

#include "reference.h"
#include "sprites/scroller_state.h"

namespace scroller = vemo2gl::detail::scroller;

namespace {
using Draw = void (*)(BITMAP *, BITMAP *, int, int, int, int, int, int, int);

void run(benchmark::State &state, Draw draw)
{
    std::mt19937 rng(1);
    const int size = static_cast<int>(state.range(0));
    const int angle = static_cast<int>(state.range(1));
    BITMAP *spr = size == 22 ? demo::bit : random_picture(rng, size, size, 0.8);
    for (auto _ : state) {
        draw(buf, spr, size, size, 300, 200, angle, 8, 8);
        benchmark::ClobberMemory();
    }
    if (spr != demo::bit)
        destroy_bitmap(spr);
}

void sprite_toolkit(benchmark::State &state) { run(state, sprite); }
void sprite_reference(benchmark::State &state) { run(state, reference_sprites::sprite); }

BENCHMARK(sprite_toolkit)->Args({64, 40})->Args({22, 0});
BENCHMARK(sprite_reference)->Args({64, 40})->Args({22, 0});
}

namespace {
// The row-widening scroller, one row step sideways and one down per call, unturned and
// turned by 16 units: at the demo's size, the background scrolled through a 320 x 479
// result drawn onto the back buffer (w = 640, h = 480); and at twice that, the background
// stretched to 1280 x 960 through a 640 x 959 result onto a 1280 x 960 bitmap. Each
// benchmark starts the scroller afresh and makes its set-up call before the timing.
using Scroll = void (*)(BITMAP *, BITMAP *, int, int, int, int, int, int, int);

void scroll(benchmark::State &state, Scroll draw, void (*reset)())
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    const int angle = static_cast<int>(state.range(2));
    BITMAP *img = demo::fondale, *dest = buf;
    if (w != 640) {
        img = create_bitmap(w, h);
        dest = create_bitmap(w, h);
        stretch_blit(demo::fondale, img, 0, 0, 640, 480, 0, 0, w, h);
        clear(dest);
    }
    reset();
    draw(img, dest, w, h, 1, 1, w / 4, 0, angle);
    for (auto _ : state) {
        draw(img, dest, w, h, 1, 1, w / 4, 0, angle);
        benchmark::ClobberMemory();
    }
    reset();
    if (img != demo::fondale) {
        destroy_bitmap(img);
        destroy_bitmap(dest);
    }
}

void livscroll_toolkit(benchmark::State &state) { scroll(state, livscroll, scroller::reset); }
void livscroll_reference(benchmark::State &state)
{
    scroll(state, reference_scroller::livscroll, reference_scroller::reset);
}

BENCHMARK(livscroll_toolkit)
    ->Args({640, 480, 0})
    ->Args({640, 480, 16})
    ->Args({1280, 960, 0})
    ->Args({1280, 960, 16});
BENCHMARK(livscroll_reference)
    ->Args({640, 480, 0})
    ->Args({640, 480, 16})
    ->Args({1280, 960, 0})
    ->Args({1280, 960, 16});
}
