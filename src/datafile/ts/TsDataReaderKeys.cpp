// The newer reader's own key lookup: column 0 of a row, lower-cased.

#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsLibsExceptions.h"

namespace TsLibs {

// The default goes in first, so a miss leaves it in place. The value is cut from the lower-cased
// column, so its letters come out lower-cased too.
bool TsDataReader::ReadKeyDataNoException(std::string_view keyName, std::string* value,
                                          std::string_view default_value) {
    *value = std::string(default_value);
    const std::string key = DataFile::ToLower(keyName);
    _curSection->BeginKeyLookup();
    for (const Row& row : *_curSection) {
        // Reading cell 0 below needs a row with at least one cell.
        if (row.values.empty()) {
            continue;
        }
        const std::string column = DataFile::ToLower(row.values.View(0));
        const std::size_t equals = column.find('=');
        if (equals == std::string::npos) {
            continue;
        }
        if (DataFile::StartsWith(DataFile::TrimStart(std::string_view(column).substr(0, equals)), key)) {
            // For "Speed = 10=x", equals is 6 and next is 10, so three characters from 7 give "
            // 10", trimmed to "10". Without a second "=", npos takes the rest of the column.
            const std::size_t next = column.find('=', equals + 1);
            const std::size_t length = next == std::string::npos ? std::string::npos : next - equals - 1;
            *value = std::string(DataFile::Trim(std::string_view(column).substr(equals + 1, length)));
            return true;
        }
    }
    return false;
}

void TsDataReader::ThrowNoKeyData(std::string_view keyName) {
    throw NoKeyDataException(*this, *_curSection, keyName);
}

}  // namespace TsLibs
