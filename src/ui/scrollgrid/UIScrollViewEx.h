#pragma once
// UIScrollViewEx: the scroll view the grid needs above it, with its pressed state readable. It scrolls its own
// panel: a drag moves the panel's local position and clip offset by opposite amounts. Until the toolkit's own scroll
// view drives it, the drag sets the pressed state and raises the drag-finished notification through SetPressed and
// NotifyDragFinished.
// Template fields: "movement" ("Horizontal"|"Vertical"|"Unrestricted"|"Custom").

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace fen {
class Panel;
}

namespace ScrollGrid {

class UIScrollViewEx : public fen::Component {
  public:
    enum class Movement : std::uint8_t { Horizontal, Vertical, Unrestricted, Custom };

    Movement GetMovement() const { return m_movement; }
    void SetMovement(Movement movement) { m_movement = movement; }

    // Whether the view is being pressed now.
    bool _Pressed() const { return m_pressed; }
    // Read-only: does nothing.
    void Set_Pressed(bool pressed) { (void)pressed; }

    // The panel on the view's object; null when none.
    fen::Panel* GetPanel() const;
    // The active widgets below the view, in its panel's space; false when there are none or no panel.
    bool Bounds(glm::vec2& min, glm::vec2& max) const;
    // The movement allows the axis and the content is larger than the view along it.
    bool CanMoveHorizontally() const;
    bool CanMoveVertically() const;

    // Called once at the end of each drag.
    void AddDragFinished(std::function<void()> listener) { m_dragFinished.push_back(std::move(listener)); }

    // For the drag: the press state and the end of a drag.
    void SetPressed(bool pressed) { m_pressed = pressed; }
    void NotifyDragFinished();

    void ReadFields(const nlohmann::json& fields) override;

  private:
    Movement m_movement = Movement::Horizontal;
    bool m_pressed = false;
    std::vector<std::function<void()>> m_dragFinished;
};

}  // namespace ScrollGrid
