// Headless cost of mesh renderers: a frame with 10,000 of them against a frame with 10,000 objects that each carry
// an empty component, both with the render module and a camera, both measured in the same run, frames interleaved so
// machine noise hits both alike. The "ratio" counter is renderer frame time / plain frame time (goal: at most 1.1).
// Both frames are a fraction of a microsecond now that idle components are not stepped, so each sample times a run of
// 200 frames, not one. A second case builds the packet (the recording back end) to show what a drawing back end costs
// on the scene side, against a raw loop that writes the same 10,000 draw items and copies them as the back end does.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RecordingRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "support/BenchGoals.h"

namespace {

constexpr int kObjects = 10000;
// Frames timed together in the headless case: one idle frame is too short for the clock to tell apart.
constexpr int kIdleFramesPerSample = 200;

class Empty : public fen::Component {};

std::unique_ptr<fen::Engine> MakeEngine(std::unique_ptr<fen::RenderBackend> backend) {
    fen::EngineOptions options;
    options.render = std::move(backend);
    auto engine = std::make_unique<fen::Engine>(std::move(options));
    fen::Resources::Install(*engine);
    return engine;
}

// Both scenes have the render module and a camera, as every game scene does: they differ only in what the 10,000
// objects carry.
void Populate(fen::Engine& engine, bool renderers) {
    fen::RenderSystem::Install(engine);
    engine.CreateObject("Main Camera").AddComponent<fen::Camera>();
    if (!renderers) {
        for (int i = 0; i < kObjects; ++i) {
            engine.CreateObject("Plain").AddComponent<Empty>();
        }
        return;
    }
    auto mesh = std::make_shared<fen::Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    mesh->SetTriangles({0, 1, 2});
    auto material = std::make_shared<fen::Material>("Stone");
    for (int i = 0; i < kObjects; ++i) {
        fen::GameObject& object = engine.CreateObject("Rock");
        object.GetTransform().SetPosition({static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)});
        fen::MeshRenderer& renderer = object.AddComponent<fen::MeshRenderer>();
        renderer.SetMesh(mesh);
        renderer.SetSharedMaterial(material);
    }
}

double TimeFrames(fen::Engine& engine, int frames) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < frames; ++i) {
        engine.Frame();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_HeadlessMeshRenderersAgainstEmptyComponents(benchmark::State& state) {
    auto plain = MakeEngine(nullptr);
    Populate(*plain, false);
    auto drawn = MakeEngine(nullptr);
    Populate(*drawn, true);
    plain->Frame();  // every Start runs here, outside the measured frames
    drawn->Frame();
    double plainTotal = 0.0;
    double drawnTotal = 0.0;
    for (auto _ : state) {
        // Each engine must be the current one while it runs its frames.
        plainTotal += TimeFrames(*plain, kIdleFramesPerSample);
        const double drawnTime = TimeFrames(*drawn, kIdleFramesPerSample);
        drawnTotal += drawnTime;
        state.SetIterationTime(drawnTime);
    }
    const double frames = static_cast<double>(state.iterations()) * kIdleFramesPerSample;
    state.counters["ratio"] = plainTotal > 0.0 ? drawnTotal / plainTotal : 0.0;
    state.counters["frame_us"] = 1e6 * drawnTotal / frames;
    state.counters["baseline_us"] = 1e6 * plainTotal / frames;
    state.SetItemsProcessed(state.iterations() * kIdleFramesPerSample * kObjects);
}
BENCHMARK(BM_HeadlessMeshRenderersAgainstEmptyComponents)->UseManualTime()->Unit(benchmark::kMicrosecond);
FEN_BENCH_GOALS(BM_HeadlessMeshRenderersAgainstEmptyComponents, "ratio at most 1.1");

// What the packet holds, written by a plain loop: each rock's item with its model matrix and depth, then the copy
// the recording back end keeps.
double TimeRawItems(std::vector<fen::DrawItem>& items, std::vector<fen::DrawItem>& kept) {
    const auto start = std::chrono::steady_clock::now();
    items.clear();
    for (int i = 0; i < kObjects; ++i) {
        const glm::vec3 position{static_cast<float>(i % 100), 0.0f, static_cast<float>(i / 100)};
        fen::DrawItem item;
        item.mesh = 1;
        item.model = glm::translate(glm::mat4(1.0f), position);
        item.depth = position.z;
        items.push_back(item);
    }
    kept = items;
    benchmark::DoNotOptimize(kept.data());
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PacketOfMeshRenderersAgainstARawLoop(benchmark::State& state) {
    auto drawn = MakeEngine(std::make_unique<fen::RecordingRenderBackend>());
    Populate(*drawn, true);
    drawn->Frame();
    std::vector<fen::DrawItem> items;
    std::vector<fen::DrawItem> kept;
    items.reserve(kObjects);
    double rawTotal = 0.0;
    double drawnTotal = 0.0;
    for (auto _ : state) {
        rawTotal += TimeRawItems(items, kept);
        const double drawnTime = TimeFrames(*drawn, 1);
        drawnTotal += drawnTime;
        state.SetIterationTime(drawnTime);
    }
    state.counters["ratio"] = rawTotal > 0.0 ? drawnTotal / rawTotal : 0.0;
    state.counters["baseline_us"] = 1e6 * rawTotal / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PacketOfMeshRenderersAgainstARawLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
