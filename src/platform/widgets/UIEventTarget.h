#pragma once
// UIEventTarget: a component that hears the UI touches of the collider on its object. The touch dispatch calls these
// on every enabled target of the object that a touch pressed (press, drag, release, click) or that the mouse is over
// (hover). Positions are screen pixels from the bottom left.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace fen {

class UICamera;

struct UITouch {
    int fingerId = 0;
    glm::vec2 position{0.0f};
    glm::vec2 start{0.0f};
    // The movement since the last report.
    glm::vec2 delta{0.0f};
    // The UI camera whose hit test took the touch; null for hover reports.
    UICamera* camera = nullptr;
};

class UIEventTarget : public Component {
  public:
    virtual void OnUIPress(bool pressed, const UITouch& touch) {
        (void)pressed;
        (void)touch;
    }
    // The touch ended over anything within 10 px of where it began.
    virtual void OnUIClick(const UITouch& touch) { (void)touch; }
    virtual void OnUIHover(bool over) { (void)over; }
    virtual void OnUIDragStart(const UITouch& touch) { (void)touch; }
    virtual void OnUIDrag(const UITouch& touch) { (void)touch; }
    virtual void OnUIDragEnd(const UITouch& touch) { (void)touch; }
};

}  // namespace fen
