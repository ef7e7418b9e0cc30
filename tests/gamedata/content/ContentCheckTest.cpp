// The shipped tables under assets/GameData, loaded through the game's own loaders and checked against the content
// rules: column counts, unique keys, every cross-reference, the relic weights, no gaps in kinds, levels and
// stages, and every text the code shows present in both languages. Each failure names its file and line.

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "datafile/ts/TsDataReader.h"
#include "datafile/ts/TsDataSection.h"
#include "framework/Language/LanguageManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "gamedata/tables/TableBuffKingManager.h"
#include "gamedata/tables/TableBuffManager.h"
#include "gamedata/tables/TableEnemyMilitaryManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableRandom.h"
#include "gamedata/tables/TableRelicManager.h"
#include "gamedata/tables/TableShopManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "gamedata/tables/TableTextSource.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"
#include "gamedata/tables/TableTutorialManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "support/TempDir.h"

namespace fen::test {
namespace {

constexpr int kStageCount = 150;
// 150 stages at 15 a page make 10 pages.
constexpr int kStagesPerPage = 15;

struct RawRow {
    int line = 0;
    std::vector<std::string> cells;
};

// A table file's data rows as the reader sees them, with their lines.
struct RawTable {
    std::string file;
    std::vector<RawRow> rows;
    // Built with emplace, so a repeated key keeps its first line. It stays empty for a table
    // without key columns.
    std::map<std::string, int> lineOfKey;
};

struct TableShape {
    std::string name;
    int columns;
    // Two columns form a two-level key, such as a hero's kind in column 0 and level in column 6.
    std::vector<int> keyColumns;  // empty: rows are grouped, not keyed
};

const std::vector<TableShape>& Shapes() {
    // The list is built on the first call and deliberately not freed, so the reference stays valid
    // until the process ends. The column counts are exact, so a table that gains a column needs
    // its number changed here.
    static const auto* shapes = new std::vector<TableShape>{
        {"Table_Text", 3, {0}},          {"Table_SystemConstant", 2, {0}},
        {"Table_Soldier", 26, {0}},      {"Table_Hero", 31, {0, 6}},
        {"Table_SoldierEnemy", 20, {0}}, {"Table_EnemyMilitary", 15, {0}},
        {"Table_StageSpawn", 6, {}},     {"Table_Shop", 15, {0}},
        {"Table_StageReward", 10, {0}},  {"Table_TreasureStorage", 4, {0}},
        {"Table_Relic", 10, {0, 1}},     {"Table_Buff", 3, {0}},
        {"Table_Map", 9, {0}},           {"Table_Tutorial", 7, {0}},
        {"Table_Buff_King", 8, {0, 3}},
    };
    return *shapes;
}

std::string KeyOf(const std::vector<std::string>& cells, const std::vector<int>& columns) {
    std::string key;
    for (int column : columns) {
        // Cells are joined with a slash: kind 3 and level 2 give "3/2", the same form FailAt
        // builds from numbers. A row too short to hold a key column gets "?" in its place, so it
        // still has a key to report.
        key += (key.empty() ? "" : "/") +
               (static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)] : "?");
    }
    return key;
}

// The text ids the screens, the tutorial and the story read.
std::vector<int> TextsTheCodeUses() {
    std::vector<int> ids;
    // Both ends are included: range(2002, 2004) adds 2002, 2003 and 2004. The calls below add 185
    // ids without a repeat. A text newly shown by the code has to be added here by hand, or its
    // absence from a language goes unnoticed by this list.
    auto range = [&ids](int first, int last) {
        for (int id = first; id <= last; ++id) {
            ids.push_back(id);
        }
    };
    range(1, 79);
    for (int id : {84, 85, 88, 89, 90, 91, 96, 97, 98, 99, 2023, 2047, 3101}) {
        ids.push_back(id);
    }
    range(2002, 2004);
    range(2007, 2020);
    range(2026, 2031);
    range(2050, 2052);
    range(3003, 3009);
    range(3120, 3141);
    range(3500, 3537);
    return ids;
}

