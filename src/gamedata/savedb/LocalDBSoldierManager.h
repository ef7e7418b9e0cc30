#pragma once
// The soldier rows, one per hired soldier, written through at once.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/savedb/LocalDBBase.h"
#include "platform/runtime/OrderedDictionary.h"

class LocalDBInfoManager;

class LocalDBSoldierManager : public Singleton<LocalDBSoldierManager>, private LocalDBBase {
    friend class Singleton<LocalDBSoldierManager>;
    friend class LocalDBInfoManager;
    LocalDBSoldierManager() = default;

  public:
    // Binds the save database, creates or completes the table and reads every row. Throws when the database
    // fails.
    void LoadDBTable();
    // Deletes every stored row (memory stays as it is); false (logged) when the delete fails.
    bool DeleteTableData();
    bool DropTable() { return DropTableOf<DBTableSoldierInfo>(); }

    // Hires a soldier into the military at the slot and formation spot; the new row, or null (logged, nothing
    // held) when the insert fails.
    DBTableSoldierInfo* InsertSoldierInfo(std::int64_t i64MilitaryID, std::int64_t i64SolKind,
                                          std::int32_t i32MilitaryPosIndex, std::int32_t i32MilitaryBattlePosIndex);
    // Deletes the soldier from the database and then from memory; false when not held or the delete failed.
    bool RemoveSoldier(const std::string& strSolUniqueID);
    // The row of the id, or null.
    DBTableSoldierInfo* GetDBSoldierInfo(const std::string& solID) const;
    // The rows of the military, in the order they were added.
    std::vector<DBTableSoldierInfo*> GetDBSoldierInfoList(std::int64_t i64MilitaryID) const;
    // Sets a held soldier's slot and writes it; false when not held or the write failed.
    bool UpdateSolPos(const std::string& strSolUniqueID, std::int32_t iTargetPosIdx);
    // Sets the soldier's formation spot and writes it; false when not held or the write failed.
    bool UpdatBattlePos(DBTableSoldierInfo* sol, std::int32_t iBattlePos);

  private:
    template <class Change>
    bool Modify(const std::string& id, Change&& change);
    // Forgets every soldier in memory.
    void ClearRows();
    // The rows by military again, in the order they are held.
    void IndexByMilitary();

    fen::OrderedDictionary<std::string, std::unique_ptr<DBTableSoldierInfo>> m_SoldierInfoDic;
    fen::OrderedDictionary<std::int64_t, std::vector<DBTableSoldierInfo*>> m_MilitaryInfoDic;
};
