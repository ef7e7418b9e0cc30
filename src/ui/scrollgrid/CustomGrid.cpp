/*
 * Shows a long list through a pool of row objects that take new items as the view scrolls. SetUp
 * makes the parts once, from Awake or from an earlier call to Init or SetLimitOverCallback. On
 * each frame Update asks for the scroll direction and has the pool sorted, walked and
 * repositioned. Inserting and removing change the data first, then bind the pool again and return
 * the grid to its first view. The count of items handed out is shared between the rolling and the
 * memory cleaning, which waits for the scrolling to stop.
 */
#include "ui/scrollgrid/CustomGrid.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/JsonFields.h"
#include "platform/resources/Template.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/WidgetFields.h"
#include "ui/scrollgrid/MovePanelSetter.h"
#include "ui/scrollgrid/UIScrollViewEx.h"

namespace ScrollGrid {

void CustomGrid::Awake() {
    SetUp();
}

void CustomGrid::SetUp() {
    if (_isGridInit) {
        return;
    }
    _isGridInit = true;
    _panel = GetComponentInParent<fen::Panel>();
    // An offset is only reported; the set-up goes on with it.
    if (_panel && _panel->ClipOffset() != glm::vec2(0.0f)) {
        fen::Log::Error(Name() + " Erro : clipOffset.x, y should be 0");
    }
    _dirChecker = std::make_unique<DirChecker>(_serializeInfo, _panel.Get());
    _memoryCleaner = std::make_unique<MemoryCleaner>();
    _standardObjManager = std::make_unique<StandardObjManager>(*this);
    _limitOverChecker = std::make_unique<ScrollViewLimitOverChecker>();
    // When this is false, Update returns at once and no row rolls.
    m_usable = _limitOverChecker->Create(*this);
    _initializer = std::make_unique<Initializer>(*this);
    _interface = std::make_unique<Interface>();
    _interface->Create(this);
    _maxRollingCountPerFrame = 10;
}

void CustomGrid::Init(std::shared_ptr<GridDataList> dataList, std::shared_ptr<const fen::Template> objPrefab) {
    // Init may come before Awake, and the next line needs the _initializer that SetUp makes.
    SetUp();
    _initializer->Init(std::move(dataList), std::move(objPrefab));
}

fen::GameObject* AddChild(CustomGrid& grid, const std::shared_ptr<const fen::Template>& layout) {
    fen::GameObject* object = fen::Instantiate(layout, &grid.GetTransform());
    if (object != nullptr) {
        // Set after the object is made, so the scale and layer stored in the layout do not matter.
        object->GetTransform().SetLocalScale(glm::vec3(1.0f));
        object->SetLayerRecursively(grid.GetGameObject().Layer());
    }
    return object;
}

fen::Panel* CustomGrid::GetPanel() const {
    return _panel.Get();
}

const std::vector<RollingObject>& CustomGrid::Pool() const {
    // A reference must outlive the call, so the empty case needs a static vector and not a local
    // one.
    static const std::vector<RollingObject> kNone;
    return _rollingObjManager ? _rollingObjManager->Pool() : kNone;
}

glm::vec3 CustomGrid::StartPosition() const {
    return _standardObjManager ? _standardObjManager->StartPosition() : glm::vec3(0.0f);
}

void CustomGrid::PlaceFirstView() {
    const glm::vec2 view = _panel ? _panel->ViewSize() : glm::vec2(0.0f);
    fen::Transform& t = GetTransform();
    glm::vec3 p = t.LocalPosition();
    if (_serializeInfo.IsVertical()) {
        // For a view 600 high and cells of 100, y is 300 - 50 = 250: the first cell's upper edge,
        // 50 above its centre, meets the view's edge at 300.
        p.y = view.y / 2.0f - _serializeInfo.cellHeight / 2.0f;
    } else {
        // The mirrored case: a view 400 wide and cells of 80 give 40 - 200 = -160, which puts the
        // cell's left edge at -200.
        p.x = _serializeInfo.cellWidth / 2.0f - view.x / 2.0f;
    }
    t.SetLocalPosition(p);
}

void CustomGrid::Update() {
    if (!m_usable || !_rollingObjManager) {
        return;
    }
    _limitOverChecker->Update();
    const SCROLL_DIR dir = _dirChecker->Check();
    if (dir != SCROLL_DIR::NOT) {
        RebindPasses(dir);
    }
    // Called on frames without movement too, since the cleaner needs those to notice that the
    // scrolling has stopped.
    _memoryCleaner->Track(dir);
    CleanMemory();
}

void CustomGrid::RebindPasses(SCROLL_DIR dir) {
    // A fast scroll can need more than one pass. Passes that hand out 3, 2 and 0 items end the
    // loop after the third and add 5 to the count. The upper bound limits the work of one frame
    // even if rows are still due.
    for (std::int32_t pass = 0; pass < _maxRollingCountPerFrame; ++pass) {
        _rollingObjManager->Sort(dir);
        const std::int32_t given = _rollingObjManager->Walk(dir);
        _rollingObjManager->Reposition();
        // Comes after Reposition, so the panel is held to the rows' new places.
        if (_serializeInfo.keepWithinPanel && _panel) {
            _panel->ConstrainTargetToBounds(GetTransform());
        }
        _rollingDataCount += given;
        if (given == 0) {
            break;
        }
    }
}

void CustomGrid::CleanMemory() {
    const auto& clear = _serializeInfo.memoryClear;
    // The count must exceed the limit: with a limit of 100, 100 items do nothing and 101 go on to
    // the next test.
    if (!clear || !clear->_useMemoryClear || _rollingDataCount <= clear->_clearMeoryRollingDataCount) {
        return;
    }
    if (!_memoryCleaner->ScrollJustStopped()) {
        return;
    }
    fen::SceneManager& scenes = GetEngine().GetScenes();
    scenes.UnloadUnusedAssets();
    scenes.CollectGarbage();
    fen::Log::Information("--- Scroll End ---");
    // Without this reset each later stop would clean again, however short the scroll.
    _rollingDataCount = 0;
}

void CustomGrid::InsertRange(std::int32_t idx, const GridDataList* additionalDataList) {
    if (!IsInitialized() || additionalDataList == nullptr || !_rollingObjManager) {
        return;
    }
    // The data changes first, because the pool is then bound to the new list.
    _dataManager->InsertRange(idx, *additionalDataList);
    ResetForAddedData();
}

void CustomGrid::ResetForAddedData() {
    if (DataCount() > 0) {
        // Makes the markers when the list was empty at Init.
        _standardObjManager->Create();
    }
    // The pool keeps its first index, not its items. After 3 items go in at 0, a pool starting at
    // 5 shows from there what used to be item 2.
    _rollingObjManager->BindFrom(_rollingObjManager->FirstIndex());
    _rollingObjManager->Reposition();
    _rollingObjManager->Walk(_serializeInfo.IsVertical() ? SCROLL_DIR::UP : SCROLL_DIR::LEFT);
    // Walk may have handed rows other items, so the places set before it no longer hold.
    _rollingObjManager->Reposition();
    PlaceFirstView();
}

void CustomGrid::RemoveRange(std::int32_t idx, std::int32_t count) {
    if (!IsInitialized() || !_rollingObjManager) {
        return;
    }
    _dataManager->RemoveRange(idx, count);
    ResetForRemovedData();
}

// Picks the index the pool is bound from on the shorter list. With 20 items left, 5 full rows and
// a first index of 17, 17 + 5 reaches past the end, so a becomes 20 - 5 - 1 = 14. With 8 left it
// becomes 2, which is less than one full view, and the result is 0.
std::int32_t CustomGrid::RestartIndexAfterRemoval() const {
    const std::int32_t count = DataCount();
    std::int32_t a = _rollingObjManager->FirstIndex();
    if (MovePanelSetter::IsOutOfLimit(*this)) {
        a = std::max(0, count - _rollingObjManager->ActiveCount() - 1);
    }
    if (a + m_fullCount >= count) {
        a = std::max(0, count - m_fullCount - 1);
    }
    return a < m_fullCount ? 0 : a;
}

void CustomGrid::ResetForRemovedData() {
    _standardObjManager->ResetPosition();
    // Taken before ClearIndices, since it starts from the pool's first index.
    const std::int32_t restart = RestartIndexAfterRemoval();
    _rollingObjManager->ClearIndices();
    _rollingObjManager->BindFrom(restart);
    _rollingObjManager->Reposition();
    _rollingObjManager->Walk(_serializeInfo.IsVertical() ? SCROLL_DIR::DOWN : SCROLL_DIR::RIGHT);
    _rollingObjManager->Reposition();
    // Comes after binding and walking, which may still give a row an item; what is left without
    // one is switched off.
    _rollingObjManager->DeactivateUnbound();
    if (MovePanelSetter::IsOutOfLimit(*this)) {
        MovePanelSetter::ScrollTo(*this, restart, false);
    }
    PlaceFirstView();
}

void CustomGrid::CenterOnTarget(std::int32_t dataIdx) {
    if (!IsInitialized() || dataIdx >= DataCount()) {
        return;
    }
    MovePanelSetter::ScrollTo(*this, dataIdx, true);
}

void CustomGrid::CenterOnTargetImmediate(std::int32_t dataIdx) {
    if (!IsInitialized() || dataIdx >= DataCount() || _serializeInfo.IsVertical() || !_panel) {
        return;
    }
    // Column 3 with cells of 100 gives x = 300. The clip offset goes to 300 and the panel to -300,
    // so the visible window stays in place while the content slides under it.
    const float x = _serializeInfo.cellWidth * static_cast<float>(dataIdx);
    _panel->SetClipOffset({x, _panel->ClipOffset().y});
    fen::Transform& t = _panel->GetTransform();
    glm::vec3 p = t.LocalPosition();
    p.x = -x;
    t.SetLocalPosition(p);
}

void CustomGrid::SetLimitOverCallback(ScrollViewLimitOverChecker::FrontOverCallback front,
                                      ScrollViewLimitOverChecker::RearOverCallback rear) {
    // Lets a screen set the callbacks before Awake, when the checker would not exist yet.
    SetUp();
    _limitOverChecker->SetCallback(std::move(front), std::move(rear));
}

void CustomGrid::Reposition() {
    // One layout pass over the current children; the layout must not stay, or it would place them again.
    fen::GridLayout& layout = GetGameObject().AddComponent<fen::GridLayout>();
    layout.SetArrangement(_serializeInfo.IsVertical() ? fen::GridLayout::Arrangement::Vertical
                                                      : fen::GridLayout::Arrangement::Horizontal);
    layout.SetCellWidth(_serializeInfo.cellWidth);
    layout.SetCellHeight(_serializeInfo.cellHeight);
    layout.Reposition();
    GetEngine().DestroyImmediate(&layout);
}

void CustomGrid::ReadFields(const nlohmann::json& fields) {
    namespace rj = fen::renderjson;
    namespace wj = fen::widgetjson;
    fen::FieldReader reader(fields, *this);
    SerializeInfo& info = _serializeInfo;
    reader.Read("arrangement", [&info](const auto& v) {
        // The position of the name in this list becomes the enum value, so the names must keep the
        // order of Arrangement.
        info.arrangement = static_cast<Arrangement>(wj::Choice(v, "arrangement", {"Horizontal", "Vertical"}));
    });
    reader.Read("cellWidth", [&info](const auto& v) { info.cellWidth = rj::Float(v, "cellWidth"); });
    reader.Read("cellHeight", [&info](const auto& v) { info.cellHeight = rj::Float(v, "cellHeight"); });
    reader.Read("keepWithinPanel", [&info](const auto& v) { info.keepWithinPanel = rj::Bool(v, "keepWithinPanel"); });
    reader.Read("maxPerLine", [&info](const auto& v) { info.maxPerLine = wj::Int(v, "maxPerLine"); });
    reader.Read("memoryClear", [&info](const auto& v) {
        // Filled as a local and stored only at the end, so a value that throws leaves the old
        // setting in place. A missing key keeps its default.
        MemoryCleanData clear;
        if (!v.is_object()) {
            throw std::runtime_error("\"memoryClear\" is not an object");
        }
        if (auto use = v.find("_useMemoryClear"); use != v.end()) {
            clear._useMemoryClear = rj::Bool(*use, "_useMemoryClear");
        }
        if (auto count = v.find("_clearMeoryRollingDataCount"); count != v.end()) {
            clear._clearMeoryRollingDataCount = wj::Int(*count, "_clearMeoryRollingDataCount");
        }
        info.memoryClear = std::make_shared<MemoryCleanData>(clear);
    });
    reader.Finish();
}

}  // namespace ScrollGrid
