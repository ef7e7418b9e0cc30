/*
 * Lets a grid show a long list through a small pool of reused row objects. The pool is sized from
 * the panel's clip region, its rows are bound to data indices, and as the panel moves, rows that
 * leave the view on one side are given the next indices on the other. Sort() sets the order Walk()
 * relies on, Walk() changes indices only, and Reposition() turns those indices into positions. The
 * parts meet through the CustomGrid, which hands out the settings, data, panel and pool. The rest
 * handles scroll limits, over-scroll at the end of a drag and scripted scrolling.
 */
#include "ui/scrollgrid/GridHelpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Format.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/Widget.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/GridRow.h"
#include "ui/scrollgrid/UIScrollViewEx.h"

namespace ScrollGrid {
namespace {

// A cell size as a whole number of units, kept within int.
int WholeUnits(float size) {
    // The clamp must come before the cast, because converting a float outside int's range is
    // undefined. Fractions are cut off, so 99.7 gives 99; NaN and infinity give 0.
    constexpr float kMax = 1.0e9f;
    return std::isfinite(size) ? static_cast<int>(std::clamp(size, 0.0f, kMax)) : 0;
}

// A child of the grid made from a layout: scale 1 and the grid's layer, like every child made from a layout.
fen::GameObject* AddChild(CustomGrid& grid, const std::shared_ptr<const fen::Template>& layout) {
    // May give null, which callers must check before using the object.
    fen::GameObject* object = fen::Instantiate(layout, &grid.GetTransform());
    if (object != nullptr) {
        object->GetTransform().SetLocalScale(glm::vec3(1.0f));
        object->SetLayerRecursively(grid.GetGameObject().Layer());
    }
    return object;
}

}  // namespace

// ---- DataManager ----

DataManager::DataManager(std::shared_ptr<GridDataList> dataList)
    : _dataList(dataList ? std::move(dataList) : std::make_shared<GridDataList>()) {}

void DataManager::InsertRange(std::int32_t idx, const GridDataList& additional) {
    if (additional.empty()) {
        return;
    }
    // Position count itself is accepted, since inserting at end() is an append.
    if (idx < 0 || idx > _TotalDataCount()) {
        fen::Log::Error("Index is Error. Data Count : " + std::to_string(_TotalDataCount()) +
                        ", Idx : " + std::to_string(idx));
        return;
    }
    _dataList->insert(_dataList->begin() + idx, additional.begin(), additional.end());
}

void DataManager::RemoveRange(std::int32_t idx, std::int32_t count) {
    const std::int64_t total = _TotalDataCount();
    // The last index to go is idx + count - 1, computed in 64 bits so it cannot wrap. With 10
    // items, idx 8 and count 2 reach 9 and pass; count 3 reaches 10 and fails.
    if (total > 0 && idx >= 0 && count >= 0 && static_cast<std::int64_t>(idx) + count - 1 < total) {
        fen::Log::Information("RemoveRange PrevDataCount : " + std::to_string(total));
        _dataList->erase(_dataList->begin() + idx, _dataList->begin() + idx + count);
        fen::Log::Information("RemoveRange PostDataCount : " + std::to_string(_TotalDataCount()));
        return;
    }
    fen::Log::Error("Index is Error. Data idx Exceed : " + std::to_string(total) + ", Idx : " + std::to_string(idx) +
                    ", count : " + std::to_string(count));
}

// ---- StandardObjManager ----

fen::Ref<fen::GameObject> StandardObjManager::MakeMarker(const std::string& name) {
    // Dereferenced unchecked: Create() has already tested the owner.
    CustomGrid& grid = *_owner;
    fen::GameObject* object = AddChild(grid, fen::Resources::Load<fen::Template>("Empty"));
    if (object == nullptr) {
        return {};
    }
    object->SetName(name);
    object->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    fen::Widget& widget = object->AddComponent<fen::Widget>();
    widget.SetDimensions(WholeUnits(grid.Info().cellWidth), WholeUnits(grid.Info().cellHeight));
    return object;
}

void StandardObjManager::Create() {
    if (!_owner) {
        return;
    }
    // Only missing markers are made, so a repeated call keeps the existing ones and merely places
    // the last one again.
    if (!_startObj) {
        _startObj = MakeMarker(_startObjName);
    }
    if (!_lastObj) {
        _lastObj = MakeMarker(_lastObjName);
    }
    ResetPosition();
}

void StandardObjManager::ResetPosition() {
    if (!_owner || !_lastObj) {
        return;
    }
    const SerializeInfo& info = _owner->Info();
    const std::int32_t line = std::max(0, _owner->DataCount() - 1) / info.PerLine();
    const glm::vec3 start = StartPosition();
    _lastObj->GetTransform().SetLocalPosition(info.IsVertical()
                                                  ? glm::vec3(0.0f, start.y - info.cellHeight * line, 0.0f)
                                                  : glm::vec3(start.x + info.cellWidth * line, 0.0f, 0.0f));
}

glm::vec3 StandardObjManager::StartPosition() const {
    return _startObj ? _startObj->GetTransform().LocalPosition() : glm::vec3(0.0f);
}

// ---- RollingObjCreator ----

RollingObjCreator::RollingObjCreator(CustomGrid& owner) : _owner(&owner), _scrollInfo(&owner.Info()) {}

std::int32_t RollingObjCreator::FullCount() const {
    const fen::Panel* panel = _owner->GetPanel();
    // The cell size is tested before it is used as a divisor below.
    if (panel == nullptr || !_scrollInfo->HasCellSize()) {
        return 0;
    }
    const glm::vec4 region = panel->BaseClipRegion();
    // Rounded up so that a partly visible line still gets rows: a region 650 high with cells of
    // 100 gives 7 lines, and at 3 per line that makes 21 rows.
    const float lines = _scrollInfo->IsVertical() ? std::ceil(region.w / _scrollInfo->cellHeight)
                                                  : std::ceil(region.z / _scrollInfo->cellWidth);
    // A region thousands of cells long would make a pool of that many rows; keep it within int.
    const float capped = std::clamp(lines, 0.0f, 1.0e6f);
    return static_cast<std::int32_t>(capped) * _scrollInfo->PerLine();
}

std::int32_t RollingObjCreator::PoolSize() const {
    // The four extra lines are rows beyond the visible ones, ready to be scrolled in. Continuing
    // the example, 21 + 4 * 3 = 33. A grid without a panel still gets these four lines.
    return FullCount() + 4 * _scrollInfo->PerLine();
}

std::vector<RollingObject> RollingObjCreator::Create() const {
    std::vector<RollingObject> pool;
    const std::int32_t size = PoolSize();
    const auto& layout = _scrollInfo->rollingObjPrefab;
    for (std::int32_t i = 0; i < size; ++i) {
        fen::GameObject* object = layout ? AddChild(*_owner, layout) : nullptr;
        // A row that cannot be made is logged and left out, so the pool may be shorter than
        // PoolSize() and the numbers in the names may have gaps.
        if (object == nullptr) {
            fen::Log::Error(" ListGrid Rolling Obj Is NULL ");
            continue;
        }
        object->SetName(fen::Format("{0}_{1}", layout->Name(), i));
        object->SetActive(false);
        // Index -1 marks a row as bound to nothing; the range, placement and cleanup code below
        // tests for it.
        pool.push_back({object, -1, true});
    }
    return pool;
}

// ---- RollingObjManager ----

RollingObjManager::RollingObjManager(CustomGrid& owner, std::vector<RollingObject> pool)
    : _owner(&owner), _rollingObjList(std::move(pool)), _panel(owner.GetPanel()) {}

void RollingObjManager::BindFrom(std::int32_t start) {
    const std::int32_t count = _owner->DataCount();
    // The sum is 64-bit so a large start cannot overflow. With 10 items and start 8, only the
    // first two rows are bound, to 8 and 9. Later rows keep their old index and active state;
    // ClearIndices() before and DeactivateUnbound() after this call are what retire them.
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
    // At() does no range check of its own, so this test has to come first. On false the row keeps
    // its former index.
    if (data == nullptr || idx < 0 || idx >= data->_TotalDataCount()) {
        return false;
    }
    const GridArgs args{GridItem(idx), data->At(idx)};
    // Recorded before delivery, so code run by the delivery already finds the new index in the
    // pool. The object itself does not move until Reposition().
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
        // Unbound rows are skipped because -1 has no cell.
        if (!row._obj || !row._obj->ActiveSelf() || row._idx < 0) {
            continue;
        }
        fen::Transform& t = row._obj->GetTransform();
        const glm::vec3 o = t.LocalPosition();
        // Splits the index into a place within the line and a line number: at 3 per line, index 7
        // gives c = 1 and d = 2. A vertical grid puts it one cell right and two down, a horizontal
        // one two right and one down.
        const float c = static_cast<float>(row._idx % perLine);
        const float d = static_cast<float>(row._idx / perLine);
        t.SetLocalPosition(info.IsVertical() ? glm::vec3(info.cellWidth * c, start.y - info.cellHeight * d, o.z)
                                             : glm::vec3(start.x + info.cellWidth * d, -(info.cellHeight * c), o.z));
    }
}

