#pragma once
// UIScrollViewEx: the toolkit's scroll view with its pressed state readable as _Pressed, which the grid samples each
// frame to tell a drag's end from a scripted move. It also takes the "Custom" movement of older layouts, which moves
// freely like "Unrestricted".
// Template fields: those of ScrollView, with "movement" also taking "Custom".

#include <cstdint>

#include "platform/widgets/ScrollView.h"

namespace ScrollGrid {

class UIScrollViewEx : public fen::ScrollView {
  public:
    enum class Movement : std::uint8_t { Horizontal, Vertical, Unrestricted, Custom };

    Movement GetMovement() const { return m_movement; }
    void SetMovement(Movement movement);

    // Whether the view is being pressed now.
    bool _Pressed() const { return IsPressed(); }
    // Read-only: does nothing.
    void Set_Pressed(bool pressed) { (void)pressed; }

    void ReadFields(const nlohmann::json& fields) override;

  private:
    Movement m_movement = Movement::Horizontal;
};

}  // namespace ScrollGrid
