/*
 * Keeps the king buff rows in memory by BUFF_ID and stores each change at once, with no flush
 * later. Changes write to the database first and touch memory only when that succeeded, then call
 * BuffRevision::Note.
 */
#include "gamedata/savedb/LocalDBKingBuffManager.h"

#include "gamedata/savedb/BuffRevision.h"

void LocalDBKingBuffManager::LoadDBTable() {
    BindDatabase();
    CreateTableOf<DBTableKingBuffInfo>();
    m_KingBuffDic.Clear();
    for (DBTableKingBuffInfo& row : SelectAll<DBTableKingBuffInfo>()) {
        const std::int32_t key = row.BUFF_ID;
        m_KingBuffDic.Add(key, std::make_unique<DBTableKingBuffInfo>(row));
    }
    BuffRevision::Note();
}

bool LocalDBKingBuffManager::DeleteTableData() {
    // When the delete fails, the rows in memory stay, matching what is still stored.
    if (!TryWrite("ERROR, LocalDBKingBuffManager, DeleteTableData() : ",
                  [&] { DeleteAllRows<DBTableKingBuffInfo>(); })) {
        return false;
    }
    m_KingBuffDic.Clear();
    BuffRevision::Note();
    return true;
}

bool LocalDBKingBuffManager::UpdageKingBuffLevelUP(std::int32_t iKingBuffID, std::int32_t i32UpdateTargetLevel) {
    auto* held = m_KingBuffDic.Find(iKingBuffID);
    DBTableKingBuffInfo next = held != nullptr ? **held : DBTableKingBuffInfo{iKingBuffID, 0};
    // A new buff starts from level 0, so without a target it gets 1. A held level 3 becomes 4 with
    // target 0 and 7 with target 7; a target can also lower the level.
    next.BUFF_LEVEL = i32UpdateTargetLevel >= 1 ? i32UpdateTargetLevel : next.BUFF_LEVEL + 1;
    const bool stored = TryWrite("ERROR, LocalDBKingBuffManager, UpdageKingBuffLevelUP() : ", [&] {
        if (held != nullptr) {
            UpdateStored(next);
        } else {
            Db().Insert(next);
        }
    });
    if (!stored) {
        return false;
    }
    if (held != nullptr) {
        **held = next;
    } else {
        m_KingBuffDic.Add(iKingBuffID, std::make_unique<DBTableKingBuffInfo>(next));
    }
    BuffRevision::Note();
    return true;
}

// The manager keeps ownership; the pointer is good until the row is removed or the table is loaded
// again.
DBTableKingBuffInfo* LocalDBKingBuffManager::GetKingBuffInfo(std::int32_t i32BuffID) const {
    const auto* held = m_KingBuffDic.Find(i32BuffID);
    return held == nullptr ? nullptr : held->get();
}

std::vector<DBTableKingBuffInfo*> LocalDBKingBuffManager::GetKingBuffList() const {
    std::vector<DBTableKingBuffInfo*> list;
    for (const auto& [id, row] : m_KingBuffDic) {
        list.push_back(row.get());
    }
    return list;
}