// The shipped file's path as it is spelled in the source tree ("assets/GameData/table_hero.txt").
std::string ShippedFileName(const std::string& lowerPath) {
    // The error_code forms stop the walk instead of throwing when a folder can't be read. In that
    // case, or when nothing matches, the lower-case path is returned, so a failure can still name
    // a file.
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(SourceAssetsDir(), error), end; !error && it != end;
         it.increment(error)) {
        std::string relative = it->path().lexically_relative(SourceAssetsDir()).generic_string();
        std::string lower = relative;
        for (char& c : lower) {
            // The cast to unsigned char is required because tolower is undefined for negative
            // values, which a plain char can have for bytes above 127.
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (lower == lowerPath) {
            return "assets/" + relative;
        }
    }
    return "assets/" + lowerPath;
}

// Each test reads the same tables in two ways: the loaded managers give the values to check, and
// the raw rows give the place in the file to report. Problems are collected through Fail and its
// relatives instead of stopping the test, so one run lists them together.
class ContentCheck : public ::testing::Test {
  protected:
    void SetUp() override {
        ProcessState::ResetAll();
        const auto source = MakeDirectoryTextSource(SourceAssetsDir());
        DataTableManager::Instance().SetTextSource(source);
        {
            // The inner scope limits the capture to the loading itself. The texts are copied out
            // before the capture ends, because a later test goes through them.
            ScopedLogCapture capture;
            m_loaded = DataTableManager::Instance().LoadTable();
            m_loadLog = capture->Texts();
        }
        for (const TableShape& shape : Shapes()) {
            // Reading a raw table can already record failures, so a missing file or section fails
            // whichever content test is running.
            m_raw[shape.name] = ReadRaw(shape, source);
        }
    }
    void TearDown() override {
        // Failures added during TearDown still count for the test that just ran. They are reported
        // before the reset, at the one point where each test's list is complete.
        for (const std::string& failure : m_failures) {
            ADD_FAILURE() << failure;
        }
        ProcessState::ResetAll();
    }

    RawTable ReadRaw(const TableShape& shape, const DataTableManager::TextSource& source) {
        RawTable table;
        // The loader object is used only for its two paths: one names the file in messages and the
        // other fetches the text, so both agree with what the game itself reads.
        NrTableBase loader(shape.name);
        table.file = ShippedFileName(loader.FilePath());
        const std::optional<std::string> text = source(loader.ResourcePath());
        if (!text) {
            Fail(table.file, 0, "the file is missing");
            return table;
        }
        TsLibs::TsDataReader reader;
        std::istringstream stream(*text);
        if (!reader.LoadFromResources(stream) || !reader.BeginSection("[Table]")) {
            Fail(table.file, 0, "no [Table] section");
            return table;
        }
        for (const auto& row : reader) {
            // The reader counts rows from 0 and editors count lines from 1, hence the + 1. The
            // cells are stored with the row because the reader moves on.
            table.rows.push_back({reader.CurrentSection().CurrentRowIndex() + 1, row.Values()});
        }
        for (const RawRow& row : table.rows) {
            if (!shape.keyColumns.empty()) {
                table.lineOfKey.emplace(KeyOf(row.cells, shape.keyColumns), row.line);
            }
        }
        return table;
    }

    void Fail(const std::string& file, int line, const std::string& message) {
        m_failures.push_back(file + ":" + std::to_string(line) + ": " + message);
    }
    // A failure at the row of a key ("3" or "3/2" for two-level keys).
    void FailAt(const std::string& table, const std::string& key, const std::string& message) {
        const RawTable& raw = m_raw[table];
        auto it = raw.lineOfKey.find(key);
        Fail(raw.file, it == raw.lineOfKey.end() ? 0 : it->second, message);
    }
    void FailAt(const std::string& table, std::int64_t key, const std::string& message) {
        FailAt(table, std::to_string(key), message);
    }
    void FailAt(const std::string& table, std::int64_t key, std::int64_t second, const std::string& message) {
        FailAt(table, std::to_string(key) + "/" + std::to_string(second), message);
    }

