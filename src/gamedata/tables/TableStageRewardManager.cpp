/*
 * Loads the reward row of each stage and serves it by stage id or by page of the stage list.
 * Parsing makes room first, then fills a record per row and moves it into the store. Both lookups
 * return pointers to records the manager keeps.
 */
#include "gamedata/tables/TableStageRewardManager.h"

#include "platform/core/Log.h"

void TableStageRewardData::SetData(const Row& row) {
    RowCells cells(row);
    ReadKey(cells, iStageID);
    cells.Read(iUIPage);
    cells.Read(i64RewardGold_Star_1);
    cells.Read(i64RewardGold_Star_2);
    cells.Read(i64RewardGold_Star_3);
    cells.Read(i64RewardGemAccum);
    cells.Read(i64RewardClearWave);
    cells.Read(i32StageTitleIdx);
}

bool TableStageReward::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    // The manager is fetched once, so the reservation and the added rows go to the same store.
    TableStageRewardManager& manager = Manager<TableStageRewardManager>();
    manager.ReserveRows(dr.Rows().size());
    ParseRows<TableStageRewardData>(dr, [&manager](auto data) { manager.SetData(std::move(data)); });
    return true;
}

void TableStageRewardManager::SetData(std::unique_ptr<TableStageRewardData> data) {
    if (!data) {
        return;
    }
    // The id is saved before ownership passes on, as data may be empty by the time the call reads
    // it.
    const std::int32_t key = data->iStageID;
    m_StageRewardDic.AddFirst(key, std::move(data), "ERROR, TableStageRewardManager, SetData() data already Exist : ");
}

const TableStageRewardData* TableStageRewardManager::GetStageRewardData(std::int32_t iStageID) const {
    const auto* data = m_StageRewardDic.FindRow(iStageID);
    if (data == nullptr) {
        fen::Log::Error("ERROR, GetStageRewardData(), i64StageID is null : " + std::to_string(iStageID));
        return nullptr;
    }
    return data;
}

std::vector<const TableStageRewardData*> TableStageRewardManager::GetStageDataListByUIPage(std::int32_t iUIPage) const {
    std::vector<const TableStageRewardData*> list;
    // Scans every stage, since the store is keyed by stage id and has no index by page.
    for (const auto& [stage, data] : m_StageRewardDic) {
        if (data->iUIPage == iUIPage) {
            list.push_back(data.get());
        }
    }
    return list;
}
