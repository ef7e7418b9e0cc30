#pragma once

#include "platform/core/Ref.h"

namespace ScrollGrid {

class CustomGrid;

// What screens ask of a grid beyond its own operations.
class Interface {
  public:
    // False (logged) without an owner.
    bool Create(CustomGrid* owner);
    // The row bound to the last data index exists and lies wholly inside the panel.
    bool LastDataIsShown() const;

  private:
    fen::Ref<CustomGrid> _owner;
};

}  // namespace ScrollGrid
