// The screen transitions at the demo's size, 640 x 480, from the background picture to
// the obstacle picture, shown on a memory bitmap. Each figure is the time of one call
// averaged over whole runs: a benchmark calls the transition again and again, and the
// call after the one that ends a run starts the next, so the runs' start-up and end
// (bitmaps made and released) are counted in their share.
//
// Every transition runs in two layouts (the last argument): 0, every bitmap on pages of
// its own from the system, as in a fresh process; 1, bitmaps from glibc's heap, laid one
// after another, as a game's are once it has made and freed one bitmap larger than they
// are (glibc then raises the size from which it hands out fresh pages). In the second
// the rows of two bitmaps sit a few dozen bytes apart modulo 4 KiB.
#include "bench.h"

#include "reference.h"

#include <malloc.h>

namespace {
using demo::bit3;
using demo::fondale;

// Where the bitmaps made from now on get their memory: fresh pages (layout 0) or the
// heap (1), what glibc's moving threshold gives after a larger bitmap was freed; fixed
// here so that the order the benchmarks run in does not decide it.
void use_layout(int heap) { mallopt(M_MMAP_THRESHOLD, heap ? 32 << 20 : 128 << 10); }

// Bitmaps made for one benchmark in the layout given: the work bitmap and the one shown,
// freed at its end, and the layout back to fresh pages.
struct Frames {
    explicit Frames(int64_t heap)
    {
        use_layout(static_cast<int>(heap));
        work = create_bitmap(640, 480);
        dest = create_bitmap(640, 480);
        clear(work);
        clear(dest);
    }
    ~Frames()
    {
        destroy_bitmap(work);
        destroy_bitmap(dest);
        use_layout(0);
    }
    BITMAP *work, *dest;
};

// The fade with its level stepping through 0 .. 255 once per call.
using Fade = void (*)(BITMAP *, BITMAP *, BITMAP *, int, BITMAP *, int, int, int, int);

void run_fade(benchmark::State &state, Fade fade)
{
    Frames f(state.range(0));
    int level = 0;
    for (auto _ : state) {
        fade(f.work, f.dest, fondale, 0, bit3, 0, 640, 480, level);
        level = (level + 1) & 255;
        benchmark::ClobberMemory();
    }
}
void dissolvenza_640x480(benchmark::State &state) { run_fade(state, dissolvenza); }
void dissolvenza_reference(benchmark::State &state)
{
    run_fade(state, reference_fade::dissolvenza);
}
BENCHMARK(dissolvenza_640x480)->Arg(0)->Arg(1);
BENCHMARK(dissolvenza_reference)->Arg(0)->Arg(1);

// The block dissolve with 16 x 16 blocks: runs of 2 x 1200 calls.
void dissolvcas_640x480(benchmark::State &state)
{
    Frames f(state.range(1));
    const int block = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(dissolvcas(f.work, f.dest, fondale, 0, bit3, 0, 640, 480, block));
        benchmark::ClobberMemory();
    }
    // A run must go on with the block size it started with; end it before the next.
    while (!dissolvcas(f.work, f.dest, fondale, 0, bit3, 0, 640, 480, block)) {
    }
}
BENCHMARK(dissolvcas_640x480)->Args({16, 0})->Args({16, 1});

// The column dissolve falling at 8 pixels per call, in 8-pixel columns (80 of them) and
// in 1-pixel columns (640); a run is about 130 calls at this speed.
using Worm = int (*)(BITMAP *, BITMAP *, BITMAP *, int, BITMAP *, int, int, int, int, int);

void run_worm(benchmark::State &state, Worm worm)
{
    Frames f(state.range(1));
    const int step = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(worm(f.work, f.dest, fondale, 0, bit3, 0, 640, 480, 8, step));
        benchmark::ClobberMemory();
    }
    // A run must go on with the column width it started with; end it before the next.
    while (!worm(f.work, f.dest, fondale, 0, bit3, 0, 640, 480, 8, step)) {
    }
}
void dissolvworm_640x480(benchmark::State &state) { run_worm(state, dissolvworm); }
void dissolvworm_reference(benchmark::State &state)
{
    run_worm(state, reference_column_dissolve::dissolvworm);
}
BENCHMARK(dissolvworm_640x480)->Args({8, 0})->Args({1, 0})->Args({8, 1})->Args({1, 1});
BENCHMARK(dissolvworm_reference)->Args({8, 0})->Args({1, 0})->Args({8, 1})->Args({1, 1});

// The start of a column run alone: the first call, which captures A, then the rest of
// the run untimed.
void run_worm_start(benchmark::State &state, Worm worm)
{
    Frames f(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(worm(f.work, f.dest, fondale, 0, bit3, 0, 640, 480, 8, 1));
        state.PauseTiming();
        while (!worm(f.work, f.dest, fondale, 0, bit3, 0, 640, 480, 8, 1)) {
        }
        state.ResumeTiming();
    }
}
void dissolvworm_start(benchmark::State &state) { run_worm_start(state, dissolvworm); }
void dissolvworm_start_reference(benchmark::State &state)
{
    run_worm_start(state, reference_column_dissolve::dissolvworm);
}
BENCHMARK(dissolvworm_start)->Arg(0)->Arg(1);
BENCHMARK(dissolvworm_start_reference)->Arg(0)->Arg(1);
}