void RollingObjManager::Sort(SCROLL_DIR dir) {
    // Puts the rows that leave the view first at the front: the smallest indices for UP and LEFT,
    // the largest for DOWN and RIGHT. Near the end of the data, where few new indices remain, the
    // outermost rows then move first and the bound range stays without gaps.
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
        // Positions are those of the last Reposition(), and a row moves at most once per walk, so
        // a long jump can take several rounds of sorting, walking and repositioning.
        const glm::vec3 o = row._obj->GetTransform().LocalPosition();
        // Read again for each row, since the rows before it may have changed the range. If indices
        // 0 to 8 are bound and the top line of 3 has left, its rows take 9, 10 and 11 in turn;
        // with only 11 items the third row keeps its index.
        const std::int32_t first = FirstIndex();
        const std::int32_t last = LastIndex();
        std::int32_t next = -1;
        switch (dir) {
            case SCROLL_DIR::UP:
                // Measured against the clip offset: with cells of 100 and an offset of -100, a row
                // at y 0 is one full cell above the view and may be reused.
                if (o.y - k.y >= info.cellHeight && last < count - 1) {
                    next = last + 1;
                }
                break;
            case SCROLL_DIR::DOWN:
                // The lower edge lies one region height below the offset: offset -100 and height
                // 650 free rows below -750. At first index 0 nothing precedes the range, so the
                // walk leaves the row alone.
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
        // A refused index is not counted, so the result is the number of rows that really changed.
        if (next >= 0 && RollingObjDataSetting(row, next)) {
            ++given;
        }
    }
    return given;
}

