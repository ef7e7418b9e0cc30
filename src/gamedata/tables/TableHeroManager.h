#pragma once
// Table_Hero: the king and the heroes, one row per kind and level.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class TableHeroData : public NrTableData {
  public:
    std::int64_t i64Kind = 0;
    RowText strName;
    std::int32_t iNameTxtIdx = 0;
    std::int32_t iMilitaryTxtIdx = 0;
    HERO_TYPE eHeroType = HERO_TYPE::NONE;
    IntList iMilitarySolTypeList;
    std::int32_t i32Level = 0;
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
    std::int32_t iSoldierCount = 0;
    std::int32_t iUpgradeNeedGem = 0;
    std::int64_t i64EmployHonorPoint = 0;
    BuffDic buffDic;
    std::int32_t iBuffTxtIdx = 0;
    std::int32_t i32LimitHeroStage = 0;
    RowText strLimitHeroComment;
    RowText strPrefabPath;
    DEFENDER_SORT sortType = DEFENDER_SORT::NONE;
    RowText strUIPortrait;
    SOUND_EFFECT_SORT eSOUND_WALK = SOUND_EFFECT_SORT::NONE;

    void SetData(const Row& row) override;

    void SetHeroSort(RowCells& cells);
    void SetMilitarySolTypeList(RowCells& cells);
    void SetBuff(RowCells& cells);
    void SetDefenderSort(RowCells& cells);
    SOUND_EFFECT_SORT SetSoundSort(RowCells& cells);
};

class TableHero : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

class TableHeroManager : public Singleton<TableHeroManager> {
    friend class Singleton<TableHeroManager>;
    friend class NrTableBase;
    TableHeroManager() = default;

  public:
    // Adds the row under its kind and level; a level the kind already has raises TableLoadError. Null is ignored.
    void SetData(std::unique_ptr<TableHeroData> data);
    // The row of that kind and level, or null.
    const TableHeroData* GetHeroData(std::int64_t i64Kind, std::int32_t iLevel) const;
    // For each kind in file order, its first HERO row; kinds without one (the king) add nothing.
    std::vector<const TableHeroData*> GetHeroDataList() const;
    // The first row of every kind, in file order.
    std::vector<const TableHeroData*> GetDataList() const;
    // The number of kinds, the king's included.
    int GetHeroTotalCount() const { return static_cast<int>(m_HeroDic.Count()); }

    // Every row by kind, then level, in file order (the content check walks them).
    const KeyedRows<std::int64_t, KeyedRowStore<std::int32_t, TableHeroData>>& Rows() const { return m_HeroDic; }

  private:
    KeyedRows<std::int64_t, KeyedRowStore<std::int32_t, TableHeroData>> m_HeroDic;
};
