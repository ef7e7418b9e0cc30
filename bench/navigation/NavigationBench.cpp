// Navigation at the size of the largest battle.
//
// On the largest shipped map (by walkable area): 250 agents follow goals that move 0.2 a frame. Each frame's
// re-aims of the kept corridors against the same agents searching a new path and straight path to the same goals
// (same run, same frames, the answers checked to agree first); beside them a frame of the 250 agents walking.
// Each shipped map's mesh build against the build of a plain field. And the older synthetic case: a 100 x 100
// field with buildings, re-aiming against dropping the paths and searching anew, frame and walk included.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "support/BenchSupport.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kAgents = 250;
constexpr float kGoalStep = 0.2f;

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

// A shipped navigation scene: its name and walkable surface.
struct ShippedSurface {
    std::string name;
    fen::WalkableSurface surface;
    float area = 0.0f;  // of the surface's triangles seen from above
};

float TopArea(const fen::NavSurfaceInput& input) {
    float area = 0.0f;
    for (std::size_t i = 0; i + 2 < input.triangles.size(); i += 3) {
        const glm::vec3 a = input.vertices[static_cast<std::size_t>(input.triangles[i])];
        const glm::vec3 b = input.vertices[static_cast<std::size_t>(input.triangles[i + 1])];
        const glm::vec3 c = input.vertices[static_cast<std::size_t>(input.triangles[i + 2])];
        area += std::abs((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) * 0.5f;
    }
    return area;
}

// Every scene under assets/Scenes with a walkable surface on a root, by file name.
std::vector<ShippedSurface> ShippedMaps() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(fen::bench::SourceAssetsDir() / "Scenes")) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<ShippedSurface> maps;
    for (const auto& file : files) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const nlohmann::json scene = nlohmann::json::parse(text.str(), nullptr, false);
        if (!scene.is_object() || !scene.contains("roots") || !scene["roots"].is_array()) {
            continue;
        }
        for (const nlohmann::json& root : scene["roots"]) {
            for (const nlohmann::json& component : root.value("components", nlohmann::json::array())) {
                if (component.value("type", "") == "NavMeshSurface") {
                    ShippedSurface map{file.stem().string(), fen::ReadWalkableSurface(component), 0.0f};
                    map.area = TopArea(map.surface.input);
                    maps.push_back(std::move(map));
                }
            }
        }
    }
    return maps;
}

const std::vector<ShippedSurface>& Maps() {
    static const std::vector<ShippedSurface> maps = ShippedMaps();
    return maps;
}

float PathLength(const fen::NavPath& path) {
    float length = 0.0f;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        length += glm::distance(path.corners[i - 1], path.corners[i]);
    }
    return length;
}

float Flat(glm::vec3 a, glm::vec3 b) {
    return glm::distance(glm::vec2(a.x, a.z), glm::vec2(b.x, b.z));
}

// Points of the mesh on a one-unit grid, all reachable from the first one found.
std::vector<glm::vec3> MeshPoints(fen::NavMesh& mesh, const fen::NavSurfaceInput& input) {
    glm::vec3 low(1e9f);
    glm::vec3 high(-1e9f);
    for (glm::vec3 v : input.vertices) {
        low = glm::min(low, v);
        high = glm::max(high, v);
    }
    const glm::vec3 column(0.01f, (high.y - low.y) * 0.5f + 2.0f, 0.01f);
    const float middle = (high.y + low.y) * 0.5f;
    std::vector<glm::vec3> points;
    for (float x = std::floor(low.x) + 0.5f; x < high.x; x += 1.0f) {
        for (float z = std::floor(low.z) + 0.5f; z < high.z; z += 1.0f) {
            const std::optional<glm::vec3> p = mesh.NearestPoint({x, middle, z}, column);
            if (!p || Flat(*p, {x, 0, z}) > 0.01f) {
                continue;
            }
            if (!points.empty()) {
                const std::optional<fen::NavPath> path = mesh.FindPath(points.front(), *p);
                if (!path || path->partial) {
                    continue;
                }
            }
            points.push_back(*p);
        }
    }
    return points;
}

