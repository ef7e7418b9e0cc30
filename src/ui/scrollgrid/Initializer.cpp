/*
 * Sets a grid up once, in an order where each step uses the one before. The list gives the data
 * count, the settings and row layout give the pool, and the bound indices give the rows their
 * cells.
 */
#include "ui/scrollgrid/Initializer.h"

#include "platform/core/Log.h"
#include "platform/runtime/Format.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/RollingObjCreator.h"

namespace ScrollGrid {

void Initializer::Init(std::shared_ptr<GridDataList> dataList, std::shared_ptr<const fen::Template> objPrefab) {
    if (_initialized || !_owner) {
        return;
    }
    // Set before the checks below, so a call refused for an unusable grid or a bad cell size also
    // uses up the one set-up.
    _initialized = true;
    CustomGrid& grid = *_owner;
    if (!grid.m_usable) {
        return;
    }
    SerializeInfo& info = grid._serializeInfo;
    if (!info.HasCellSize()) {
        // The pool size and every placement divide by the cell size.
        fen::Log::Error("ERROR, ScrollGrid.CustomGrid, Init(), cell size is not above 0 : " +
                        fen::FormatValue(info.cellWidth) + " x " + fen::FormatValue(info.cellHeight));
        return;
    }
    grid._dataManager = std::make_unique<DataManager>(std::move(dataList));
    info.rollingObjPrefab = std::move(objPrefab);
    if (grid.DataCount() > 0) {
        grid._standardObjManager->Create();
    }
    const RollingObjCreator creator(grid);
    grid.m_fullCount = creator.FullCount();
    grid._rollingObjManager = std::make_unique<RollingObjManager>(grid, creator.Create());
    grid._rollingObjManager->BindFrom(0);
    // Must follow BindFrom, because Reposition skips rows that are inactive or have no index yet.
    grid._rollingObjManager->Reposition();
    grid.PlaceFirstView();
}

}  // namespace ScrollGrid