    bool HasText(int id) {
        // The lookup answers in the current language, so both have to be selected in turn. The
        // language is left at "eng" afterwards, which a check that reads texts after this call has
        // to allow for. An empty text counts as missing.
        LanguageManager::Instance().ChangeLang("kor");
        const bool korean = !TextTableManager::Instance().GetTextByIndex(id).empty();
        LanguageManager::Instance().ChangeLang("eng");
        const bool english = !TextTableManager::Instance().GetTextByIndex(id).empty();
        return korean && english;
    }
    void RequireText(const std::string& table, const std::string& key, int id, const std::string& what) {
        if (!HasText(id)) {
            FailAt(table, key, what + " names text " + std::to_string(id) + ", which is not in both languages");
        }
    }
    void RequireBuffs(const std::string& table, const std::string& key, const BuffDic& buffs) {
        // Only the ids are checked against Table_Buff; the amounts attached to them are not judged
        // here.
        for (const auto& [id, value] : buffs) {
            if (TableBuffManager::Instance().GetData(id) == nullptr) {
                FailAt(table, key, "buff id " + std::to_string(id) + " has no Table_Buff row");
            }
        }
    }

    bool m_loaded = false;
    std::vector<std::string> m_loadLog;
    std::map<std::string, RawTable> m_raw;
    std::vector<std::string> m_failures;
};

TEST_F(ContentCheck, EveryTableLoadsThroughTheGameLoadersWithoutALogLine) {
    EXPECT_TRUE(m_loaded) << DataTableManager::Instance().LastError();
    // A loader may log about a row and still report success, so any line captured while loading is
    // a failure of its own.
    for (const std::string& line : m_loadLog) {
        ADD_FAILURE() << "loading logged: " << line;
    }
}

TEST_F(ContentCheck, RowsHaveTheFullColumnCountAndUniqueKeys) {
    for (const TableShape& shape : Shapes()) {
        const RawTable& raw = m_raw[shape.name];
        if (raw.rows.empty()) {
            Fail(raw.file, 0, "the table has no rows");
        }
        std::map<std::string, int> seen;
        for (const RawRow& row : raw.rows) {
            if (static_cast<int>(row.cells.size()) != shape.columns) {
                Fail(raw.file, row.line,
                     std::to_string(row.cells.size()) + " columns, " + std::to_string(shape.columns) + " expected");
            }
            // A section such as [Table] opens with a bracket, so a data row must not begin like
            // one. The empty test comes first because cells[0] needs at least one cell.
            if (!row.cells.empty() && (row.cells[0].starts_with("[") || row.cells[0].starts_with("<"))) {
                Fail(raw.file, row.line, "column 0 starts with a bracket");
            }
            if (shape.keyColumns.empty()) {
                continue;
            }
            const std::string key = KeyOf(row.cells, shape.keyColumns);
            // emplace leaves the first entry in place, so a third row with the same key is also
            // reported against the first one's line.
            auto [it, added] = seen.emplace(key, row.line);
            if (!added) {
                Fail(raw.file, row.line, "key " + key + " repeats line " + std::to_string(it->second));
            }
        }
    }
}

TEST_F(ContentCheck, SystemConstantsAndBuffKinds) {
    const RawTable& constants = m_raw["Table_SystemConstant"];
    if (constants.rows.size() != 5) {
        Fail(constants.file, 0, std::to_string(constants.rows.size()) + " rows, 5 expected");
    }
    const auto& system = SystemConstantTableManager::Instance();
    if (!system.REVIEW_APP_ANDROID.starts_with("https://")) {
        Fail(constants.file, constants.rows.size() > 2 ? constants.rows[2].line : 0, "the review address is not https");
    }
    if (system.KING_BASE_HERO_COUNT <= 0) {
        Fail(constants.file, constants.rows.size() > 4 ? constants.rows[4].line : 0,
             "KING_BASE_HERO_COUNT is not positive");
    }
    for (const auto& [id, buff] : TableBuffManager::Instance().Rows()) {
        // The row's id and the number of its BUFF_SORT must agree, so an id can stand for the
        // kind. With KING_HERO_PLUS at 9, its row must have id 9.
        if (static_cast<int>(buff->eBUFF_SORT) != id) {
            FailAt("Table_Buff", id,
                   "buff id " + std::to_string(id) + " differs from its BUFF_SORT value " +
                       std::to_string(static_cast<int>(buff->eBUFF_SORT)));
        }
    }
}

