#pragma once
// How many of each relic the player owns, written through at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/savedb/LocalDBBase.h"
#include "platform/runtime/OrderedDictionary.h"

class LocalDBRelicManager : public Singleton<LocalDBRelicManager>, private LocalDBBase {
    friend class Singleton<LocalDBRelicManager>;
    friend class LocalDBInfoManager;
    LocalDBRelicManager() = default;

  public:
    // Binds the save database, creates or completes the table and reads every row. Throws when it fails.
    void LoadDBTable();
    // Deletes every stored row and empties memory; false (logged) when the delete fails.
    bool DeleteTableData();
    bool DropTable() { return DropTableOf<DBTableRelicInfo>(); }

    // One more copy of the relic (a new relic starts at 1). False (logged, nothing changed) when the write fails.
    bool AddRelic(std::int32_t iRelicID);
    // The number owned; 0 for a relic never owned.
    std::int32_t GetRelicCount(std::int32_t iRelicID) const;
    // Every relic row, in the order they were added.
    std::vector<DBTableRelicInfo*> GetRelicInfoList() const;
    // Calls f(row) for every relic row in that order, without building a list.
    template <class F>
    void ForEachRelicInfo(F&& f) const {
        for (const auto& [id, row] : m_RelicInfoDic) {
            f(static_cast<const DBTableRelicInfo&>(*row));
        }
    }

  private:
    fen::OrderedDictionary<std::int32_t, std::unique_ptr<DBTableRelicInfo>> m_RelicInfoDic;
};
