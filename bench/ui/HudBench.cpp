// A lobby frame with the HUD and eight placed heroes, on a device that has seen the story and the tutorial, against
// the same frame with the HUD's top object switched off, in the same run and the same lobby: "hud_over_bare" is the
// ratio of the two (goal at most 1.1). In the window, the lobby with its HUD against an empty GL frame (goal at most
// 3), and the first opening of the hero information popup against lobby frames (goal at most 2).

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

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
#include "shell/Services/UIManager.h"
#include "shell/Stage/StageChangeManager.h"
#include "support/BenchGoals.h"
#include "support/BenchSupport.h"
#include "support/SeenGuidance.h"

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

// CPU seconds of the whole process so far, the software GL's threads with it.
double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

void BM_LobbyFrameWithTheHudAgainstWithout(benchmark::State& state) {
    fen::ProcessState::ResetAll();
    fen::bench::BenchFolder data;
    GameOptions options;
    options.dataDir = data.Path();
    options.assetsDir = fen::bench::SourceAssetsDir();
    options.country = "US";
    GameSession session(std::move(options));
    if (!session.Boot()) {
        state.SkipWithError("the lobby was not reached");
        return;
    }
    // The story's dialog would lie over the HUD and type its text again each time the HUD's top object comes back.
    fen::bench::MarkStoryAndTutorialPlayed();
    if (!RunToTheLobby(session)) {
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

// The options of a session in the window, fixed clock, on a fresh data folder.
GameOptions WindowOptions(const fen::bench::BenchFolder& data) {
    GameOptions options;
    options.headless = false;
    options.fixedClock = true;
    options.dataDir = data.Path();
    options.assetsDir = fen::bench::SourceAssetsDir();
    options.country = "US";
    return options;
}

// Boots the session in its window as a device that has seen the story and the tutorial finds the lobby, and runs it
// there; the reason when it cannot.
std::string BootToTheWindowLobby(GameSession& session) {
    if (!session.Boot() || session.Window() == nullptr) {
        return "no display with OpenGL 3.3: run this benchmark under xvfb-run";
    }
    fen::bench::MarkStoryAndTutorialPlayed();
    return RunToTheLobby(session) ? "" : "the lobby was not reached";
}

// The lobby with its HUD in the window (Mesa's llvmpipe under xvfb-run where there is no GPU) against an empty GL
// frame of the same window, a camera that draws nothing, frames interleaved in one run: "ratio" is a lobby frame
// over an empty one. Beside it "cpu_ratio", the same over the CPU time of the whole process (the software GL's
// threads with it), which swings less with the host's load. Needs a display with OpenGL 3.3; without one it is
// skipped.
void BM_WindowLobbyFrameAgainstEmptyFrame(benchmark::State& state) {
    fen::ProcessState::ResetAll();
    fen::bench::BenchFolder data;
    GameSession session(WindowOptions(data));
    if (const std::string why = BootToTheWindowLobby(session); !why.empty()) {
        state.SkipWithError(why.c_str());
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
    double lobbyCpu = 0.0;
    double bareCpu = 0.0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        lobby += SecondsOf(session, 1);
        const double cpuBetween = ProcessCpuSeconds();
        const auto start = Clock::now();
        empty.Frame();
        bare += std::chrono::duration<double>(Clock::now() - start).count();
        const double cpuAfter = ProcessCpuSeconds();
        lobbyCpu += cpuBetween - cpuBefore;
        bareCpu += cpuAfter - cpuBetween;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["lobby_frame_us"] = 1e6 * lobby / n;
    state.counters["empty_frame_us"] = 1e6 * bare / n;
    state.counters["ratio"] = bare > 0.0 ? lobby / bare : 0.0;
    state.counters["lobby_cpu_us"] = 1e6 * lobbyCpu / n;
    state.counters["empty_cpu_us"] = 1e6 * bareCpu / n;
    state.counters["cpu_ratio"] = bareCpu > 0.0 ? lobbyCpu / bareCpu : 0.0;
}
BENCHMARK(BM_WindowLobbyFrameAgainstEmptyFrame)->Unit(benchmark::kMillisecond)->Iterations(120);
FEN_BENCH_GOALS(BM_WindowLobbyFrameAgainstEmptyFrame, "ratio at most 3");

// The first opening of the hero information popup in the window: the king's information button pressed through the
// real hit test (the script's press, some frames after the lobby settled), each frame timed. The popup opens in the
// frame of the release and is drawn whole two frames on: "worst_over_lobby" is the longest of those three frames over
// the median of the 30 lobby frames before the press (goal at most 2); "opening_ms" the three together. Beside it
// "worst_cpu_over_lobby", the same over the CPU time of the whole process (the software GL's threads with it), which
// swings less with the host's load. One opening per run, as only the first is slow: repeat the run for a median.
void BM_WindowHeroInfoOpening(benchmark::State& state) {
    fen::ProcessState::ResetAll();
    fen::bench::BenchFolder data;
    GameOptions options = WindowOptions(data);
    constexpr const char* kButton = "TOP_LEFT/KING_INFO/BTN_INFO/BtnHero";
    options.scriptFile = data.Path() / "press.txt";
    std::ofstream(options.scriptFile) << "1 wait " << kButton << " 5000\n+90 press " << kButton << "\n";
    GameSession session(std::move(options));
    if (const std::string why = BootToTheWindowLobby(session); !why.empty()) {
        state.SkipWithError(why.c_str());
        return;
    }
    constexpr std::size_t kLobbyFrames = 30;
    constexpr std::size_t kOpeningFrames = 3;
    // The process's CPU time of each frame beside its wall-clock time.
    const auto timed = [&session](std::vector<double>& wall, std::vector<double>& cpu) {
        const double before = ProcessCpuSeconds();
        wall.push_back(SecondsOf(session, 1));
        cpu.push_back(ProcessCpuSeconds() - before);
    };
    // The median of the lobby frames before the opening ones, the largest of these.
    const auto medianAndWorst = [&](std::vector<double>& values) {
        std::vector<double> lobby(values.end() - kOpeningFrames - kLobbyFrames, values.end() - kOpeningFrames);
        std::nth_element(lobby.begin(), lobby.begin() + kLobbyFrames / 2, lobby.end());
        return std::pair(lobby[kLobbyFrames / 2], *std::max_element(values.end() - kOpeningFrames, values.end()));
    };
    for (auto _ : state) {
        std::vector<double> frames;
        std::vector<double> cpu;
        std::size_t opened = 0;
        while (opened == 0 && frames.size() < 3000 && !session.Failed()) {
            timed(frames, cpu);
            if (::UIManager::Instance().IsShow(UI_POPUP::UI_HERO_MILITARY_INFO)) {
                opened = frames.size();
            }
        }
        if (opened <= kLobbyFrames) {
            state.SkipWithError("the hero information popup did not open after lobby frames");
            return;
        }
        for (std::size_t i = 1; i < kOpeningFrames; ++i) {
            timed(frames, cpu);
        }
        const auto [median, worst] = medianAndWorst(frames);
        const auto [medianCpu, worstCpu] = medianAndWorst(cpu);
        double opening = 0.0;
        for (auto it = frames.end() - kOpeningFrames; it != frames.end(); ++it) {
            opening += *it;
        }
        state.counters["lobby_frame_ms"] = 1e3 * median;
        state.counters["worst_frame_ms"] = 1e3 * worst;
        state.counters["opening_ms"] = 1e3 * opening;
        state.counters["worst_over_lobby"] = median > 0.0 ? worst / median : 0.0;
        state.counters["worst_cpu_over_lobby"] = medianCpu > 0.0 ? worstCpu / medianCpu : 0.0;
    }
}
BENCHMARK(BM_WindowHeroInfoOpening)->Unit(benchmark::kMillisecond)->Iterations(1);
FEN_BENCH_GOALS(BM_WindowHeroInfoOpening, "worst_over_lobby at most 2");

}  // namespace
