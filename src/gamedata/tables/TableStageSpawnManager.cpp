/*
 * Loads the stage spawn rows and answers queries by stage. ParseDataFromNDT hands each parsed row
 * to the manager, where m_Rows owns it and m_StageSpawnDic groups plain pointers to it by stage
 * id. Those pointers stay good while m_Rows keeps the rows.
 */
#include "gamedata/tables/TableStageSpawnManager.h"

#include <algorithm>

#include "platform/core/Log.h"

void StageSpawnData::SetData(const Row& row) {
    RowCells cells(row);
    // The reads name no column, so their order must follow the table's columns.
    ReadKey(cells, i64StageID);
    cells.Read(strComment);
    cells.Read(fSpawnInterval);
    cells.Read(i64SpawnEnemyMilitaryID);
    cells.Read(fShipSpeed);
    cells.Read(strShipPrefabPath);
}

bool TableStageSpawn::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    TableStageSpawnManager& manager = Manager<TableStageSpawnManager>();
    manager.ReserveRows(dr.Rows().size());
    ParseRows<StageSpawnData>(dr, [&manager](auto data) { manager.SetData(std::move(data)); });
    return true;
}

void TableStageSpawnManager::SetData(std::unique_ptr<StageSpawnData> data) {
    if (!data) {
        return;
    }
    const std::int64_t stage = data->i64StageID;
    SpawnList& list = m_StageSpawnDic.FindOrAdd(stage);
    for (const StageSpawnData* earlier : list) {
        // A repeat is logged, yet the row is still appended: a third row with the same military
        // logs twice and all three stay listed.
        if (earlier->i64SpawnEnemyMilitaryID == data->i64SpawnEnemyMilitaryID) {
            fen::Log::Error("ERROR, Same Military ID Exist. Stage : " + std::to_string(stage) +
                            ", MilitaryID : " + std::to_string(data->i64SpawnEnemyMilitaryID));
        }
    }
    // The pointer is taken before the move below empties data.
    list.push_back(data.get());
    m_Rows.push_back(std::move(data));
}

const TableStageSpawnManager::SpawnList* TableStageSpawnManager::GetStageSpawnData(std::int64_t i64StageID) const {
    const SpawnList* list = m_StageSpawnDic.Find(i64StageID);
    if (list == nullptr) {
        fen::Log::Error("ERROR, GetStageSpawnData(), i64StageID is null : " + std::to_string(i64StageID));
    }
    return list;
}

std::int64_t TableStageSpawnManager::GetPlayPossibleLastStage() const {
    std::int64_t last = -1;
    // Stage ids may come in any order: 3, 10, 7 gives 10.
    for (const auto& [stage, list] : m_StageSpawnDic) {
        last = std::max(last, stage);
    }
    return last;
}
