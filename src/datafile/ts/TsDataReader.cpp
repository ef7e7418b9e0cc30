#include "datafile/ts/TsDataReader.h"

#include <exception>

#include "datafile/common/LineParser.h"
#include "datafile/ts/TsDataSection.h"
#include "platform/core/ProcessState.h"

namespace TsLibs {
namespace {

bool g_useOptimize = true;
bool g_editorMode = false;

const bool kStaticsReset = [] {
    fen::ProcessState::RegisterReset("TsDataReader statics", [] {
        g_useOptimize = true;
        g_editorMode = false;
    });
    return true;
}();

}  // namespace

const TsDataReader::Row& TsDataReader::Row::EMPTY() {
    static const Row* empty = new Row();
    return *empty;
}

TsDataReader::TsDataReader() : _curSection(std::make_unique<TsDataSection>(this, "")) {
    _clear();
}

TsDataReader::~TsDataReader() = default;

bool TsDataReader::UseOptimize() {
    return g_useOptimize;
}
void TsDataReader::SetUseOptimize(bool value) {
    g_useOptimize = value;
}
bool TsDataReader::EditorMode() {
    return g_editorMode;
}
void TsDataReader::SetEditorMode(bool value) {
    g_editorMode = value;
}

const std::vector<std::string>& TsDataReader::LineSeperators() {
    static const auto* separators = new std::vector<std::string>{"\r\n"};
    return *separators;
}

void TsDataReader::_clear() {
    m_list_Rows.clear();
    _curSection->Clear();
}

void TsDataReader::Dispose() {
    _clear();
}

const TsDataReader::Row& TsDataReader::AsRow(const DataFile::RowData* row) const {
    return row != nullptr ? static_cast<const Row&>(*row) : Row::EMPTY();
}

void TsDataReader::StoreParsed(std::string_view line, IRowBindee* binder) {
    auto row = std::make_unique<Row>(this);
    row->LineType = DataFile::ParseLine(line, DataFile::Separator(ColumnSeperator).View(), row->values);
    if (binder != nullptr) {
        if (row->LineType == Row::TYPE::LINE_DATA) {
            binder->ReadFrom(*row);
        }
        return;
    }
    DataFile::StoreRow(m_list_Rows, std::move(row));
}

bool TsDataReader::__parse_row_optimize(std::string_view line, int nStartLine, int nLineLength,
                                        IRowBindee* bindingRow) {
    if (!(nStartLine == 0 && nLineLength == 0)) {
        if (nStartLine < 0 || nLineLength < 0 || static_cast<std::size_t>(nStartLine) > line.size()) {
            return false;
        }
        line = line.substr(static_cast<std::size_t>(nStartLine), static_cast<std::size_t>(nLineLength));
    }
    StoreParsed(line, bindingRow);
    return true;
}

bool TsDataReader::__parse_row_optimize(std::string_view line) {
    return __parse_row_optimize(line, 0, 0, nullptr);
}

bool TsDataReader::LoadFromResources(std::istream& stream) {
    std::string bytes;
    std::string partial;
    bool complete = true;
    try {
        bytes = DataFile::ReadToEnd(stream, &partial);
    } catch (const DataFile::ReadError&) {
        // Keep the rows of the lines that were read whole before the failure.
        complete = false;
        bytes = std::move(partial);
    }
    try {
        std::string text = DataFile::DecodeText(bytes, DataFile::TextEncoding::Utf8, true);
        if (!complete) {
            const std::size_t lastEnd = text.find_last_of("\r\n");
            text.resize(lastEnd == std::string::npos ? 0 : lastEnd + 1);
        }
        m_list_Rows.reserve(2000);
        DataFile::ForEachLineAnyEnd(text, [this](std::string_view line) { StoreParsed(line, nullptr); });
    } catch (const std::exception&) {
        return false;
    }
    return complete;
}

bool TsDataReader::BeginSection(std::string_view sectionName) {
    return _curSection->FindSection(sectionName);
}

const TsDataReader::Row& TsDataReader::CurrentRow() {
    return _curSection->CurrentRow();
}

bool TsDataReader::IsEndOfSection() {
    return _curSection->IsEndOfSection();
}

TsDataReader::Enumerator TsDataReader::GetEnumerator() {
    return Enumerator(_curSection.get());
}

}  // namespace TsLibs
