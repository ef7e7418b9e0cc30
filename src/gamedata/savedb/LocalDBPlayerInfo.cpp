/*
 * Keeps the single player row in memory and stores it in two ways. Frequent changes such as gems,
 * gold and cleared stages alter the row and mark it dirty, and the per-frame flush calls
 * UpdateTable. Most treasure storage steps instead change a copy and hand it to Commit, which
 * replaces the row in memory only after the write succeeded. Both ways end in WriteThrough, which
 * stores the whole row, so any write also carries the changes still pending.
 */
#include "gamedata/savedb/LocalDBPlayerInfo.h"

#include <algorithm>

#include "gamedata/GameUtil.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"

// The old row is dropped first, so a load that fails later leaves none behind and
// LocalDBInfoManager::IsLoaded says false. The first row has to be in the table before LoadTable
// reads it.
void LocalDBPlayerInfo::LoadPlayerInfo() {
    m_DBTablePlayerInfo.reset();
    m_bUpdateDB = false;
    m_bFailureLogged = false;
    BindDatabase();
    CreateTableOf<DBTablePlayerInfo>();
    InsertFirstData();
    LoadTable();
}

DBTablePlayerInfo LocalDBPlayerInfo::NewRow() const {
    DBTablePlayerInfo row;
    row.USER_PRIMARY_KEY = iUserPrimaryKey;
    row.USER_GEM = GameUtil::GetDefaultGem();
    row.USER_GOLD = 0;
    row.LAST_CLEAR_STAGE = 0;
    row.TREASURE_STORAGE_LEVEL = 1;
    row.TREASURE_STORAGE_ACCUM_GEM = 0;
    row.TREASURE_STOARGE_ACCUM_TIME = 0;
    row.USER_MAP_IDX = 1;
    row.IS_SHOW_TUTORIAL = true;
    row.MAXIMUM_CLEAR_STAGE = 0;
    row.IS_PLAY_ADVERTISE = true;
    return row;
}

void LocalDBPlayerInfo::InsertFirstData() {
    if (!LogRowExists<DBTablePlayerInfo>()) {
        InsertCommitted(NewRow());
    }
}

void LocalDBPlayerInfo::LoadTable() {
    m_DBTablePlayerInfo =
        LoadSingleRow<DBTablePlayerInfo>("ERROR, LocalDBPlayerInfo(), LoadTable()", [this] { InsertFirstData(); });
}

void LocalDBPlayerInfo::UpdateGem(std::int64_t i64PlusGem) {
    if (auto* row = DB_PLAYER_INFO()) {
        // Spending passes a negative amount: 30 gems with -50 end at 0, and a sum too large stops
        // at the limit.
        row->USER_GEM = std::max<std::int64_t>(0, AddSaturated(row->USER_GEM, i64PlusGem));
        MarkDirty();
    }
}

void LocalDBPlayerInfo::UpdateGold(std::int64_t i64PlusGold) {
    if (auto* row = DB_PLAYER_INFO()) {
        row->USER_GOLD = std::max<std::int64_t>(0, AddSaturated(row->USER_GOLD, i64PlusGold));
        MarkDirty();
    }
}

void LocalDBPlayerInfo::UpdateClearStage(std::int32_t iClearStage) {
    auto* row = DB_PLAYER_INFO();
    if (row == nullptr || row->LAST_CLEAR_STAGE >= iClearStage) {
        return;
    }
    row->LAST_CLEAR_STAGE = iClearStage;
    // After a reset the last stage is 0 but the maximum stays: with a maximum of 40, clearing
    // stage 3 sets the last stage to 3 and keeps 40.
    if (row->MAXIMUM_CLEAR_STAGE < iClearStage) {
        row->MAXIMUM_CLEAR_STAGE = iClearStage;
    }
    MarkDirty();
}

bool LocalDBPlayerInfo::OnTreasureStorage_LevelUP() {
    const DBTablePlayerInfo* row = DB_PLAYER_INFO();
    if (row == nullptr) {
        return false;
    }
    const TreasureStoargeData* next =
        TableTreasureStoargeManager::Instance().GetTreasureStoargeData(row->TREASURE_STORAGE_LEVEL + 1);
    // No entry for the next level means the storage cannot be raised further.
    if (next == nullptr || row->USER_GEM < next->i64UpgradeNeedGem) {
        return false;
    }
    DBTablePlayerInfo changed = *row;
    changed.USER_GEM = std::max<std::int64_t>(0, AddSaturated(changed.USER_GEM, -next->i64UpgradeNeedGem));
    changed.TREASURE_STORAGE_LEVEL += 1;
    return Commit(changed);
}

bool LocalDBPlayerInfo::OnTreasureStorage_AccumGemUpdate(std::int64_t i64PlusAccumGem) {
    const DBTablePlayerInfo* row = DB_PLAYER_INFO();
    if (row == nullptr) {
        return false;
    }
    DBTablePlayerInfo changed = *row;
    changed.TREASURE_STORAGE_ACCUM_GEM = AddSaturated(changed.TREASURE_STORAGE_ACCUM_GEM, i64PlusAccumGem);
    return Commit(changed);
}

