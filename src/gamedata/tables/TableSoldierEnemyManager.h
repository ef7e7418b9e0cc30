#pragma once
// Table_SoldierEnemy: the enemy's soldier kinds.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class TableSoldierEnemyData : public NrTableData {
  public:
    std::int64_t i64Kind = 0;
    RowText strName;
    std::int64_t i64HP = 0;
    float fBlockRate = 0.0f;
    std::int64_t i64Attack = 0;
    float fAttackSpeed = 0.0f;
    float fSearchRange = 0.0f;
    bool bSearchBackStep = false;
    bool bSearchMove = false;
    float fAttackRange = 0.0f;
    bool bAttackMove = false;
    float fAttackKnockBack = 0.0f;
    float fMoveSpeed = 0.0f;
    float fMoveAniSpeed = 0.0f;
    std::int32_t iGold = 0;
    RowText strPrefabPath;
    RowText strArrowPrefabPath;
    ENEMY_SORT sortType = ENEMY_SORT::NONE;
    SOUND_EFFECT_SORT eSOUND_ATTACK = SOUND_EFFECT_SORT::NONE;
    SOUND_EFFECT_SORT eSOUND_ATTACK_BLOCKED = SOUND_EFFECT_SORT::NONE;

    void SetData(const Row& row) override;

    void SetDefenderSort(RowCells& cells);
    SOUND_EFFECT_SORT SetSoundSort(RowCells& cells);
};

class TableSoldierEnemy : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

class TableSoldierEnemyManager : public Singleton<TableSoldierEnemyManager> {
    friend class Singleton<TableSoldierEnemyManager>;
    friend class NrTableBase;
    TableSoldierEnemyManager() = default;

  public:
    // Adds a new kind; a repeated kind keeps the first row and is logged. Null is ignored.
    void SetData(std::unique_ptr<TableSoldierEnemyData> data);
    // Room for `rows` more rows, so a table's load grows the store once.
    void ReserveRows(std::size_t rows) { m_SolEnemyDic.Reserve(m_SolEnemyDic.Count() + rows); }
    // The row of the kind, or null (logged only in the editor).
    const TableSoldierEnemyData* GetSoldierData(std::int64_t i64Kind) const;

    // Every row by kind, in file order (the content check walks them).
    const KeyedRowStore<std::int64_t, TableSoldierEnemyData>& Rows() const { return m_SolEnemyDic; }

  private:
    KeyedRowStore<std::int64_t, TableSoldierEnemyData> m_SolEnemyDic;
};
