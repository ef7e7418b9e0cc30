#pragma once
// How the screens hear their buttons and set their touch areas.

#include <functional>

#include <glm/glm.hpp>

namespace fen {
class GameObject;
}

namespace ui {

// Calls handler on every click of the button on object; nothing without an object.
void BindClick(fen::GameObject* object, std::function<void()> handler);
// Calls handler with true on a press and false on the release of a touch on object.
void BindPress(fen::GameObject* object, std::function<void(bool)> handler);
// Whether object carries an enabled button, or no button at all.
bool ButtonAllowsSound(fen::GameObject& object);
// Moves the touch area of the 2D collider on object.
void SetColliderOffset(fen::GameObject* object, glm::vec2 offset);

}  // namespace ui