std::int32_t RollingObjManager::FirstIndex() const {
    bool anyActive = false;
    // The largest int stands for "no bound row found", so that case can be told apart from a real
    // index.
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
    // Active rows without an index report the data count, so a backward walk begins with the last
    // item, count - 1.
    return first == std::numeric_limits<std::int32_t>::max() ? _owner->DataCount() : first;
}

std::int32_t RollingObjManager::LastIndex() const {
    // With nothing bound this stays -1, so a forward walk begins at index 0.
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

void RollingObjManager::ClearIndices() {
    for (RollingObject& row : _rollingObjList) {
        // Only the binding goes; objects stay active where they are until they are bound again or
        // DeactivateUnbound() hides them.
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

const RollingObject* RollingObjManager::Find(std::int32_t idx) const {
    for (const RollingObject& row : _rollingObjList) {
        if (row._idx == idx && row._obj) {
            // Points into the pool vector, so a later Sort() can leave a different row at this
            // address. The object was tested above, which lets callers dereference it.
            return &row;
        }
    }
    return nullptr;
}

// ---- DirChecker ----

DirChecker::DirChecker(const SerializeInfo& scrollInfo, fen::Panel* panel) : _scrollInfo(&scrollInfo), _panel(panel) {}

SCROLL_DIR DirChecker::Check() {
    // Shifted before the early return too, so Previous() is the result of the call before, even
    // when the panel is gone.
    _prevScrollDir = _currentScrollDir;
    if (!_panel) {
        fen::Log::Error("mPanel Is Null");
        _currentScrollDir = SCROLL_DIR::NOT;
        return _currentScrollDir;
    }
    const glm::vec3 p = _panel->GetTransform().LocalPosition();
    const glm::vec3 q = _prevPanelPos;
    const glm::vec3 moved = p - q;
    // Compares squared lengths to avoid a root; the limit equals a distance of about 0.00001
    // units.
    if (glm::dot(moved, moved) < 1e-10f) {
        _currentScrollDir = SCROLL_DIR::NOT;
    } else if (_scrollInfo->IsVertical()) {
        _currentScrollDir = p.y > q.y ? SCROLL_DIR::UP : SCROLL_DIR::DOWN;
    } else {
        _currentScrollDir = p.x < q.x ? SCROLL_DIR::LEFT : SCROLL_DIR::RIGHT;
    }
    _prevPanelPos = p;
    return _currentScrollDir;
}

// ---- MemoryCleaner ----

void MemoryCleaner::Track(SCROLL_DIR current) {
    // The shift makes a stop visible for exactly one call: UP followed by NOT reports it, and a
    // second NOT clears it again.
    _prevScrollDir = _currentScrollDir;
    _currentScrollDir = current;
}

// ---- ScrollViewLimitOverChecker ----

bool ScrollViewLimitOverChecker::Create(CustomGrid& owner) {
    _panel = owner.GetComponentInParent<fen::Panel>();
    _scrollViewEx = owner.GetComponentInParent<UIScrollViewEx>();
    if (!_scrollViewEx) {
        fen::Log::Error("UIScrollViewEx Component 가 없습니다. Component 를 확인하여 주세요.");
        return false;
    }
    // The view may outlive the grid; the handle stops the call once the grid is gone.
    fen::Ref<CustomGrid> alive(&owner);
    // The lambda holds a plain pointer to this checker, so the checker must stay at the same
    // address and live as long as the grid. Each successful Create() adds another listener.
    _scrollViewEx->onDragFinished.AddListener([this, alive] {
        if (alive) {
            OnDragFinished();
        }
    });
    return true;
}

void ScrollViewLimitOverChecker::SetCallback(FrontOverCallback front, RearOverCallback rear) {
    _frontOverCallback = std::move(front);
    _rearOverCallback = std::move(rear);
}

void ScrollViewLimitOverChecker::Update() {
    // OnDragFinished() reads this stored value, not the view's state at the time of the event, so
    // a drag counts only if the latest Update() saw the press.
    _prevTouchPress = _scrollViewEx && _scrollViewEx->_Pressed();
}

glm::vec3 ScrollViewLimitOverChecker::OverOffset() const {
    if (!_panel || !_scrollViewEx) {
        return glm::vec3(0.0f);
    }
    glm::vec2 min(0.0f);
    glm::vec2 max(0.0f);
    if (!_scrollViewEx->Bounds(min, max)) {
        return glm::vec3(0.0f);
    }
    glm::vec3 offset = _panel->CalculateConstrainOffset(min, max);
    // An axis the view cannot move along is zeroed, so content that is too large or misplaced
    // there is not taken for over-scroll.
    if (!_scrollViewEx->CanMoveHorizontally()) {
        offset.x = 0.0f;
    }
    if (!_scrollViewEx->CanMoveVertically()) {
        offset.y = 0.0f;
    }
    return offset;
}

ScrollViewLimitOverChecker::OVER_DIR ScrollViewLimitOverChecker::OverDir() const {
    const glm::vec3 offset = OverOffset();
    // Offsets under 0.1 units are ignored, so small remainders do not trigger a callback.
    if (!_scrollViewEx || glm::length(offset) < 0.1f) {
        return OVER_DIR::NOT;
    }
    switch (_scrollViewEx->GetMovement()) {
        case UIScrollViewEx::Movement::Horizontal:
            // The signs are opposite to the vertical case because lines run to the right along
            // positive x, but downwards along negative y.
            return offset.x > 0.0f ? OVER_DIR::REAR : offset.x < 0.0f ? OVER_DIR::FRONT : OVER_DIR::NOT;
        case UIScrollViewEx::Movement::Vertical:
            return offset.y > 0.0f ? OVER_DIR::FRONT : offset.y < 0.0f ? OVER_DIR::REAR : OVER_DIR::NOT;
        // Any other movement mode gives NOT, even when the offset is large.
        default:
            return OVER_DIR::NOT;
    }
}

void ScrollViewLimitOverChecker::OnDragFinished() {
    if (!_prevTouchPress) {
        return;
    }
    switch (OverDir()) {
        case OVER_DIR::REAR:
            // Either callback may be empty, and that end is then ignored.
            if (_rearOverCallback) {
                _rearOverCallback();
            }
            break;
        case OVER_DIR::FRONT:
            if (_frontOverCallback) {
                _frontOverCallback();
            }
            break;
        case OVER_DIR::NOT:
            break;
    }
}

// ---- Interface ----

bool Interface::Create(CustomGrid* owner) {
    if (owner == nullptr) {
        fen::Log::Error("ERROR, ScrollGrid.Interface, Create(), owner is Null");
        return false;
    }
    _owner = owner;
    return true;
}

bool Interface::LastDataIsShown() const {
    if (!_owner || _owner->Rows() == nullptr) {
        return false;
    }
    // The last item can only be visible if some row is bound to it, so this lookup settles the
    // case before any geometry is computed.
    const RollingObject* row = _owner->Rows()->Find(_owner->DataCount() - 1);
    const fen::Panel* panel = _owner->GetPanel();
    if (row == nullptr || panel == nullptr) {
        return false;
    }
    glm::vec2 min(0.0f);
    glm::vec2 max(0.0f);
    if (!panel->RelativeBounds(row->_obj->GetTransform(), min, max)) {
        // A row without widgets counts as the point it stands on.
        const glm::mat4 toPanel = glm::inverse(panel->GetTransform().LocalToWorldMatrix());
        min = max = glm::vec2(toPanel * glm::vec4(row->_obj->GetTransform().Position(), 1.0f));
    }
    const glm::vec3 offset = panel->CalculateConstrainOffset(min, max);
    // No correction needed means the row lies inside the panel; the squared limit allows about
    // 0.001 units of rounding.
    return glm::dot(offset, offset) < 1e-6f;
}

// ---- MovePanelSetter ----

glm::vec3 MovePanelSetter::Origin(const CustomGrid& grid) {
    const fen::Panel* panel = grid.GetPanel();
    if (panel == nullptr) {
        return glm::vec3(0.0f);
    }
    // Scrolling moves the panel and its clip offset in opposite directions, so the sum stays
    // fixed: 300 and -300 give 0, the same as before the scroll.
    return panel->GetTransform().LocalPosition() + glm::vec3(panel->ClipOffset(), 0.0f);
}

glm::vec3 MovePanelSetter::Limit(const CustomGrid& grid, glm::vec3 t) {
    const fen::Panel* panel = grid.GetPanel();
    if (panel == nullptr) {
        return t;
    }
    const SerializeInfo& info = grid.Info();
    const glm::vec3 v = grid.StartPosition() - Origin(grid);
    const std::int32_t perLine = info.PerLine();
    // Division rounded up, so a partly filled last line counts: 10 items at 3 per line make (10 +
    // 2) / 3 = 4 lines.
    const float lines = static_cast<float>((grid.DataCount() + perLine - 1) / perLine);
    const glm::vec2 view = panel->ViewSize();
    if (info.IsVertical()) {
        // Furthest position that still fills the view: 4 lines of 100 in a view of 250, with v at
        // 0, give 150, so t.y is held between 0 and 150.
        const float rear = info.cellHeight * lines - v.y - view.y;
        if (t.y <= -v.y) {
            t.y = -v.y;
        } else if (t.y > rear) {
            t.y = rear;
        }
    } else {
        // Mirrored for x, where the panel moves left to show later lines: the same numbers hold
        // t.x between -150 and 0.
        const float rear = -(v.x + info.cellWidth * lines - view.x);
        if (t.x >= -v.x) {
            t.x = -v.x;
        } else if (t.x < rear) {
            t.x = rear;
        }
    }
    return t;
}

bool MovePanelSetter::IsOutOfLimit(const CustomGrid& grid) {
    const fen::Panel* panel = grid.GetPanel();
    if (panel == nullptr) {
        return false;
    }
    const glm::vec3 p = panel->GetTransform().LocalPosition();
    const glm::vec3 limited = Limit(grid, p);
    // Squared, so the panel must be more than about 0.0001 units outside before it counts.
    return glm::dot(limited - p, limited - p) > 1e-8f;
}

glm::vec3 MovePanelSetter::Target(const CustomGrid& grid, std::int32_t idx, bool centred) {
    const fen::Panel* panel = grid.GetPanel();
    const SerializeInfo& info = grid.Info();
    const glm::vec2 view = panel != nullptr ? panel->ViewSize() : glm::vec2(0.0f);
    const glm::vec3 start = grid.StartPosition();
    const float line = static_cast<float>(idx / info.PerLine());
    glm::vec3 target(0.0f);
    if (info.IsVertical()) {
        target.y = (centred ? info.cellHeight / 2.0f - view.y / 2.0f : 0.0f) + info.cellHeight * line - start.y;
    } else {
        // The same numbers give -200 and -125, as x falls while the panel moves to later lines.
        target.x = (centred ? view.x / 2.0f - info.cellWidth / 2.0f : 0.0f) - info.cellWidth * line - start.x;
    }
    return Limit(grid, target + Origin(grid));
}

void MovePanelSetter::ScrollTo(CustomGrid& grid, std::int32_t idx, bool centred) {
    fen::Panel* panel = grid.GetPanel();
    if (panel == nullptr) {
        return;
    }
    // The spring moves the panel and its clip offset the opposite way, as a drag does, so the rows rebind on the way.
    fen::SpringPanel::Begin(panel->GetGameObject(), Target(grid, idx, centred), kSpringStrength);
}

// ---- LoadingUIManager ----

fen::GameObject* LoadingUIManager::AddStartLoadingUI(const std::shared_ptr<const fen::Template>& layout) {
    if (!_owner) {
        return nullptr;
    }
    CustomGrid& grid = *_owner;
    fen::GameObject* object = AddChild(grid, layout);
    if (object == nullptr) {
        return nullptr;
    }
    if (!_startLoadingUIName.empty()) {
        object->SetName(_startLoadingUIName);
    }
    const SerializeInfo& info = grid.Info();
    // One cell before the grid's local origin: above it when vertical, to its left when
    // horizontal.
    object->GetTransform().SetLocalPosition(info.IsVertical() ? glm::vec3(0.0f, info.cellHeight, 0.0f)
                                                              : glm::vec3(-info.cellWidth, 0.0f, 0.0f));
    _startLoadingUI = object;
    return object;
}

// ---- DebugLogDeprecated ----

void DebugLogDeprecated::Log(const CustomGrid& grid) {
    const RollingObjManager* rows = grid.Rows();
    // A missing pool is logged as 0 and -1, an empty range.
    const std::int32_t first = rows != nullptr ? rows->FirstIndex() : 0;
    const std::int32_t last = rows != nullptr ? rows->LastIndex() : -1;
    fen::Log::Information("Data Start Idx : " + std::to_string(first));
    fen::Log::Information("Data Last Idx : " + std::to_string(last));
}

}  // namespace ScrollGrid
