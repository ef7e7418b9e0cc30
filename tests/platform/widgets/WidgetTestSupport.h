/*
 * Sets up UI tests without a window: it writes a small atlas, starts an engine with the widget
 * module and builds cameras, panels and widgets under one another. A test that uses the atlas
 * writes it before loading it, then starts the engine, builds the tree from the camera down, steps
 * frames and reads the result from the last recorded frame. The builders return references to
 * components that the engine's objects hold, so these must not be used after the harness is gone.
 */
#pragma once
// A headless engine with the widget module (and a recording render back end when asked), a tiny sprite atlas of
// its own, and builders for UI trees.

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/RecordingRenderBackend.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/UICamera.h"
#include "platform/widgets/WidgetSystem.h"
#include "support/EngineHarness.h"

namespace fen::test {

class WidgetHarness : public EngineHarness {
  public:
    // 16 x 16 texture: "Box" (0, 0, 8, 8) with a 2-texel border all round, "Bar" (8, 0, 8, 4).
    void WriteTestAtlas() {
        TextureData data;
        data.width = 16;
        data.height = 16;
        // Four bytes a pixel, all 255: an opaque white texture, so the colour set on a sprite is
        // the colour that shows.
        data.pixels.assign(16 * 16 * 4, 255);
        std::filesystem::create_directories(AssetsDir() / "UI");
        Texture::WritePng(AssetsDir() / "UI/TestAtlas.png", data);
        WriteAsset("UI/TestAtlas.atlas", R"({"texture": "UI/TestAtlas", "sprites": [
            {"name": "Box", "rect": [0, 0, 8, 8], "border": [2, 2, 2, 2]},
            {"name": "Bar", "rect": [8, 0, 8, 4]}]})");
    }

    Engine& StartWidgets(bool recording = true) {
        EngineOptions options;
        if (recording) {
            auto backend = std::make_unique<RecordingRenderBackend>();
            // The raw pointer has to be taken before the options are moved into the engine, which
            // owns the back end from then on.
            m_backend = backend.get();
            options.render = std::move(backend);
        }
        Engine& engine = Start(std::move(options));
        WidgetSystem::Install(engine);
        return engine;
    }
    WidgetSystem& Widgets() { return *WidgetSystem::Find(GetEngine()); }
    // Needs StartWidgets with recording on and at least one frame drawn, since both pointers are
    // followed without a check.
    const RenderFrame& LastFrame() { return *m_backend->Last(); }

  private:
    RecordingRenderBackend* m_backend = nullptr;
};

inline UICamera& MakeUICamera(Engine& engine, const std::string& name, bool main = true) {
    GameObject& object = engine.CreateObject(name);
    UICamera& camera = object.AddComponent<UICamera>();
    camera.SetMain(main);
    return camera;
}

inline Panel& MakePanel(Engine& engine, Transform& parent, const std::string& name, int depth) {
    GameObject& object = engine.CreateObject(name);
    object.GetTransform().SetParent(&parent, false);
    Panel& panel = object.AddComponent<Panel>();
    panel.SetDepth(depth);
    return panel;
}

// Works for component types that have SetDimensions, such as Widget and the types built on it.
template <class W>
W& MakeWidget(Engine& engine, Transform& parent, const std::string& name, int width = 100, int height = 100) {
    GameObject& object = engine.CreateObject(name);
    object.GetTransform().SetParent(&parent, false);
    W& widget = object.AddComponent<W>();
    widget.SetDimensions(width, height);
    return widget;
}

// A flat colour quad: a plain sprite of "Bar".
inline Sprite& MakeQuad(Engine& engine, Transform& parent, const std::string& name, glm::vec4 color, int depth = 0) {
    Sprite& sprite = MakeWidget<Sprite>(engine, parent, name, 10, 10);
    // WriteTestAtlas must have been called on the harness beforehand, or there is no atlas here to
    // load.
    sprite.SetAtlas(Resources::Load<SpriteAtlas>("UI/TestAtlas"));
    sprite.SetSpriteName("Bar");
    sprite.SetColor(color);
    sprite.SetDepth(depth);
    return sprite;
}

}  // namespace fen::test
