/*
 * Keeps the count of each owned relic in a dictionary by relic id that mirrors the save table.
 * LoadDBTable comes first, since it binds the database and fills the dictionary. A change is
 * written to the database before memory takes it, so a failed write leaves the old counts, and a
 * successful one ends with a BuffRevision note.
 */
#include "gamedata/savedb/LocalDBRelicManager.h"

#include "gamedata/savedb/BuffRevision.h"

void LocalDBRelicManager::LoadDBTable() {
    BindDatabase();
    CreateTableOf<DBTableRelicInfo>();
    m_RelicInfoDic.Clear();
    for (DBTableRelicInfo& row : SelectAll<DBTableRelicInfo>()) {
        const std::int32_t key = row.RELIC_ID;
        m_RelicInfoDic.Add(key, std::make_unique<DBTableRelicInfo>(row));
    }
    BuffRevision::Note();
}

bool LocalDBRelicManager::DeleteTableData() {
    if (!TryWrite("ERROR, LocalDBRelicManager, DeleteTableData() : ", [&] { DeleteAllRows<DBTableRelicInfo>(); })) {
        return false;
    }
    m_RelicInfoDic.Clear();
    BuffRevision::Note();
    return true;
}

bool LocalDBRelicManager::AddRelic(std::int32_t iRelicID) {
    auto* held = m_RelicInfoDic.Find(iRelicID);
    if (held == nullptr) {
        const DBTableRelicInfo row{iRelicID, 1};
        if (!TryWrite("ERROR, LocalDBRelicManager, AddRelic() : ", [&] { Db().Insert(row); })) {
            return false;
        }
        m_RelicInfoDic.Add(iRelicID, std::make_unique<DBTableRelicInfo>(row));
        BuffRevision::Note();
        return true;
    }
    // The raise is made on a copy: a held count of 2 is stored as 3 first, and the held row still
    // says 2 if that write fails.
    DBTableRelicInfo next = **held;
    next.RELIC_COUNT = AddSaturated(next.RELIC_COUNT, 1);
    if (!TryWrite("ERROR, LocalDBRelicManager, AddRelic() : ", [&] { UpdateStored(next); })) {
        return false;
    }
    **held = next;
    BuffRevision::Note();
    return true;
}

std::int32_t LocalDBRelicManager::GetRelicCount(std::int32_t iRelicID) const {
    const auto* held = m_RelicInfoDic.Find(iRelicID);
    return held == nullptr ? 0 : (*held)->RELIC_COUNT;
}

// The dictionary still owns the rows; these pointers end when LoadDBTable or DeleteTableData
// clears it.
std::vector<DBTableRelicInfo*> LocalDBRelicManager::GetRelicInfoList() const {
    std::vector<DBTableRelicInfo*> list;
    for (const auto& [id, row] : m_RelicInfoDic) {
        list.push_back(row.get());
    }
    return list;
}
