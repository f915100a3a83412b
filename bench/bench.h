// What the benchmark files share: the demo is started once before any benchmark runs
// (Allegro, the 640 x 480 OpenGL display, the three pictures), so every routine is
// measured at the demo's size with the demo's pictures.
#ifndef VEMO2GL_BENCH_H
#define VEMO2GL_BENCH_H

#include <benchmark/benchmark.h>

#include "vemo2gl/demo.h"

// The name of the baseline every other figure is divided by.
constexpr const char *kBaseline = "blit_640x480";
// The counter of a paired run: the median ratio of the demo's frame to doublebuffering.
constexpr const char *kPairRatio = "frame_per_db";
// The counters of the presentation against its SDL2 peer, medians of multiples of the
// peer's frame: doublebuffering of the demo's frame, the same where every pixel changes
// every frame, its fallback where the kept texture is not proven, the first-written
// presentation, and the fast path's floor (quad, flip and clear alone).
constexpr const char *kPeerRatio = "db_per_peer";
constexpr const char *kChangingPeerRatio = "changing_per_peer";
constexpr const char *kFallbackPeerRatio = "fallback_per_peer";
constexpr const char *kReferencePeerRatio = "before_per_peer";
constexpr const char *kFloorPeerRatio = "floor_per_peer";

#endif
