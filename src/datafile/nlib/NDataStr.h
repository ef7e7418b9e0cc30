#pragma once
// The cell value of the older reader (and of both readers' row indexers): one text that converts itself, on
// assignment, to numbers, bool, date and time and 2-, 3- and 4-vectors, raising DataFile::InvalidCastError when it
// does not fit.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "datafile/common/CellValue.h"

namespace NLibCs {

class NDataStr {
  public:
    // The value without text.
    static NDataStr Empty() { return NDataStr(); }

    // Implicit on purpose: a cell converts on assignment (`int hp = value;`) and raises when it does not fit.
    operator std::string() const { return DataFile::ConvertCell<std::string>(str); }
    operator std::int32_t() const { return DataFile::ConvertCell<std::int32_t>(str); }
    operator std::uint32_t() const { return DataFile::ConvertCell<std::uint32_t>(str); }
    operator std::int16_t() const { return DataFile::ConvertCell<std::int16_t>(str); }
    operator std::uint16_t() const { return DataFile::ConvertCell<std::uint16_t>(str); }
    operator std::int64_t() const { return DataFile::ConvertCell<std::int64_t>(str); }
    operator std::uint64_t() const { return DataFile::ConvertCell<std::uint64_t>(str); }
    operator std::uint8_t() const { return DataFile::ConvertCell<std::uint8_t>(str); }
    operator DataFile::Decimal() const { return DataFile::ConvertCell<DataFile::Decimal>(str); }
    operator bool() const { return DataFile::ConvertCell<bool>(str); }
    operator float() const { return DataFile::ConvertCell<float>(str); }
    operator double() const { return DataFile::ConvertCell<double>(str); }
    operator DataFile::DateTime() const { return DataFile::ConvertCell<DataFile::DateTime>(str); }
    operator glm::vec2() const { return DataFile::ConvertCell<glm::vec2>(str); }
    operator glm::vec3() const { return DataFile::ConvertCell<glm::vec3>(str); }
    operator glm::vec4() const { return DataFile::ConvertCell<glm::vec4>(str); }

    // The text lower-cased ("" for the value without text).
    std::string ToLower() const;
    // The vector text form (see DataFile::SplitCoord).
    static std::vector<std::string> __SplitCoord(std::string_view data);

    std::optional<std::string> str;
};

}  // namespace NLibCs
