// The screen transitions at the demo's size, 640 x 480, from the background picture to
// the obstacle picture, shown on a memory bitmap. Each figure is the time of one call
// averaged over whole runs: a benchmark calls the transition again and again, and the
// call after the one that ends a run starts the next, so the runs' start-up and end
// (bitmaps made and released) are counted in their share.
#include "bench.h"

#include "reference.h"

namespace {
using demo::bit3;
using demo::fondale;

// Bitmaps made for one benchmark: the work bitmap and the one shown, freed at its end.
struct Frames {
    BITMAP *work = create_bitmap(640, 480);
    BITMAP *dest = create_bitmap(640, 480);
    Frames() { clear(work); clear(dest); }
    ~Frames() { destroy_bitmap(work); destroy_bitmap(dest); }
};

// The fade with its level stepping through 0 .. 255 once per call.
using Fade = void (*)(BITMAP *, BITMAP *, BITMAP *, int, BITMAP *, int, int, int, int);

void run_fade(benchmark::State &state, Fade fade)
{
    Frames f;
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
BENCHMARK(dissolvenza_640x480);
BENCHMARK(dissolvenza_reference);

// The block dissolve with 16 x 16 blocks: runs of 2 x 1200 calls.
void dissolvcas_640x480(benchmark::State &state)
{
    Frames f;
    const int block = static_cast<int>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            dissolvcas(f.work, f.dest, fondale, 0, bit3, 0, 640, 480, block));
        benchmark::ClobberMemory();
    }
    // A run must go on with the block size it started with; end it before the next.
    while (!dissolvcas(f.work, f.dest, fondale, 0, bit3, 0, 640, 480, block)) {
    }
}
BENCHMARK(dissolvcas_640x480)->Arg(16);

// The column dissolve falling at 8 pixels per call, in 8-pixel columns (80 of them) and
// in 1-pixel columns (640); a run is about 130 calls at this speed.
using Worm = int (*)(BITMAP *, BITMAP *, BITMAP *, int, BITMAP *, int, int, int, int, int);

void run_worm(benchmark::State &state, Worm worm)
{
    Frames f;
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
BENCHMARK(dissolvworm_640x480)->Arg(8)->Arg(1);
BENCHMARK(dissolvworm_reference)->Arg(8)->Arg(1);

// The start of a column run alone: the first call, which captures A, then the rest of
// the run untimed.
void run_worm_start(benchmark::State &state, Worm worm)
{
    Frames f;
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
BENCHMARK(dissolvworm_start);
BENCHMARK(dissolvworm_start_reference);
}
