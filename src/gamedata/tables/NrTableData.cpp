#include "gamedata/tables/NrTableData.h"

#include "datafile/common/CellParse.h"
#include "platform/core/Log.h"

namespace {

template <class T>
bool ReadCell(const NrTableData::Row& row, int dataIdx, T& infoData) {
    if (row.GetColumn(dataIdx, &infoData)) {
        return true;
    }
    fen::Log::Error("Error, SetRowDataToInfoData(), row.GetColumn Fail. dataIdx : " +
                    NrTableData::CutForLog(row.ToString()));
    return false;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

std::string Quoted(std::string_view text) {
    return "\"" + NrTableData::CutForLog(text) + "\"";
}

std::int32_t ParseId(std::string_view text, int dataIdx) {
    std::int32_t id = 0;
    if (!DataFile::ParseInteger(text, &id)) {
        throw TableLoadError("column " + std::to_string(dataIdx) + ": buff id " + Quoted(text) + " is not a number");
    }
    return id;
}

float ParseValue(std::string_view text, int dataIdx) {
    float value = 0.0f;
    if (!DataFile::ParseReal(text, &value)) {
        throw TableLoadError("column " + std::to_string(dataIdx) + ": buff value " + Quoted(text) + " is not a number");
    }
    return value;
}

}  // namespace

void NrTableData::SetData(const Row&, int) {}

std::string NrTableData::CutForLog(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;  // never split a UTF-8 sequence
    }
    return std::string(text.substr(0, cut)) + "... [" + std::to_string(text.size() - cut) + " bytes cut]";
}

bool NrTableData::SetRowDataToInfoData(const Row& row, int dataIdx, std::int32_t& infoData) {
    return ReadCell(row, dataIdx, infoData);
}
bool NrTableData::SetRowDataToInfoData(const Row& row, int dataIdx, std::int64_t& infoData) {
    return ReadCell(row, dataIdx, infoData);
}
bool NrTableData::SetRowDataToInfoData(const Row& row, int dataIdx, std::string& infoData) {
    return ReadCell(row, dataIdx, infoData);
}
bool NrTableData::SetRowDataToInfoData(const Row& row, int dataIdx, bool& infoData) {
    return ReadCell(row, dataIdx, infoData);
}
bool NrTableData::SetRowDataToInfoData(const Row& row, int dataIdx, float& infoData) {
    return ReadCell(row, dataIdx, infoData);
}

bool NrTableData::ReadFlag(const Row& row, int dataIdx) {
    std::int32_t value = 0;
    SetRowDataToInfoData(row, dataIdx, value);
    return value == 1;
}

BuffDic NrTableData::ReadBuffListLenient(const Row& row, int dataIdx) {
    std::string text;
    SetRowDataToInfoData(row, dataIdx, text);
    std::string_view cell = text;
    while (!cell.empty() && cell.front() == '"') {
        cell.remove_prefix(1);
    }
    while (!cell.empty() && cell.back() == '"') {
        cell.remove_suffix(1);
    }
    BuffDic buffs;
    if (cell.empty()) {
        return buffs;
    }
    for (std::string_view piece : Split(cell, '&')) {
        const std::vector<std::string_view> parts = Split(piece, '|');
        if (parts.size() < 2) {
            continue;
        }
        const std::int32_t id = ParseId(parts[0], dataIdx);
        const float value = ParseValue(parts[1], dataIdx);
        buffs.TryAdd(id, value);
    }
    return buffs;
}

BuffDic NrTableData::ReadBuffListStrict(const Row& row, int dataIdx) {
    std::string text;
    SetRowDataToInfoData(row, dataIdx, text);
    BuffDic buffs;
    for (std::string_view piece : Split(text, '&')) {
        const std::vector<std::string_view> parts = Split(piece, '|');
        if (parts.size() < 2) {
            throw TableLoadError("column " + std::to_string(dataIdx) + ": buff pair " + Quoted(piece) +
                                 " needs an id and a value joined by |");
        }
        const std::int32_t id = ParseId(parts[0], dataIdx);
        const float value = ParseValue(parts[1], dataIdx);
        if (!buffs.TryAdd(id, value)) {
            throw TableLoadError("column " + std::to_string(dataIdx) + ": buff id " + std::to_string(id) +
                                 " appears twice");
        }
    }
    return buffs;
}

std::vector<std::int32_t> NrTableData::ReadIntList(const Row& row, int dataIdx) {
    std::string text;
    SetRowDataToInfoData(row, dataIdx, text);
    std::vector<std::int32_t> values;
    for (std::string_view piece : Split(text, '|')) {
        std::int32_t value = 0;
        if (!DataFile::ParseInteger(piece, &value)) {
            throw TableLoadError("column " + std::to_string(dataIdx) + ": list item " + Quoted(piece) + " in " +
                                 Quoted(text) + " is not a number");
        }
        values.push_back(value);
    }
    return values;
}
