#pragma once

#include "ui/scrollgrid/GridTypes.h"

namespace ScrollGrid {

// Tells the frame in which scrolling has just stopped.
class MemoryCleaner {
  public:
    void Track(SCROLL_DIR current);
    bool ScrollJustStopped() const { return _prevScrollDir != SCROLL_DIR::NOT && _currentScrollDir == SCROLL_DIR::NOT; }

  private:
    SCROLL_DIR _currentScrollDir = SCROLL_DIR::NOT;
    SCROLL_DIR _prevScrollDir = SCROLL_DIR::NOT;
};

}  // namespace ScrollGrid
