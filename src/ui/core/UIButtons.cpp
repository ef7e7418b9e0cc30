#include "ui/core/UIButtons.h"

#include "platform/core/GameObject.h"

namespace ui {

void BindClick(fen::GameObject* object, std::function<void()> handler) {
    (void)object;
    (void)handler;
}

void BindPress(fen::GameObject* object, std::function<void(bool)> handler) {
    (void)object;
    (void)handler;
}

bool ButtonAllowsSound(fen::GameObject& object) {
    (void)object;
    return true;
}

void SetColliderOffset(fen::GameObject* object, glm::vec2 offset) {
    (void)object;
    (void)offset;
}

}  // namespace ui
