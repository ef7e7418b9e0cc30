/*
 * Attaches the screens' handlers to objects, through the object's Button or through an event
 * listener, and answers small questions about their buttons and colliders. Missing objects are
 * tolerated by the pointer-taking functions, so a screen can pass on the result of a failed
 * lookup.
 */
#include "ui/core/UIButtons.h"

#include "platform/core/GameObject.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/UIEventListener.h"

namespace ui {

void BindClick(fen::GameObject* object, std::function<void()> handler) {
    // An empty handler is refused here because calling it at the click would throw.
    if (object == nullptr || !handler) {
        return;
    }
    // A button's own list, so a disabled button clicks nothing; a plain object hears through a listener.
    if (fen::Button* button = object->GetComponent<fen::Button>()) {
        button->OnClick().Add(std::move(handler));
        return;
    }
    fen::UIEventListener::Get(*object).onClick.AddListener(
        [handler = std::move(handler)](fen::GameObject&) { handler(); });
}

void BindPress(fen::GameObject* object, std::function<void(bool)> handler) {
    if (object == nullptr || !handler) {
        return;
    }
    // Presses go to the listener even when the object has a Button, unlike the clicks above.
    fen::UIEventListener::Get(*object).onPress.AddListener(
        [handler = std::move(handler)](fen::GameObject&, bool pressed) { handler(pressed); });
}

bool ButtonAllowsSound(fen::GameObject& object) {
    const fen::Button* button = object.GetComponent<fen::Button>();
    return button == nullptr || button->IsEnabled();
}

void SetColliderOffset(fen::GameObject* object, glm::vec2 offset) {
    if (object == nullptr) {
        return;
    }
    if (fen::BoxCollider2D* collider = object->GetComponent<fen::BoxCollider2D>()) {
        collider->SetOffset(offset);
    }
}

}  // namespace ui
