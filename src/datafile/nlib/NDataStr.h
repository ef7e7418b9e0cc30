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

    operator std::string() const { return DataFile::ConvertCell<std::string>(str); }  // NOLINT
    operator std::int32_t() const { return DataFile::ConvertCell<std::int32_t>(str); }  // NOLINT
    operator std::uint32_t() const { return DataFile::ConvertCell<std::uint32_t>(str); }  // NOLINT
    operator std::int16_t() const { return DataFile::ConvertCell<std::int16_t>(str); }  // NOLINT
    operator std::uint16_t() const { return DataFile::ConvertCell<std::uint16_t>(str); }  // NOLINT
    operator std::int64_t() const { return DataFile::ConvertCell<std::int64_t>(str); }  // NOLINT
    operator std::uint64_t() const { return DataFile::ConvertCell<std::uint64_t>(str); }  // NOLINT
    operator std::uint8_t() const { return DataFile::ConvertCell<std::uint8_t>(str); }  // NOLINT
    operator DataFile::Decimal() const { return DataFile::ConvertCell<DataFile::Decimal>(str); }  // NOLINT
    operator bool() const { return DataFile::ConvertCell<bool>(str); }  // NOLINT
    operator float() const { return DataFile::ConvertCell<float>(str); }  // NOLINT
    operator double() const { return DataFile::ConvertCell<double>(str); }  // NOLINT
    operator DataFile::DateTime() const { return DataFile::ConvertCell<DataFile::DateTime>(str); }  // NOLINT
    operator glm::vec2() const { return DataFile::ConvertCell<glm::vec2>(str); }  // NOLINT
    operator glm::vec3() const { return DataFile::ConvertCell<glm::vec3>(str); }  // NOLINT
    operator glm::vec4() const { return DataFile::ConvertCell<glm::vec4>(str); }  // NOLINT

    // The text lower-cased ("" for the value without text).
    std::string ToLower() const;
    // The vector text form (see DataFile::SplitCoord).
    static std::vector<std::string> __SplitCoord(std::string_view data);

    std::optional<std::string> str;
};

}  // namespace NLibCs
