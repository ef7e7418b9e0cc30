// The window's cost of a game-like frame: 2,000 lit objects of 5 meshes and 8 materials under the game camera
// (orthographic size 15, turned (40, -145, 0)) against an empty window frame (the same camera, nothing to draw),
// frames interleaved in one run. Counters: "ratio" = object frame / empty frame (goal: at most 4), "draw_calls"
// of the object frame and "pairs", the mesh-material pairs it holds (goal: draw calls at most the pairs).
// Needs a display with OpenGL 3.3: run it under xvfb-run; without one it is skipped.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SdlWindow.h"
#include "platform/resources/Resources.h"
#include "support/BenchGoals.h"

namespace {

constexpr int kObjects = 2000;
constexpr int kMeshes = 5;
constexpr int kMaterials = 8;

// A box of the given half sizes, four vertices a face.
std::shared_ptr<fen::Mesh> MakeBox(glm::vec3 h) {
    const glm::vec3 faces[6][3] = {{{0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
                                   {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                                   {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
    for (const auto& face : faces) {
        const glm::vec3 n = face[0] * h;
        const glm::vec3 u = face[1] * h;
        const glm::vec3 v = face[2] * h;
        const auto base = static_cast<std::uint32_t>(positions.size());
        positions.insert(positions.end(), {n - u - v, n + u - v, n + u + v, n - u + v});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    auto mesh = std::make_shared<fen::Mesh>();
    mesh->SetVertices(std::move(positions));
    mesh->SetTriangles(std::move(indices));
    mesh->RecalculateNormals();
    return mesh;
}

std::unique_ptr<fen::Engine> MakeScene(fen::SdlWindow& window, bool objects) {
    fen::EngineOptions options;
    options.render = window.MakeRenderBackend();
    auto engine = std::make_unique<fen::Engine>(std::move(options));
    fen::Resources::Install(*engine);
    fen::RenderSystem::Install(*engine);
    fen::GameObject& cameraObject = engine->CreateObject("Main Camera");
    cameraObject.GetTransform().SetPosition({0.6f, 40.0f, -43.6f});
    cameraObject.GetTransform().SetEulerAngles({40.0f, -145.0f, 0.0f});
    fen::Camera& camera = cameraObject.AddComponent<fen::Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(15.0f);
    fen::GameObject& light = engine->CreateObject("LIGHT");
    light.GetTransform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    light.AddComponent<fen::Light>();
    if (!objects) {
        return engine;
    }
    // Units 1.2 m apart over the ground the camera looks at, about as much as it shows.
    const glm::vec3 forward = cameraObject.GetTransform().Forward();
    const glm::vec3 centre = glm::vec3(0.6f, 40.0f, -43.6f) + forward * (40.0f / -forward.y);
    std::vector<std::shared_ptr<fen::Mesh>> meshes;
    for (int i = 0; i < kMeshes; ++i) {
        meshes.push_back(MakeBox({0.25f + 0.05f * i, 0.3f + 0.15f * i, 0.25f}));
    }
    std::vector<std::shared_ptr<fen::Material>> materials;
    for (int i = 0; i < kMaterials; ++i) {
        auto material = std::make_shared<fen::Material>("Unit " + std::to_string(i));
        material->SetColor({0.3f + 0.08f * i, 0.9f - 0.1f * i, 0.5f, 1.0f});
        materials.push_back(material);
    }
    for (int i = 0; i < kObjects; ++i) {
        fen::GameObject& object = engine->CreateObject("Unit");
        object.GetTransform().SetPosition(centre + glm::vec3(static_cast<float>(i % 50) * 1.2f - 30.0f, 0.0f,
                                                             static_cast<float>(i / 50) * 1.2f - 24.0f));
        fen::MeshRenderer& renderer = object.AddComponent<fen::MeshRenderer>();
        renderer.SetMesh(meshes[static_cast<std::size_t>(i % kMeshes)]);
        renderer.SetSharedMaterial(materials[static_cast<std::size_t>((i / kMeshes) % kMaterials)]);
    }
    return engine;
}

double TimeFrame(fen::Engine& engine) {
    const auto start = std::chrono::steady_clock::now();
    engine.Frame();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_WindowObjectsAgainstEmptyFrame(benchmark::State& state) {
    auto window = fen::SdlWindow::Open("FenBulwark", 1280, 720);
    if (!window) {
        state.SkipWithError("no display with OpenGL 3.3: run this benchmark under xvfb-run");
        return;
    }
    auto empty = MakeScene(*window, false);
    auto full = MakeScene(*window, true);
    empty->Frame();  // Start and the first uploads happen here, outside the measured frames
    full->Frame();
    double emptyTotal = 0.0;
    double fullTotal = 0.0;
    int drawCalls = 0;
    for (auto _ : state) {
        emptyTotal += TimeFrame(*empty);
        const double fullTime = TimeFrame(*full);
        drawCalls = window->DrawCalls();
        fullTotal += fullTime;
        state.SetIterationTime(fullTime);
    }
    full.reset();
    empty.reset();
    state.counters["ratio"] = emptyTotal > 0.0 ? fullTotal / emptyTotal : 0.0;
    state.counters["baseline_us"] = 1e6 * emptyTotal / static_cast<double>(state.iterations());
    state.counters["draw_calls"] = drawCalls;
    state.counters["pairs"] = kMeshes * kMaterials;
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_WindowObjectsAgainstEmptyFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);
FEN_BENCH_GOALS(BM_WindowObjectsAgainstEmptyFrame, "ratio at most 4; draw_calls at most pairs");

}  // namespace
