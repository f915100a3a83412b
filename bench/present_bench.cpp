// Presentation and the demo's whole frame under Xvfb: doublebuffering alone (copy, the
// textured quad, flip, clears), the paced end of frame without its waits, and the demo's
// frame with all four arrow keys down, so every frame makes its four collision tests
// (right then left, up then down: the player stays where it is). The "before" frame does
// the same with the step-by-step collision.
#include "bench.h"

#include "reference.h"
#include "reference_present.h"

#include "present/present_state.h"
#include <alleggl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace present = vemo2gl::detail::present;

namespace {
double median(std::vector<double> &v)
{
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
}

void doublebuffering_alone(benchmark::State &state)
{
    for (auto _ : state)
        doublebuffering();
}
BENCHMARK(doublebuffering_alone)->Unit(benchmark::kMicrosecond);

// Before: the step-by-step presentation, a new texture with the driver's levels
// every frame (what every frame costs where the kept texture is not proven).
void doublebuffering_reference(benchmark::State &state)
{
    for (auto _ : state)
        reference_present::doublebuffering();
}
BENCHMARK(doublebuffering_reference)->Unit(benchmark::kMicrosecond);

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
    using namespace demo;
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
        demo::frame();
    all_arrows(0);
}
BENCHMARK(demo_frame_toolkit)->Unit(benchmark::kMicrosecond);

// The step-by-step frame: the three pictures drawn with draw_sprite and the
// reference collision test in the four steps.
void reference_frame()
{
    using namespace demo;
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
// iteration runs kBlock lone doublebuffering() calls and then kBlock demo::frame() calls,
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
    state.counters["db_us"] = median(alones) * 1e6;
    state.counters["frame_us"] = median(frames) * 1e6;
    state.counters[kPairRatio] = median(ratios);
}
BENCHMARK_CAPTURE(demo_frame_over_doublebuffering, toolkit, demo::frame)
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

