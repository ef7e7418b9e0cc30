#pragma once
// The value of one text that the newer reader's key lookups give: it converts itself, on assignment, to the basic
// types and raises DataFile::InvalidCastError when it does not convert.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "datafile/common/CellValue.h"

namespace TsLibs {

class TsDataStr {
  public:
    // The value without text.
    static TsDataStr Empty() { return TsDataStr(); }

    // Implicit on purpose: a cell converts on assignment (`int hp = value;`) and raises when it does not fit.
    operator std::string() const { return DataFile::ConvertCell<std::string>(str); }
    operator std::int32_t() const { return DataFile::ConvertCell<std::int32_t>(str); }
    operator std::uint32_t() const { return DataFile::ConvertCell<std::uint32_t>(str); }
    operator std::int16_t() const { return DataFile::ConvertCell<std::int16_t>(str); }
    operator std::uint16_t() const { return DataFile::ConvertCell<std::uint16_t>(str); }
    operator std::int64_t() const { return DataFile::ConvertCell<std::int64_t>(str); }
    operator std::uint64_t() const { return DataFile::ConvertCell<std::uint64_t>(str); }
    operator std::uint8_t() const { return DataFile::ConvertCell<std::uint8_t>(str); }
    operator float() const { return DataFile::ConvertCell<float>(str); }
    operator double() const { return DataFile::ConvertCell<double>(str); }
    operator DataFile::Decimal() const { return DataFile::ConvertCell<DataFile::Decimal>(str); }
    operator bool() const { return DataFile::ConvertCell<bool>(str); }
    operator DataFile::DateTime() const { return DataFile::ConvertCell<DataFile::DateTime>(str); }

    // The text lower-cased ("" for the value without text).
    std::string ToLower() const;
    // The vector text form (see DataFile::SplitCoord).
    static std::vector<std::string> __SplitCoord(std::string_view data);

    std::optional<std::string> str;
};

}  // namespace TsLibs
