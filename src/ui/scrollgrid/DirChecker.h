/*
 * Keeps the settings, the panel and the last two results for a direction check made by polling.
 */
#pragma once

#include <glm/glm.hpp>

#include "platform/core/Ref.h"
#include "ui/scrollgrid/GridTypes.h"

namespace fen {
class Panel;
}

namespace ScrollGrid {

// Which way the panel moved since the last frame.
class DirChecker {
  public:
    DirChecker(const SerializeInfo& scrollInfo, fen::Panel* panel);

    SCROLL_DIR Check();
    SCROLL_DIR Current() const { return _currentScrollDir; }
    SCROLL_DIR Previous() const { return _prevScrollDir; }

  private:
    // Not owned: the settings must outlive the checker.
    const SerializeInfo* _scrollInfo;
    fen::Ref<fen::Panel> _panel;
    // Starts at zero, so the first Check() measures from the origin, not from the panel's own
    // starting place.
    glm::vec3 _prevPanelPos{0.0f};
    SCROLL_DIR _currentScrollDir = SCROLL_DIR::NOT;
    SCROLL_DIR _prevScrollDir = SCROLL_DIR::NOT;
};

}  // namespace ScrollGrid
