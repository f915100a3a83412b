// Presentation and the demo's whole frame under Xvfb: doublebuffering alone (copy, the
// textured quad, flip, clears), and the demo's frame with all four arrow keys down, so
// every frame makes its four collision tests (right then left, up then down: the player
// stays where it is). The "before" frame does the same with the step-by-step collision.
#include "bench.h"

#include "reference.h"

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

// The demo's three draws alone (background, player, obstacle picture, all masked).
void demo_draws(benchmark::State &state)
{
    using namespace vemo2gl;
    for (auto _ : state) {
        draw_sprite(buf, fondale, 0, 0);
        draw_sprite(buf, bit, x, y);
        draw_sprite(buf, bit3, x2, y2);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(demo_draws)->Unit(benchmark::kMicrosecond);

void demo_frame_toolkit(benchmark::State &state)
{
    key[KEY_RIGHT] = key[KEY_LEFT] = key[KEY_UP] = key[KEY_DOWN] = 1;
    for (auto _ : state)
        demo_frame();
    key[KEY_RIGHT] = key[KEY_LEFT] = key[KEY_UP] = key[KEY_DOWN] = 0;
}
BENCHMARK(demo_frame_toolkit)->Unit(benchmark::kMicrosecond);

// demo_frame with the reference collision test in the four steps.
void demo_frame_reference(benchmark::State &state)
{
    using namespace vemo2gl;
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, -1}, {0, 1}};
    for (auto _ : state) {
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
}
BENCHMARK(demo_frame_reference)->Unit(benchmark::kMicrosecond);
}
