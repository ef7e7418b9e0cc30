#pragma once
// Table_TreasureStorage: the treasure storage's levels.

#include <cstdint>
#include <memory>

#include "framework/Singleton.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class TreasureStoargeData : public NrTableData {
  public:
    std::int32_t iLevel = 0;
    std::int64_t i64GiveGem = 0;
    std::int64_t i64UpgradeNeedGem = 0;
    std::int32_t iGiveCoolTime = 0;

    void SetData(const Row& row) override;
};

class TableTreasureStoarge : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

class TableTreasureStoargeManager : public Singleton<TableTreasureStoargeManager> {
    friend class Singleton<TableTreasureStoargeManager>;
    friend class NrTableBase;
    TableTreasureStoargeManager() = default;

  public:
    // Adds a new level; a repeated level keeps the first row and is logged. Null is ignored.
    void SetData(std::unique_ptr<TreasureStoargeData> data);
    // The row of the level, or null.
    const TreasureStoargeData* GetTreasureStoargeData(std::int32_t iLevel) const;

    // Every row by level, in file order (the content check walks them).
    const KeyedRowStore<std::int32_t, TreasureStoargeData>& Rows() const { return m_TreasureStoargeDataDic; }

  private:
    KeyedRowStore<std::int32_t, TreasureStoargeData> m_TreasureStoargeDataDic;
};
