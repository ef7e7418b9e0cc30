/*
 * Holds the single honor row: UpdateHonor changes it in memory and marks it dirty, and UpdateTable
 * stores it later. Loading makes sure the row exists before reading it.
 */
#include "gamedata/savedb/LocalDBHonorInfo.h"

#include <algorithm>

#include "gamedata/GameUtil.h"

void LocalDBHonorInfo::LoadHonorInfo() {
    // Dropped first, so a load that throws leaves DB_HONOR_INFO() null and no old row to be
    // changed or written.
    m_DBTableHonorInfo.reset();
    m_bUpdateDB = false;
    m_bFailureLogged = false;
    BindDatabase();
    CreateTableOf<DBTableHonorInfo>();
    InsertFirstData();
    LoadTable();
}

void LocalDBHonorInfo::InsertFirstData() {
    if (LogRowExists<DBTableHonorInfo>()) {
        return;
    }
    DBTableHonorInfo row;
    row.USER_PRIMARY_KEY = iUserPrimaryKey;
    row.USER_HONOR = GameUtil::GetDefaultHonor();
    row.USER_ACCUM_HONOR = 0;
    InsertCommitted(row);
}

void LocalDBHonorInfo::LoadTable() {
    m_DBTableHonorInfo =
        LoadSingleRow<DBTableHonorInfo>("ERROR, LocalDBHonorInfo(), LoadTable()", [this] { InsertFirstData(); });
}

void LocalDBHonorInfo::UpdateHonor(std::int64_t i64PlusHonor) {
    DBTableHonorInfo* row = DB_HONOR_INFO();
    if (row == nullptr) {
        return;
    }
    // With honor 100, a change of -150 gives 0 and leaves the accumulated honor alone; a change of
    // +30 raises both by 30.
    if (i64PlusHonor >= 1) {
        row->USER_ACCUM_HONOR = AddSaturated(row->USER_ACCUM_HONOR, i64PlusHonor);
        GameUtil::ReportScore();
    }
    row->USER_HONOR = std::max<std::int64_t>(0, AddSaturated(row->USER_HONOR, i64PlusHonor));
    m_bUpdateDB = true;
}

void LocalDBHonorInfo::WriteRow(const DBTableHonorInfo& row) {
    if (Db().Update(row) == 0) {
        Db().Insert(row);
    }
}

// The dirty flag is not cleared here, even after a successful write.
bool LocalDBHonorInfo::UpdateTable() {
    const DBTableHonorInfo* row = DB_HONOR_INFO();
    if (row == nullptr || !IsBound() || !MayWrite("ERROR, HONOR : ")) {
        return false;
    }
    try {
        fen::SqliteTransaction transaction(Db());
        WriteRow(*row);
        transaction.Commit();
        m_bFailureLogged = false;
        // Inside an outer transaction the write can still be rolled back, so success is reported
        // only when none is open.
        if (!Db().IsInTransaction()) {
            SaveHealth::Instance().OnWriteSucceeded();
        }
        return true;
    } catch (const std::exception& error) {
        if (!m_bFailureLogged) {
            fen::Log::Error(std::string("ERROR, HONOR : ") + error.what());
            m_bFailureLogged = true;
        }
        SaveHealth::Instance().OnWriteFailed("the honor", error);
        return false;
    }
}