TEST_F(ContentCheck, HeroKindsAndLevelsHaveNoGaps) {
    const auto& heroes = TableHeroManager::Instance().Rows();
    std::int64_t expectedKind = 1;
    for (const auto& [kind, levels] : heroes) {
        if (kind != expectedKind) {
            FailAt("Table_Hero", kind, 1,
                   "hero kind " + std::to_string(kind) + " where " + std::to_string(expectedKind) + " was expected");
        }
        // Counting goes on from the kind just read, so one gap gives one message: kinds 1, 2, 4, 5
        // report only 4, where 3 was expected. The levels below work the same way and start again
        // at 1 for each kind.
        expectedKind = kind + 1;
        std::int32_t expectedLevel = 1;
        for (const auto& [level, row] : levels) {
            if (level != expectedLevel) {
                FailAt("Table_Hero", kind, level,
                       "level " + std::to_string(level) + " where " + std::to_string(expectedLevel) + " was expected");
            }
            expectedLevel = level + 1;
            // Only the kind set as KING_SOL_KIND may be typed KING, and that holds for each of its
            // levels. Any other kind must be HERO.
            const HERO_TYPE expectedType =
                kind == DefineManager::Instance().KING_SOL_KIND ? HERO_TYPE::KING : HERO_TYPE::HERO;
            if (row->eHeroType != expectedType) {
                FailAt("Table_Hero", kind, level, "hero type differs from the kind's");
            }
        }
    }
    if (TableHeroManager::Instance().GetHeroData(DefineManager::Instance().KING_SOL_KIND, 1) == nullptr) {
        Fail(m_raw["Table_Hero"].file, 0, "the king has no level-1 row");
    }
}

TEST_F(ContentCheck, StagesTreasureLevelsHelpPagesAndKingBuffLevelsHaveNoGaps) {
    auto& spawns = TableStageSpawnManager::Instance();
    auto& rewards = TableStageRewardManager::Instance();
    for (int stage = 1; stage <= kStageCount; ++stage) {
        if (!spawns.Rows().Contains(stage)) {
            Fail(m_raw["Table_StageSpawn"].file, 0, "stage " + std::to_string(stage) + " has no ship");
        }
        const auto* reward = rewards.Rows().Find(stage);
        if (reward == nullptr) {
            Fail(m_raw["Table_StageReward"].file, 0, "stage " + std::to_string(stage) + " has no reward row");
        } else if ((*reward)->iUIPage != (stage - 1) / kStagesPerPage + 1) {
            FailAt("Table_StageReward", stage,
                   "stage " + std::to_string(stage) + " is on page " + std::to_string((*reward)->iUIPage));
        }
    }
    // The loop above proves that stages 1 to 150 are there. This check and the row count after it
    // prove that nothing lies beyond them, such as a reward for stage 151.
    if (spawns.GetPlayPossibleLastStage() != kStageCount) {
        Fail(m_raw["Table_StageSpawn"].file, 0,
             "the last stage with ships is " + std::to_string(spawns.GetPlayPossibleLastStage()));
    }
    if (rewards.Rows().Count() != static_cast<std::size_t>(kStageCount)) {
        Fail(m_raw["Table_StageReward"].file, 0, std::to_string(rewards.Rows().Count()) + " reward rows");
    }

    std::int32_t expected = 1;
    for (const auto& [level, row] : TableTreasureStoargeManager::Instance().Rows()) {
        if (level != expected) {
            FailAt("Table_TreasureStorage", level,
                   "level " + std::to_string(level) + " where " + std::to_string(expected) + " was expected");
        }
        if (row->iGiveCoolTime <= 0) {
            FailAt("Table_TreasureStorage", level, "cool time is not above 0");
        }
        expected = level + 1;
    }
    // The same counter serves three tables, so it must go back to 1 before each; for king buffs it
    // starts again with every id.
    expected = 1;
    for (const auto& [page, row] : TableTutorialManager::Instance().Rows()) {
        if (page != expected) {
            FailAt("Table_Tutorial", page,
                   "help page " + std::to_string(page) + " where " + std::to_string(expected) + " was expected");
        }
        expected = page + 1;
    }
    for (const auto& [id, levels] : TableBuffKingManager::Instance().Rows()) {
        expected = 1;
        for (const auto& [level, row] : levels) {
            if (level != expected) {
                FailAt("Table_Buff_King", id, level,
                       "level " + std::to_string(level) + " where " + std::to_string(expected) + " was expected");
            }
            expected = level + 1;
        }
    }
}

