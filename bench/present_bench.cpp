// Presentation and the demo's whole frame under Xvfb: doublebuffering alone (copy, the
// textured quad, flip, clears), the paced end of frame without its waits, and the demo's
// frame with all four arrow keys down, so every frame makes its four collision tests
// (right then left, up then down: the player stays where it is). The "before" frame does
// the same with the step-by-step collision.
#include "bench.h"

#include "reference.h"

#include <algorithm>
#include <chrono>
#include <vector>

namespace {
void doublebuffering_alone(benchmark::State &state)
{
    for (auto _ : state)
        doublebuffering();
}
BENCHMARK(doublebuffering_alone)->Unit(benchmark::kMicrosecond);

void renderGL_640x480(benchmark::State &state)
{
    for (auto _ : state)
        renderGL(640, 480, 0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f, gl);
}
BENCHMARK(renderGL_640x480)->Unit(benchmark::kMicrosecond);

// The paced end of frame in mode 2 (no waits) with the FPS stamp: the stamp, the copy of
// the 640 x 480 back buffer to a memory bitmap, the clear.
void doppiobuffering_mode2(benchmark::State &state)
{
    for (auto _ : state) {
        doppiobuffering(60, buf, gl, 1, 0, 2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(doppiobuffering_mode2);

// The demo's three draws alone as plain draw_sprite calls (background, player, obstacle
// picture, all masked), in a loop of their own: their pictures stay in the caches.
void demo_draws_sprite(benchmark::State &state)
{
    using namespace vemo2gl;
    for (auto _ : state) {
        draw_sprite(buf, fondale, 0, 0);
        draw_sprite(buf, bit, x, y);
        draw_sprite(buf, bit3, x2, y2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(demo_draws_sprite)->Unit(benchmark::kMicrosecond);

void all_arrows(int down) { key[KEY_RIGHT] = key[KEY_LEFT] = key[KEY_UP] = key[KEY_DOWN] = down; }

void demo_frame_toolkit(benchmark::State &state)
{
    all_arrows(1);
    for (auto _ : state)
        demo_frame();
    all_arrows(0);
}
BENCHMARK(demo_frame_toolkit)->Unit(benchmark::kMicrosecond);

// The frame as first written: the three pictures drawn with draw_sprite and the
// reference collision test in the four steps.
void reference_frame()
{
    using namespace vemo2gl;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
    doublebuffering();
    draw_sprite(buf, fondale, 0, 0);
    draw_sprite(buf, bit, x, y);
    draw_sprite(buf, bit3, x2, y2);
    for (const auto &s : steps) {
        x += s[0];
        y += s[1];
        if (reference_collision::collisione(640, 480, bit, 21, 21, x, y, bit3, x2, y2)) {
            x -= s[0] * tolleranza;
            y -= s[1] * tolleranza;
        }
    }
}

void demo_frame_reference(benchmark::State &state)
{
    for (auto _ : state)
        reference_frame();
}
BENCHMARK(demo_frame_reference)->Unit(benchmark::kMicrosecond);

// The frame against doublebuffering alone, measured in alternating blocks: every
// iteration runs kBlock lone doublebuffering() calls and then kBlock demo_frame() calls,
// each block as the loops above run them (the frames present the demo's drawn pictures,
// the lone calls a cleared buf), and times each block but its first call, which still
// settles from the other block. Both blocks of an iteration see the same state of the X
// server, of llvmpipe's threads and of the machine, so what slows the GL side for a while
// slows both; the median of the iterations' frame-to-doublebuffering ratios is the
// figure. The benchmark's own time is one frame's (manual time).
void demo_frame_over_doublebuffering(benchmark::State &state, void (*frame)())
{
    constexpr int kBlock = 12;
    using Clock = std::chrono::steady_clock;
    auto timed = [](void (*call)()) {
        call();
        const auto start = Clock::now();
        for (int i = 1; i < kBlock; i++)
            call();
        return std::chrono::duration<double>(Clock::now() - start).count() / (kBlock - 1);
    };
    std::vector<double> ratios, frames, alones;
    all_arrows(1);
    for (auto _ : state) {
        alones.push_back(timed(doublebuffering));
        frames.push_back(timed(frame));
        ratios.push_back(frames.back() / alones.back());
        state.SetIterationTime(frames.back());
    }
    all_arrows(0);
    auto median = [](std::vector<double> &v) {
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    };
    state.counters["db_us"] = median(alones) * 1e6;
    state.counters["frame_us"] = median(frames) * 1e6;
    state.counters[kPairRatio] = median(ratios);
}
BENCHMARK_CAPTURE(demo_frame_over_doublebuffering, toolkit, demo_frame)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5);
BENCHMARK_CAPTURE(demo_frame_over_doublebuffering, reference, reference_frame)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(20)
    ->Repetitions(5);
}
