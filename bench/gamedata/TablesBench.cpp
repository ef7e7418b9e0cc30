// Loading the fifteen shipped tables through the game's loaders, from texts already in memory.

#include <benchmark/benchmark.h>

#include <map>

#include "support/BenchSupport.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TableTextSource.h"
#include "platform/core/ProcessState.h"

namespace {

void BM_LoadAllTables(benchmark::State& state) {
    const auto disk = MakeDirectoryTextSource(fen::bench::SourceAssetsDir());
    auto texts = std::make_shared<std::map<std::string, std::string>>();
    std::int64_t bytes = 0;
    for (const std::string& name : DataTableManager::TableNames()) {
        const std::string path = NrTableBase(name).ResourcePath();
        const std::optional<std::string> text = disk(path);
        if (!text) {
            state.SkipWithError(("missing " + path).c_str());
            return;
        }
        bytes += static_cast<std::int64_t>(text->size());
        texts->emplace(path, *text);
    }
    const DataTableManager::TextSource memory = [texts](const std::string& path) -> std::optional<std::string> {
        auto it = texts->find(path);
        return it == texts->end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    for (auto _ : state) {
        state.PauseTiming();
        fen::ProcessState::ResetAll();
        DataTableManager::Instance().SetTextSource(memory);
        state.ResumeTiming();
        if (!DataTableManager::Instance().LoadTable()) {
            state.SkipWithError(DataTableManager::Instance().LastError().c_str());
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_LoadAllTables)->Unit(benchmark::kMillisecond);

}  // namespace
