#pragma once
// Table_Buff: the effect kind of every buff id.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class TableBuffData : public NrTableData {
  public:
    std::int32_t iBuffID = 0;
    BUFF_SORT eBUFF_SORT = BUFF_SORT::NONE;
    RowText strComment;

    void SetData(const Row& row) override;
    // A name that is no BUFF_SORT member leaves NONE, silently.
    void SetBuffSort(RowCells& cells);
};

class TableBuff : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

class TableBuffManager : public Singleton<TableBuffManager> {
    friend class Singleton<TableBuffManager>;
    friend class NrTableBase;
    TableBuffManager() = default;

  public:
    // Adds a new id; a repeated id keeps the first row and is logged. Null is ignored.
    void SetData(std::unique_ptr<TableBuffData> data);
    // The row of the id, or null.
    const TableBuffData* GetData(std::int32_t iBuffID) const;

    // Every row by id, in file order (the content check walks them).
    const KeyedRowStore<std::int32_t, TableBuffData>& Rows() const { return m_BuffDataDic; }

  private:
    KeyedRowStore<std::int32_t, TableBuffData> m_BuffDataDic;
};
