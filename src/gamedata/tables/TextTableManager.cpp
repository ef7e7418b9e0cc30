#include "gamedata/tables/TextTableManager.h"

#include <cstring>

#include "framework/Language/LanguageManager.h"
#include "platform/core/Log.h"

namespace {

// The cell's text with each backslash-n pair made a line break, from a text without escapes.
void SetWithBreaks(std::string_view plain, RowText& field) {
    const std::size_t first = plain.find("\\n");
    if (first == std::string_view::npos) {
        field.Set(plain);
        return;
    }
    // The breaks are made as the text is copied into the row's store.
    field.SetWithBreaks(plain, first);
}

// The same through the string read, for a cell that holds escapes or is missing.
void ReadTextFully(const NrTableData::Row& row, int dataIdx, RowText& field) {
    NrTableData::SetRowDataToInfoData(row, dataIdx, field);
    if (const std::size_t first = field.View().find("\\n"); first != std::string_view::npos) {
        field.SetWithBreaks(field.View(), first);
    }
}

// The next cell's text with each backslash-n pair made a line break.
void ReadText(RowCells& cells, RowText& field) {
    std::string_view plain;
    int column = 0;
    bool marked = false;
    if (cells.Take(&plain, '{', '\\', &marked, &column)) {
        // The usual cell has neither escapes nor backslashes: one walk over it, and it is kept as it stands.
        if (!marked) {
            field.Set(plain);
            return;
        }
        if (!NrTableData::Holds(plain, '{')) {
            SetWithBreaks(plain, field);
            return;
        }
    } else if (cells.GetRow().PlainColumnView(column, &plain) && !NrTableData::Holds(plain, '{')) {
        SetWithBreaks(plain, field);
        return;
    }
    ReadTextFully(cells.GetRow(), column, field);
}

}  // namespace

void TextData::SetData(const Row& row) {
    RowCells cells(row);
    ReadKey(cells, i32Index);
    ReadText(cells, strKorText);
    ReadText(cells, strEngText);
}

bool TableText::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    TextTableManager& manager = Manager<TextTableManager>();
    manager.ReserveRows(dr.Rows().size());
    ParseRows<TextData>(dr, [&manager](auto data) { manager.SetData(std::move(data)); });
    return true;
}

void TextTableManager::SetData(std::unique_ptr<TextData> data) {
    if (!data) {
        return;
    }
    const std::int32_t key = data->i32Index;
    m_TextDic.AddFirst(key, std::move(data), "ERROR, TextTableManager, SetData(), Duplicated Key : ");
}

const RowText& TextTableManager::GetTextByIndex(std::int32_t i32Index) const {
    static const RowText* const empty = new RowText();
    const auto* data = m_TextDic.Find(i32Index);
    if (data == nullptr) {
        return *empty;
    }
    const std::string& lang = LanguageManager::Instance().LangType();
    if (lang == "kor") {
        return (*data)->strKorText;
    }
    if (lang == "eng") {
        return (*data)->strEngText;
    }
    return *empty;
}
