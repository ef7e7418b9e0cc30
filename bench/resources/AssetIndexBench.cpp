// The asset index over the shipped assets beside the bare walk of the same folder, in the same run: the index's
// own work is its ratio to the walk (counter "ratio"; goal at most 1.5).

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "platform/resources/AssetIndex.h"
#include "support/BenchGoals.h"
#include "support/BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// What any index must do at least: walk the folder and tell files from the rest.
std::size_t BareWalk(const std::filesystem::path& root) {
    std::size_t files = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
        files += it->is_regular_file(error) ? 1 : 0;
    }
    return files;
}

void BM_AssetIndexBesideTheBareWalk(benchmark::State& state) {
    const std::filesystem::path root = fen::bench::SourceAssetsDir();
    Clock::duration walk{};
    Clock::duration index{};
    std::size_t files = 0;
    for (auto _ : state) {
        // Alternated in each iteration, so both see the same machine.
        const auto start = Clock::now();
        benchmark::DoNotOptimize(BareWalk(root));
        const auto walked = Clock::now();
        const fen::AssetIndex built = fen::AssetIndex::Build(root);
        const auto indexed = Clock::now();
        files = built.FileCount();
        benchmark::DoNotOptimize(files);
        walk += walked - start;
        index += indexed - walked;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["files"] = static_cast<double>(files);
    state.counters["walk_us"] = std::chrono::duration<double, std::micro>(walk).count() / iterations;
    state.counters["index_us"] = std::chrono::duration<double, std::micro>(index).count() / iterations;
    state.counters["ratio"] =
        walk.count() > 0 ? static_cast<double>(index.count()) / static_cast<double>(walk.count()) : 0.0;
}
BENCHMARK(BM_AssetIndexBesideTheBareWalk)->Unit(benchmark::kMicrosecond);
FEN_BENCH_GOALS(BM_AssetIndexBesideTheBareWalk, "ratio at most 1.5");

}  // namespace
