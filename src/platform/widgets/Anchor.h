#pragma once
// Anchor: keeps its object at a side or corner of the view of the UI camera above it (the main UI camera when there
// is none above), plus an offset in design units, so corner groups stay in the corners of wider or narrower windows.
// Placed in every Update, and at once when it wakes.
// Template fields: "side" ("TopLeft", "Top", "TopRight", "Left", "Center", "Right", "BottomLeft", "Bottom",
// "BottomRight"), "offset" [x, y].

#include <cstdint>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace fen {

class Anchor : public Component {
  public:
    enum class Side : std::uint8_t { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

    Side GetSide() const { return m_side; }
    void SetSide(Side side) { m_side = side; }
    glm::vec2 Offset() const { return m_offset; }
    void SetOffset(glm::vec2 offset) { m_offset = offset; }
    // Moves the object to its place now; false without a UI camera.
    bool Place();

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Start() override { Place(); }
    void Update() override { Place(); }

  private:
    Side m_side = Side::Center;
    glm::vec2 m_offset{0.0f};
};

}  // namespace fen