TEST_F(ContentCheck, RelicsHaveThreeRowsAndStarOneWeightsAddUpToOneHundred) {
    auto& relics = TableRelicManager::Instance();
    // The table has one row for each relic and number of copies, so the set reduces the rows to
    // the distinct relic ids.
    std::set<std::int32_t> ids;
    for (const auto& [key, row] : relics.Rows()) {
        ids.insert(key.iItemid);
    }
    if (ids.size() < 12) {
        Fail(m_raw["Table_Relic"].file, 0, std::to_string(ids.size()) + " relics, at least 12 expected");
    }
    for (std::int32_t id : ids) {
        // Copies count from 1 up to the most a player can hold, and each count needs its own row
        // with at least one buff.
        for (std::int32_t copies = 1; copies <= DefineManager::Instance().RELIC_MAX_COUNT; ++copies) {
            const TableRelicData* row = relics.GetRelicData(id, copies);
            if (row == nullptr) {
                FailAt("Table_Relic", id, 1,
                       "relic " + std::to_string(id) + " has no row for " + std::to_string(copies) + " copies");
            } else if (row->buffDic.Empty()) {
                FailAt("Table_Relic", id, copies, "empty buff list");
            }
        }
    }
    float sum = 0.0f;
    bool myth = false;
    std::map<std::int32_t, std::int32_t> orders;
    for (const TableRelicData* row : relics.GetRelicDataListByUIOrder_LEVEL_1()) {
        // Small whole numbers are exact in a float, so the sum can be compared with 100 directly
        // further down. Fractions such as 0.1 would be rounded and could miss 100 although the
        // table looks right.
        if (row->fRatio < 0.0f || std::floor(row->fRatio) != row->fRatio) {
            FailAt("Table_Relic", row->iItemid, 1, "weight is not a whole number");
        }
        sum += row->fRatio;
        myth = myth || row->eGrade == RELIC_GRADE::MYTH;
        // Two relics with the same UI order would have no defined place relative to each other, so
        // the second one is reported with the id of the first.
        auto [it, added] = orders.emplace(row->iUIOrder, row->iItemid);
        if (!added) {
            FailAt("Table_Relic", row->iItemid, 1, "UI order repeats relic " + std::to_string(it->second));
        }
    }
    if (sum != 100.0f) {
        Fail(m_raw["Table_Relic"].file, 0, "star-1 weights add up to " + std::to_string(sum));
    }
    if (!myth) {
        Fail(m_raw["Table_Relic"].file, 0, "no star-1 relic is MYTH");
    }
    // The real draw at the top roll must find a relic.
    class TopRoll : public TableRandom {
      public:
        // Returns the upper end of the asked range, the hardest case for a weighted draw. With
        // weights adding up to 100, a draw that accepts a relic only when the roll is below the
        // running sum would find none at 100.
        float Range(float, float max) override { return max; }
        int NextInt(int) override { return 0; }
    };
    // Ownership passes to TableRandom, and the fixed roll replaces the current source, so the
    // draws that follow no longer depend on chance.
    TableRandom::SetCurrent(std::make_unique<TopRoll>());
    if (relics.GetRelicDataByRandom() == nullptr) {
        Fail(m_raw["Table_Relic"].file, 0, "the weighted draw finds nothing at a roll of 100");
    }
    if (relics.GetRelicDataByRandom(RELIC_GRADE::MYTH) == nullptr) {
        Fail(m_raw["Table_Relic"].file, 0, "the myth draw finds nothing");
    }
}

