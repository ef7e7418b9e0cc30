#pragma once
// Table_Text: every player-facing text in Korean and English by text id.

#include <cstdint>
#include <memory>
#include <string>

#include "framework/Singleton.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class TextData : public NrTableData {
  public:
    std::int32_t i32Index = 0;
    RowText strKorText;
    RowText strEngText;

    void SetData(const Row& row) override;
};

class TableText : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

class TextTableManager : public Singleton<TextTableManager> {
    friend class Singleton<TextTableManager>;
    friend class NrTableBase;
    TextTableManager() = default;

  public:
    // Adds a new text id; a repeated id keeps the first row and is logged. Null is ignored.
    void SetData(std::unique_ptr<TextData> data);
    // Room for `rows` more rows, so a table's load grows the store once.
    void ReserveRows(std::size_t rows) { m_TextDic.Reserve(m_TextDic.Count() + rows); }
    // The text of the id in the current language ("kor" Korean, "eng" English); empty for an unknown id or any
    // other language.
    const RowText& GetTextByIndex(std::int32_t i32Index) const;

    // Every row by text id, in file order (the content check walks them).
    const KeyedRowStore<std::int32_t, TextData>& Rows() const { return m_TextDic; }

  private:
    KeyedRowStore<std::int32_t, TextData> m_TextDic;
};
