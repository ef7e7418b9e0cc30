#pragma once
// The plain values of the recycling grid: its enumerations, the per-grid settings a layout gives, a pool entry, and
// the data items the screens hand it.

#include <any>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/resources/Template.h"

namespace ScrollGrid {

// One data item of a screen's list; the row that shows it knows its type.
using GridItem = std::any;
using GridDataList = std::vector<GridItem>;
// What a row is given: exactly two elements, the data index (int) and the item.
using GridArgs = std::vector<GridItem>;

enum class Arrangement : std::uint8_t { Horizontal = 0, Vertical = 1 };

enum class SCROLL_DIR : std::uint8_t { RIGHT = 0, LEFT = 1, UP = 2, DOWN = 3, NOT = 4 };

enum class RESET_SORT : std::uint8_t { ADD_DATA = 0, REMOVE_dATA = 1 };

struct MemoryCleanData {
    bool _useMemoryClear = false;
    std::int32_t _clearMeoryRollingDataCount = 20;
};

struct SerializeInfo {
    std::shared_ptr<const fen::Template> rollingObjPrefab;
    Arrangement arrangement = Arrangement::Horizontal;
    float cellWidth = 200.0f;
    float cellHeight = 200.0f;
    bool keepWithinPanel = false;
    std::int32_t maxPerLine = 10;
    std::shared_ptr<MemoryCleanData> memoryClear = std::make_shared<MemoryCleanData>();

    bool IsVertical() const { return arrangement == Arrangement::Vertical; }
    // Cells per line as the layout and placing use it: below 1 counts as 1.
    std::int32_t PerLine() const { return maxPerLine < 1 ? 1 : maxPerLine; }
    // Both cell sizes above 0 (NaN is not): the pool size and the placing divide by them.
    bool HasCellSize() const { return cellWidth > 0.0f && cellHeight > 0.0f; }
};

struct RollingObject {
    fen::Ref<fen::GameObject> _obj;
    std::int32_t _idx = -1;
    bool _isDirty = true;
};

}  // namespace ScrollGrid
