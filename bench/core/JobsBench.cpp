// The job pool against the same loop run serially in the same run: a frame-sized loop of independent items, each
// writing its own result, as a frame's passes would share one out.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/core/Jobs.h"

namespace {

using Clock = std::chrono::steady_clock;

// About a fifth of a microsecond of arithmetic for one item.
double Item(std::size_t i) {
    double sum = 0.0;
    for (int k = 1; k <= 64; ++k) {
        sum += std::sqrt(static_cast<double>(i * 64 + static_cast<std::size_t>(k)));
    }
    return sum;
}

// "ratio": the pool's loop over the serial one, 256 items in ranges of 16 (below 1 where the pool pays).
void BM_JobsLoopAgainstSerialLoop(benchmark::State& state) {
    constexpr std::size_t kItems = 256;
    constexpr std::size_t kGrain = 16;
    fen::Jobs& jobs = fen::Jobs::Shared();
    // One result a cache line apart, so neither loop pays for lines shared between cores.
    constexpr std::size_t kStride = 8;
    std::vector<double> shared(kItems * kStride);
    std::vector<double> serial(kItems * kStride);
    Clock::duration inPool{};
    Clock::duration alone{};
    std::int64_t rounds = 0;
    for (auto _ : state) {
        // Alternate which goes first so neither always finds the caches warm.
        ++rounds;
        for (int pass = 0; pass < 2; ++pass) {
            const bool pool = (pass == 0) == (rounds % 2 == 0);
            const Clock::time_point start = Clock::now();
            if (pool) {
                jobs.For(kItems, kGrain, [&shared](std::size_t begin, std::size_t end) {
                    for (std::size_t i = begin; i < end; ++i) {
                        shared[i * kStride] = Item(i);
                    }
                });
            } else {
                for (std::size_t i = 0; i < kItems; ++i) {
                    serial[i * kStride] = Item(i);
                }
            }
            (pool ? inPool : alone) += Clock::now() - start;
        }
    }
    if (shared != serial) {
        state.SkipWithError("the pool's results differ from the serial loop's");
        return;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["threads"] = static_cast<double>(jobs.Threads());
    state.counters["pool_us"] = std::chrono::duration<double, std::micro>(inPool).count() / n;
    state.counters["serial_us"] = std::chrono::duration<double, std::micro>(alone).count() / n;
    state.counters["ratio"] = alone.count() > 0 ? static_cast<double>(inPool.count()) / alone.count() : 0.0;
}
BENCHMARK(BM_JobsLoopAgainstSerialLoop)->Unit(benchmark::kMicrosecond);

}  // namespace
