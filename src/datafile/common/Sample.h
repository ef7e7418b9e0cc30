#pragma once
// One sample value of a row conversion (Row.GetColumn with an array of samples): its type says what the column
// becomes. An absent sample (monostate) or one of a type without a conversion (the 8-bit integers) ends it.

#include <cstdint>
#include <string>
#include <variant>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace DataFile {

using Sample =
    std::variant<std::monostate, std::string, std::int32_t, double, float, std::uint32_t, std::int64_t, std::uint64_t,
                 std::int16_t, std::uint16_t, bool, glm::vec2, glm::vec3, glm::vec4, std::int8_t, std::uint8_t>;

}  // namespace DataFile
