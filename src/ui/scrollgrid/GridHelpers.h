#pragma once
// The helpers a CustomGrid is made of. Each keeps a handle to its grid and works on the grid's settings, data and
// pool; none lives without one.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "ui/scrollgrid/GridTypes.h"

namespace fen {
class Panel;
}

namespace ScrollGrid {

class CustomGrid;
class UIScrollViewEx;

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

// The two invisible markers that give the content its full extent for the scroll view.
class StandardObjManager {
  public:
    explicit StandardObjManager(CustomGrid& owner) : _owner(&owner) {}

    // Makes the markers that do not exist yet from "Empty", sized a cell, and places them for the data count.
    void Create();
    // Places "StandardLast" on the last line for the data count.
    void ResetPosition();
    // The start marker's local position; (0, 0, 0) without one.
    glm::vec3 StartPosition() const;
    fen::GameObject* StartObject() const { return _startObj.Get(); }
    fen::GameObject* LastObject() const { return _lastObj.Get(); }

  private:
    fen::Ref<fen::GameObject> MakeMarker(const std::string& name);

    fen::Ref<CustomGrid> _owner;
    fen::Ref<fen::GameObject> _startObj;
    std::string _startObjName = "StandardStart";
    fen::Ref<fen::GameObject> _lastObj;
    std::string _lastObjName = "StandardLast";
};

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

// Which way the panel moved since the last frame.
class DirChecker {
  public:
    DirChecker(const SerializeInfo& scrollInfo, fen::Panel* panel);

    SCROLL_DIR Check();
    SCROLL_DIR Current() const { return _currentScrollDir; }
    SCROLL_DIR Previous() const { return _prevScrollDir; }

  private:
    const SerializeInfo* _scrollInfo;
    fen::Ref<fen::Panel> _panel;
    glm::vec3 _prevPanelPos{0.0f};
    SCROLL_DIR _currentScrollDir = SCROLL_DIR::NOT;
    SCROLL_DIR _prevScrollDir = SCROLL_DIR::NOT;
};

// Tells the frame in which scrolling has just stopped.
class MemoryCleaner {
  public:
    void Track(SCROLL_DIR current);
    bool ScrollJustStopped() const { return _prevScrollDir != SCROLL_DIR::NOT && _currentScrollDir == SCROLL_DIR::NOT; }

  private:
    SCROLL_DIR _currentScrollDir = SCROLL_DIR::NOT;
    SCROLL_DIR _prevScrollDir = SCROLL_DIR::NOT;
};

// Over-scroll at either end, seen when a drag ends.
class ScrollViewLimitOverChecker {
  public:
    enum class OVER_DIR : std::uint8_t { NOT = 0, FRONT = 1, REAR = 2 };
    using FrontOverCallback = std::function<void()>;
    using RearOverCallback = std::function<void()>;

    // Takes the nearest scroll view and panel on the object or above it and listens to the end of its drags.
    // False (logged) when there is no scroll view.
    bool Create(CustomGrid& owner);
    void SetCallback(FrontOverCallback front, RearOverCallback rear);
    // Each frame: remembers whether the view is pressed.
    void Update();
    // How far the content lies past an end, as the view can move; (0, 0, 0) without panel or scroll view.
    glm::vec3 OverOffset() const;
    OVER_DIR OverDir() const;
    UIScrollViewEx* ScrollView() const { return _scrollViewEx.Get(); }

  private:
    void OnDragFinished();

    fen::Ref<UIScrollViewEx> _scrollViewEx;
    fen::Ref<fen::Panel> _panel;
    FrontOverCallback _frontOverCallback;
    RearOverCallback _rearOverCallback;
    bool _prevTouchPress = false;
};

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

class Interface {
  public:
    // False (logged) without an owner.
    bool Create(CustomGrid* owner);
    // The row bound to the last data index exists and lies wholly inside the panel.
    bool LastDataIsShown() const;

  private:
    fen::Ref<CustomGrid> _owner;
};

// Scripted scrolling of the grid's panel.
class MovePanelSetter {
  public:
    static constexpr float kSpringStrength = 13.0f;

    // The panel's local position plus its clip offset.
    static glm::vec3 Origin(const CustomGrid& grid);
    // t held within the positions that keep the content over the view.
    static glm::vec3 Limit(const CustomGrid& grid, glm::vec3 t);
    static bool IsOutOfLimit(const CustomGrid& grid);
    // Springs the panel towards the line of idx, centred in the view or at its start.
    static void ScrollTo(CustomGrid& grid, std::int32_t idx, bool centred);
    // The spring's target for idx (the origin added and the limits applied).
    static glm::vec3 Target(const CustomGrid& grid, std::int32_t idx, bool centred);
};

// A loading object from a given layout before the first cell.
class LoadingUIManager {
  public:
    explicit LoadingUIManager(CustomGrid& owner) : _owner(&owner) {}
    fen::GameObject* AddStartLoadingUI(const std::shared_ptr<const fen::Template>& layout);

  private:
    fen::Ref<CustomGrid> _owner;
    fen::Ref<fen::GameObject> _startLoadingUI;
    std::string _startLoadingUIName;
    fen::Ref<fen::GameObject> _lastLoadingUI;
    std::string _lastLoadUIName;
};

class DebugLogDeprecated {
  public:
    // Logs the first and last data index the pool shows.
    static void Log(const CustomGrid& grid);
};

}  // namespace ScrollGrid
