/*
 * Keeps one row per cleared stage, by stage id, with the highest star count reached. LoadDBTable
 * binds the database and fills the dictionary, after which each recorded clear is compared with
 * the held row and written only when it is new or better. Memory follows the database once the
 * write succeeded.
 */
#include "gamedata/savedb/LocalDBStageInfo.h"

void LocalDBStageInfo::LoadDBTable() {
    BindDatabase();
    CreateTableOf<DBTableStageInfo>();
    m_StageClearInfoDic.Clear();
    for (DBTableStageInfo& row : SelectAll<DBTableStageInfo>()) {
        const std::int32_t key = row.CLEAR_STAGE_ID;
        m_StageClearInfoDic.Add(key, std::make_unique<DBTableStageInfo>(row));
    }
}

bool LocalDBStageInfo::DeleteTableData() {
    return TryWrite("ERROR, LocalDBStageInfo, DeleteTableData() : ", [&] { DeleteAllRows<DBTableStageInfo>(); });
}

bool LocalDBStageInfo::UpdateClearStageInfo(std::int32_t iClearStage, std::int32_t iClearStar) {
    auto* held = m_StageClearInfoDic.Find(iClearStage);
    if (held == nullptr) {
        const DBTableStageInfo row{iClearStage, iClearStar};
        if (!TryWrite("ERROR, LocalDBStageInfo, UpdateClearStageInfo() : ", [&] { Db().Insert(row); })) {
            return false;
        }
        m_StageClearInfoDic.Add(iClearStage, std::make_unique<DBTableStageInfo>(row));
        return true;
    }
    // An equal or lower result counts as success without a write: with 2 stars held, a clear with
    // 1 or 2 returns true here, while 3 goes on to be stored.
    if ((*held)->CLAER_STAR >= iClearStar) {
        return true;
    }
    // The copy carries the new stars to the database, so the held row keeps its old count when the
    // write fails.
    DBTableStageInfo next = **held;
    next.CLAER_STAR = iClearStar;
    if (!TryWrite("ERROR, LocalDBStageInfo, UpdateClearStageInfo() : ", [&] { UpdateStored(next); })) {
        return false;
    }
    **held = next;
    return true;
}

DBTableStageInfo* LocalDBStageInfo::GetClearStageInfo(std::int32_t iStageID) const {
    const auto* held = m_StageClearInfoDic.Find(iStageID);
    return held == nullptr ? nullptr : held->get();
}

std::vector<DBTableStageInfo*> LocalDBStageInfo::GetClearStageList() const {
    std::vector<DBTableStageInfo*> list;
    for (const auto& [stage, row] : m_StageClearInfoDic) {
        list.push_back(row.get());
    }
    return list;
}
