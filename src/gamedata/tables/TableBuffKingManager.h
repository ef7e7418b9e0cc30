#pragma once
// Table_Buff_King: the king buffs per id and level, with prices and buff lists.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class TableBuffKingData : public NrTableData {
  public:
    std::int32_t iKingBuffID = 0;
    RowText strComment;
    std::int32_t iBufftxt = 0;
    std::int32_t iBuffLevel = 0;
    BuffDic buffDic;
    std::int64_t i64UpgradeNeedGem = 0;
    std::int64_t i64UpgradeNeedGold = 0;
    std::int32_t i32UIOrder = 0;

    void SetData(const Row& row) override;
    void SetBuff(RowCells& cells);
    // The value of the first pair of the buff list; 0 when it is empty.
    float GetBuffValue() const;
};

class TableBuffKing : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

class TableBuffKingManager : public Singleton<TableBuffKingManager> {
    friend class Singleton<TableBuffKingManager>;
    friend class NrTableBase;
    TableBuffKingManager() = default;

  public:
    // Adds the row under its id and level; a level the id already has raises TableLoadError. Null is ignored.
    void SetData(std::unique_ptr<TableBuffKingData> data);
    // The row of that id and level, or null (logged only in the editor).
    const TableBuffKingData* GetData(std::int32_t i32BuffID, std::int32_t iLevel) const;
    // The first row of every id, ids in file order.
    std::vector<const TableBuffKingData*> GetDataList() const;
    // The level-1 row of every id, by ascending i32UIOrder (equal orders by id); ids without one are left out.
    std::vector<const TableBuffKingData*> GetDataListByUIOrder_LEVEL_1() const;

    // Every row by id, then level, in file order (the content check walks them).
    const KeyedRows<std::int32_t, KeyedRowStore<std::int32_t, TableBuffKingData>>& Rows() const {
        return m_KingBuffDic;
    }

  private:
    KeyedRows<std::int32_t, KeyedRowStore<std::int32_t, TableBuffKingData>> m_KingBuffDic;
};
