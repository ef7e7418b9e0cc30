/*
 * Wraps a name as an SQL identifier: a"b comes out as "a""b".
 */
#include "platform/storage/SqliteText.h"

namespace fen {

std::string QuoteIdentifier(std::string_view name) {
    std::string text = "\"";
    for (char c : name) {
        text += c;
        if (c == '"') {
            text += '"';
        }
    }
    text += '"';
    return text;
}

}  // namespace fen
