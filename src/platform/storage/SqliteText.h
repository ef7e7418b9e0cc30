#pragma once
// Small text helpers of the SQLite layer.

#include <string>
#include <string_view>

#include "platform/runtime/Text.h"

namespace fen {

// An SQL identifier in double quotes, inner quotes doubled: the name can never end the identifier.
std::string QuoteIdentifier(std::string_view name);

// ASCII comparison without regard to case, the way SQLite compares identifiers.
inline bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return EqualsIgnoreCaseAscii(a, b);
}

}  // namespace fen
