#pragma once

#include <memory>

#include "platform/core/Ref.h"
#include "ui/scrollgrid/GridTypes.h"

namespace ScrollGrid {

class CustomGrid;

// A grid's one-time set-up with its list and row layout.
class Initializer {
  public:
    explicit Initializer(CustomGrid& owner) : _owner(&owner) {}
    // Once: keeps the list, makes the markers and the pool, binds from index 0 and places the first view.
    void Init(std::shared_ptr<GridDataList> dataList, std::shared_ptr<const fen::Template> objPrefab);
    bool Initialized() const { return _initialized; }

  private:
    fen::Ref<CustomGrid> _owner;
    bool _initialized = false;
};

}  // namespace ScrollGrid
