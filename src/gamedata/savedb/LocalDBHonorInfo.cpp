#include "gamedata/savedb/LocalDBHonorInfo.h"

#include <algorithm>

#include "gamedata/GameUtil.h"

void LocalDBHonorInfo::LoadHonorInfo() {
    BindDatabase();
    CreateTableOf<DBTableHonorInfo>();
    InsertFirstData();
    LoadTable();
}

bool LocalDBHonorInfo::IsInitDataExist() {
    const auto rows = SelectAll<DBTableHonorInfo>();
    fen::Log::Information(std::string("Table Exist : ") + (rows.empty() ? "False" : "True") +
                          ", Column Count : " + std::to_string(rows.size()));
    return !rows.empty();
}

void LocalDBHonorInfo::InsertFirstData() {
    if (IsInitDataExist()) {
        return;
    }
    DBTableHonorInfo row;
    row.USER_PRIMARY_KEY = iUserPrimaryKey;
    row.USER_HONOR = GameUtil::GetDefaultHonor();
    row.USER_ACCUM_HONOR = 0;
    fen::SqliteTransaction transaction(Db());
    Db().Insert(row);
    transaction.Commit();
}

void LocalDBHonorInfo::LoadTable() {
    auto row = Db().First<DBTableHonorInfo>("SELECT * FROM " + TableName<DBTableHonorInfo>());
    if (!row) {
        fen::Log::Error("ERROR, LocalDBHonorInfo(), LoadTable()");
        InsertFirstData();
        row = Db().First<DBTableHonorInfo>("SELECT * FROM " + TableName<DBTableHonorInfo>());
        if (!row) {
            throw std::runtime_error("the honor row cannot be stored");
        }
    }
    m_DBTableHonorInfo = std::make_unique<DBTableHonorInfo>(*row);
}

void LocalDBHonorInfo::UpdateHonor(std::int64_t i64PlusHonor) {
    DBTableHonorInfo* row = DB_HONOR_INFO();
    if (row == nullptr) {
        return;
    }
    if (i64PlusHonor >= 1) {
        row->USER_ACCUM_HONOR += i64PlusHonor;
        GameUtil::ReportScore();
    }
    row->USER_HONOR = std::max<std::int64_t>(0, row->USER_HONOR + i64PlusHonor);
    m_bUpdateDB = true;
}

bool LocalDBHonorInfo::UpdateTable() {
    const DBTableHonorInfo* row = DB_HONOR_INFO();
    if (row == nullptr || !IsBound()) {
        return false;
    }
    try {
        fen::SqliteTransaction transaction(Db());
        if (Db().Update(*row) == 0) {
            Db().Insert(*row);
        }
        transaction.Commit();
        m_bFailureLogged = false;
        return true;
    } catch (const std::exception& error) {
        if (!m_bFailureLogged) {
            fen::Log::Error(std::string("ERROR, HONOR : ") + error.what());
            m_bFailureLogged = true;
        }
        return false;
    }
}
