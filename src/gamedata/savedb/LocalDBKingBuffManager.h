#pragma once
// The level of each king buff, written through at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/savedb/LocalDBBase.h"
#include "platform/runtime/OrderedDictionary.h"

class LocalDBKingBuffManager : public Singleton<LocalDBKingBuffManager>, private LocalDBBase {
    friend class Singleton<LocalDBKingBuffManager>;
    friend class LocalDBInfoManager;
    LocalDBKingBuffManager() = default;

  public:
    // Binds the save database, creates or completes the table and reads every row. Throws when it fails.
    void LoadDBTable();
    // Deletes every stored row and empties memory; false (logged) when the delete fails.
    bool DeleteTableData();
    bool DropTable() { return DropTableOf<DBTableKingBuffInfo>(); }

    // Raises the buff one level (a new buff starts at 1); a target level of 1 or more sets that level instead.
    // False (logged, nothing changed) when the write fails.
    bool UpdageKingBuffLevelUP(std::int32_t iKingBuffID, std::int32_t i32UpdateTargetLevel);
    // The buff's row, or null when it has no level yet.
    DBTableKingBuffInfo* GetKingBuffInfo(std::int32_t i32BuffID) const;
    // Every king-buff row, in the order they were added.
    std::vector<DBTableKingBuffInfo*> GetKingBuffList() const;
    // Calls f(row) for every king-buff row in that order, without building a list.
    template <class F>
    void ForEachKingBuff(F&& f) const {
        for (const auto& [id, row] : m_KingBuffDic) {
            f(static_cast<const DBTableKingBuffInfo&>(*row));
        }
    }

  private:
    fen::OrderedDictionary<std::int32_t, std::unique_ptr<DBTableKingBuffInfo>> m_KingBuffDic;
};
