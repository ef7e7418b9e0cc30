#pragma once
// CustomGrid: a long list in a clipped, scrollable panel through a fixed pool of row objects. Only a few more rows
// exist than fit in the view; as the view scrolls, rows that left it on one side take the next or previous item and
// move to the other side. Screens call Init once with their list and row layout; each row draws itself from the pair
// (data index, item) it is handed through the row contract (GridRow.h).
// Needs a UIScrollViewEx on its object or above it, and the panel that scrolls.
// Template fields: "arrangement" ("Horizontal"|"Vertical"), "cellWidth", "cellHeight", "keepWithinPanel",
// "maxPerLine", "memoryClear" {"_useMemoryClear", "_clearMeoryRollingDataCount"}.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "ui/scrollgrid/DataManager.h"
#include "ui/scrollgrid/DirChecker.h"
#include "ui/scrollgrid/GridTypes.h"
#include "ui/scrollgrid/Initializer.h"
#include "ui/scrollgrid/Interface.h"
#include "ui/scrollgrid/MemoryCleaner.h"
#include "ui/scrollgrid/RollingObjManager.h"
#include "ui/scrollgrid/ScrollViewLimitOverChecker.h"
#include "ui/scrollgrid/StandardObjManager.h"

namespace fen {
class Panel;
}

namespace ScrollGrid {

class CustomGrid : public fen::Component {
  public:
    // Once: shows the list (kept by reference, never copied) through rows made from objPrefab. A later call does
    // nothing. A grid whose cell size is 0 or less logs it and shows nothing.
    void Init(std::shared_ptr<GridDataList> dataList, std::shared_ptr<const fen::Template> objPrefab);
    // Inserts items at idx (at most the data count) and binds the pool again.
    void InsertRange(std::int32_t idx, const GridDataList* additionalDataList);
    // Removes count items from idx and binds the pool again.
    void RemoveRange(std::int32_t idx, std::int32_t count);
    // Springs the panel so the line of dataIdx sits in the middle of the view.
    void CenterOnTarget(std::int32_t dataIdx);
    // Horizontal grids: moves the panel at once so the column of dataIdx starts the view.
    void CenterOnTargetImmediate(std::int32_t dataIdx);
    // Called when a drag ends past the front or the rear end.
    void SetLimitOverCallback(ScrollViewLimitOverChecker::FrontOverCallback front,
                              ScrollViewLimitOverChecker::RearOverCallback rear);
    // Lays out the current children once as a grid layout would.
    virtual void Reposition();

    SerializeInfo& Info() { return _serializeInfo; }
    const SerializeInfo& Info() const { return _serializeInfo; }
    fen::Panel* GetPanel() const;
    bool IsInitialized() const { return _initializer && _initializer->Initialized(); }
    std::int32_t DataCount() const { return _dataManager ? _dataManager->_TotalDataCount() : 0; }
    const DataManager* Data() const { return _dataManager.get(); }
    // The pool; empty before Init.
    const std::vector<RollingObject>& Pool() const;
    const StandardObjManager* Markers() const { return _standardObjManager.get(); }
    const RollingObjManager* Rows() const { return _rollingObjManager.get(); }
    const Interface* GetInterface() const { return _interface.get(); }
    // Rows full in the panel (F of the pool size); 0 before Init.
    std::int32_t FullCount() const { return m_fullCount; }
    std::int32_t RollingDataCount() const { return _rollingDataCount; }
    std::int32_t MaxRollingCountPerFrame() const { return _maxRollingCountPerFrame; }
    // The start marker's local position; (0, 0, 0) without one.
    glm::vec3 StartPosition() const;

    void ReadFields(const nlohmann::json& fields) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    friend class Initializer;
    friend class Interface;

    // Once: finds the panel and the scroll view and makes the parts.
    void SetUp();
    // Puts the grid object where the first cell sits half a cell inside the view's top or left edge.
    void PlaceFirstView();
    void ResetForAddedData();
    void ResetForRemovedData();
    std::int32_t RestartIndexAfterRemoval() const;
    void RebindPasses(SCROLL_DIR dir);
    void CleanMemory();

    fen::Ref<fen::Panel> _panel;
    std::unique_ptr<Initializer> _initializer;
    SerializeInfo _serializeInfo;
    std::unique_ptr<DataManager> _dataManager;
    std::unique_ptr<StandardObjManager> _standardObjManager;
    std::unique_ptr<DirChecker> _dirChecker;
    std::unique_ptr<MemoryCleaner> _memoryCleaner;
    std::unique_ptr<RollingObjManager> _rollingObjManager;
    std::unique_ptr<Interface> _interface;
    std::unique_ptr<ScrollViewLimitOverChecker> _limitOverChecker;
    std::int32_t _rollingDataCount = 0;
    std::int32_t _maxRollingCountPerFrame = 10;
    bool _isGridInit = false;

    bool m_usable = false;  // a scroll view was found at set-up
    std::int32_t m_fullCount = 0;
};

// A child of the grid made from a layout: scale 1 and the grid's layer, like every child made from a layout. Null
// when the layout makes nothing.
fen::GameObject* AddChild(CustomGrid& grid, const std::shared_ptr<const fen::Template>& layout);

}  // namespace ScrollGrid
