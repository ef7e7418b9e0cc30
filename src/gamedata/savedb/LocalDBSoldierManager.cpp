/*
 * Holds the soldiers in two linked dictionaries: one by unique id that owns the rows, and one by
 * military whose lists point into the first. LoadDBTable binds the database and builds both, so it
 * runs before anything else. Inserts, removals and field changes reach the database first and
 * memory only after the write succeeded, and a row that comes or goes must do so in both
 * dictionaries.
 */
#include "gamedata/savedb/LocalDBSoldierManager.h"

#include <algorithm>

#include "platform/runtime/Guid.h"

namespace {

constexpr std::string_view kUpdateFailure = "ERROR, SOLDIER UpdateTableData : ";

}  // namespace

void LocalDBSoldierManager::LoadDBTable() {
    BindDatabase();
    CreateTableOf<DBTableSoldierInfo>();
    ClearRows();
    for (DBTableSoldierInfo& row : SelectAll<DBTableSoldierInfo>()) {
        // The key is copied out before the row is moved, because the move may leave the row's own
        // id empty.
        const std::string key = row.SOLDIER_UNIQUE_ID;
        m_SoldierInfoDic.Add(key, std::make_unique<DBTableSoldierInfo>(std::move(row)));
    }
    IndexByMilitary();
}

// Rebuilds the lists from the owning dictionary: rows A, B and C of militaries 1, 2 and 1 give 1
// the list A, C and 2 the list B. The pointers hold because each row is a heap object of its own.
void LocalDBSoldierManager::IndexByMilitary() {
    m_MilitaryInfoDic.Clear();
    for (const auto& [id, row] : m_SoldierInfoDic) {
        if (!m_MilitaryInfoDic.ContainsKey(row->MILITARY_ID)) {
            m_MilitaryInfoDic.Add(row->MILITARY_ID, {});
        }
        m_MilitaryInfoDic.Find(row->MILITARY_ID)->push_back(row.get());
    }
}

bool LocalDBSoldierManager::DeleteTableData() {
    return TryWrite("ERROR, SOLDIER DeleteTableData : ", [&] { DeleteAllRows<DBTableSoldierInfo>(); });
}

DBTableSoldierInfo* LocalDBSoldierManager::InsertSoldierInfo(std::int64_t i64MilitaryID, std::int64_t i64SolKind,
                                                             std::int32_t i32MilitaryPosIndex,
                                                             std::int32_t i32MilitaryBattlePosIndex) {
    DBTableSoldierInfo row;
    // The id is made before the insert, so the stored row and the dictionary share the same key.
    row.SOLDIER_UNIQUE_ID = fen::NewGuidText();
    row.MILITARY_ID = i64MilitaryID;
    row.MILITARY_POS_IDX = i32MilitaryPosIndex;
    row.SOL_KIND = i64SolKind;
    row.MILITARY_BATTLE_POS_IDX = i32MilitaryBattlePosIndex;
    if (!TryWrite("ERROR, SOLDIER InsertTableData : ", [&] { Db().Insert(row); })) {
        return nullptr;
    }
    const std::string key = row.SOLDIER_UNIQUE_ID;
    m_SoldierInfoDic.Add(key, std::make_unique<DBTableSoldierInfo>(std::move(row)));
    DBTableSoldierInfo* held = m_SoldierInfoDic.Find(key)->get();
    if (!m_MilitaryInfoDic.ContainsKey(i64MilitaryID)) {
        m_MilitaryInfoDic.Add(i64MilitaryID, {});
    }
    m_MilitaryInfoDic.Find(i64MilitaryID)->push_back(held);
    return held;
}

bool LocalDBSoldierManager::RemoveSoldier(const std::string& strSolUniqueID) {
    auto* held = m_SoldierInfoDic.Find(strSolUniqueID);
    if (held == nullptr) {
        return false;
    }
    DBTableSoldierInfo* row = held->get();
    if (!TryWrite("ERROR, SOLDIER DeleteTableData : ", [&] { Db().Delete(*row); })) {
        return false;
    }
    // The pointer leaves its military's list before Remove destroys the row, or the list would
    // keep a dangling one. A list emptied this way stays under its military.
    if (auto* list = m_MilitaryInfoDic.Find(row->MILITARY_ID)) {
        std::erase(*list, row);
    }
    m_SoldierInfoDic.Remove(strSolUniqueID);
    return true;
}

DBTableSoldierInfo* LocalDBSoldierManager::GetDBSoldierInfo(const std::string& solID) const {
    const auto* held = m_SoldierInfoDic.Find(solID);
    return held == nullptr ? nullptr : held->get();
}

// Goes through all held soldiers and compares the row's own MILITARY_ID instead of using the lists
// by military; an unknown military gives an empty list.
std::vector<DBTableSoldierInfo*> LocalDBSoldierManager::GetDBSoldierInfoList(std::int64_t i64MilitaryID) const {
    std::vector<DBTableSoldierInfo*> list;
    for (const auto& [id, row] : m_SoldierInfoDic) {
        if (row->MILITARY_ID == i64MilitaryID) {
            list.push_back(row.get());
        }
    }
    return list;
}

// Changes a copy, stores it, then assigns it into the held row: moving slot 3 to 5 leaves 3 in
// memory if the write fails. Assigning in place keeps the pointers in the lists and at callers
// valid. The change must leave SOLDIER_UNIQUE_ID and MILITARY_ID alone, since neither dictionary
// is re-keyed here.
template <class Change>
bool LocalDBSoldierManager::Modify(const std::string& id, Change&& change) {
    auto* held = m_SoldierInfoDic.Find(id);
    if (held == nullptr) {
        return false;
    }
    DBTableSoldierInfo next = **held;
    change(next);
    if (!TryWrite(kUpdateFailure, [&] { UpdateStored(next); })) {
        return false;
    }
    **held = std::move(next);
    return true;
}

bool LocalDBSoldierManager::UpdateSolPos(const std::string& strSolUniqueID, std::int32_t iTargetPosIdx) {
    return Modify(strSolUniqueID, [iTargetPosIdx](DBTableSoldierInfo& row) { row.MILITARY_POS_IDX = iTargetPosIdx; });
}

bool LocalDBSoldierManager::UpdatBattlePos(DBTableSoldierInfo* sol, std::int32_t iBattlePos) {
    if (sol == nullptr) {
        return false;
    }
    return Modify(sol->SOLDIER_UNIQUE_ID,
                  [iBattlePos](DBTableSoldierInfo& row) { row.MILITARY_BATTLE_POS_IDX = iBattlePos; });
}

// The pointer lists go first, so they never refer to rows already destroyed.
void LocalDBSoldierManager::ClearRows() {
    m_MilitaryInfoDic.Clear();
    m_SoldierInfoDic.Clear();
}
