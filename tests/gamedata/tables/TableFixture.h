/*
 * Lets loader tests run against table texts held in memory. Cell lists become tab-separated rows,
 * TableFile() puts rows under the "[Table]" heading, and TableTest::Load() stores the text and
 * runs a loader on it through DataTableManager. The manager gets its texts from a source installed
 * in SetUp(), which looks them up in m_texts. DataTableManager is shared by the process, so state
 * is reset before and after each test.
 */
#pragma once
// Small in-memory tables for the loader tests: resource texts by path, rows from cell lists.

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Language/LanguageManager.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TableRandom.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace fen::test {

// One tab-separated line.
inline std::string Line(std::initializer_list<std::string> cells) {
    std::string line;
    // A flag rather than a check for an empty line, so that an empty first cell still gets its
    // tab: {"", "a"} gives "\ta".
    bool first = true;
    for (const std::string& cell : cells) {
        if (!first) {
            line += '\t';
        }
        line += cell;
        first = false;
    }
    return line + "\n";
}

// A "[Table]" file of the given lines.
inline std::string TableFile(std::initializer_list<std::string> lines) {
    std::string text = "[Table]\n";
    for (const std::string& line : lines) {
        // Adds no line break of its own; each line must end with one, as those from Line() and
        // RowWith() do.
        text += line;
    }
    return text;
}

// Plays back fixed rolls and indices, then repeats the last one.
class ScriptedTableRandom : public TableRandom {
  public:
    ScriptedTableRandom(std::vector<float> rolls, std::vector<int> indices)
        : m_rolls(std::move(rolls)), m_indices(std::move(indices)) {}
    // The bounds are ignored here and in NextInt(), so a test has to script values that fit the
    // range its loader asks for.
    float Range(float, float) override { return Next(m_rolls, m_nextRoll); }
    int NextInt(int) override { return Next(m_indices, m_nextIndex); }

  private:
    template <class T>
    static T Next(const std::vector<T>& values, std::size_t& at) {
        // Rolls {0.1, 0.9} play as 0.1, 0.9, 0.9 and so on. With an empty list, size() - 1 wraps
        // round and at(0) throws, so a list may be empty only if nothing draws from it.
        const T value = values.at(std::min(at, values.size() - 1));
        ++at;
        return value;
    }
    std::vector<float> m_rolls;
    std::vector<int> m_indices;
    // Separate positions, so drawing a roll doesn't move the indices on.
    std::size_t m_nextRoll = 0;
    std::size_t m_nextIndex = 0;
};

class TableTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ProcessState::ResetAll();
        // The source captures this, so it may be called only while the fixture is alive.
        DataTableManager::Instance().SetTextSource([this](const std::string& path) -> std::optional<std::string> {
            auto it = m_texts.find(path);
            if (it == m_texts.end()) {
                // Reports a table that was never set as absent, which differs from one set to an
                // empty text.
                return std::nullopt;
            }
            return it->second;
        });
        LanguageManager::Instance().ChangeLang("kor");
    }
    void TearDown() override { ProcessState::ResetAll(); }

    // Sets the text of a table by its resource name ("Table_Hero").
    void SetTable(const std::string& tableName, const std::string& text) {
        // The key is derived through NrTableBase, so tests can use the plain table name while the
        // lookup goes by path. Setting a table again replaces its text.
        m_texts[NrTableBase(tableName).ResourcePath()] = text;
    }

    // Loads one table through its loader; whether it was read.
    template <class Loader>
    bool Load(const std::string& tableName, const std::string& text) {
        SetTable(tableName, text);
        // Lives only until this function returns, so a test can't inspect the loader afterwards.
        Loader loader(tableName);
        return DataTableManager::Instance().LoadTableData(&loader);
    }

    // Texts by resource path, kept for the whole test; other tables a loader needs can be set
    // before Load().
    std::map<std::string, std::string> m_texts;
};

}  // namespace fen::test

namespace fen::test {

// A row from default cells with some of them replaced; cells past the defaults are appended.
inline std::string RowWith(std::vector<std::string> cells, std::initializer_list<std::pair<int, std::string>> changes) {
    for (const auto& [index, value] : changes) {
        if (static_cast<std::size_t>(index) >= cells.size()) {
            // Fills any gap with empty cells: changing index 5 of a 3-cell row gives 6 cells, with
            // 3 and 4 empty.
            cells.resize(static_cast<std::size_t>(index) + 1);
        }
        cells[static_cast<std::size_t>(index)] = value;
    }
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        line += (i == 0 ? "" : "\t") + cells[i];
    }
    return line + "\n";
}

// Valid rows of each table, one kind or id each.
inline std::vector<std::string> HeroCells(const std::string& kind, const std::string& level, const std::string& type) {
    // 31 cells, so RowWith() indices run from 0 to 30. The parameters don't follow the cell order:
    // type is cell 4 and level is cell 6.
    return {kind,
            "Name",
            "100",
            "200",
            type,
            "3|4",
            level,
            "100",
            "5",
            "10",
            "1",
            "6",
            "0",
            "1",
            "0",
            "1.5",
            "1",
            "0.5",
            "3",
            "1",
            "4",
            "50",
            "400",
            "1|5",
            "300",
            "0",
            "Spr+1+2",
            "Hero_A",
            "HERO_NAILLIA",
            "Portrait",
            "WALK_INFANTRY"};
}
inline std::vector<std::string> SoldierCells(const std::string& kind) {
    // 26 cells, of which only cell 0 varies; change the others through RowWith().
    return {kind,
            "Name",
            "100",
            "120",
            "5",
            "10",
            "1",
            "6",
            "0",
            "1",
            "0",
            "1.5",
            "1",
            "0.5",
            "3",
            "1",
            "7",
            "100",
            "0",
            "Sol_A",
            "INFANTRY",
            "Portrait",
            "ATTACK_INFANTRY",
            "ATTACKED_INFANTRY",
            "BLOCK_INFANTRY",
            "WALK_INFANTRY"};
}
inline std::vector<std::string> EnemyCells(const std::string& kind) {
    // 20 cells, laid out differently from a soldier row, so indices can't be carried over from one
    // to the other.
    return {kind,           "Name",       "80",  "5", "8", "1", "6",       "0",       "1",
            "1.5",          "1",          "0.5", "3", "1", "5", "Enemy_A", "Arrow_A", "INFANTRY",
            "ATTACK_SPEAR", "BLOCK_SEPAR"};
}
inline std::vector<std::string> RelicCells(const std::string& id, const std::string& copies) {
    return {id, copies, "1|5", "comment", "30111", "30001", "NORMAL", "10", "Relic_01", "1"};
}
inline std::vector<std::string> ShopCells(const std::string& index, const std::string& type) {
    // 15 cells; type is cell 2, after the comment.
    return {index, "comment", type, "Sprite", "1000", "0", "100", "0", "0", "0", "0", "0", "0", "41001", "41101"};
}
inline std::vector<std::string> KingBuffCells(const std::string& id, const std::string& level) {
    // 8 cells; level is cell 3, so rows with the same id can differ by level.
    return {id, "comment", "42001", level, "28|3", "150", "2250", "1"};
}
inline std::vector<std::string> MapCells(const std::string& index) {
    return {index, "40001", "Thumb", "10|1", "40011", "comment", "1", "Map_A", "0"};
}

}  // namespace fen::test
