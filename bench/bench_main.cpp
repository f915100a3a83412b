// Benchmark entry: starts the demo, runs every registered benchmark, and ends with a
// table of each benchmark's time (its median where it is repeated) as a multiple of one
// plain 640 x 480 blit, the frame-to-doublebuffering ratios of the paired runs and the
// presentation's against its SDL2 peer.
#include "bench.h"
#include "internal.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
// The floor: one plain 640 x 480 blit, the demo's back buffer into the bitmap it shows.
// (Two bitmaps made here instead would land wherever malloc puts them; on this machine a
// pair whose rows sit a few bytes apart modulo 4 KiB copies about ten times slower, and
// the floor would depend on that luck.)
void blit_640x480(benchmark::State &state)
{
    for (auto _ : state) {
        blit(buf, gl, 0, 0, 0, 0, 640, 480);
        benchmark::ClobberMemory();
    }
}
// Every figure is divided by this one, so it is timed 25 times whatever
// --benchmark_repetitions says (five times as often as the others in bench.sh), its
// repetitions spread over the run among theirs: the median of five drifts with the
// machine's spells of speed by as much as a fifth, and would move every row with it.
BENCHMARK(blit_640x480)->Name(kBaseline)->Repetitions(25);

// Rows of 1280 x 960 pixels copied between two bitmaps of that size made here, with the
// toolkit's own row copy (Allegro's blit copies rows with memmove, which slows down
// several times over where the two bitmaps' rows lie a few bytes apart modulo 4 KiB, as
// two bitmaps made one after the other do). Four times the baseline's pixels, at about
// its speed: the scale for the scroller's 1280 x 960 rows, which read and write about as
// many bytes as one or two of these.
void copy_1280x960(benchmark::State &state)
{
    BITMAP *from = create_bitmap(1280, 960), *to = create_bitmap(1280, 960);
    if (!from || !to) {
        state.SkipWithError("no memory for two 1280 x 960 bitmaps");
    } else {
        stretch_blit(buf, from, 0, 0, 640, 480, 0, 0, 1280, 960);
        clear(to);
        for (auto _ : state) {
            for (int y = 0; y < 960; y++)
                vemo2gl::detail::copy_pixels(reinterpret_cast<std::uint32_t *>(to->line[y]),
                                             reinterpret_cast<const std::uint32_t *>(from->line[y]),
                                             1280);
            benchmark::ClobberMemory();
        }
    }
    if (from)
        destroy_bitmap(from);
    if (to)
        destroy_bitmap(to);
}
BENCHMARK(copy_1280x960);

// The usual console output, then the ratios to the baseline.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // A benchmark run once gives its one run; one repeated, its median (the
            // repetitions themselves, where they are shown too, are left out).
            const bool once = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (run.error_occurred || !(once || run.aggregate_name == "median"))
                continue;
            // Named without a repetition count of its own (the baseline's), so that the
            // table's names do not change with it.
            benchmark::BenchmarkName run_name = run.run_name;
            run_name.repetitions.clear();
            const std::string name = run_name.str();
            times_.emplace_back(name, run.real_accumulated_time / double(run.iterations));
            const auto ratio = run.counters.find(kPairRatio);
            if (ratio != run.counters.end())
                pairs_.emplace_back(name, ratio->second.value);
            for (const char *counter : {kPeerRatio, kChangingPeerRatio, kFallbackPeerRatio,
                                        kReferencePeerRatio, kFloorPeerRatio}) {
                const auto peer = run.counters.find(counter);
                if (peer != run.counters.end())
                    peers_.emplace_back(counter, peer->second.value);
            }
        }
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        double floor = 0;
        for (const auto &t : times_)
            if (t.first == kBaseline)
                floor = t.second;
        if (floor <= 0)
            return;
        // Repetitions spread over the run end in no set order: the table is by name, the
        // baseline first.
        std::sort(times_.begin(), times_.end(), [](const auto &p, const auto &q) {
            return std::make_pair(p.first != kBaseline, p.first) <
                   std::make_pair(q.first != kBaseline, q.first);
        });
        std::printf("\n%-48s %14s\n", "benchmark", "x 640x480 blit");
        for (const auto &t : times_)
            std::printf("%-48s %14.3f\n", t.first.c_str(), t.second / floor);
        if (!pairs_.empty()) {
            std::printf("\n%-60s %14s\n", "paired runs", "frame / db");
            for (const auto &p : pairs_)
                std::printf("%-60s %14.3f\n", p.first.c_str(), p.second);
        }
        if (!peers_.empty()) {
            std::printf("\n%-60s %14s\n", "presentation, wall time", "x SDL2 peer");
            for (const auto &p : peers_)
                std::printf("%-60s %14.3f\n", p.first.c_str(), p.second);
        }
    }

private:
    std::vector<std::pair<std::string, double>> times_;
    std::vector<std::pair<std::string, double>> pairs_;
    std::vector<std::pair<std::string, double>> peers_;
};
}

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (chdir(VEMO_DATA_DIR) != 0) {
        std::perror("vemo_bench: cannot enter the pictures' folder " VEMO_DATA_DIR);
        return 1;
    }
    if (demo::start() != 0)
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
