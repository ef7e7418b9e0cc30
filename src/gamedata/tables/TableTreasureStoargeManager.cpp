/*
 * Turns the treasure storage table into rows held by level: the parser passes each row to the
 * manager, whose keyed store takes ownership of it.
 */
#include "gamedata/tables/TableTreasureStoargeManager.h"

#include "platform/core/Log.h"

void TreasureStoargeData::SetData(const Row& row) {
    RowCells cells(row);
    ReadKey(cells, iLevel);
    cells.Read(i64GiveGem);
    cells.Read(i64UpgradeNeedGem);
    cells.Read(iGiveCoolTime);
}

bool TableTreasureStoarge::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TreasureStoargeData>(
        dr, [this](auto data) { Manager<TableTreasureStoargeManager>().SetData(std::move(data)); });
    return true;
}

void TableTreasureStoargeManager::SetData(std::unique_ptr<TreasureStoargeData> data) {
    if (!data) {
        return;
    }
    // Copied out first, since arguments are evaluated in no fixed order and the move could empty
    // data.
    const std::int32_t key = data->iLevel;
    m_TreasureStoargeDataDic.AddFirst(key, std::move(data), "ERROR, TableTreasureStoarge, data already exist. : ");
}

const TreasureStoargeData* TableTreasureStoargeManager::GetTreasureStoargeData(std::int32_t iLevel) const {
    return m_TreasureStoargeDataDic.FindRow(iLevel);
}
