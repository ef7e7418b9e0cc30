#pragma once
// Table_Map: the selectable maps with their buffs and prices.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class TableMapData : public NrTableData {
  public:
    std::int32_t iMapIdx = 0;
    std::int32_t iMapTxtIdx = 0;
    RowText strMapSpriteName;
    BuffDic buffDic;
    std::int32_t iMapBuffTxtIdx = 0;
    RowText strBuffComment;
    std::int32_t iUIOrder = 0;
    RowText strPrefabPath;
    std::int32_t iPriceGem = 0;

    void SetData(const Row& row) override;
    void SetBuff(RowCells& cells);
};

class TableMap : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

class TableMapManager : public Singleton<TableMapManager> {
    friend class Singleton<TableMapManager>;
    friend class NrTableBase;
    TableMapManager() = default;

  public:
    // Adds a new map; a repeated index keeps the first row and is logged. Null is ignored.
    void SetData(std::unique_ptr<TableMapData> data);
    // The row of the map, or null.
    const TableMapData* GetData(std::int32_t i32MapIdx) const;
    // Every map by ascending iUIOrder (equal orders by map index).
    std::vector<const TableMapData*> GetDataListByUIOrder() const;

    // Every row by map index, in file order (the content check walks them).
    const KeyedRowStore<std::int32_t, TableMapData>& Rows() const { return m_MapInfoDic; }

  private:
    KeyedRowStore<std::int32_t, TableMapData> m_MapInfoDic;
};
