#pragma once
// Reading single numbers out of the game's save in the end-to-end tests.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/storage/SqliteDatabase.h"

namespace fen::test {

struct SaveNumber {
    std::int64_t value = -1;
    static const fen::TableDescriptor<SaveNumber>& Describe() {
        static const auto* table =
            new fen::TableDescriptor<SaveNumber>("Value", {fen::Column("value", &SaveNumber::value, fen::PrimaryKey)});
        return *table;
    }
};

// The first row's "value" column of the query, or -1 when there is no row.
inline std::int64_t ReadNumber(fen::SqliteDatabase& save, const std::string& sql) {
    const std::optional<SaveNumber> row = save.First<SaveNumber>(sql);
    return row ? row->value : -1;
}

}  // namespace fen::test
