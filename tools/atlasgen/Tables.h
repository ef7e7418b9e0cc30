#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "Description.h"

// The sprite names the shipped tables hold, read by the columns the description lists.
namespace fen::atlasgen {

struct TableSprite {
    std::string where;  // "table_hero.txt:4"
    std::string name;
    std::string atlas;  // the atlas the column's sprites belong to
};

// Every sprite name in the listed columns of <gameData>/<table>.txt. A missing file, or a row too short for the
// column or the part, is a fault in `faults`.
std::vector<TableSprite> ReadTableSprites(const std::filesystem::path& gameData,
                                          const std::vector<TableColumn>& columns, std::vector<std::string>& faults);

// Faults for every name the tables hold that its atlas in the description lacks.
std::vector<std::string> MissingTableSprites(const Description& description, const std::filesystem::path& gameData);

}  // namespace fen::atlasgen
