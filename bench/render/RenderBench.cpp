// Headless cost of mesh renderers: a frame with 10,000 of them against a frame with 10,000 objects that each carry
// an empty component, both measured in the same run, frames interleaved so machine noise hits both alike. The
// "ratio" counter is renderer frame time / plain frame time (goal: at most 1.1). A second case builds the packet
// (the recording back end) to show what a drawing back end costs on the scene side.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/RecordingRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "support/BenchGoals.h"

namespace {

constexpr int kObjects = 10000;

class Empty : public fen::Component {};

std::unique_ptr<fen::Engine> MakeEngine(std::unique_ptr<fen::RenderBackend> backend) {
    fen::EngineOptions options;
    options.render = std::move(backend);
    auto engine = std::make_unique<fen::Engine>(std::move(options));
    fen::Resources::Install(*engine);
    return engine;
}

void Populate(fen::Engine& engine, bool renderers) {
    if (!renderers) {
        for (int i = 0; i < kObjects; ++i) {
            engine.CreateObject("Plain").AddComponent<Empty>();
        }
        return;
    }
    fen::RenderSystem::Install(engine);
    engine.CreateObject("Main Camera").AddComponent<fen::Camera>();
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

double TimeFrame(fen::Engine& engine) {
    const auto start = std::chrono::steady_clock::now();
    engine.Frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void RunPair(benchmark::State& state, std::unique_ptr<fen::RenderBackend> backend) {
    auto plain = MakeEngine(nullptr);
    Populate(*plain, false);
    auto drawn = MakeEngine(std::move(backend));
    Populate(*drawn, true);
    plain->Frame();  // every Start runs here, outside the measured frames
    drawn->Frame();
    double plainTotal = 0.0;
    double drawnTotal = 0.0;
    for (auto _ : state) {
        // Each engine must be the current one while it runs its frame.
        plainTotal += TimeFrame(*plain);
        const double drawnTime = TimeFrame(*drawn);
        drawnTotal += drawnTime;
        state.SetIterationTime(drawnTime);
    }
    state.counters["ratio"] = plainTotal > 0.0 ? drawnTotal / plainTotal : 0.0;
    state.counters["baseline_us"] = 1e6 * plainTotal / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * kObjects);
}

void BM_HeadlessMeshRenderersAgainstEmptyComponents(benchmark::State& state) {
    RunPair(state, nullptr);
}
BENCHMARK(BM_HeadlessMeshRenderersAgainstEmptyComponents)->UseManualTime()->Unit(benchmark::kMicrosecond);
FEN_BENCH_GOALS(BM_HeadlessMeshRenderersAgainstEmptyComponents, "ratio at most 1.1");

void BM_PacketOfMeshRenderersAgainstEmptyComponents(benchmark::State& state) {
    RunPair(state, std::make_unique<fen::RecordingRenderBackend>());
}
BENCHMARK(BM_PacketOfMeshRenderersAgainstEmptyComponents)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
