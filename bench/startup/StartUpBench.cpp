// The whole start-up in process, from the logo scene to the ready title (the frame after the title's last load
// step) on an existing save, beside an engine running the same number of empty frames in the same run. The game's
// own start-up work is the difference (counter "work_ms"; goal at most 4 ms); "ratio" is game over empty.

#include <benchmark/benchmark.h>

#include <chrono>

#include "app/GameSession.h"
#include "framework/Stage/StageSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/ProcessState.h"
#include "shell/Root/MainFrameWork.h"
#include "support/BenchGoals.h"
#include "support/BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using ORVO::Framework::Stage::StageSystem;

std::unique_ptr<GameSession> MakeSession(const std::filesystem::path& dataDir) {
    fen::ProcessState::ResetAll();
    GameOptions options;
    options.dataDir = dataDir;
    options.assetsDir = fen::bench::SourceAssetsDir();
    options.country = "US";
    return std::make_unique<GameSession>(std::move(options));
}

// Boots and runs to the ready title; gives the frames run, or -1 when start-up did not get there.
int RunToTheReadyTitle(GameSession& session) {
    if (!session.Boot()) {
        return -1;
    }
    int frames = 0;
    while (frames < 1000 && !session.Failed()) {
        frames += session.RunFrames(1);
        if (MainFrameWork::GetMainFrameWork() != nullptr && StageSystem::GetCurrentStageName() == "StageInit" &&
            StageSystem::EndOfSerialTask()) {
            return frames + session.RunFrames(1);
        }
    }
    return -1;
}

void BM_StartUpToTheReadyTitleBesideEmptyFrames(benchmark::State& state) {
    fen::bench::BenchFolder data;
    {
        // The first start makes the save; the measured ones load it.
        auto first = MakeSession(data.Path());
        if (RunToTheReadyTitle(*first) < 0) {
            state.SkipWithError(("start-up failed: " + first->FatalError()).c_str());
            return;
        }
    }
    Clock::duration game{};
    Clock::duration empty{};
    int frames = 0;
    for (auto _ : state) {
        auto session = MakeSession(data.Path());
        const auto start = Clock::now();
        frames = RunToTheReadyTitle(*session);
        const auto ready = Clock::now();
        if (frames < 0) {
            state.SkipWithError(("start-up failed: " + session->FatalError()).c_str());
            return;
        }
        session.reset();
        fen::ProcessState::ResetAll();
        const auto emptyStart = Clock::now();
        {
            fen::Engine engine{fen::EngineOptions{}};
            engine.RunFrames(frames);
        }
        const auto emptyEnd = Clock::now();
        game += ready - start;
        empty += emptyEnd - emptyStart;
    }
    const double iterations = static_cast<double>(state.iterations());
    const double gameMs = std::chrono::duration<double, std::milli>(game).count() / iterations;
    const double emptyMs = std::chrono::duration<double, std::milli>(empty).count() / iterations;
    state.counters["frames"] = frames;
    state.counters["game_ms"] = gameMs;
    state.counters["empty_ms"] = emptyMs;
    state.counters["work_ms"] = gameMs - emptyMs;
    state.counters["ratio"] = emptyMs > 0.0 ? gameMs / emptyMs : 0.0;
}
BENCHMARK(BM_StartUpToTheReadyTitleBesideEmptyFrames)->Unit(benchmark::kMillisecond);
FEN_BENCH_GOALS(BM_StartUpToTheReadyTitleBesideEmptyFrames, "work_ms at most 4");

}  // namespace
