// Loading the fifteen shipped tables through the game's loaders, each beside the least any load must do: read the
// same files and cut them into lines and tab-separated cells with memchr. Both are timed in the same iteration, so
// the "ratio" counter (load time over split time) holds however busy the machine is.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TableTextSource.h"
#include "platform/core/ProcessState.h"
#include "support/BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

// The shipped table files, by resource path.
std::map<std::string, std::filesystem::path> TableFiles() {
    std::map<std::string, std::filesystem::path> files;
    const std::filesystem::path folder = fen::bench::SourceAssetsDir() / "GameData";
    for (const std::string& name : DataTableManager::TableNames()) {
        NrTableBase loader(name);
        files[loader.ResourcePath()] = folder / std::filesystem::path(loader.FilePath()).filename();
    }
    return files;
}

std::string ReadWhole(const std::filesystem::path& path) {
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
            bytes.append(buffer, got);
        }
        std::fclose(file);
    }
    return bytes;
}

// Lines and cells, nothing more; the count keeps the work from being optimised away.
std::size_t SplitCells(const std::string& text) {
    std::size_t cells = 0;
    const char* at = text.data();
    const char* const end = at + text.size();
    while (at < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(at, '\n', static_cast<std::size_t>(end - at)));
        if (lineEnd == nullptr) {
            lineEnd = end;
        }
        const char* cell = at;
        while (cell < lineEnd) {
            const char* tab =
                static_cast<const char*>(std::memchr(cell, '\t', static_cast<std::size_t>(lineEnd - cell)));
            ++cells;
            if (tab == nullptr) {
                break;
            }
            cell = tab + 1;
        }
        at = lineEnd + 1;
    }
    return cells;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// Times `raw` and `load` in every iteration; the iteration's time is the load's.
template <class Raw>
void RunBesideRaw(benchmark::State& state, const DataTableManager::TextSource& source, Raw&& raw) {
    double rawSeconds = 0;
    double loadSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point rawStart = Clock::now();
        benchmark::DoNotOptimize(raw());
        const Clock::time_point rawEnd = Clock::now();

        fen::ProcessState::ResetAll();
        DataTableManager::Instance().SetTextSource(source);
        const Clock::time_point loadStart = Clock::now();
        const bool loaded = DataTableManager::Instance().LoadTable();
        const Clock::time_point loadEnd = Clock::now();
        if (!loaded) {
            state.SkipWithError(DataTableManager::Instance().LastError().c_str());
            return;
        }
        rawSeconds += Seconds(rawStart, rawEnd);
        loadSeconds += Seconds(loadStart, loadEnd);
        state.SetIterationTime(Seconds(loadStart, loadEnd));
    }
    fen::ProcessState::ResetAll();
    state.counters["raw_us"] = benchmark::Counter(rawSeconds * 1e6 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(rawSeconds > 0 ? loadSeconds / rawSeconds : 0);
}

void BM_LoadTableFromDisk(benchmark::State& state) {
    const auto files = TableFiles();
    const auto source = MakeDirectoryTextSource(fen::bench::SourceAssetsDir());
    RunBesideRaw(state, source, [&files] {
        std::size_t cells = 0;
        for (const auto& [path, file] : files) {
            cells += SplitCells(ReadWhole(file));
        }
        return cells;
    });
}
BENCHMARK(BM_LoadTableFromDisk)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_LoadTableFromMemory(benchmark::State& state) {
    // The bytes are shared with each load, as an asset's are, not copied into it.
    auto texts = std::make_shared<std::map<std::string, std::shared_ptr<const std::string>>>();
    for (const auto& [path, file] : TableFiles()) {
        (*texts)[path] = std::make_shared<const std::string>(ReadWhole(file));
    }
    const DataTableManager::TextSource source = [texts](const std::string& path) -> DataTableManager::SourceText {
        auto it = texts->find(path);
        return it == texts->end() ? DataTableManager::SourceText() : DataTableManager::SourceText(it->second);
    };
    RunBesideRaw(state, source, [&texts] {
        std::size_t cells = 0;
        for (const auto& [path, text] : *texts) {
            cells += SplitCells(*text);
        }
        return cells;
    });
}
BENCHMARK(BM_LoadTableFromMemory)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The reader alone over the same bytes: lines, cells and the UTF-8 check, without the typed loaders.
void BM_ReadTablesFromMemory(benchmark::State& state) {
    std::vector<std::string> texts;
    for (const auto& [path, file] : TableFiles()) {
        texts.push_back(ReadWhole(file));
    }
    double rawSeconds = 0;
    double readSeconds = 0;
    for (auto _ : state) {
        const Clock::time_point rawStart = Clock::now();
        std::size_t cells = 0;
        for (const std::string& text : texts) {
            cells += SplitCells(text);
        }
        benchmark::DoNotOptimize(cells);
        const Clock::time_point rawEnd = Clock::now();
        std::size_t rows = 0;
        for (const std::string& text : texts) {
            TsLibs::TsDataReader reader;
            std::string copy = text;
            const Clock::time_point readStart = Clock::now();
            reader.LoadFromResources(std::move(copy));
            rows += reader.Rows().size();
            const Clock::time_point readEnd = Clock::now();
            readSeconds += Seconds(readStart, readEnd);
        }
        benchmark::DoNotOptimize(rows);
        rawSeconds += Seconds(rawStart, rawEnd);
    }
    state.counters["raw_us"] = benchmark::Counter(rawSeconds * 1e6 / static_cast<double>(state.iterations()));
    state.counters["read_us"] = benchmark::Counter(readSeconds * 1e6 / static_cast<double>(state.iterations()));
    state.counters["ratio"] = benchmark::Counter(rawSeconds > 0 ? readSeconds / rawSeconds : 0);
}
BENCHMARK(BM_ReadTablesFromMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
