#pragma once
// Table_StageSpawn: per stage, the ships of its wave in the order they come.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/tables/InlineList.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class StageSpawnData : public NrTableData {
  public:
    std::int64_t i64StageID = 0;
    RowText strComment;
    float fSpawnInterval = 0.0f;
    std::int64_t i64SpawnEnemyMilitaryID = 0;
    float fShipSpeed = 0.0f;
    RowText strShipPrefabPath;

    void SetData(const Row& row) override;
};

class TableStageSpawn : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

class TableStageSpawnManager : public Singleton<TableStageSpawnManager> {
    friend class Singleton<TableStageSpawnManager>;
    friend class NrTableBase;
    TableStageSpawnManager() = default;

  public:
    // A stage's wave is a handful of ships.
    using SpawnList = InlineList<const StageSpawnData*, 8>;

    // Appends the row to its stage's list; each earlier row of the stage with the same military is logged.
    // Null is ignored.
    void SetData(std::unique_ptr<StageSpawnData> data);
    // Room for `rows` more rows, so a table's load grows the store once.
    void ReserveRows(std::size_t rows) { m_Rows.reserve(m_Rows.size() + rows); }
    // The stage's own list of rows in file order; null, logged, when the stage has none.
    const SpawnList* GetStageSpawnData(std::int64_t i64StageID) const;
    // The largest stage id that has rows; -1 when there is none.
    std::int64_t GetPlayPossibleLastStage() const;

    // Every row by stage, in file order (the content check walks them).
    const KeyedRows<std::int64_t, SpawnList>& Rows() const { return m_StageSpawnDic; }

  private:
    std::vector<std::unique_ptr<StageSpawnData>> m_Rows;
    KeyedRows<std::int64_t, SpawnList> m_StageSpawnDic;
};