// The largest shipped map: 250 agents, starts in one half of the mesh along its long diagonal, goals in the other,
// each goal sliding 0.2 a frame over the surface (turning back where it stops short). Every 120 frames the agents
// go back to their starts (untimed) so the walks stay long.
void BM_LargestMapReAimAgainstSearch(benchmark::State& state) {
    const ShippedSurface* largest = nullptr;
    for (const ShippedSurface& map : Maps()) {
        if (largest == nullptr || map.area > largest->area) {
            largest = &map;
        }
    }
    if (largest == nullptr) {
        state.SkipWithError("no shipped navigation scene under assets/Scenes");
        return;
    }
    state.SetLabel(largest->name);
    fen::bench::BenchFolder folder;
    fen::EngineOptions options;
    options.assetsRoot = folder.Path();
    options.dataDir = folder.Path();
    fen::Engine engine(std::move(options));
    fen::NavigationSystem& nav = fen::NavigationSystem::Install(engine);
    fen::GameObject& ground = engine.CreateObject("Surface");
    ground.SetActive(false);
    auto& surface = ground.AddComponent<fen::NavMeshSurface>();
    surface.SetInput(largest->surface.input);
    surface.SetSearchExtents(largest->surface.searchExtents);
    ground.SetActive(true);
    fen::NavMesh* mesh = nav.ActiveMesh();
    if (mesh == nullptr) {
        state.SkipWithError("the map built no mesh");
        return;
    }
    const glm::vec3 half = nav.HalfExtents();

    std::vector<glm::vec3> points = MeshPoints(*mesh, largest->surface.input);
    if (points.size() < 2 * kAgents) {
        state.SkipWithError("the map has too few walkable points");
        return;
    }
    // Along the diagonal of the points' box; starts from the low end, goals from the high end.
    glm::vec3 low(1e9f);
    glm::vec3 high(-1e9f);
    for (glm::vec3 p : points) {
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    const glm::vec2 axis = glm::normalize(glm::vec2(high.x - low.x, high.z - low.z));
    std::sort(points.begin(), points.end(), [&](glm::vec3 a, glm::vec3 b) {
        return glm::dot(glm::vec2(a.x, a.z), axis) < glm::dot(glm::vec2(b.x, b.z), axis);
    });
    const std::size_t third = points.size() / 3;
    std::vector<glm::vec3> starts;
    std::vector<glm::vec3> goals;
    std::vector<glm::vec3> steps;
    for (int i = 0; i < kAgents; ++i) {
        const std::size_t pick = static_cast<std::size_t>(i) * third / kAgents;
        starts.push_back(points[pick]);
        goals.push_back(points[points.size() - 1 - pick]);
        const glm::vec2 across = glm::vec2(-axis.y, axis.x) * (i % 2 == 0 ? kGoalStep : -kGoalStep);
        steps.push_back({across.x, 0, across.y});
    }

    std::vector<fen::NavMeshAgent*> agents;
    for (int i = 0; i < kAgents; ++i) {
        fen::GameObject& object = engine.CreateObject("Agent");
        object.GetTransform().SetPosition(starts[static_cast<std::size_t>(i)]);
        fen::NavMeshAgent& agent = object.AddComponent<fen::NavMeshAgent>();
        agent.SetSpeed(3.5f);
        agents.push_back(&agent);
    }
    auto sendHome = [&] {
        for (std::size_t i = 0; i < agents.size(); ++i) {
            agents[i]->Warp(starts[i]);
            agents[i]->SetDestination(goals[i]);
        }
    };
    auto moveGoals = [&] {
        for (std::size_t i = 0; i < goals.size(); ++i) {
            const std::optional<glm::vec3> moved = mesh->MoveAlongSurface(goals[i], goals[i] + steps[i], half);
            if (!moved || Flat(*moved, goals[i]) < kGoalStep * 0.9f) {
                steps[i] = -steps[i];
            }
            if (moved) {
                goals[i] = *moved;
            }
        }
    };
    sendHome();
    for (fen::NavMeshAgent* agent : agents) {
        if (!agent->IsOnNavMesh() || !agent->HasPath()) {
            state.SkipWithError("an agent is not on the mesh or found no path");
            return;
        }
    }
    engine.Frame();

    // The answers first: after a second of moving goals, each re-aimed corridor ends where a new search ends. A
    // corridor dragged along the goal's track may bend, but by the triangle inequality never by more than twice
    // the track (there and back), plus a unit for Detour's inexact search; and no walk is shorter than the line.
    constexpr int kCheckFrames = 30;
    for (int frame = 0; frame < kCheckFrames; ++frame) {
        moveGoals();
        for (std::size_t i = 0; i < agents.size(); ++i) {
            if (!agents[i]->SetDestination(goals[i])) {
                state.SkipWithError("a re-aim failed");
                return;
            }
        }
        engine.Frame();
    }
    const float track = kCheckFrames * kGoalStep;
    float worstDetour = 0.0f;
    for (std::size_t i = 0; i < agents.size(); ++i) {
        const glm::vec3 at = agents[i]->GetTransform().Position();
        const std::optional<fen::NavPath> path = mesh->FindPath(at, goals[i], half);
        const std::optional<glm::vec3> goal = mesh->NearestPoint(goals[i], half);
        if (!path || path->partial || !goal || glm::distance(path->corners.back(), *goal) > 1e-3f ||
            glm::distance(agents[i]->Destination(), *goal) > 1e-3f || !agents[i]->HasPath()) {
            state.SkipWithError("a re-aimed agent and a new search disagree on the goal");
            return;
        }
        const float searched = PathLength(*path);
        const float reAimed = agents[i]->RemainingDistance();
        if (reAimed > searched + 2.0f * track + 1.0f || reAimed < glm::distance(at, *goal) - 1e-2f) {
            state.SkipWithError("a re-aimed corridor is longer than the goal's track explains, or too short");
            return;
        }
        worstDetour = std::max(worstDetour, reAimed - searched);
    }

    double reAim = 0;
    double search = 0;
    double walk = 0;
    double standing = 0;
    std::int64_t reAimSearches = 0;
    std::int64_t frames = 0;
    std::size_t corners = 0;
    for (auto _ : state) {
        if (++frames % 120 == 0) {
            sendHome();
        }
        moveGoals();
        // Alternate which side goes first so neither always finds the caches warm.
        auto reAimAll = [&] {
            const std::int64_t before = nav.SearchCount();
            const Clock::time_point start = Clock::now();
            for (std::size_t i = 0; i < agents.size(); ++i) {
                agents[i]->SetDestination(goals[i]);
            }
            const Clock::time_point end = Clock::now();
            reAim += Seconds(start, end);
            reAimSearches += nav.SearchCount() - before;
            state.SetIterationTime(Seconds(start, end));
        };
        auto searchAll = [&] {
            const Clock::time_point start = Clock::now();
            for (std::size_t i = 0; i < agents.size(); ++i) {
                const std::optional<fen::NavPath> path =
                    mesh->FindPath(agents[i]->GetTransform().Position(), goals[i], half);
                corners += path ? path->corners.size() : 0;
            }
            search += Seconds(start, Clock::now());
        };
        if (frames % 2 == 0) {
            reAimAll();
            searchAll();
        } else {
            searchAll();
            reAimAll();
        }
        Clock::time_point start = Clock::now();
        engine.Frame();
        walk += Seconds(start, Clock::now());

        // A frame of the same agents standing, the engine's own share of the walking frame.
        for (fen::NavMeshAgent* agent : agents) {
            agent->SetIsStopped(true);
        }
        start = Clock::now();
        engine.Frame();
        standing += Seconds(start, Clock::now());
        for (fen::NavMeshAgent* agent : agents) {
            agent->SetIsStopped(false);
        }
    }
    benchmark::DoNotOptimize(corners);
    const auto n = static_cast<double>(state.iterations());
    state.counters["reaim_us"] = benchmark::Counter(reAim * 1e6 / n);
    state.counters["search_us"] = benchmark::Counter(search * 1e6 / n);
    state.counters["walk_frame_us"] = benchmark::Counter(walk * 1e6 / n);
    state.counters["standing_frame_us"] = benchmark::Counter(standing * 1e6 / n);
    // Searches the re-aims still fell back to, per agent and frame (the corridor could not follow).
    state.counters["reaim_searches"] = benchmark::Counter(static_cast<double>(reAimSearches) / n / kAgents);
    // How much longer the worst re-aimed corridor was than a new path when checked (units).
    state.counters["worst_detour"] = benchmark::Counter(worstDetour);
    state.counters["ratio"] = benchmark::Counter(search > 0 ? reAim / search : 0);
    state.counters["ratio_walk_standing"] = benchmark::Counter(standing > 0 ? walk / standing : 0);
}
BENCHMARK(BM_LargestMapReAimAgainstSearch)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Each shipped map's mesh build, against the build of the synthetic field (same run, alternating).
void BM_ShippedMapMeshBuild(benchmark::State& state) {
    const auto index = static_cast<std::size_t>(state.range(0));
    if (index >= Maps().size()) {
        state.SkipWithError("fewer shipped navigation scenes than this case");
        return;
    }
    const ShippedSurface& map = Maps()[index];
    state.SetLabel(map.name);
    const fen::NavSurfaceInput field = Field();
    double mapSeconds = 0;
    double fieldSeconds = 0;
    for (auto _ : state) {
        std::string error;
        Clock::time_point start = Clock::now();
        std::shared_ptr<fen::NavMesh> built = fen::NavMesh::Build(map.surface.input, error);
        Clock::time_point end = Clock::now();
        if (!built) {
            state.SkipWithError(("the map built no mesh: " + error).c_str());
            return;
        }
        mapSeconds += Seconds(start, end);
        state.SetIterationTime(Seconds(start, end));
        start = Clock::now();
        built = fen::NavMesh::Build(field, error);
        fieldSeconds += Seconds(start, Clock::now());
        benchmark::DoNotOptimize(built);
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["build_ms"] = benchmark::Counter(mapSeconds * 1e3 / n);
    state.counters["field_build_ms"] = benchmark::Counter(fieldSeconds * 1e3 / n);
    state.counters["ratio"] = benchmark::Counter(fieldSeconds > 0 ? mapSeconds / fieldSeconds : 0);
}
BENCHMARK(BM_ShippedMapMeshBuild)->DenseRange(0, 2)->UseManualTime()->Unit(benchmark::kMillisecond);

// 250 agents following goals that move 0.2 a frame on a 100 x 100 field with buildings: each frame's re-aim of the
// kept corridors, against the same agents dropping their paths and searching anew every frame (same run, same
// frames), and against a frame of agents standing still.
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
        steps.push_back(i % 2 == 0 ? kGoalStep : -kGoalStep);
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
