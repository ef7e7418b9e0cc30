/*
 * Reads sprite names out of tab-separated game tables and compares them with the names the
 * description gives each atlas. A bad file or row is recorded as a fault and skipped, so one run
 * reports as many problems as it can find.
 */
#include "Tables.h"

#include <fstream>
#include <map>
#include <set>

namespace fen::atlasgen {

namespace {

// Empty fields are kept, since column numbers depend on them: a line with two tabs in a row still
// yields a cell between them.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == separator)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

}  // namespace

std::vector<TableSprite> ReadTableSprites(const std::filesystem::path& gameData,
                                          const std::vector<TableColumn>& columns, std::vector<std::string>& faults) {
    std::vector<TableSprite> out;
    for (const TableColumn& column : columns) {
        const std::string file = column.table + ".txt";
        // Binary mode leaves line endings alone, so the carriage return is removed by hand below.
        std::ifstream in(gameData / file, std::ios::binary);
        if (!in) {
            faults.push_back(file + ": cannot be read");
            continue;
        }
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            // Counted before comments, headings and blank lines are skipped, so faults give the
            // line an editor shows.
            ++number;
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line.rfind("//", 0) == 0 || line.rfind("[", 0) == 0)
                continue;
            const std::string where = file + ":" + std::to_string(number);
            const std::vector<std::string> cells = Split(line, '\t');
            if (column.column >= static_cast<int>(cells.size())) {
                faults.push_back(where + ": no column " + std::to_string(column.column));
                continue;
            }
            std::string name = cells[column.column];
            // A negative part takes the whole cell. Part 0 of "Icon_Lock+1+2" is "Icon_Lock".
            if (column.part >= 0) {
                const std::vector<std::string> parts = Split(name, '+');
                if (column.part >= static_cast<int>(parts.size())) {
                    faults.push_back(where + ": \"" + name + "\" has no part " + std::to_string(column.part));
                    continue;
                }
                name = parts[column.part];
            }
            out.push_back({where, name, column.atlas});
        }
    }
    return out;
}

std::vector<std::string> MissingTableSprites(const Description& description, const std::filesystem::path& gameData) {
    std::map<std::string, std::set<std::string>> names;
    for (const AtlasDesc& atlas : description.atlases) {
        for (const SpriteDesc& sprite : atlas.sprites)
            names[atlas.path].insert(sprite.name);
    }
    std::vector<std::string> faults;
    for (const TableSprite& sprite : ReadTableSprites(gameData, description.tables, faults)) {
        // For an atlas the description lacks, the lookup creates an empty set, so its sprites are
        // reported as missing.
        if (names[sprite.atlas].count(sprite.name) == 0)
            faults.push_back(sprite.where + ": sprite \"" + sprite.name + "\" is not in " + sprite.atlas);
    }
    return faults;
}

}  // namespace fen::atlasgen
