#pragma once
// Converting a row into sample values (Row.GetColumn with an array of samples), shared by both readers' rows.

#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "datafile/common/Sample.h"
#include "datafile/nlib/NDataStr.h"

namespace DataFile {

// For each sample i from 0: the column text i (from `columnText`, false when the row has no such column) replaces a
// text sample, and converts through the cell value into a number, bool or (with `vectors`) vector sample. The first
// missing column, failed conversion, absent sample or sample without conversion ends it with false; the samples
// before keep their new values. `warn`, when given, receives the text of a missing column or failed conversion.
template <class ColumnText>
bool ConvertSamples(std::vector<Sample>& args, bool vectors, ColumnText&& columnText,
                    const std::function<void(const std::string&)>& warn) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string text;
        if (!columnText(static_cast<int>(i), &text)) {
            if (warn) {
                warn("Row.GetColumn(), no column " + std::to_string(i) + " in the row");
            }
            return false;
        }
        NLibCs::NDataStr cell;
        cell.str = std::move(text);
        try {
            const bool converted = std::visit(
                [&](auto& sample) -> bool {
                    using T = std::decay_t<decltype(sample)>;
                    constexpr bool scalar = std::is_same_v<T, std::string> || std::is_same_v<T, std::int32_t> ||
                                            std::is_same_v<T, double> || std::is_same_v<T, float> ||
                                            std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::int64_t> ||
                                            std::is_same_v<T, std::uint64_t> || std::is_same_v<T, std::int16_t> ||
                                            std::is_same_v<T, std::uint16_t> || std::is_same_v<T, bool>;
                    constexpr bool vector =
                        std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3> || std::is_same_v<T, glm::vec4>;
                    if constexpr (scalar || vector) {
                        if (vector && !vectors) {
                            return false;
                        }
                        sample = static_cast<T>(cell);
                        return true;
                    } else {
                        return false;
                    }
                },
                args[i]);
            if (!converted) {
                return false;
            }
        } catch (const InvalidCastError& error) {
            if (warn) {
                warn(error.what());
            }
            return false;
        }
    }
    return true;
}

}  // namespace DataFile
