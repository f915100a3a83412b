// The collision test as the demo calls it: the 22 x 22 player against the 640 x 480
// obstacle picture, scanning 22 x 22 points, at the start position (no contact, so the
// whole scan runs) and against the first wall (contact).
#include "bench.h"

#include "reference.h"

namespace {
template <int (*Collide)(int, int, BITMAP *, int, int, int, int, BITMAP *, int, int)>
void run(benchmark::State &state)
{
    const int px = static_cast<int>(state.range(0)), py = static_cast<int>(state.range(1));
    for (auto _ : state)
        benchmark::DoNotOptimize(Collide(640, 480, demo::bit, 21, 21, px, py, demo::bit3, 0, 0));
}

void collisione_toolkit(benchmark::State &state) { run<collisione>(state); }
void collisione_reference(benchmark::State &state) { run<reference_collision::collisione>(state); }

// (10, 300) is the start, clear of walls; (100, 300) reaches into the first wall at 120.
BENCHMARK(collisione_toolkit)->Args({10, 300})->Args({100, 300});
BENCHMARK(collisione_reference)->Args({10, 300})->Args({100, 300});
}
