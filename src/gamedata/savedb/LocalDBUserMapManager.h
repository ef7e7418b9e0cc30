#pragma once
// The maps the player owns, written through at once; map 1 is owned from the first load on.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/savedb/LocalDBBase.h"
#include "platform/runtime/OrderedDictionary.h"

class LocalDBUserMapManager : public Singleton<LocalDBUserMapManager>, private LocalDBBase {
    friend class Singleton<LocalDBUserMapManager>;
    friend class LocalDBInfoManager;
    LocalDBUserMapManager() = default;

  public:
    // Binds the save database, creates or completes the table, reads every row and makes sure map 1 is owned.
    // Throws when it fails.
    void LoadDBTable();
    // Deletes every stored row and empties memory; false (logged) when the delete fails.
    bool DeleteTableData();
    bool DropTable() { return DropTableOf<DBTableUserMapInfo>(); }

    // Owns the map (a held map is written again). False (logged, not owned) when the write fails; the caller
    // then takes no price.
    bool UpdateUserMapInfo(std::int32_t iMapIdx);
    bool IsOwnMap(std::int32_t iMapIdx) const { return m_UserOwnMapInfoDic.ContainsKey(iMapIdx); }
    // Every owned-map row, in the order they were added.
    std::vector<DBTableUserMapInfo*> GetOwnMapList() const;

  private:
    bool InsertTableData(const DBTableUserMapInfo& dbUserMapData);
    bool UpdateTableData(const DBTableUserMapInfo& dbUserMapData);

    fen::OrderedDictionary<std::int32_t, std::unique_ptr<DBTableUserMapInfo>> m_UserOwnMapInfoDic;
};
