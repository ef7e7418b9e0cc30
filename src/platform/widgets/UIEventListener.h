#pragma once
// UIEventListener: lists of listeners for the UI touches of any object with a collider. Each list holds several
// listeners (adding one keeps the others); each gets the object. The parameter is a value the game hangs on the
// listener for its handlers to read (the row a pressed item stands for).

#include <any>

#include <glm/glm.hpp>

#include "platform/input/TouchEvent.h"
#include "platform/widgets/UIEventTarget.h"

namespace fen {

class GameObject;

class UIEventListener : public UIEventTarget {
  public:
    // The object's listener, added when it has none.
    static UIEventListener& Get(GameObject& object);

    // The object, and true on press, false on release.
    TouchEvent<GameObject&, bool> onPress;
    TouchEvent<GameObject&> onClick;
    TouchEvent<GameObject&, bool> onHover;
    TouchEvent<GameObject&> onDragStart;
    // The object and the movement in screen pixels since the last report.
    TouchEvent<GameObject&, glm::vec2> onDrag;
    TouchEvent<GameObject&> onDragEnd;

    const std::any& Parameter() const { return m_parameter; }
    void SetParameter(std::any parameter) { m_parameter = std::move(parameter); }

    void OnUIPress(bool pressed, const UITouch& touch) override;
    void OnUIClick(const UITouch& touch) override;
    void OnUIHover(bool over) override;
    void OnUIDragStart(const UITouch& touch) override;
    void OnUIDrag(const UITouch& touch) override;
    void OnUIDragEnd(const UITouch& touch) override;

  private:
    std::any m_parameter;
};

}  // namespace fen
