/*
 * Remembers which stage pages have had their reward taken: the presence of a page's row is the
 * record, loaded once from the save and then extended by inserts that reach memory only after they
 * are stored.
 */
#include "gamedata/savedb/LocalDBStagePageRewardInfo.h"

void LocalDBStagePageRewardInfo::LoadDBTable() {
    BindDatabase();
    CreateTableOf<DBTableStagePageRewardInfo>();
    m_StagePageRewardInfoDic.Clear();
    for (DBTableStagePageRewardInfo& row : SelectAll<DBTableStagePageRewardInfo>()) {
        const std::int32_t key = row.STAGE_PAGE_ID;
        m_StagePageRewardInfoDic.Add(key, std::make_unique<DBTableStagePageRewardInfo>(row));
    }
}

bool LocalDBStagePageRewardInfo::AcquirePageReward(std::int32_t iPage) {
    // Answering true here also keeps a second insert for the same page from being tried.
    if (m_StagePageRewardInfoDic.ContainsKey(iPage)) {
        return true;
    }
    const DBTableStagePageRewardInfo row{iPage, true};
    if (!TryWrite("ERROR, LocalDBStagePageRewardInfo, AcquirePageReward() : ", [&] { Db().Insert(row); })) {
        return false;
    }
    m_StagePageRewardInfoDic.Add(iPage, std::make_unique<DBTableStagePageRewardInfo>(row));
    return true;
}
