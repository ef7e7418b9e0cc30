/*
 * Keeps the owned maps as rows by map id, where holding a row means owning the map. LoadDBTable
 * binds the database, reads the rows and adds map 1 if it is absent; later purchases go through
 * UpdateUserMapInfo, which stores a new map before memory holds it.
 */
#include "gamedata/savedb/LocalDBUserMapManager.h"

void LocalDBUserMapManager::LoadDBTable() {
    BindDatabase();
    CreateTableOf<DBTableUserMapInfo>();
    m_UserOwnMapInfoDic.Clear();
    for (DBTableUserMapInfo& row : SelectAll<DBTableUserMapInfo>()) {
        const std::int32_t key = row.OWN_MAP_ID;
        m_UserOwnMapInfoDic.Add(key, std::make_unique<DBTableUserMapInfo>(row));
    }
    // With an empty table this inserts map 1; once it is held, the first test fails and nothing is
    // written. A failed insert ends the load with an exception.
    if (!IsOwnMap(1) && !UpdateUserMapInfo(1)) {
        throw std::runtime_error("map 1 cannot be stored");
    }
}

bool LocalDBUserMapManager::DeleteTableData() {
    if (!TryWrite("ERROR, LocalDBUserMapManager, DeleteTableData() : ", [&] { DeleteAllRows<DBTableUserMapInfo>(); })) {
        return false;
    }
    // Map 1 is forgotten too, until the next load puts it back.
    m_UserOwnMapInfoDic.Clear();
    return true;
}

bool LocalDBUserMapManager::UpdateUserMapInfo(std::int32_t iMapIdx) {
    if (const auto* held = m_UserOwnMapInfoDic.Find(iMapIdx)) {
        return UpdateTableData(**held);
    }
    const DBTableUserMapInfo row{iMapIdx};
    if (!InsertTableData(row)) {
        return false;
    }
    m_UserOwnMapInfoDic.Add(iMapIdx, std::make_unique<DBTableUserMapInfo>(row));
    return true;
}

std::vector<DBTableUserMapInfo*> LocalDBUserMapManager::GetOwnMapList() const {
    std::vector<DBTableUserMapInfo*> list;
    for (const auto& [map, row] : m_UserOwnMapInfoDic) {
        list.push_back(row.get());
    }
    return list;
}

bool LocalDBUserMapManager::InsertTableData(const DBTableUserMapInfo& dbUserMapData) {
    return TryWrite("ERROR, LocalDBUserMapManager, InsertTableData() : ", [&] { Db().Insert(dbUserMapData); });
}

bool LocalDBUserMapManager::UpdateTableData(const DBTableUserMapInfo& dbUserMapData) {
    // The database may have lost the row a failed insert left out: store it again.
    return TryWrite("ERROR, LocalDBUserMapManager, UpdateTableData() : ", [&] {
        // A count of 0 means no stored row was matched, so the insert follows within the same
        // TryWrite.
        if (Db().Update(dbUserMapData) == 0) {
            Db().Insert(dbUserMapData);
        }
    });
}
