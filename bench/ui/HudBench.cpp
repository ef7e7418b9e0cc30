// A lobby frame with the HUD and eight placed heroes, against the same frame with the HUD's top object switched
// off, in the same run and the same lobby: "hud_over_bare" is the ratio of the two (goal at most 1.1). In the window,
// the lobby with its HUD against an empty GL frame (goal at most 3).

#include <benchmark/benchmark.h>

#include <chrono>

#include "app/GameSession.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/Define/Enums.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlWindow.h"
#include "platform/resources/Resources.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Services/UIHud.h"
#include "shell/Stage/StageChangeManager.h"
#include "support/BenchGoals.h"
#include "support/BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using ORVO::Framework::Stage::StageSystem;

// Runs from the logo to a settled lobby; false when it did not get there.
bool RunToTheLobby(GameSession& session) {
    bool started = false;
    for (int frames = 0; frames < 2000 && !session.Failed(); ++frames) {
        session.RunFrames(1);
        if (!started && MainFrameWork::GetMainFrameWork() != nullptr &&
            StageSystem::GetCurrentStageName() == "StageInit" && StageSystem::EndOfSerialTask()) {
            StageChangeManager::Instance().OnGameStart();
            started = true;
        } else if (started && StageSystem::GetCurrentStageName() == "StageInGame" && StageSystem::IsStable() &&
                   !StageChangeManager::Instance().IsChanging()) {
            return true;
        }
    }
    return false;
}

double SecondsOf(GameSession& session, int frames) {
    const auto start = Clock::now();
    session.RunFrames(frames);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LobbyFrameWithTheHudAgainstWithout(benchmark::State& state) {
    fen::ProcessState::ResetAll();
    fen::bench::BenchFolder data;
    GameOptions options;
    options.dataDir = data.Path();
    options.assetsDir = fen::bench::SourceAssetsDir();
    options.country = "US";
    GameSession session(std::move(options));
    if (!session.Boot() || !RunToTheLobby(session)) {
        state.SkipWithError("the lobby was not reached");
        return;
    }
    // Eight heroes in the eight slots, on the field and in the column.
    for (int slot = 0; slot < 8; ++slot) {
        const std::int64_t kind = 2 + slot;
        LocalDBHeroManager::Instance().InsertHeroInfo(kind, kind);
        LocalDBHeroManager::Instance().UpdateUIPosIdx(kind, slot, true);
    }
    PlayerMilitaryManager::Instance().RefreshMilitary();
    ::UIMilitaryHeroRoot* column = ::UIMilitaryHeroRoot::GetInstance();
    ::UIMainRoot* hud = ::UIMainRoot::GetInstance();
    if (column == nullptr || hud == nullptr) {
        state.SkipWithError("no HUD");
        return;
    }
    column->RefreshHeroBtn();
    fen::GameObject* top = hud->GetHudRoot();
    session.RunFrames(30);

    // Switching the HUD back on rebuilds all its widgets once: a few frames after each switch are not timed.
    constexpr int kSettle = 5;
    constexpr int kFrames = 60;
    double withHud = 0.0;
    double bare = 0.0;
    for (auto _ : state) {
        top->SetActive(true);
        session.RunFrames(kSettle);
        withHud += SecondsOf(session, kFrames);
        top->SetActive(false);
        session.RunFrames(kSettle);
        bare += SecondsOf(session, kFrames);
    }
    top->SetActive(true);
    const double n = static_cast<double>(state.iterations()) * kFrames;
    state.counters["hud_frame_us"] = 1e6 * withHud / n;
    state.counters["bare_frame_us"] = 1e6 * bare / n;
    state.counters["hud_over_bare"] = bare > 0.0 ? withHud / bare : 0.0;
}
BENCHMARK(BM_LobbyFrameWithTheHudAgainstWithout)->Unit(benchmark::kMillisecond)->Iterations(50);
FEN_BENCH_GOALS(BM_LobbyFrameWithTheHudAgainstWithout, "hud_over_bare at most 1.1");

// The lobby with its HUD in the window (Mesa's llvmpipe under xvfb-run where there is no GPU) against an empty GL
// frame of the same window, a camera that draws nothing, frames interleaved in one run: "ratio" is a lobby frame
// over an empty one. Needs a display with OpenGL 3.3; without one it is skipped.
void BM_WindowLobbyFrameAgainstEmptyFrame(benchmark::State& state) {
    fen::ProcessState::ResetAll();
    fen::bench::BenchFolder data;
    GameOptions options;
    options.headless = false;
    options.fixedClock = true;
    options.dataDir = data.Path();
    options.assetsDir = fen::bench::SourceAssetsDir();
    options.country = "US";
    GameSession session(std::move(options));
    if (!session.Boot() || session.Window() == nullptr) {
        state.SkipWithError("no display with OpenGL 3.3: run this benchmark under xvfb-run");
        return;
    }
    // A device that has seen the story and the tutorial: the lobby as a returning player finds it.
    PlayerLocalInfoManager& local = PlayerLocalInfoManager::Instance();
    for (int scene = 1; scene <= static_cast<int>(SCENARIO_SORT::WAVE_CLEAR_150); ++scene) {
        local.SetScenarioPlayed(scene);
    }
    for (int step = 1; step < static_cast<int>(SCENARIO_TUTORIAL_SORT::MAX); ++step) {
        local.SetScenarioTutorialPlayed(step);
    }
    if (!RunToTheLobby(session)) {
        state.SkipWithError("the lobby was not reached");
        return;
    }
    session.RunFrames(30);
    fen::EngineOptions emptyOptions;
    emptyOptions.render = session.Window()->MakeRenderBackend();
    fen::Engine empty(std::move(emptyOptions));
    fen::Resources::Install(empty);
    fen::RenderSystem::Install(empty);
    empty.CreateObject("Main Camera").AddComponent<fen::Camera>();
    empty.Frame();
    double lobby = 0.0;
    double bare = 0.0;
    for (auto _ : state) {
        lobby += SecondsOf(session, 1);
        const auto start = Clock::now();
        empty.Frame();
        bare += std::chrono::duration<double>(Clock::now() - start).count();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["lobby_frame_us"] = 1e6 * lobby / n;
    state.counters["empty_frame_us"] = 1e6 * bare / n;
    state.counters["ratio"] = bare > 0.0 ? lobby / bare : 0.0;
}
BENCHMARK(BM_WindowLobbyFrameAgainstEmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(120);
FEN_BENCH_GOALS(BM_WindowLobbyFrameAgainstEmptyFrame, "ratio at most 3");

}  // namespace