TEST_F(ContentCheck, EveryCrossReferenceResolves) {
    auto& soldiers = TableSoldierManager::Instance();
    auto& enemies = TableSoldierEnemyManager::Instance();
    // Missing kinds log; the failures below say enough.
    ScopedLogCapture quiet;
    for (const auto& [kind, levels] : TableHeroManager::Instance().Rows()) {
        for (const auto& [level, row] : levels) {
            // Same form as the raw keys of Table_Hero, so each failure below is reported at the
            // row of this kind and level.
            const std::string key = std::to_string(kind) + "/" + std::to_string(level);
            if (row->iMilitarySolTypeList.empty()) {
                FailAt("Table_Hero", key, "empty soldier list");
            }
            for (std::int32_t soldier : row->iMilitarySolTypeList) {
                if (!soldiers.Rows().Contains(soldier)) {
                    FailAt("Table_Hero", key, "soldier kind " + std::to_string(soldier) + " does not exist");
                }
            }
            RequireBuffs("Table_Hero", key, row->buffDic);
            RequireText("Table_Hero", key, row->iNameTxtIdx, "the name");
            RequireText("Table_Hero", key, row->iMilitaryTxtIdx, "the military type");
            RequireText("Table_Hero", key, row->iBuffTxtIdx, "the buff description");
            std::vector<std::string> parts;
            std::stringstream comment(row->strLimitHeroComment);
            // The text is split at each plus sign and must give three parts: a sprite name and two
            // text ids. An empty cell gives no parts at all and is reported too.
            for (std::string part; std::getline(comment, part, '+');) {
                parts.push_back(part);
            }
            if (parts.size() != 3) {
                FailAt("Table_Hero", key, "strLimitHeroComment is not sprite+textId+textId");
            } else {
                for (std::size_t i = 1; i < 3; ++i) {
                    // atoi turns a part that is not a number into 0, so it is looked up, and
                    // normally reported, as text 0.
                    RequireText("Table_Hero", key, std::atoi(parts[i].c_str()), "strLimitHeroComment");
                }
            }
        }
    }
    for (const auto& [kind, row] : soldiers.Rows()) {
        // An upgrade kind of 0 means there is nothing to upgrade to and is not looked up.
        if (row->i64UpgradeKind != 0 && !soldiers.Rows().Contains(row->i64UpgradeKind)) {
            FailAt("Table_Soldier", kind, "upgrade kind " + std::to_string(row->i64UpgradeKind) + " does not exist");
        }
        RequireText("Table_Soldier", std::to_string(kind), row->iNameTxtIdx, "the name");
    }
    for (const auto& [id, row] : TableEnemyMilitaryManager::Instance().Rows()) {
        if (!enemies.Rows().Contains(row->i64CommanderID)) {
            FailAt("Table_EnemyMilitary", id,
                   "commander kind " + std::to_string(row->i64CommanderID) + " does not exist");
        }
        for (std::int64_t member : row->i64ArrSolID) {
            // Places in the formation holding 0 or less are skipped as unused; only positive ids
            // have to exist. The commander above has no such exception.
            if (member > 0 && !enemies.Rows().Contains(member)) {
                FailAt("Table_EnemyMilitary", id, "enemy kind " + std::to_string(member) + " does not exist");
            }
        }
    }
    const RawTable& spawnRaw = m_raw["Table_StageSpawn"];
    // The raw rows are used because this table has no key to find a line by; going through them
    // directly gives each failure its exact place. A row with fewer than four cells is looked up
    // as military 0.
    for (const RawRow& raw : spawnRaw.rows) {
        std::int64_t military = 0;
        if (raw.cells.size() > 3) {
            military = std::atoll(raw.cells[3].c_str());
        }
        if (!TableEnemyMilitaryManager::Instance().Rows().Contains(military)) {
            Fail(spawnRaw.file, raw.line, "enemy military " + std::to_string(military) + " does not exist");
        }
    }
    for (const auto& [stage, list] : TableStageSpawnManager::Instance().Rows()) {
        // The set is new for each stage, so a military may return in a later stage but not twice
        // in one. The grouped rows carry no file position, so the failure is given for the whole
        // file.
        std::set<std::int64_t> militaries;
        for (const StageSpawnData* row : list) {
            if (!militaries.insert(row->i64SpawnEnemyMilitaryID).second) {
                Fail(spawnRaw.file, 0,
                     "stage " + std::to_string(stage) + " names military " +
                         std::to_string(row->i64SpawnEnemyMilitaryID) + " twice");
            }
        }
    }
    for (const auto& [stage, row] : TableStageRewardManager::Instance().Rows()) {
        RequireText("Table_StageReward", std::to_string(stage), row->i32StageTitleIdx, "the page title");
    }
    for (const auto& [key, row] : TableRelicManager::Instance().Rows()) {
        const std::string at = std::to_string(key.iItemid) + "/" + std::to_string(key.iStartCount);
        RequireBuffs("Table_Relic", at, row->buffDic);
        RequireText("Table_Relic", at, row->iNameTxt, "the name");
        RequireText("Table_Relic", at, row->iCommentText, "the comment");
    }
    for (const auto& [index, row] : TableMapManager::Instance().Rows()) {
        RequireBuffs("Table_Map", std::to_string(index), row->buffDic);
        RequireText("Table_Map", std::to_string(index), row->iMapTxtIdx, "the name");
        // A map may do without a buff description; the text is required only when an id above 0 is
        // given.
        if (row->iMapBuffTxtIdx > 0) {
            RequireText("Table_Map", std::to_string(index), row->iMapBuffTxtIdx, "the buff description");
        }
    }
    for (const auto& [index, row] : TableShopManager::Instance().Rows()) {
        RequireText("Table_Shop", std::to_string(index), row->iProductTitle_Txt, "the title");
        RequireText("Table_Shop", std::to_string(index), row->iProductComment_Txt, "the description");
    }
    for (const auto& [page, row] : TableTutorialManager::Instance().Rows()) {
        RequireText("Table_Tutorial", std::to_string(page), row->iTitleTxtIdx, "the title");
        RequireText("Table_Tutorial", std::to_string(page), row->iCommentTxtIdx, "the body");
    }
    for (const auto& [id, levels] : TableBuffKingManager::Instance().Rows()) {
        if (levels.Find(1) == nullptr) {
            FailAt("Table_Buff_King", std::to_string(id) + "/1", "king buff without a level-1 row");
        }
        for (const auto& [level, row] : levels) {
            const std::string at = std::to_string(id) + "/" + std::to_string(level);
            RequireBuffs("Table_Buff_King", at, row->buffDic);
            RequireText("Table_Buff_King", at, row->iBufftxt, "the description");
        }
    }
}

TEST_F(ContentCheck, EveryTextTheCodeShowsExistsInBothLanguages) {
    // The first loop finds ids that the code shows and the table lacks. The second goes through
    // each row of the table, so it also catches an empty cell in a text that the list above does
    // not name.
    for (int id : TextsTheCodeUses()) {
        if (!HasText(id)) {
            Fail(m_raw["Table_Text"].file, 0, "text " + std::to_string(id) + " is not in both languages");
        }
    }
    const RawTable& raw = m_raw["Table_Text"];
    for (const RawRow& row : raw.rows) {
        // Column 1 is Korean and column 2 English. The size test skips cells that are not there at
        // all, since a short row is already reported by the column count test.
        for (std::size_t column = 1; column < 3 && column < row.cells.size(); ++column) {
            if (row.cells[column].empty()) {
                Fail(raw.file, row.line, column == 1 ? "empty Korean text" : "empty English text");
            }
        }
    }
}

}  // namespace
}  // namespace fen::test
