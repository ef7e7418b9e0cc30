/*
 * Sizes the row pool from the panel's clip region and builds it. The pool depends on the view and
 * not on the data count, so a long list needs no more rows than a short one.
 */
#include "ui/scrollgrid/RollingObjCreator.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/runtime/Format.h"
#include "platform/widgets/Panel.h"
#include "ui/scrollgrid/CustomGrid.h"

namespace ScrollGrid {

// Keeps the address of the settings, not a copy, so the creator must not outlive them.
RollingObjCreator::RollingObjCreator(CustomGrid& owner) : _owner(&owner), _scrollInfo(&owner.Info()) {}

std::int32_t RollingObjCreator::FullCount() const {
    const fen::Panel* panel = _owner->GetPanel();
    if (panel == nullptr || !_scrollInfo->HasCellSize()) {
        return 0;
    }
    // Here z is the region's width and w its height. A height of 500 with cells of 200 rounds up
    // to 3 lines; at 3 per line that is 9 rows, and PoolSize makes it 9 + 12 = 21.
    const glm::vec4 region = panel->BaseClipRegion();
    const float lines = _scrollInfo->IsVertical() ? std::ceil(region.w / _scrollInfo->cellHeight)
                                                  : std::ceil(region.z / _scrollInfo->cellWidth);
    // A region thousands of cells long would make a pool of that many rows; keep it within int.
    const float capped = std::clamp(lines, 0.0f, 1.0e6f);
    return static_cast<std::int32_t>(capped) * _scrollInfo->PerLine();
}

std::int32_t RollingObjCreator::PoolSize() const {
    return FullCount() + 4 * _scrollInfo->PerLine();
}

std::vector<RollingObject> RollingObjCreator::Create() const {
    std::vector<RollingObject> pool;
    const std::int32_t size = PoolSize();
    const auto& layout = _scrollInfo->rollingObjPrefab;
    for (std::int32_t i = 0; i < size; ++i) {
        fen::GameObject* object = layout ? AddChild(*_owner, layout) : nullptr;
        if (object == nullptr) {
            fen::Log::Error(" ListGrid Rolling Obj Is NULL ");
            // A row that cannot be made is left out, so the pool can be shorter than PoolSize and
            // the numbers in the names can have gaps.
            continue;
        }
        object->SetName(fen::Format("{0}_{1}", layout->Name(), i));
        object->SetActive(false);
        pool.push_back({object, -1, true});
    }
    return pool;
}

}  // namespace ScrollGrid
