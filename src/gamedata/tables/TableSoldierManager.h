#pragma once
// Table_Soldier: the player's soldier kinds.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class TableSoldierData : public NrTableData {
  public:
    std::int64_t i64Kind = 0;
    RowText strName;
    std::int32_t iNameTxtIdx = 0;
    std::int64_t i64HP = 0;
    float fBlockRate = 0.0f;
    std::int64_t i64Attack = 0;
    float fAttackSpeed = 0.0f;
    float fSearchRange = 0.0f;
    bool bSearchBackStep = false;
    bool bSearchMove = false;
    bool bAttackReturnTile = false;
    float fAttackRange = 0.0f;
    bool bAttackMove = false;
    float fAttackKnockBack = 0.0f;
    float fMoveSpeed = 0.0f;
    float fMoveAniSpeed = 0.0f;
    std::int32_t iGold = 0;
    std::int64_t i64EmployGold = 0;
    std::int64_t i64UpgradeKind = 0;
    RowText strPrefabPath;
    DEFENDER_SORT sortType = DEFENDER_SORT::NONE;
    RowText strSolPortrait;
    SOUND_EFFECT_SORT eSOUND_ATTACK = SOUND_EFFECT_SORT::NONE;
    SOUND_EFFECT_SORT eSOUND_ATTACKED = SOUND_EFFECT_SORT::NONE;
    SOUND_EFFECT_SORT eSOUND_ATTACK_BLOCKED = SOUND_EFFECT_SORT::NONE;
    SOUND_EFFECT_SORT eSOUND_WALK = SOUND_EFFECT_SORT::NONE;

    void SetData(const Row& row) override;

    void SetDefenderSort(RowCells& cells);
    SOUND_EFFECT_SORT SetSoundSort(RowCells& cells);
};

class TableSoldier : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

class TableSoldierManager : public Singleton<TableSoldierManager> {
    friend class Singleton<TableSoldierManager>;
    friend class NrTableBase;
    TableSoldierManager() = default;

  public:
    // Adds a new kind; a repeated kind keeps the first row and is logged. Null is ignored.
    void SetData(std::unique_ptr<TableSoldierData> data);
    // The row of the kind; null, always logged, when the table lacks it.
    const TableSoldierData* GetSoldierData(std::int64_t i64Kind) const;

    // Every row by kind, in file order (the content check walks them).
    const KeyedRowStore<std::int64_t, TableSoldierData>& Rows() const { return m_SolDic; }

  private:
    KeyedRowStore<std::int64_t, TableSoldierData> m_SolDic;
};
