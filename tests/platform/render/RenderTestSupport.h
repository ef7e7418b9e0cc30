/*
 * Starts an engine whose rendering goes to a recording back end, so that tests can inspect the
 * frames, and builds objects to draw. StartRender must run first, because it sets the pointer that
 * Backend and LastFrame dereference. MakeMesh and MakeMaterial give shared pointers that
 * MakeMeshRenderer hands to a renderer on a new object of the engine.
 */
#pragma once
// A headless engine with the render module and a recording back end, and small scene builders.

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RecordingRenderBackend.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "support/EngineHarness.h"

namespace fen::test {

class RenderHarness : public EngineHarness {
  public:
    Engine& StartRender() {
        EngineOptions options;
        auto backend = std::make_unique<RecordingRenderBackend>();
        // The raw pointer is taken before the move, which leaves backend null.
        m_backend = backend.get();
        options.render = std::move(backend);
        Engine& engine = Start(std::move(options));
        RenderSystem::Install(engine);
        return engine;
    }
    RecordingRenderBackend& Backend() { return *m_backend; }
    // Last() must not be null here, as nothing checks it.
    const RenderFrame& LastFrame() { return *m_backend->Last(); }

  private:
    // Non-owning: ownership went into the engine's options, so this is usable only while the back
    // end lives.
    RecordingRenderBackend* m_backend = nullptr;
};

// One triangle per submesh over three shared vertices.
inline std::shared_ptr<Mesh> MakeMesh(int submeshes = 1) {
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    for (int i = 0; i < submeshes; ++i) {
        // With submeshes = 2, the same triangle goes in at indices 0 and 1; with 0, the mesh has
        // vertices but no triangles.
        mesh->SetTriangles({0, 1, 2}, static_cast<std::size_t>(i));
    }
    return mesh;
}

inline std::shared_ptr<Material> MakeMaterial(const std::string& name, BlendMode blend = BlendMode::Opaque) {
    auto material = std::make_shared<Material>(name);
    material->SetBlend(blend);
    return material;
}

inline Camera& MakeCamera(Engine& engine, const std::string& name, glm::vec3 position, bool orthographic = true,
                          float size = 3.6f) {
    GameObject& object = engine.CreateObject(name);
    object.GetTransform().SetPosition(position);
    Camera& camera = object.AddComponent<Camera>();
    camera.SetOrthographic(orthographic);
    // Set in either mode, so a perspective camera carries this size too.
    camera.SetOrthographicSize(size);
    return camera;
}

inline MeshRenderer& MakeMeshRenderer(Engine& engine, const std::string& name, glm::vec3 position,
                                      std::shared_ptr<Mesh> mesh, std::vector<std::shared_ptr<Material>> materials) {
    GameObject& object = engine.CreateObject(name);
    object.GetTransform().SetPosition(position);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();
    renderer.SetMesh(std::move(mesh));
    renderer.SetSharedMaterials(std::move(materials));
    return renderer;
}

}  // namespace fen::test
