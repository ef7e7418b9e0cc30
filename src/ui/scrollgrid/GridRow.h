#pragma once
// The row contract: the behaviour on a row layout's root that the grid hands (data index, item) whenever the row
// object is bound to another item. The same row object shows many items in turn, so a row redraws itself
// completely each time.

#include "platform/core/Component.h"
#include "ui/scrollgrid/GridTypes.h"

namespace ScrollGrid {

class IGridRow {
  public:
    virtual ~IGridRow() = default;
    // args: the pair (data index, item); null when missing.
    virtual void SetGridData(const GridArgs* args) = 0;
};

// The steps every row takes first: marks each widget on or below the row for redrawing, refuses (logged) an argument
// that is missing or not of two elements, and gives each drag forwarder on or below the row the scroll view above it.
// The item to draw from, or null when refused.
const GridItem* BeginGridRow(fen::Component& row, const GridArgs* args);

// Delivers the pair to every row behaviour on the object; an object without one is skipped silently.
void DeliverGridData(fen::GameObject& row, const GridArgs& args);

}  // namespace ScrollGrid
