#pragma once
// The kind of one line of a data file.

#include <cstdint>
#include <string>

namespace DataFile {

enum class LineKind : std::int32_t {
    LINE_NONE = 0,
    LINE_COMMENT = 1,
    LINE_SECTION = 2,
    LINE_SUBSECTION = 3,
    LINE_BLANK = 4,
    LINE_DATA = 5,
};

// The member name, such as "LINE_DATA"; the number for a value outside the enumeration.
std::string LineKindName(LineKind kind);

}  // namespace DataFile