std::int64_t LocalDBPlayerInfo::OnTreasureStorage_AcquireAccumGem() {
    const DBTablePlayerInfo* row = DB_PLAYER_INFO();
    if (row == nullptr || row->TREASURE_STORAGE_ACCUM_GEM <= 0) {
        return 0;
    }
    // Remembered before the copy is emptied. With 100 gems and 25 accumulated, the row gets 125
    // and 0 and the caller 25; a failed write returns 0 and moves nothing.
    const std::int64_t moved = row->TREASURE_STORAGE_ACCUM_GEM;
    DBTablePlayerInfo changed = *row;
    changed.USER_GEM = std::max<std::int64_t>(0, AddSaturated(changed.USER_GEM, moved));
    changed.TREASURE_STORAGE_ACCUM_GEM = 0;
    return Commit(changed) ? moved : 0;
}

bool LocalDBPlayerInfo::OnTreasureStorage_SaveAccumTime(std::int64_t i64AccumTime) {
    auto* row = DB_PLAYER_INFO();
    if (row == nullptr) {
        return false;
    }
    // A row with no pending change is the stored one: the same time needs no write (and no synced commit).
    if (!m_bUpdateDB && IsBound() && row->TREASURE_STOARGE_ACCUM_TIME == i64AccumTime) {
        return true;
    }
    // Set in memory before the write, unlike in Commit, so the new time is kept even when the
    // write fails.
    row->TREASURE_STOARGE_ACCUM_TIME = i64AccumTime;
    if (UpdateTable()) {
        // The whole row went out, pending changes included: the next flush has nothing left to write.
        m_bUpdateDB = false;
        return true;
    }
    // The time must not wait for some later change of the row: the next flush writes it.
    MarkDirty();
    return false;
}

void LocalDBPlayerInfo::UpdateUserMapIdx(std::int32_t iUserMapIdx) {
    if (auto* row = DB_PLAYER_INFO()) {
        row->USER_MAP_IDX = iUserMapIdx;
        MarkDirty();
    }
}

void LocalDBPlayerInfo::SetTutorialShow(bool bShow) {
    if (auto* row = DB_PLAYER_INFO()) {
        row->IS_SHOW_TUTORIAL = bShow;
        MarkDirty();
    }
}

void LocalDBPlayerInfo::SetAdvertisePlay(bool bPlay) {
    if (auto* row = DB_PLAYER_INFO()) {
        row->IS_PLAY_ADVERTISE = bPlay;
        MarkDirty();
    }
}

void LocalDBPlayerInfo::OnReinCarnation() {
    if (auto* row = DB_PLAYER_INFO()) {
        row->USER_GOLD = 0;
        row->LAST_CLEAR_STAGE = 0;
        MarkDirty();
    }
}

void LocalDBPlayerInfo::WriteRow(const DBTablePlayerInfo& row) {
    if (Db().Update(row) == 0) {
        Db().Insert(row);
    }
}

bool LocalDBPlayerInfo::UpdateTable() {
    const DBTablePlayerInfo* row = DB_PLAYER_INFO();
    return row != nullptr && WriteThrough(*row);
}

// Memory changes only after the write. The next row was copied from the one in memory, so pending
// changes went out with it and the flag can be cleared.
bool LocalDBPlayerInfo::Commit(const DBTablePlayerInfo& next) {
    DBTablePlayerInfo* row = DB_PLAYER_INFO();
    if (row == nullptr || !WriteThrough(next)) {
        return false;
    }
    *row = next;
    m_bUpdateDB = false;
    return true;
}

// Returns false instead of throwing. The inner try covers the write and the commit, the outer one
// a transaction that cannot even begin.
bool LocalDBPlayerInfo::WriteThrough(const DBTablePlayerInfo& row) {
    if (!IsBound() || !MayWrite("ERROR : ")) {
        return false;
    }
    std::string error;
    bool inTransaction = false;
    try {
        fen::SqliteTransaction transaction(Db());
        try {
            WriteRow(row);
            transaction.Commit();
            m_bFailureLogged = false;
            // Inside an outer transaction this commit is not final yet, so success is not reported
            // here.
            if (!Db().IsInTransaction()) {
                SaveHealth::Instance().OnWriteSucceeded();
            }
            return true;
        } catch (const std::exception& failure) {
            error = failure.what();
            // Read while the transaction object still exists, so the log shows the state at the
            // failure and not after the rollback.
            inTransaction = Db().IsInTransaction();
            SaveHealth::Instance().OnWriteFailed("the player row", failure);
        }
    } catch (const std::exception& failure) {
        error = failure.what();
        inTransaction = Db().IsInTransaction();
        SaveHealth::Instance().OnWriteFailed("the player row", failure);
    }
    // The flush tries again every frame, so a lasting failure is logged once and then stays quiet
    // until a write succeeds.
    if (!m_bFailureLogged) {
        fen::Log::Error("ERROR : " + error + ", is Transaction : " + (inTransaction ? "True" : "False"));
        m_bFailureLogged = true;
    }
    return false;
}
