// 250 agents following goals that move 0.2 a frame on a 100 x 100 field with buildings: each frame's re-aim of the
// kept corridors, against the same agents dropping their paths and searching anew every frame (same run, same
// frames), and against a frame of agents standing still.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "support/BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAgents = 250;

fen::NavSurfaceInput Field() {
    fen::NavSurfaceInput input;
    input.vertices = {{0, 0, 0}, {100, 0, 0}, {100, 0, 100}, {0, 0, 100}};
    input.triangles = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 3; ++j) {
            input.obstacles.push_back(
                {{20.0f + 20.0f * static_cast<float>(i), 0, 25.0f + 25.0f * static_cast<float>(j)}, {6, 4, 6}});
        }
    }
    input.settings.cellSize = 0.25f;
    return input;
}

double Seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

void BM_AgentsReAimingMovingGoals(benchmark::State& state) {
    fen::bench::BenchFolder folder;
    fen::EngineOptions options;
    options.assetsRoot = folder.Path();
    options.dataDir = folder.Path();
    fen::Engine engine(std::move(options));
    fen::NavigationSystem& nav = fen::NavigationSystem::Install(engine);
    fen::GameObject& ground = engine.CreateObject("Surface");
    ground.SetActive(false);
    ground.AddComponent<fen::NavMeshSurface>().SetInput(Field());
    ground.SetActive(true);
    if (nav.ActiveMesh() == nullptr) {
        state.SkipWithError("the field built no mesh");
        return;
    }

    std::vector<fen::NavMeshAgent*> agents;
    std::vector<glm::vec3> goals;
    std::vector<float> steps;
    for (int i = 0; i < kAgents; ++i) {
        // Starts spread over the west half; goals over the east half, so walks pass the buildings.
        const float row = 5.0f + 3.6f * static_cast<float>(i % 25);
        const float column = 3.0f + 1.2f * static_cast<float>(i / 25);
        fen::GameObject& object = engine.CreateObject("Agent");
        object.GetTransform().SetPosition({column, 0, row});
        fen::NavMeshAgent& agent = object.AddComponent<fen::NavMeshAgent>();
        agent.SetSpeed(3.5f);
        agents.push_back(&agent);
        goals.push_back({95.0f - column, 0, 100.0f - row});
        steps.push_back(i % 2 == 0 ? 0.2f : -0.2f);
        agent.SetDestination(goals.back());
    }
    engine.Frame();

    auto moveGoals = [&] {
        for (std::size_t i = 0; i < goals.size(); ++i) {
            if (goals[i].z + steps[i] < 2.0f || goals[i].z + steps[i] > 98.0f) {
                steps[i] = -steps[i];
            }
            goals[i].z += steps[i];
        }
    };
    double reAim = 0;
    double search = 0;
    double standing = 0;
    std::int64_t reAimSearches = 0;
    for (auto _ : state) {
        moveGoals();
        const std::int64_t searchesBefore = nav.SearchCount();
        Clock::time_point start = Clock::now();
        for (std::size_t i = 0; i < agents.size(); ++i) {
            agents[i]->SetDestination(goals[i]);
        }
        engine.Frame();
        Clock::time_point end = Clock::now();
        reAim += Seconds(start, end);
        reAimSearches += nav.SearchCount() - searchesBefore;
        state.SetIterationTime(Seconds(start, end));

        moveGoals();
        start = Clock::now();
        for (std::size_t i = 0; i < agents.size(); ++i) {
            agents[i]->ResetPath();
            agents[i]->SetDestination(goals[i]);
        }
        engine.Frame();
        end = Clock::now();
        search += Seconds(start, end);

        for (fen::NavMeshAgent* agent : agents) {
            agent->SetIsStopped(true);
        }
        start = Clock::now();
        engine.Frame();
        end = Clock::now();
        standing += Seconds(start, end);
        for (fen::NavMeshAgent* agent : agents) {
            agent->SetIsStopped(false);
        }
    }
    const auto frames = static_cast<double>(state.iterations());
    state.counters["reaim_us"] = benchmark::Counter(reAim * 1e6 / frames);
    state.counters["search_us"] = benchmark::Counter(search * 1e6 / frames);
    state.counters["standing_us"] = benchmark::Counter(standing * 1e6 / frames);
    // New searches the re-aiming frames still needed, per agent and frame (the corridor could not follow).
    state.counters["reaim_searches"] = benchmark::Counter(static_cast<double>(reAimSearches) / frames / kAgents);
    state.counters["ratio"] = benchmark::Counter(search > 0 ? reAim / search : 0);
    state.counters["ratio_standing"] = benchmark::Counter(standing > 0 ? reAim / standing : 0);
}
BENCHMARK(BM_AgentsReAimingMovingGoals)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
