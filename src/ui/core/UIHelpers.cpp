/*
 * Searches transform trees for objects and carries world points from the main 3D camera into the
 * UI camera's space. The lookups give a plain pointer or null, and the label setter accepts that
 * null, so a lookup's result can go straight into it. Placement leaves the object where it was
 * while either camera is missing.
 */
#include "ui/core/UIHelpers.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/UICamera.h"
#include "shell/Sound/SoundManager.h"

namespace ui {

namespace {

// Round half to even, as the UI places followers on whole units.
float RoundEven(float value) {
    // With the default rounding mode, 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

}  // namespace

fen::GameObject* FindDeep(fen::Transform& root, std::string_view name) {
    if (root.GetGameObject().Name() == name) {
        return &root.GetGameObject();
    }
    for (std::size_t i = 0; i < root.ChildCount(); ++i) {
        if (fen::GameObject* found = FindDeep(*root.GetChild(i), name)) {
            return found;
        }
    }
    return nullptr;
}

fen::GameObject* FindPath(fen::Transform& root, std::string_view path) {
    fen::Transform* found = root.Find(path);
    return found != nullptr ? &found->GetGameObject() : nullptr;
}

void PlayUISound(SOUND_EFFECT_SORT sort) {
    SoundManager::Instance().PlayOnce(sort, glm::vec3(0.0f));
}

void SetLabelText(fen::GameObject* object, const std::string& text) {
    if (object == nullptr) {
        return;
    }
    if (auto* label = object->GetComponent<fen::Label>()) {
        label->SetText(text);
    }
}

void PlaceOverWorldPoint(fen::Transform& transform, glm::vec3 world) {
    fen::Camera* camera = fen::Camera::Main();
    fen::UICamera* uiCamera = fen::UICamera::Main();
    if (camera == nullptr || uiCamera == nullptr) {
        return;
    }
    const glm::vec3 viewport = camera->WorldToViewportPoint(world);
    // Depth is dropped because only x and y mean the same to both cameras; the rounding then
    // happens in the parent's space.
    transform.SetPosition(uiCamera->ViewportToWorldPoint(glm::vec3(viewport.x, viewport.y, 0.0f)));
    const glm::vec3 local = transform.LocalPosition();
    transform.SetLocalPosition(glm::vec3(RoundEven(local.x), RoundEven(local.y), 0.0f));
}

}  // namespace ui
