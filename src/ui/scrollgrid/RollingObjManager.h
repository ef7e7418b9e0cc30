#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "ui/scrollgrid/GridTypes.h"

namespace fen {
class Panel;
}

namespace ScrollGrid {

class CustomGrid;

// Binds the pool to data indices and places it.
class RollingObjManager {
  public:
    RollingObjManager(CustomGrid& owner, std::vector<RollingObject> pool);

    std::vector<RollingObject>& Pool() { return _rollingObjList; }
    const std::vector<RollingObject>& Pool() const { return _rollingObjList; }

    // Activates pool row i and gives it data index start + i while both are in range.
    void BindFrom(std::int32_t start);
    // Gives the row the index and delivers the pair to it; nothing when idx is not below the data count.
    bool RollingObjDataSetting(RollingObject& row, std::int32_t idx);
    // Moves every active bound row to its cell.
    void Reposition();
    // Orders the pool by data index, ascending for UP and LEFT, descending for DOWN and RIGHT.
    void Sort(SCROLL_DIR dir);
    // One walk over the pool in its present order: rows that left the view on the far side take the next index
    // on the near one. The number of rows given a new index.
    std::int32_t Walk(SCROLL_DIR dir);

    // The smallest index of 0 or more among active rows (the data count when none, 0 when no row is active).
    std::int32_t FirstIndex() const;
    // The largest index among active rows (-1 when none).
    std::int32_t LastIndex() const;
    std::int32_t ActiveCount() const;
    void ClearIndices();
    // Deactivates active rows bound to no index.
    void DeactivateUnbound();
    // The row bound to idx; null when none.
    const RollingObject* Find(std::int32_t idx) const;

  private:
    fen::Ref<CustomGrid> _owner;
    std::vector<RollingObject> _rollingObjList;
    fen::Ref<fen::Panel> _panel;
    std::string _dataSettingFunctionName = "SetGridData";
};

}  // namespace ScrollGrid
