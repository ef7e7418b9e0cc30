// Section walks, key=value lookups, field names and the row operations built on them.

#include <type_traits>

#include "datafile/common/CellParse.h"
#include "datafile/common/TextUtil.h"
#include "datafile/nlib/NDataStr.h"
#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsDataSection.h"
#include "datafile/ts/TsDataStr.h"
#include "datafile/ts/TsLibsExceptions.h"

namespace TsLibs {

// --- the reader ---

TsDataSection& TsDataReader::operator[](std::string_view sectionName) {
    if (_curSection->FindSection(sectionName)) {
        return *_curSection;
    }
    // A section over an empty reader of its own: it enumerates nothing and its key lookups raise.
    if (!m_missingSectionReader) {
        m_missingSectionReader = std::make_unique<TsDataReader>();
    }
    m_missingSectionReader->_clear();
    return *m_missingSectionReader->_curSection;
}

void TsDataReader::FirstLine() {
    _curSection->FirstLine(0);
}

int TsDataReader::NextLine() {
    return _curSection->NextLine();
}

int TsDataReader::NextDataLine(bool bSubSection) {
    return _curSection->NextDataLine(bSubSection);
}

bool TsDataReader::IsEOF() {
    return _curSection->IsPastLastRow();
}

bool TsDataReader::IsEndOfSubSection() {
    return _curSection->IsEndOfSubSection();
}

TsDataSection* TsDataReader::GetFirstSection() {
    return _curSection->MoveToFirstSection() ? _curSection.get() : nullptr;
}

TsDataSection* TsDataReader::GetNextSection() {
    return _curSection->MoveToNextSection() ? _curSection.get() : nullptr;
}

int TsDataReader::GetRowCountAt(std::string_view sectionName, std::string_view) {
    return (*this)[sectionName].DataCount();
}

bool TsDataReader::ReadSection(std::string_view sectionName, std::string& output) {
    for (const Row& row : (*this)[sectionName]) {
        output += row.ToDataString();
        output += '\n';
    }
    return true;
}

bool TsDataReader::ReadSection(std::string_view sectionName, std::string* output, std::string_view) {
    std::string text;
    ReadSection(sectionName, text);
    *output = std::move(text);
    return true;
}

TsDataStr TsDataReader::ReadKeyData(std::string_view keyName) {
    const std::string key = DataFile::ToLower(keyName);
    _curSection->BeginKeyLookup();
    for (const Row& row : *_curSection) {
        const std::string text = row.ToDataString();
        const std::size_t equals = text.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        const std::string keyPart = DataFile::ToLower(DataFile::TrimStart(std::string_view(text).substr(0, equals)));
        if (DataFile::StartsWith(keyPart, key)) {
            TsDataStr value;
            value.str = std::string(DataFile::Trim(std::string_view(text).substr(equals + 1)));
            return value;
        }
    }
    return TsDataStr::Empty();
}

bool TsDataReader::ReadKeyDataNoException(std::string_view keyName, std::string* value,
                                          std::string_view default_value) {
    *value = std::string(default_value);
    const std::string key = DataFile::ToLower(keyName);
    _curSection->BeginKeyLookup();
    for (const Row& row : *_curSection) {
        if (row.values.empty()) {
            continue;
        }
        const std::string column = DataFile::ToLower(row.values[0]);
        const std::size_t equals = column.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        if (DataFile::StartsWith(DataFile::TrimStart(std::string_view(column).substr(0, equals)), key)) {
            const std::size_t next = column.find('=', equals + 1);
            const std::string_view piece =
                std::string_view(column).substr(equals + 1, next == std::string::npos ? next : next - equals - 1);
            *value = std::string(DataFile::Trim(piece));
            return true;
        }
    }
    return false;
}

bool TsDataReader::ReadKeyData(std::string_view keyName, std::string* value, std::string_view default_value) {
    if (!ReadKeyDataNoException(keyName, value, default_value)) {
        throw NoKeyDataException(*this, *_curSection, keyName);
    }
    return true;
}

template <class T>
bool TsDataReader::ReadTypedKey(std::string_view keyName, T* value, T defaultValue) {
    *value = defaultValue;
    std::string text;
    ReadKeyData(keyName, &text, "");
    if constexpr (std::is_same_v<T, bool>) {
        const std::string lower = DataFile::ToLower(text);
        std::int32_t number = 0;
        if (lower.find("true") != std::string::npos) {
            *value = true;
        } else if (lower.find("false") != std::string::npos) {
            *value = false;
        } else if (DataFile::ParseInteger(lower, &number)) {
            *value = number != 0;
        } else {
            return false;
        }
        return true;
    } else {
        T parsed{};
        bool ok = false;
        if constexpr (std::is_integral_v<T>) {
            ok = DataFile::ParseInteger(text, &parsed);
        } else {
            ok = DataFile::ParseReal(text, &parsed);
        }
        *value = ok ? parsed : T{};
        return ok;
    }
}

#define FEN_TYPED_KEY(T)                                                                  \
    bool TsDataReader::ReadKeyData(std::string_view keyName, T* value, T defalut_value) { \
        return ReadTypedKey(keyName, value, defalut_value);                               \
    }                                                                                     \
    bool TsDataReader::ReadKeyData(std::string_view keyName, T* value) {                  \
        return ReadTypedKey(keyName, value, T{});                                         \
    }

FEN_TYPED_KEY(std::int32_t)
FEN_TYPED_KEY(std::uint32_t)
FEN_TYPED_KEY(std::int16_t)
FEN_TYPED_KEY(std::uint16_t)
FEN_TYPED_KEY(std::int64_t)
FEN_TYPED_KEY(std::uint64_t)
FEN_TYPED_KEY(float)
FEN_TYPED_KEY(double)
FEN_TYPED_KEY(bool)

#undef FEN_TYPED_KEY

bool TsDataReader::ReadFieldNames() {
    return _curSection->ReadFieldNames(m_dic_FieldIndex);
}

int TsDataReader::GetFieldIndex(std::string_view fieldName) {
    const auto it = m_dic_FieldIndex.find(DataFile::ToLower(fieldName));
    return it == m_dic_FieldIndex.end() ? -1 : it->second;
}

bool TsDataReader::_RowEnum::MoveNext() {
    _dr->NextLine();
    return !_dr->IsEndOfSection();
}

void TsDataReader::_RowEnum::Reset() {
    _dr->FirstLine();
}

const TsDataReader::Row& TsDataReader::_RowEnum::Current() const {
    return _dr->CurrentRow();
}

// --- the section ---

TsDataStr TsDataSection::operator[](std::string_view dataKeyName) {
    std::string value;
    _owner->ReadKeyData(dataKeyName, &value, "");
    TsDataStr result;
    result.str = std::move(value);
    return result;
}

// --- the row ---

NLibCs::NDataStr TsDataReader::Row::operator[](int columnInndex) const {
    NLibCs::NDataStr value;
    value.str = GetColumn(columnInndex);
    return value;
}

NLibCs::NDataStr TsDataReader::Row::operator[](std::string_view columnName) const {
    int index = 0;
    if (_owner != nullptr) {
        _owner->ReadFieldNames();
        index = _owner->GetFieldIndex(columnName);
    }
    return (*this)[index];
}

bool TsDataReader::Row::GetColumn(std::vector<DataFile::Sample>& args) const {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string text;
        if (!GetColumn(static_cast<int>(i), &text, false)) {
            return false;
        }
        NLibCs::NDataStr cell;
        cell.str = std::move(text);
        try {
            const bool converted = std::visit(
                [&](auto& sample) -> bool {
                    using T = std::decay_t<decltype(sample)>;
                    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::int32_t> ||
                                  std::is_same_v<T, double> || std::is_same_v<T, float> ||
                                  std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::int64_t> ||
                                  std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int16_t> ||
                                  std::is_same_v<T, std::uint16_t> || std::is_same_v<T, bool>) {
                        sample = static_cast<T>(cell);
                        return true;
                    } else {
                        return false;  // absent, or a type without a conversion here
                    }
                },
                args[i]);
            if (!converted) {
                return false;
            }
        } catch (const DataFile::InvalidCastError&) {
            return false;
        }
    }
    return true;
}

void TsDataReader::Row::Clear() {
    LineType = TYPE::LINE_NONE;
    values.clear();
    arrValues.reset();
}

}  // namespace TsLibs
