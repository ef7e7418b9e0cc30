#include "datafile/ts/TsDataReaderRow.h"

#include <algorithm>
#include <type_traits>

#include "datafile/common/CellParse.h"
#include "datafile/common/LineParser.h"

namespace TsLibs {

const TsDataReaderRow& TsDataReaderRow::EMPTY() {
    static const auto* empty = new TsDataReaderRow();
    return *empty;
}

const std::string* TsDataReaderRow::ColumnText(int index, int which) const {
    if (index < 0) {
        return nullptr;
    }
    const auto i = static_cast<std::size_t>(index);
    if (which == 0) {
        return arrValues && i < arrValues->size() ? &(*arrValues)[i] : nullptr;
    }
    return i < values.size() ? &values[i] : nullptr;
}

template <class T>
bool TsDataReaderRow::GetTyped(int index, T* output) const {
    for (int which = 0; which < 2; ++which) {
        const std::string* text = ColumnText(index, which);
        if (text == nullptr) {
            continue;
        }
        T value{};
        bool ok = false;
        if constexpr (std::is_same_v<T, bool>) {
            ok = DataFile::ParseBoolCell(*text, &value);
        } else if constexpr (std::is_integral_v<T>) {
            ok = DataFile::ParseInteger(*text, &value);
        } else {
            ok = DataFile::ParseReal(*text, &value);
        }
        if (ok) {
            *output = value;
            return true;
        }
    }
    *output = T{};
    return false;
}

bool TsDataReaderRow::GetColumn(int index, std::int32_t* output) const {
    return GetTyped(index, output);
}
bool TsDataReaderRow::GetColumn(int index, std::uint32_t* output) const {
    return GetTyped(index, output);
}
bool TsDataReaderRow::GetColumn(int index, std::int64_t* output) const {
    return GetTyped(index, output);
}
bool TsDataReaderRow::GetColumn(int index, std::uint64_t* output) const {
    return GetTyped(index, output);
}
bool TsDataReaderRow::GetColumn(int index, std::int16_t* output) const {
    return GetTyped(index, output);
}
bool TsDataReaderRow::GetColumn(int index, std::uint16_t* output) const {
    return GetTyped(index, output);
}
bool TsDataReaderRow::GetColumn(int index, std::uint8_t* output) const {
    return GetTyped(index, output);
}
bool TsDataReaderRow::GetColumn(int index, std::int8_t* output) const {
    return GetTyped(index, output);
}
bool TsDataReaderRow::GetColumn(int index, float* output) const {
    return GetTyped(index, output);
}
bool TsDataReaderRow::GetColumn(int index, double* output) const {
    return GetTyped(index, output);
}
bool TsDataReaderRow::GetColumn(int index, bool* output) const {
    return GetTyped(index, output);
}

bool TsDataReaderRow::GetColumn(int index, std::string* output) const {
    return GetColumn(index, output, true);
}

bool TsDataReaderRow::GetColumn(int index, std::string* output, bool bAutoReplace) const {
    *output = "(null)";
    const std::string* text = ColumnText(index, 0);
    if (text == nullptr) {
        text = ColumnText(index, 1);
    }
    if (text == nullptr) {
        return false;
    }
    *output = *text;
    if (bAutoReplace) {
        DataFile::ReplaceEscapes(*output);
    }
    return true;
}

std::string TsDataReaderRow::GetColumn(int index) const {
    return GetColumn(index, false);
}

std::string TsDataReaderRow::GetColumn(int index, bool bAutoReplace) const {
    std::string text;
    GetColumn(index, &text, bAutoReplace);
    return text;
}

int TsDataReaderRow::ColumnCount() const {
    if (arrValues && !arrValues->empty()) {
        return static_cast<int>(arrValues->size());
    }
    return static_cast<int>(values.size());
}

void TsDataReaderRow::__parse_from(std::string_view line, int nStartLine, int nLineLength, char16_t seperator) {
    if (!(nStartLine == 0 && nLineLength == 0)) {
        const std::size_t start = std::min(static_cast<std::size_t>(std::max(nStartLine, 0)), line.size());
        line = line.substr(start, static_cast<std::size_t>(std::max(nLineLength, 0)));
    }
    LineType = DataFile::ParseLine(line, DataFile::Separator(seperator).View(), values);
}

void TsDataReaderRow::__parse_from(std::string_view line) {
    __parse_from(line, 0, 0, u'\t');
}

void TsDataReaderRow::__parse_from_immediate(std::string_view line, char16_t seperator) {
    LineType = DataFile::ParseLineImmediate(line, DataFile::Separator(seperator).View(), values, arrValues);
}

}  // namespace TsLibs
