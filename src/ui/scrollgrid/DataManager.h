#pragma once

#include <cstdint>
#include <memory>

#include "ui/scrollgrid/GridTypes.h"

namespace ScrollGrid {

// The caller's own list, shared, never copied.
class DataManager {
  public:
    // A null list counts as an empty one.
    explicit DataManager(std::shared_ptr<GridDataList> dataList);

    std::int32_t _TotalDataCount() const { return static_cast<std::int32_t>(_dataList->size()); }
    void Set_TotalDataCount(std::int32_t count) { (void)count; }
    const GridDataList& _TotalDataList() const { return *_dataList; }
    void Set_TotalDataList(const GridDataList& list) { (void)list; }
    const GridItem& At(std::int32_t idx) const { return (*_dataList)[static_cast<std::size_t>(idx)]; }

    // Inserts at idx (0..count); a larger or negative idx logs and inserts nothing.
    void InsertRange(std::int32_t idx, const GridDataList& additional);
    // Removes count items from idx when they all exist (logged before and after); otherwise logs and removes nothing.
    void RemoveRange(std::int32_t idx, std::int32_t count);

  private:
    std::shared_ptr<GridDataList> _dataList;
};

}  // namespace ScrollGrid
