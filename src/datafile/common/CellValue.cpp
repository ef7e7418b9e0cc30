/*
 * Turns one cell text into a typed value by choosing a parser at compile time from the target
 * type. ConvertCell starts from a zero value, lets the matching parser fill it, and returns it
 * only when the parser reports success; otherwise Fail throws with the text and the name from
 * CellTypeName. Strings bypass both the parsers and the failure path. The bodies live here instead
 * of in the header, so other source files can link only against the targets instantiated at the
 * end.
 */
#include "datafile/common/CellValue.h"

#include "datafile/common/CellParse.h"

namespace DataFile {
namespace {

// An absent text is shown like an empty one, as "NDataStr()". For the text "abc" and std::int32_t
// the message reads "InvalidCastException: NDataStr(abc) to std::int32_t.".
[[noreturn]] void Fail(const std::optional<std::string>& text, std::string_view typeName) {
    throw InvalidCastError("InvalidCastException: NDataStr(" + text.value_or("") + ") to " + std::string(typeName) +
                           ".");
}

}  // namespace

// The primary template has no definition, so a target without a specialization here fails at link
// time. The specializations must also stand before the instantiations of ConvertCell, which use
// them.
template <>
std::string_view CellTypeName<std::string>() {
    return "std::string";
}
template <>
std::string_view CellTypeName<std::int8_t>() {
    return "std::int8_t";
}
template <>
std::string_view CellTypeName<std::uint8_t>() {
    return "std::uint8_t";
}
template <>
std::string_view CellTypeName<std::int16_t>() {
    return "std::int16_t";
}
template <>
std::string_view CellTypeName<std::uint16_t>() {
    return "std::uint16_t";
}
template <>
std::string_view CellTypeName<std::int32_t>() {
    return "std::int32_t";
}
template <>
std::string_view CellTypeName<std::uint32_t>() {
    return "std::uint32_t";
}
template <>
std::string_view CellTypeName<std::int64_t>() {
    return "std::int64_t";
}
template <>
std::string_view CellTypeName<std::uint64_t>() {
    return "std::uint64_t";
}
template <>
std::string_view CellTypeName<float>() {
    return "float";
}
template <>
std::string_view CellTypeName<double>() {
    return "double";
}
template <>
std::string_view CellTypeName<bool>() {
    return "bool";
}
template <>
std::string_view CellTypeName<Decimal>() {
    return "DataFile::Decimal";
}
template <>
std::string_view CellTypeName<DateTime>() {
    return "DataFile::DateTime";
}
// The vector targets appear in messages as Vector2 to Vector4, not under their glm names.
template <>
std::string_view CellTypeName<glm::vec2>() {
    return "Vector2";
}
template <>
std::string_view CellTypeName<glm::vec3>() {
    return "Vector3";
}
template <>
std::string_view CellTypeName<glm::vec4>() {
    return "Vector4";
}

template <class T>
T ConvertCell(const std::optional<std::string>& text) {
    if constexpr (std::is_same_v<T, std::string>) {
        return text.value_or("");
    } else {
        T value{};
        // Stays false for an absent text, so an absent cell fails for every target except
        // std::string.
        bool ok = false;
        if (text.has_value()) {
            // bool must be tested before the integers: std::is_integral_v<bool> is true, so in the
            // other order the words would go to ParseInteger.
            if constexpr (std::is_same_v<T, bool>) {
                ok = ParseBoolWord(*text, &value);
            } else if constexpr (std::is_integral_v<T>) {
                ok = ParseInteger(*text, &value);
            } else if constexpr (std::is_floating_point_v<T>) {
                ok = ParseReal(*text, &value);
            } else if constexpr (std::is_same_v<T, Decimal>) {
                ok = ParseDecimal(*text, &value);
            } else if constexpr (std::is_same_v<T, DateTime>) {
                ok = ParseDateTime(*text, &value);
            } else {
                // Four floats hold the largest vector. The copy also runs after a failed parse,
                // but that value is dropped by the throw below.
                float components[4] = {};
                ok = ParseVector(*text, T::length(), components);
                for (int i = 0; i < T::length(); ++i) {
                    value[i] = components[i];
                }
            }
        }
        if (!ok) {
            if constexpr (std::is_same_v<T, glm::vec3>) {
                // This one message names its target in the text and has no full stop.
                throw InvalidCastError("InvalidCastException: NDataStr(" + text.value_or("") + ") to Vector3");
            }
            Fail(text, CellTypeName<T>());
        }
        return value;
    }
}

// A further target needs a line here, a CellTypeName specialization and, if no branch above fits
// it, a parser branch of its own; the last branch takes any remaining type for a glm vector.
template std::string ConvertCell<std::string>(const std::optional<std::string>&);
template std::uint8_t ConvertCell<std::uint8_t>(const std::optional<std::string>&);
template std::int16_t ConvertCell<std::int16_t>(const std::optional<std::string>&);
template std::uint16_t ConvertCell<std::uint16_t>(const std::optional<std::string>&);
template std::int32_t ConvertCell<std::int32_t>(const std::optional<std::string>&);
template std::uint32_t ConvertCell<std::uint32_t>(const std::optional<std::string>&);
template std::int64_t ConvertCell<std::int64_t>(const std::optional<std::string>&);
template std::uint64_t ConvertCell<std::uint64_t>(const std::optional<std::string>&);
template float ConvertCell<float>(const std::optional<std::string>&);
template double ConvertCell<double>(const std::optional<std::string>&);
template bool ConvertCell<bool>(const std::optional<std::string>&);
template Decimal ConvertCell<Decimal>(const std::optional<std::string>&);
template DateTime ConvertCell<DateTime>(const std::optional<std::string>&);
template glm::vec2 ConvertCell<glm::vec2>(const std::optional<std::string>&);
template glm::vec3 ConvertCell<glm::vec3>(const std::optional<std::string>&);
template glm::vec4 ConvertCell<glm::vec4>(const std::optional<std::string>&);

}  // namespace DataFile
