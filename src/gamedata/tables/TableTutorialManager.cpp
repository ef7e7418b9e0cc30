/*
 * Turns the tutorial table into rows held by page number: the parser gives each row to the
 * manager, whose keyed store then owns it and serves the lookups.
 */
#include "gamedata/tables/TableTutorialManager.h"

#include "platform/core/Log.h"

void TableTutorialData::SetData(const Row& row) {
    RowCells cells(row);
    // Cells are taken in sequence, so these reads must keep the column order.
    ReadKey(cells, iIdx);
    cells.Read(strKingSpriteName);
    cells.Read(strTitleIconName);
    cells.Read(iIconSizeX);
    cells.Read(iIconSizeY);
    cells.Read(iTitleTxtIdx);
    cells.Read(iCommentTxtIdx);
}

bool TableTutorial::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableTutorialData>(dr, [this](auto data) { Manager<TableTutorialManager>().SetData(std::move(data)); });
    return true;
}

void TableTutorialManager::SetData(std::unique_ptr<TableTutorialData> data) {
    if (!data) {
        return;
    }
    // The key must be read before data is moved from.
    const std::int32_t key = data->iIdx;
    m_TutorialDataDic.AddFirst(key, std::move(data), "ERROR, TableTutorialData, data already exist. : ");
}

const TableTutorialData* TableTutorialManager::GetData(std::int32_t iIdx) const {
    return m_TutorialDataDic.FindRow(iIdx);
}
