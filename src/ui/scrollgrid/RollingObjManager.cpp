/*
 * Shows a long list through a fixed pool by giving rows that left the view new data indices.
 * BindFrom hands out the first indices, Sort puts the pool in the order Walk should visit it, and
 * Walk rebinds. Binding changes only a row's index and content; Reposition then derives the place
 * from the index, so it has to run after binding for the rows to stand in the right cells.
 */
#include "ui/scrollgrid/RollingObjManager.h"

#include <algorithm>
#include <limits>

#include "platform/widgets/Panel.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/DataManager.h"
#include "ui/scrollgrid/GridRow.h"

namespace ScrollGrid {

RollingObjManager::RollingObjManager(CustomGrid& owner, std::vector<RollingObject> pool)
    : _owner(&owner), _rollingObjList(std::move(pool)), _panel(owner.GetPanel()) {}

void RollingObjManager::BindFrom(std::int32_t start) {
    const std::int32_t count = _owner->DataCount();
    // The sum is taken in 64 bits so a large start cannot overflow. Pool rows beyond the end of
    // the data are left as they were.
    for (std::size_t i = 0; i < _rollingObjList.size() && start + static_cast<std::int64_t>(i) < count; ++i) {
        RollingObject& row = _rollingObjList[i];
        if (row._obj) {
            row._obj->SetActive(true);
        }
        RollingObjDataSetting(row, start + static_cast<std::int32_t>(i));
    }
}

bool RollingObjManager::RollingObjDataSetting(RollingObject& row, std::int32_t idx) {
    const DataManager* data = _owner->Data();
    if (data == nullptr || idx < 0 || idx >= data->_TotalDataCount()) {
        return false;
    }
    // The pair lives only for this call, so a row has to copy whatever it wants to keep after
    // SetGridData returns.
    const GridArgs args{GridItem(idx), data->At(idx)};
    // Stored before delivery, so a lookup made while the row draws itself already finds it under
    // the new index.
    row._idx = idx;
    if (row._obj) {
        DeliverGridData(*row._obj, args);
    }
    return true;
}

void RollingObjManager::Reposition() {
    const SerializeInfo& info = _owner->Info();
    const std::int32_t perLine = info.PerLine();
    const glm::vec3 start = _owner->StartPosition();
    for (RollingObject& row : _rollingObjList) {
        if (!row._obj || !row._obj->ActiveSelf() || row._idx < 0) {
            continue;
        }
        fen::Transform& t = row._obj->GetTransform();
        const glm::vec3 o = t.LocalPosition();
        // The remainder is the place within a line and the quotient is the line. Index 7 at 3 per
        // line gives c = 1 and d = 2, so a vertical grid with 200 x 200 cells and start.y 0 places
        // it at (200, -400). The start position shifts only the scroll axis, and the row keeps its
        // own z.
        const float c = static_cast<float>(row._idx % perLine);
        const float d = static_cast<float>(row._idx / perLine);
        t.SetLocalPosition(info.IsVertical() ? glm::vec3(info.cellWidth * c, start.y - info.cellHeight * d, o.z)
                                             : glm::vec3(start.x + info.cellWidth * d, -(info.cellHeight * c), o.z));
    }
}

void RollingObjManager::Sort(SCROLL_DIR dir) {
    // Puts the rows that leave the view first at the front for Walk. Scrolling UP, the lowest
    // indices go out at the top, so they are first to take the indices after the last one. Rows
    // without an index (-1) come first when ascending and last when descending.
    const bool ascending = dir == SCROLL_DIR::UP || dir == SCROLL_DIR::LEFT;
    std::stable_sort(_rollingObjList.begin(), _rollingObjList.end(),
                     [ascending](const RollingObject& a, const RollingObject& b) {
                         return ascending ? a._idx < b._idx : a._idx > b._idx;
                     });
}

std::int32_t RollingObjManager::Walk(SCROLL_DIR dir) {
    const SerializeInfo& info = _owner->Info();
    const std::int32_t count = _owner->DataCount();
    const fen::Panel* panel = _panel.Get();
    const glm::vec2 k = panel != nullptr ? panel->ClipOffset() : glm::vec2(0.0f);
    const glm::vec4 region = panel != nullptr ? panel->BaseClipRegion() : glm::vec4(0.0f);
    std::int32_t given = 0;
    for (RollingObject& row : _rollingObjList) {
        if (!row._obj || !row._obj->ActiveSelf()) {
            continue;
        }
        const glm::vec3 o = row._obj->GetTransform().LocalPosition();
        // Read afresh for each row, because a rebind earlier in the same walk moves the ends. With
        // indices 0 to 20, the first row to leave takes 21, and the next one then sees 21 as the
        // last and takes 22.
        const std::int32_t first = FirstIndex();
        const std::int32_t last = LastIndex();
        std::int32_t next = -1;
        switch (dir) {
            case SCROLL_DIR::UP:
                // The row must be a full cell height above the clip offset. With k.y = -200 and
                // cells 200 high, a row at y 0 qualifies and one at -200 does not. The second test
                // stops at the last item.
                if (o.y - k.y >= info.cellHeight && last < count - 1) {
                    next = last + 1;
                }
                break;
            case SCROLL_DIR::DOWN:
                // The row must start below the view's lower edge: with k.y = 0 and a region 500
                // high, a row at -600 qualifies and one at -400 does not. Nothing comes before
                // index 0, so the walk stops there.
                if (o.y < k.y - region.w && first != 0) {
                    next = first - 1;
                }
                break;
            case SCROLL_DIR::LEFT:
                if (k.x - o.x > info.cellWidth && last < count - 1) {
                    next = last + 1;
                }
                break;
            case SCROLL_DIR::RIGHT:
                if (o.x > k.x + region.z && first != 0) {
                    next = first - 1;
                }
                break;
            case SCROLL_DIR::NOT:
                break;
        }
        if (next >= 0 && RollingObjDataSetting(row, next)) {
            ++given;
        }
    }
    return given;
}

std::int32_t RollingObjManager::FirstIndex() const {
    bool anyActive = false;
    std::int32_t first = std::numeric_limits<std::int32_t>::max();
    for (const RollingObject& row : _rollingObjList) {
        if (!row._obj || !row._obj->ActiveSelf()) {
            continue;
        }
        anyActive = true;
        if (row._idx >= 0) {
            first = std::min(first, row._idx);
        }
    }
    if (!anyActive) {
        return 0;
    }
    // Active rows that lost their indices give the data count, so a DOWN or RIGHT walk over them
    // begins with the last item: 50 items give 49. LastIndex gives -1 in that state, so UP and
    // LEFT begin with item 0.
    return first == std::numeric_limits<std::int32_t>::max() ? _owner->DataCount() : first;
}

std::int32_t RollingObjManager::LastIndex() const {
    std::int32_t last = -1;
    for (const RollingObject& row : _rollingObjList) {
        if (row._obj && row._obj->ActiveSelf()) {
            last = std::max(last, row._idx);
        }
    }
    return last;
}

std::int32_t RollingObjManager::ActiveCount() const {
    return static_cast<std::int32_t>(
        std::count_if(_rollingObjList.begin(), _rollingObjList.end(),
                      [](const RollingObject& row) { return row._obj && row._obj->ActiveSelf(); }));
}

// The rows stay active and keep their old content until they are bound again or DeactivateUnbound
// hides them.
void RollingObjManager::ClearIndices() {
    for (RollingObject& row : _rollingObjList) {
        row._idx = -1;
    }
}

void RollingObjManager::DeactivateUnbound() {
    for (RollingObject& row : _rollingObjList) {
        if (row._obj && row._obj->ActiveSelf() && row._idx < 0) {
            row._obj->SetActive(false);
        }
    }
}

// The result points into the pool, and Sort moves entries about, so do not keep it across a Sort.
// A row's active state is not considered.
const RollingObject* RollingObjManager::Find(std::int32_t idx) const {
    for (const RollingObject& row : _rollingObjList) {
        if (row._idx == idx && row._obj) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace ScrollGrid
