/*
 * Passes each UI callback on to the matching listener list, with the owning object first; of the
 * touch itself only the drag's movement gets through, so listeners never receive the finger,
 * position or camera.
 */
#include "platform/widgets/UIEventListener.h"

#include "platform/core/GameObject.h"

namespace fen {

// Repeated calls find the same component, so handlers added from several places share its lists.
UIEventListener& UIEventListener::Get(GameObject& object) {
    if (UIEventListener* found = object.GetComponent<UIEventListener>()) {
        return *found;
    }
    return object.AddComponent<UIEventListener>();
}

void UIEventListener::OnUIPress(bool pressed, const UITouch& touch) {
    (void)touch;
    onPress.Invoke(GetGameObject(), pressed);
}

void UIEventListener::OnUIClick(const UITouch& touch) {
    (void)touch;
    onClick.Invoke(GetGameObject());
}

void UIEventListener::OnUIHover(bool over) {
    onHover.Invoke(GetGameObject(), over);
}

void UIEventListener::OnUIDragStart(const UITouch& touch) {
    (void)touch;
    onDragStart.Invoke(GetGameObject());
}

void UIEventListener::OnUIDrag(const UITouch& touch) {
    onDrag.Invoke(GetGameObject(), touch.delta);
}

void UIEventListener::OnUIDragEnd(const UITouch& touch) {
    (void)touch;
    onDragEnd.Invoke(GetGameObject());
}

}  // namespace fen
