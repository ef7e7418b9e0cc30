#include "datafile/common/RowData.h"

#include <string>

namespace DataFile {

std::string LineKindName(LineKind kind) {
    switch (kind) {
        case LineKind::LINE_NONE:
            return "LINE_NONE";
        case LineKind::LINE_COMMENT:
            return "LINE_COMMENT";
        case LineKind::LINE_SECTION:
            return "LINE_SECTION";
        case LineKind::LINE_SUBSECTION:
            return "LINE_SUBSECTION";
        case LineKind::LINE_BLANK:
            return "LINE_BLANK";
        case LineKind::LINE_DATA:
            return "LINE_DATA";
    }
    // A value set from outside the enumeration shows as its number.
    return std::to_string(static_cast<std::int32_t>(kind));
}

std::string RowData::ToDataString() const {
    if (values.empty()) {
        return "";
    }
    if (values.size() == 1) {
        return values[0];
    }
    std::size_t total = 100;
    for (const auto& value : values) {
        total += value.size();
    }
    std::string text;
    text.reserve(total);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) {
            text.push_back('\t');
        }
        text += values[i];
    }
    return text;
}

std::string RowData::Dump() const {
    const std::string kind = LineKindName(LineType);
    if (values.empty()) {
        return kind + ": X";
    }
    if (values.size() == 1) {
        return kind + ":\t" + values[0];
    }
    std::size_t total = 100;
    for (const auto& value : values) {
        total += value.size();
    }
    std::string text;
    text.reserve(total);
    text += kind;
    text += ":\t";
    for (const auto& value : values) {
        text += value;
        text.push_back('|');
    }
    return text;
}

void StoreRow(RowList& rows, std::unique_ptr<RowData> row) {
    rows.push_back(std::move(row));
    if (rows.size() == rows.capacity()) {
        rows.reserve(rows.capacity() + 500);
    }
}

}  // namespace DataFile
