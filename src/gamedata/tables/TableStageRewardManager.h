#pragma once
// Table_StageReward: per stage its page in the stage list, gold by stars, reincarnation gems and page rewards.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class TableStageRewardData : public NrTableData {
  public:
    std::int32_t iStageID = 0;
    std::int32_t iUIPage = 0;
    std::int64_t i64RewardGold_Star_1 = 0;
    std::int64_t i64RewardGold_Star_2 = 0;
    std::int64_t i64RewardGold_Star_3 = 0;
    std::int64_t i64RewardGemAccum = 0;
    std::int64_t i64RewardClearWave = 0;
    std::int32_t i32StageTitleIdx = 0;

    void SetData(const Row& row) override;
};

class TableStageReward : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

class TableStageRewardManager : public Singleton<TableStageRewardManager> {
    friend class Singleton<TableStageRewardManager>;
    friend class NrTableBase;
    TableStageRewardManager() = default;

  public:
    // Adds a new stage; a repeated stage keeps the first row and is logged. Null is ignored.
    void SetData(std::unique_ptr<TableStageRewardData> data);
    // Room for `rows` more rows, so a table's load grows the store once.
    void ReserveRows(std::size_t rows) { m_StageRewardDic.Reserve(m_StageRewardDic.Count() + rows); }
    // The row of the stage; null, always logged, when the table lacks it.
    const TableStageRewardData* GetStageRewardData(std::int32_t iStageID) const;
    // The rows of the page in file order; empty when none.
    std::vector<const TableStageRewardData*> GetStageDataListByUIPage(std::int32_t iUIPage) const;
    // Every row by stage, in file order (the content check walks them).
    const KeyedRowStore<std::int32_t, TableStageRewardData>& Rows() const { return m_StageRewardDic; }

  private:
    KeyedRowStore<std::int32_t, TableStageRewardData> m_StageRewardDic;
};
