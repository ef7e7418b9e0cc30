#pragma once
// A headless engine with render, physics and input installed, and a camera carrying the touch camera controller
// and picking.

#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchCameraController.h"
#include "platform/input/TouchPicking.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "support/EngineHarness.h"

namespace fen::test {

class TouchHarness : public EngineHarness {
  public:
    Engine& StartTouch() {
        Engine& engine = Start();
        RenderSystem::Install(engine);
        PhysicsSystem::Install(engine);
        InputSystem::Install(engine);
        return engine;
    }

    // A main camera at the position and rotation; orthographic of the size, or perspective of 60 degrees.
    Camera& MakeCamera(glm::vec3 position, glm::quat rotation, bool orthographic, float size) {
        GameObject& object = GetEngine().CreateObject("Main Camera");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetRotation(rotation);
        Camera& camera = object.AddComponent<Camera>();
        camera.SetOrthographic(orthographic);
        camera.SetOrthographicSize(size);
        camera.SetMain(true);
        return camera;
    }
};

}  // namespace fen::test
