#pragma once
// Small lookups and actions the screens share: widgets by name or path below a root, the UI sounds, and a UI
// object placed over a world point.

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "gamedata/Define/Enums.h"

namespace fen {
class GameObject;
class Transform;
}  // namespace fen

namespace ui {

// The first object named name on root or below it, inactive ones included, depth first; null when none.
fen::GameObject* FindDeep(fen::Transform& root, std::string_view name);
// The child at path below root ("ROOT/LBTitle"), inactive ones included; null when none.
fen::GameObject* FindPath(fen::Transform& root, std::string_view path);
// The component T on the object found at path below root; null when either is missing.
template <class T>
T* FindComponent(fen::Transform& root, std::string_view path);

// The title colours of a popup's tab buttons: the open tab's stands out from the others'.
inline constexpr glm::vec4 kOpenTabTitleColor{1.0f, 228.0f / 255.0f, 150.0f / 255.0f, 1.0f};
inline constexpr glm::vec4 kTabTitleColor{0.0f, 0.0f, 0.0f, 1.0f};

// Plays a UI effect sound at the world origin (SoundManager.PlayOnce).
void PlayUISound(SOUND_EFFECT_SORT sort);

// Sets the label's text; nothing without a label.
void SetLabelText(fen::GameObject* object, const std::string& text);

// Moves a UI object onto a world point through the main 3D camera and the main UI camera, on whole units.
void PlaceOverWorldPoint(fen::Transform& transform, glm::vec3 world);

}  // namespace ui

#include "platform/core/GameObject.h"

template <class T>
T* ui::FindComponent(fen::Transform& root, std::string_view path) {
    fen::GameObject* object = FindPath(root, path);
    return object != nullptr ? object->GetComponent<T>() : nullptr;
}