// The presentation against its peer, an SDL2 streaming texture in a program of its own
// (bench/sdl_peer.cpp) on the same X server, both showing the demo's drawn frame. Every
// iteration runs six blocks in turn, each timed but its first call: doublebuffering of
// the demo's frame with the player one pixel further right each call, the same
// where every pixel changes every frame, doublebuffering as it runs where the driver's
// levels are not proven, the first-written presentation ("before"), the fast path's
// floor (below) and the peer's frames, which upload the whole frame every time. Only the
// presentation's own calls are timed, not the drawing of the frame into buf. The
// medians of the iterations' ratios to the peer are the figures; wall time throughout.
namespace {
struct Peer {
    pid_t pid = -1;
    FILE *to = nullptr, *from = nullptr;
};

Peer start_peer(BITMAP *frame)
{
    int down[2], up[2];
    Peer peer;
    if (pipe(down) != 0 || pipe(up) != 0)
        return peer;
    peer.pid = fork();
    if (peer.pid == 0) {
        dup2(down[0], 0);
        dup2(up[1], 1);
        for (int fd : {down[0], down[1], up[0], up[1]})
            close(fd);
        execl(VEMO_SDL_PEER, VEMO_SDL_PEER, static_cast<char *>(nullptr));
        std::perror("cannot start " VEMO_SDL_PEER);
        _exit(127);
    }
    close(down[0]);
    close(up[1]);
    peer.to = fdopen(down[1], "w");
    peer.from = fdopen(up[0], "r");
    for (int y = 0; y < frame->h; y++)
        std::fwrite(frame->line[y], 4, frame->w, peer.to);
    std::fflush(peer.to);
    return peer;
}

// Seconds per frame of one block of the peer's, or 0 if it gave no answer.
double peer_block(Peer &peer, int frames)
{
    std::fprintf(peer.to, "%d\n", frames);
    std::fflush(peer.to);
    double seconds = 0;
    return std::fscanf(peer.from, "%lf", &seconds) == 1 ? seconds : 0;
}

void stop_peer(Peer &peer)
{
    std::fclose(peer.to);
    std::fclose(peer.from);
    waitpid(peer.pid, nullptr, 0);
}

// The demo's frame without the player, and the same with every colour inverted. Each
// block's call draws its frame into buf (as the game would, untimed) and gives the
// seconds its presentation took.
BITMAP *presented_frame = nullptr;
BITMAP *inverted_frame = nullptr;
int frames_shown = 0;
double seconds_of(void (*present)())
{
    const auto start = std::chrono::steady_clock::now();
    present();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
void draw_demo_frame()
{
    blit(presented_frame, buf, 0, 0, 0, 0, 640, 480);
    draw_sprite(buf, demo::bit, demo::x + frames_shown++ % 64, demo::y);
}
double doublebuffering_frame()
{
    draw_demo_frame();
    return seconds_of(doublebuffering);
}
double changing_doublebuffering_frame()
{
    blit(frames_shown++ % 2 ? inverted_frame : presented_frame, buf, 0, 0, 0, 0, 640, 480);
    return seconds_of(doublebuffering);
}
// doublebuffering as it runs where the proof fails: the driver's levels in a new texture
// every frame. The kept texture waits aside meanwhile.
double fallback_doublebuffering_frame()
{
    const GLuint kept = present::GLtex;
    const present::LevelSource mode = present::level_source;
    present::level_source = present::LevelSource::driver;
    const double seconds = doublebuffering_frame();
    present::level_source = mode;
    present::GLtex = kept;
    return seconds;
}
double reference_doublebuffering_frame()
{
    draw_demo_frame();
    return seconds_of(reference_present::doublebuffering);
}

// The floor of the fast path: only the quad with the kept texture (last filled by the
// doublebuffering block), the flip and the clear, as renderGL and doublebuffering draw
// them; no copy, no levels, no upload. What the fast path cannot go below.
double draw_and_flip_only()
{
    return seconds_of([] {
        present::draw_frame_quad(0.0f, 0.0f, -0.01f, 0.0f, 0.0f, 0.0f);
        glBindTexture(GL_TEXTURE_2D, 0);
        allegro_gl_flip();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    });
}

void doublebuffering_over_sdl_peer(benchmark::State &state)
{
    using namespace demo;
    constexpr int kBlock = 16;
    presented_frame = create_bitmap(640, 480);
    clear(presented_frame);
    draw_sprite(presented_frame, fondale, 0, 0);
    draw_sprite(presented_frame, bit3, x2, y2);
    inverted_frame = create_bitmap(640, 480);
    for (int row = 0; row < 480; row++)
        for (int col = 0; col < 640; col++)
            putpixel(inverted_frame, col, row, getpixel(presented_frame, col, row) ^ 0xFFFFFF);
    // The peer shows the frame with the player where the demo starts it.
    BITMAP *peer_frame = create_bitmap(640, 480);
    blit(presented_frame, peer_frame, 0, 0, 0, 0, 640, 480);
    draw_sprite(peer_frame, bit, x, y);
    Peer peer = start_peer(peer_frame);
    destroy_bitmap(peer_frame);
    if (!peer.to || !peer.from) {
        state.SkipWithError("cannot start the SDL2 peer");
        return;
    }
    auto timed = [](double (*call)()) {
        call();
        double seconds = 0;
        for (int i = 0; i < kBlock; i++)
            seconds += call();
        return seconds / kBlock;
    };
    std::vector<double> ours, changing, fallback, reference, floors, peers;
    std::vector<double> ours_ratio, changing_ratio, fallback_ratio, reference_ratio, floor_ratio;
    for (auto _ : state) {
        ours.push_back(timed(doublebuffering_frame));
        changing.push_back(timed(changing_doublebuffering_frame));
        fallback.push_back(timed(fallback_doublebuffering_frame));
        reference.push_back(timed(reference_doublebuffering_frame));
        floors.push_back(
            present::level_source == present::LevelSource::kept ? timed(draw_and_flip_only) : 0.0);
        peers.push_back(peer_block(peer, kBlock));
        if (peers.back() <= 0) {
            state.SkipWithError("the SDL2 peer stopped answering");
            break;
        }
        ours_ratio.push_back(ours.back() / peers.back());
        changing_ratio.push_back(changing.back() / peers.back());
        fallback_ratio.push_back(fallback.back() / peers.back());
        reference_ratio.push_back(reference.back() / peers.back());
        floor_ratio.push_back(floors.back() / peers.back());
        state.SetIterationTime(ours.back());
    }
    stop_peer(peer);
    destroy_bitmap(presented_frame);
    destroy_bitmap(inverted_frame);
    if (ours_ratio.empty())
        return;
    state.counters["db_us"] = median(ours) * 1e6;
    state.counters["changing_us"] = median(changing) * 1e6;
    state.counters[kChangingPeerRatio] = median(changing_ratio);
    state.counters["fallback_us"] = median(fallback) * 1e6;
    state.counters["reference_us"] = median(reference) * 1e6;
    state.counters[kReferencePeerRatio] = median(reference_ratio);
    state.counters["floor_us"] = median(floors) * 1e6;
    state.counters["peer_us"] = median(peers) * 1e6;
    state.counters[kFloorPeerRatio] = median(floor_ratio);
    state.counters[kPeerRatio] = median(ours_ratio);
    state.counters[kFallbackPeerRatio] = median(fallback_ratio);
}
BENCHMARK(doublebuffering_over_sdl_peer)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Iterations(15);
}
