#pragma once
// The stage-list pages whose reward has been taken, written through at once; reincarnations keep them.

#include <cstdint>
#include <memory>

#include "framework/Singleton.h"
#include "gamedata/savedb/LocalDBBase.h"
#include "platform/runtime/OrderedDictionary.h"

class LocalDBStagePageRewardInfo : public Singleton<LocalDBStagePageRewardInfo>, private LocalDBBase {
    friend class Singleton<LocalDBStagePageRewardInfo>;
    friend class LocalDBInfoManager;
    LocalDBStagePageRewardInfo() = default;

  public:
    // Binds the save database, creates or completes the table and reads every row. Throws when it fails.
    void LoadDBTable();
    bool DropTable() { return DropTableOf<DBTableStagePageRewardInfo>(); }

    // Records that the page's reward was taken; a page already taken changes nothing. False (logged, nothing
    // changed) when the insert fails.
    bool AcquirePageReward(std::int32_t iPage);
    // Whether the page's reward was taken.
    bool IsRewardGetPage(std::int32_t iStagePage) const { return m_StagePageRewardInfoDic.ContainsKey(iStagePage); }

  private:
    fen::OrderedDictionary<std::int32_t, std::unique_ptr<DBTableStagePageRewardInfo>> m_StagePageRewardInfoDic;
};
