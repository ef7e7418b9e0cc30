#pragma once

#include <cstdint>

#include <glm/glm.hpp>

namespace ScrollGrid {

class CustomGrid;

// Scripted scrolling of the grid's panel.
class MovePanelSetter {
  public:
    static constexpr float kSpringStrength = 13.0f;

    // The panel's local position plus its clip offset.
    static glm::vec3 Origin(const CustomGrid& grid);
    // t held within the positions that keep the content over the view.
    static glm::vec3 Limit(const CustomGrid& grid, glm::vec3 t);
    static bool IsOutOfLimit(const CustomGrid& grid);
    // Springs the panel towards the line of idx, centred in the view or at its start.
    static void ScrollTo(CustomGrid& grid, std::int32_t idx, bool centred);
    // The spring's target for idx (the origin added and the limits applied).
    static glm::vec3 Target(const CustomGrid& grid, std::int32_t idx, bool centred);
};

}  // namespace ScrollGrid
