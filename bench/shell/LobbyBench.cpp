// From the logo scene to a stable lobby, headless and in process: the title's steps, the start as the title's
// button makes it, the game stage's eleven steps with the map, and the fog lifting. The baseline is the real time
// of the simulated span itself: "game_s_per_wall_s" is simulated game seconds per wall-clock second (goal at
// least 200).

#include <benchmark/benchmark.h>

#include <chrono>

#include "app/GameSession.h"
#include "framework/Stage/StageSystem.h"
#include "platform/core/ProcessState.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Stage/StageChangeManager.h"
#include "support/BenchGoals.h"
#include "support/BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using ORVO::Framework::Stage::StageSystem;

// Boots and runs to the lobby with its fog gone; gives the frames run, or -1 when it did not get there.
int RunToTheLobby(const std::filesystem::path& dataDir) {
    fen::ProcessState::ResetAll();
    GameOptions options;
    options.dataDir = dataDir;
    options.assetsDir = fen::bench::SourceAssetsDir();
    options.country = "US";
    GameSession session(std::move(options));
    if (!session.Boot()) {
        return -1;
    }
    int frames = 0;
    bool started = false;
    while (frames < 2000 && !session.Failed()) {
        frames += session.RunFrames(1);
        if (!started && MainFrameWork::GetMainFrameWork() != nullptr &&
            StageSystem::GetCurrentStageName() == "StageInit" && StageSystem::EndOfSerialTask()) {
            StageChangeManager::Instance().OnGameStart();
            started = true;
        } else if (started && StageSystem::GetCurrentStageName() == "StageInGame" && StageSystem::IsStable() &&
                   !StageChangeManager::Instance().IsChanging()) {
            return frames;
        }
    }
    return -1;
}

void BM_LogoToAStableLobby(benchmark::State& state) {
    fen::bench::BenchFolder data;
    if (RunToTheLobby(data.Path()) < 0) {  // the first start makes the save
        state.SkipWithError("the lobby was not reached");
        return;
    }
    Clock::duration wall{};
    int frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        frames = RunToTheLobby(data.Path());
        wall += Clock::now() - start;
        if (frames < 0) {
            state.SkipWithError("the lobby was not reached");
            return;
        }
    }
    const double wallSeconds = std::chrono::duration<double>(wall).count() / static_cast<double>(state.iterations());
    const double gameSeconds = frames / 30.0;
    state.counters["frames"] = frames;
    state.counters["game_s"] = gameSeconds;
    state.counters["wall_ms"] = wallSeconds * 1000.0;
    state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_LogoToAStableLobby)->Unit(benchmark::kMillisecond)->Iterations(5);
FEN_BENCH_GOALS(BM_LogoToAStableLobby, "game_s_per_wall_s at least 200");

}  // namespace
