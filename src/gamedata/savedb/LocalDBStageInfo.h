#pragma once
// The cleared stages with their best star count, written through at once.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/savedb/LocalDBBase.h"
#include "platform/runtime/OrderedDictionary.h"

class LocalDBInfoManager;

class LocalDBStageInfo : public Singleton<LocalDBStageInfo>, private LocalDBBase {
    friend class Singleton<LocalDBStageInfo>;
    friend class LocalDBInfoManager;
    LocalDBStageInfo() = default;

  public:
    // Binds the save database, creates or completes the table and reads every row. Throws when it fails.
    void LoadDBTable();
    // Deletes every stored row (memory stays as it is); false (logged) when the delete fails.
    bool DeleteTableData();
    bool DropTable() { return DropTableOf<DBTableStageInfo>(); }

    // Records a clear: a new stage is inserted, a held one raised to a higher star count. False (logged, nothing
    // changed) when the write fails.
    bool UpdateClearStageInfo(std::int32_t iClearStage, std::int32_t iClearStar);
    // The clear row of the stage, or null.
    DBTableStageInfo* GetClearStageInfo(std::int32_t iStageID) const;
    // Every clear row, in the order they were added.
    std::vector<DBTableStageInfo*> GetClearStageList() const;
    bool IsClearStage(std::int32_t iStageID) const { return m_StageClearInfoDic.ContainsKey(iStageID); }

  private:
    fen::OrderedDictionary<std::int32_t, std::unique_ptr<DBTableStageInfo>> m_StageClearInfoDic;
};
