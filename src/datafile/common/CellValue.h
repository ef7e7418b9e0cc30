#pragma once
// Conversions of one cell text to a typed value, shared by both readers' cell value types. A text that does not
// convert raises InvalidCastError with "InvalidCastException: NDataStr({0}) to {1}.".

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "datafile/common/CellTypes.h"

namespace DataFile {

// The invalid-cast error of the cell conversions.
class InvalidCastError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The full name of a conversion target as the failure texts show it.
template <class T>
std::string_view CellTypeName();

// Converts a cell text (absent for the empty value) to T; raises InvalidCastError when it does not convert.
// T: std::string (never raises; "" for an absent text), the 8-bit unsigned, 16-, 32- and 64-bit integers,
// float, double, Decimal, bool (the words true and false), DateTime, glm::vec2, glm::vec3 and glm::vec4.
template <class T>
T ConvertCell(const std::optional<std::string>& text);

}  // namespace DataFile
