#pragma once
// Table_EnemyMilitary: enemy militaries, a commander kind and one enemy kind per formation spot.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/tables/InlineList.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class EnemyMilitaryData : public NrTableData {
  public:
    std::int64_t i64MilitaryID = 0;
    RowText strComment;
    std::int64_t i64CommanderID = 0;
    // One enemy soldier kind per formation spot (MILITARY_SOLDIER_MAX of them); 0 or below leaves a spot empty.
    InlineList<std::int64_t, 12> i64ArrSolID;

    // Reads the defines' formation spots.
    void SetData(const Row& row) override;
    // The same with `soldierSpots` formation spots.
    void Fill(const Row& row, int soldierSpots);
};

class TableEnemyMilitary : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
    bool ReadsDefines() const override { return true; }
};

class TableEnemyMilitaryManager : public Singleton<TableEnemyMilitaryManager> {
    friend class Singleton<TableEnemyMilitaryManager>;
    friend class NrTableBase;
    TableEnemyMilitaryManager() = default;

  public:
    // Adds a new id; a repeated id keeps the first row and is logged. Null is ignored.
    void SetData(std::unique_ptr<EnemyMilitaryData> data);
    // Room for `rows` more rows, so a table's load grows the store once.
    void ReserveRows(std::size_t rows) { m_SolEnemyDic.Reserve(m_SolEnemyDic.Count() + rows); }
    // The row of the id; null, always logged, when the table lacks it.
    const EnemyMilitaryData* GetMilitaryData(std::int64_t i64MilitaryID) const;

    // Every row by id, in file order (the content check walks them).
    const KeyedRowStore<std::int64_t, EnemyMilitaryData>& Rows() const { return m_SolEnemyDic; }

  private:
    KeyedRowStore<std::int64_t, EnemyMilitaryData> m_SolEnemyDic;
};
