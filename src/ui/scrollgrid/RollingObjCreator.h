#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "ui/scrollgrid/GridTypes.h"

namespace ScrollGrid {

class CustomGrid;

// Makes the pool once.
class RollingObjCreator {
  public:
    explicit RollingObjCreator(CustomGrid& owner);

    // Rows that fill the panel's base clip region (0 without a panel).
    std::int32_t FullCount() const;
    // FullCount() plus four lines.
    std::int32_t PoolSize() const;
    // The pool: inactive children of the grid made from the row layout, showing nothing.
    std::vector<RollingObject> Create() const;

  private:
    fen::Ref<CustomGrid> _owner;
    const SerializeInfo* _scrollInfo;
};

}  // namespace ScrollGrid
