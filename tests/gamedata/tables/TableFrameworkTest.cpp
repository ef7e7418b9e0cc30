/*
 * Exercises the data tables from file name to loaded rows, using small texts that the fixture
 * serves in place of real files. The load tests write one valid file per table, change some of
 * them, run DataTableManager and then look at its result, its last error, the captured log and the
 * managers' rows. The start-up's parse ahead is held against the load in order, and the fast cell
 * readers against the plain ones, so two paths through the code must agree. The rest covers how
 * cells and lists are read, the memory that rows and their texts live in, and how log texts are
 * cut. Managers are process-wide, so a test that loads several times resets the process state and
 * calls SetUp by hand in between.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "TableFixture.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "gamedata/tables/TableBuffKingManager.h"
#include "gamedata/tables/TableBuffManager.h"
#include "gamedata/tables/TableEnemyMilitaryManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableRelicManager.h"
#include "gamedata/tables/TableShopManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"
#include "gamedata/tables/TableTutorialManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

using TableFramework = TableTest;

TEST(TablePath, NamesBecomeLowerCasePathsUnderGameData) {
    struct Case {
        std::string name;
        std::string path;
    };
    // A folder survives in a bare name but not in one that carries an extension: "Sub/Table_Hero"
    // keeps "sub/", while "Some/Dir/Table_Text.txt" comes out as "gamedata/table_text.txt". An
    // extension given in the name is replaced, so "Table_Text.bytes" ends in ".txt" too.
    const Case cases[] = {
        {"Table_Text", "gamedata/table_text.txt"},
        {"Some/Dir/Table_Text.txt", "gamedata/table_text.txt"},
        {"Table_Text.bytes", "gamedata/table_text.txt"},
        {"Sub/Table_Hero", "gamedata/sub/table_hero.txt"},
    };
    for (const Case& c : cases) {
        NrTableBase table(c.name);
        EXPECT_EQ(table.FilePath(), c.path) << c.name;
        // The resource path is the file path less the four characters of ".txt":
        // "gamedata/table_text.txt" gives "gamedata/table_text". The fixture's m_texts is keyed by
        // this shorter form, as the erase calls further down show.
        EXPECT_EQ(table.ResourcePath(), c.path.substr(0, c.path.size() - 4)) << c.name;
    }
}

TEST(TablePath, LoadOrderRunsFromTextToKingBuffs) {
    // The order is part of the behaviour, since a table that fails ends the load: those before it
    // are filled and those after it are not. The tests below count on these places, such as
    // Table_Shop being the eighth and Table_Buff_King the last.
    const std::vector<std::string> expected = {
        "Table_Text",          "Table_SystemConstant", "Table_Soldier", "Table_Hero",        "Table_SoldierEnemy",
        "Table_EnemyMilitary", "Table_StageSpawn",     "Table_Shop",    "Table_StageReward", "Table_TreasureStorage",
        "Table_Relic",         "Table_Buff",           "Table_Map",     "Table_Tutorial",    "Table_Buff_King"};
    EXPECT_EQ(DataTableManager::TableNames(), expected);
}

// One small valid file for every table.
void SetAllTables(TableFramework& test, const std::function<void(const std::string&, const std::string&)>& set) {
    (void)test;
    set("Table_Text", TableFile({Line({"1", "하나", "one"})}));
    set("Table_SystemConstant",
        TableFile({Line({"A", "a"}), Line({"B", "b"}), Line({"C", "c"}), Line({"D", "d"}), Line({"E", "2"})}));
    set("Table_Soldier", TableFile({RowWith(SoldierCells("3"), {})}));
    set("Table_Hero", TableFile({RowWith(HeroCells("1", "1", "KING"), {})}));
    set("Table_SoldierEnemy", TableFile({RowWith(EnemyCells("1001"), {})}));
    set("Table_EnemyMilitary",
        TableFile({Line({"5001", "c", "1001", "1001", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0"})}));
    set("Table_StageSpawn", TableFile({Line({"1", "c", "2", "5001", "0.1", "Ship"})}));
    set("Table_Shop", TableFile({RowWith(ShopCells("1", "GOLD"), {})}));
    set("Table_StageReward", TableFile({Line({"1", "1", "10", "20", "30", "2", "100", "3001", "0", "0"})}));
    set("Table_TreasureStorage", TableFile({Line({"1", "5", "0", "600"})}));
    set("Table_Relic", TableFile({RowWith(RelicCells("1", "1"), {{7, "100"}})}));
    set("Table_Buff", TableFile({Line({"1", "SOLDIER_ATTACK_PLUS_VALUE", "c"})}));
    set("Table_Map", TableFile({RowWith(MapCells("1"), {})}));
    set("Table_Tutorial", TableFile({Line({"1", "King", "Icon", "64", "64", "43001", "43101"})}));
    set("Table_Buff_King", TableFile({RowWith(KingBuffCells("1", "1"), {})}));
}

TEST_F(TableFramework, LoadTableFillsEveryManager) {
    SetAllTables(*this, [this](const std::string& name, const std::string& text) { SetTable(name, text); });
    ScopedLogCapture capture;
    EXPECT_TRUE(DataTableManager::Instance().LoadTable());
    EXPECT_TRUE(DataTableManager::Instance().LastError().empty());
    // The text after << is evaluated when the check fails and not otherwise, so front() isn't
    // called on an empty list.
    EXPECT_TRUE(capture->Records().empty()) << capture->Texts().front();

    EXPECT_EQ(TextTableManager::Instance().GetTextByIndex(1), "하나");
    // The constants go by the place of their row and not by its key: the fifth row, "E" with "2",
    // gives this count. Adding or moving a row in that file shifts which constant takes which
    // value.
    EXPECT_EQ(SystemConstantTableManager::Instance().KING_BASE_HERO_COUNT, 2);
    EXPECT_NE(TableSoldierManager::Instance().GetSoldierData(3), nullptr);
    EXPECT_NE(TableHeroManager::Instance().GetHeroData(1, 1), nullptr);
    EXPECT_NE(TableSoldierEnemyManager::Instance().GetSoldierData(1001), nullptr);
    EXPECT_NE(TableEnemyMilitaryManager::Instance().GetMilitaryData(5001), nullptr);
    EXPECT_NE(TableStageSpawnManager::Instance().GetStageSpawnData(1), nullptr);
    EXPECT_EQ(TableShopManager::Instance().GetShopDataList(SHOP_TYPE::GOLD).size(), 1u);
    EXPECT_NE(TableStageRewardManager::Instance().GetStageRewardData(1), nullptr);
    EXPECT_NE(TableTreasureStoargeManager::Instance().GetTreasureStoargeData(1), nullptr);
    EXPECT_NE(TableRelicManager::Instance().GetRelicData(1, 1), nullptr);
    EXPECT_NE(TableBuffManager::Instance().GetData(1), nullptr);
    EXPECT_NE(TableMapManager::Instance().GetData(1), nullptr);
    EXPECT_EQ(TableTutorialManager::Instance().GetMaxCount(), 1);
    EXPECT_NE(TableBuffKingManager::Instance().GetData(1, 1), nullptr);
}

TEST_F(TableFramework, MissingResourceStopsTheLoadNamingTheTable) {
    SetAllTables(*this, [this](const std::string& name, const std::string& text) { SetTable(name, text); });
    // Erased after all tables are set, so the other fourteen stay loadable and the failure can
    // come from this one alone. The key is the resource path, without ".txt".
    m_texts.erase("gamedata/table_shop");
    ScopedLogCapture capture;
    EXPECT_FALSE(DataTableManager::Instance().LoadTable());
    const std::string& error = DataTableManager::Instance().LastError();
    EXPECT_NE(error.find("Table_Shop"), std::string::npos) << error;
    EXPECT_NE(error.find("gamedata/table_shop"), std::string::npos) << error;
    EXPECT_TRUE(capture->Has("ERROR, DataTableManager, LoadTable(), " + error));
    // The seven tables before it are loaded, none after it.
    EXPECT_NE(TableStageSpawnManager::Instance().GetStageSpawnData(1), nullptr);
    // Instance() makes the manager if the load didn't, so a count of 0 covers both a manager that
    // was never made and one that was made but left empty.
    EXPECT_EQ(TableStageRewardManager::Instance().Rows().Count(), 0u);
    EXPECT_EQ(TableBuffKingManager::Instance().Rows().Count(), 0u);
}

TEST_F(TableFramework, TableWithoutSectionLogsOnceAndLoadingGoesOn) {
    SetAllTables(*this, [this](const std::string& name, const std::string& text) { SetTable(name, text); });
    // A text that exists but has no section is treated more mildly than a missing resource: one
    // line is logged, the table stays empty and LoadTable still returns true. The row that looks
    // valid must not be read, because no section was opened before it.
    SetTable("Table_Soldier", "// no section here\n3\tName\n");
    ScopedLogCapture capture;
    EXPECT_TRUE(DataTableManager::Instance().LoadTable());
    ASSERT_EQ(capture->Records().size(), 1u);
    EXPECT_EQ(capture->Records()[0].text, "ERROR, DataTableManager, LoadTable(), File : gamedata/table_soldier.txt");
    EXPECT_EQ(TableSoldierManager::Instance().Rows().Count(), 0u);
    EXPECT_NE(TableHeroManager::Instance().GetHeroData(1, 1), nullptr);
}

// What a load leaves: its result, error, every line with its level and frame, each manager's rows (-1 for a
// manager never made) and the formation spots of the military the tables hold.
struct LoadOutcome {
    bool loaded = false;
    std::string error;
    std::vector<std::string> lines;
    // One entry per table in load order. The system constants count no rows, so their place holds
    // 1 when the manager exists and -1 when it doesn't.
    std::vector<long> rows;
    // Stays -1 when there is no military manager or it holds no row 5001. The row count can't tell
    // how many spots a military was given, so this is what reveals a parse that used an outdated
    // soldier maximum.
    long militarySpots = -1;
    bool operator==(const LoadOutcome&) const = default;
};

template <class M>
long RowsOf() {
    // HasInstance is asked first because Instance() would make the manager, and the answer would
    // then be 0 for a manager the load never touched.
    return M::HasInstance() ? static_cast<long>(M::Instance().Rows().Count()) : -1;
}

// Must run while the capture behind the sink is still alive and before the next reset, as it reads
// both the records and the managers. The initialiser leaves militarySpots at its default of -1.
LoadOutcome TakeOutcome(bool loaded, const CaptureSink& sink) {
    LoadOutcome outcome{loaded, DataTableManager::Instance().LastError(), {}, {}};
    for (const LogRecord& record : sink.Records()) {
        // Frame and level are put in front of the text, so two loads that log the same words in
        // another frame or at another level still compare as different.
        outcome.lines.push_back(std::to_string(record.frame) + " " + LogLevelName(record.level) + " " + record.text);
    }
    outcome.rows = {RowsOf<TextTableManager>(),         SystemConstantTableManager::HasInstance() ? 1L : -1L,
                    RowsOf<TableSoldierManager>(),      RowsOf<TableHeroManager>(),
                    RowsOf<TableSoldierEnemyManager>(), RowsOf<TableEnemyMilitaryManager>(),
                    RowsOf<TableStageSpawnManager>(),   RowsOf<TableShopManager>(),
                    RowsOf<TableStageRewardManager>(),  RowsOf<TableTreasureStoargeManager>(),
                    RowsOf<TableRelicManager>(),        RowsOf<TableBuffManager>(),
                    RowsOf<TableMapManager>(),          RowsOf<TableTutorialManager>(),
                    RowsOf<TableBuffKingManager>()};
    if (TableEnemyMilitaryManager::HasInstance()) {
        // 5001 is the military row that SetAllTables writes. A case that replaces that table must
        // keep the id, or the spots are no longer compared.
        if (const EnemyMilitaryData* military = TableEnemyMilitaryManager::Instance().Rows().FindRow(5001)) {
            outcome.militarySpots = static_cast<long>(military->i64ArrSolID.size());
        }
    }
    return outcome;
}

// The start-up's load of the tables parsed ahead must leave what the load in order leaves: the same lines in the
// same order and frame, the same first failure, and the same managers, on good tables, on each way a table fails
// or logs, and on each change between the parse ahead and the load that the parse ahead could not see.
TEST_F(TableFramework, LoadOfTablesParsedAheadLeavesWhatTheLoadInOrderLeaves) {
    struct Case {
        std::string name;
        // Edits the texts before the parse ahead starts, so both loads and the parse itself see
        // it. It runs a second time when heroesBefore is set, so it must be repeatable.
        std::function<void()> change;
        // Run after the parse ahead began (and before the load in order), with the parse ahead still going.
        std::function<void()> between = [] {};
        // A manager filled before the load, which the load then adds to.
        bool heroesBefore = false;
        // When false, DefineManager has not been made by the time the parse ahead starts, and the
        // load must still end up with the same number of formation spots.
        bool definesBefore = true;
    };
    // Cell 4 must name a member of HERO_TYPE exactly; "Hero" differs from "HERO" in case, so this
    // row ends the load.
    const std::string badHero = RowWith(HeroCells("2", "1", "HERO"), {{4, "Hero"}});
    // Kind 1 at level 1 is also in the hero file of SetAllTables, so the load that follows meets a
    // key the manager already holds; kind 7 is a row that file doesn't have. Load brings its own
    // hero file, which is why callers write all the tables again afterwards. The ASSERT leaves
    // this lambda and not the test around it.
    const auto fillHeroes = [this] {
        ASSERT_TRUE(Load<TableHero>("Table_Hero", TableFile({RowWith(HeroCells("1", "1", "KING"), {}),
                                                             RowWith(HeroCells("7", "1", "HERO"), {})})));
    };
    const Case cases[] = {
        {"good tables", [] {}},
        {"short rows log their cells in several tables",
         [this] {
             // Several tables log here, and Table_Text comes first in the load order although it
             // is set second. The lines must follow the load order, whichever table was parsed
             // first.
             SetTable("Table_Tutorial", TableFile({Line({"4", "King"}), Line({"5", "Queen"})}));
             SetTable("Table_Text", TableFile({Line({"1", "a", "b"}), Line({"2"})}));
             SetTable("Table_Buff_King", TableFile({Line({"1", "1"})}));
         }},
        {"repeated keys and keyless rows",
         [this] {
             // The second "1" repeats a key and "x" can't be read as one, so this file has one
             // plain row and two that need special treatment.
             SetTable("Table_Text", TableFile({Line({"1", "a", "b"}), Line({"1", "c", "d"}), Line({"x", "e", "f"})}));
             SetTable("Table_Map", TableFile({RowWith(MapCells("1"), {}), RowWith(MapCells("1"), {})}));
         }},
        {"a table without its section", [this] { SetTable("Table_Soldier", "// no section here\n3\tName\n"); }},
        {"a missing resource after logging tables",
         [this] {
             SetTable("Table_Text", TableFile({Line({"2"})}));
             m_texts.erase("gamedata/table_shop");
             // Table_Buff_King comes after Table_Shop, where the load stops. Its short row may
             // have been parsed ahead, but its lines must not show up, since the load in order
             // never gets that far. The lines of Table_Text, which comes before the stop, must.
             SetTable("Table_Buff_King", TableFile({Line({"1", "1"})}));
         }},
        {"the first of two failing tables",
         [&, this] {
             // Hero is the fourth table and Relic the eleventh, so the hero's error is the one to
             // report, even if the relic's was found earlier by the parse ahead.
             SetTable("Table_Hero", TableFile({badHero}));
             SetTable("Table_Relic", TableFile({RowWith(RelicCells("1", "1"), {{6, "LEGEND"}})}));
         }},
        {"a failing constant before failing rows",
         [this] {
             // The fifth constant must be an integer, so "two" ends the load at the second table.
             // The tutorial's short row comes much later and must stay silent.
             SetTable("Table_SystemConstant", TableFile({Line({"A", "a"}), Line({"B", "b"}), Line({"C", "c"}),
                                                         Line({"D", "d"}), Line({"E", "two"})}));
             SetTable("Table_Tutorial", TableFile({Line({"4", "King"})}));
         }},
        {"a failing row after good rows",
         [this] {
             // Levels 1 and 2 are good and the third row repeats level 2. The rows left in the
             // manager by the failure must be equally many on both paths, which the row counts
             // compare.
             SetTable("Table_Buff_King",
                      TableFile({RowWith(KingBuffCells("1", "1"), {}), RowWith(KingBuffCells("1", "2"), {}),
                                 RowWith(KingBuffCells("1", "2"), {})}));
         }},
        {"a manager filled before", [] {}, [] {}, true},
        {"a manager filled before, a later failure",
         [this] {
             SetTable("Table_Map", TableFile({RowWith(MapCells("1"), {{3, "1|inf"}})}));
         },
         [] {}, true},
        {"a manager filled after the parse ahead began", [] {},
         [&, this] {
             // The parse ahead began with no heroes in the manager, and the manager is filled
             // behind its back. Writing the tables again afterwards puts the usual hero file back,
             // so the texts themselves are as the parse saw them.
             fillHeroes();
             SetAllTables(*this, [this](const std::string& name, const std::string& text) { SetTable(name, text); });
         }},
        {"texts changed after the parse ahead began", [] {},
         [&, this] {
             // The parse holds a copy of the earlier, good texts. The load must go by the texts as
             // they stand when it runs, so it has to notice that these two differ from what was
             // parsed.
             SetTable("Table_Hero", TableFile({badHero}));
             SetTable("Table_Text", TableFile({Line({"1", "a", "b"}), Line({"2"})}));
         }},
        {"a text gone after the parse ahead began", [] {}, [this] { m_texts.erase("gamedata/table_relic"); }},
        {"a text come after the parse ahead began", [this] { m_texts.erase("gamedata/table_soldier"); },
         [this] { SetTable("Table_Soldier", TableFile({RowWith(SoldierCells("3"), {})})); }},
        {"the defines' spots changed after the parse ahead began", [] {},
         [] { DefineManager::Instance().MILITARY_SOLDIER_MAX = 5; }},
        {"no defines when the parse ahead began", [] {}, [] {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Index 0 holds the load in order and index 1 the load of tables parsed ahead.
        LoadOutcome outcomes[2];
        for (int ahead = 0; ahead < 2; ++ahead) {
            // Each run starts from nothing, or the managers filled by the run before would take
            // part in this one. The framework calls SetUp once per test, so after a reset it has
            // to be called by hand.
            ProcessState::ResetAll();
            SetUp();
            SetAllTables(*this, [this](const std::string& name, const std::string& text) { SetTable(name, text); });
            c.change();
            if (c.definesBefore) {
                // Called for its effect: the first call of Instance() makes the manager, so it
                // exists when the parse ahead starts.
                DefineManager::Instance();
            }
            if (c.heroesBefore) {
                fillHeroes();
                // Filling the heroes disturbed the texts, so all tables are written again. That
                // also wipes the case's own change, which is why it is applied once more.
                SetAllTables(*this, [this](const std::string& name, const std::string& text) { SetTable(name, text); });
                c.change();
            }
            // The parse ahead starts in frame 7 and the load runs in frame 41. A line found while
            // parsing must carry the frame of the load, so one that kept the 7 would differ from
            // the line of the load in order.
            Log::SetFrame(7);
            if (ahead == 1) {
                // The texts as they are now, read on the parse's own thread.
                DataTableManager::ParseAhead([texts = m_texts](const std::string& path) -> std::optional<std::string> {
                    auto it = texts.find(path);
                    return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
                });
            }
            // Runs on both paths, so that both loads end up with the same texts, managers and
            // defines; the sole difference is whether a parse was already going.
            c.between();
            Log::SetFrame(41);
            // Started right before the load, so what fillHeroes and the set-up log is left out of
            // the comparison. A line that the parse ahead logged directly before this point would
            // be absent here and make the lists differ.
            ScopedLogCapture capture;
            const bool loaded = ahead == 0 ? DataTableManager::Instance().LoadTable()
                                           : DataTableManager::Instance().LoadTableParsedAhead();
            outcomes[ahead] = TakeOutcome(loaded, capture.Sink());
            Log::SetFrame(0);
        }
        // Compared field by field, so a failure says which part of the outcome differs.
        EXPECT_EQ(outcomes[0].loaded, outcomes[1].loaded);
        EXPECT_EQ(outcomes[0].error, outcomes[1].error);
        EXPECT_EQ(outcomes[0].lines, outcomes[1].lines);
        EXPECT_EQ(outcomes[0].rows, outcomes[1].rows);
        EXPECT_EQ(outcomes[0].militarySpots, outcomes[1].militarySpots);
    }
}

// A parse ahead that no load takes (the session ended first) leaves nothing: no manager, no line, no thread; a
// load after it is the load in order.
TEST_F(TableFramework, ParseAheadNotTakenLeavesNothing) {
    // The two ways a parse can end untaken: dropped by name, or swept away with the rest of the
    // process state.
    const std::function<void()> ends[] = {[] { DataTableManager::DropParseAhead(); }, [] { ProcessState::ResetAll(); }};
    for (const auto& end : ends) {
        ProcessState::ResetAll();
        SetUp();
        SetAllTables(*this, [this](const std::string& name, const std::string& text) { SetTable(name, text); });
        // The row with a key alone makes the parse find two missing cells. Without something to
        // log, the check for an empty log below would prove nothing.
        SetTable("Table_Text", TableFile({Line({"1", "a", "b"}), Line({"2"})}));
        DefineManager::Instance();
        ScopedLogCapture capture;
        DataTableManager::ParseAhead([texts = m_texts](const std::string& path) -> std::optional<std::string> {
            auto it = texts.find(path);
            return it == texts.end() ? std::nullopt : std::optional<std::string>(it->second);
        });
        end();
        EXPECT_TRUE(capture->Records().empty());
        // Asked through HasInstance, since Instance() would make the very manager that must not
        // exist.
        EXPECT_FALSE(TextTableManager::HasInstance());
        EXPECT_FALSE(TableHeroManager::HasInstance());
        EXPECT_FALSE(TableBuffKingManager::HasInstance());

        SetUp();
        // Changed after the parse was dropped: the parse saw hero kind 1, the load must find kind
        // 9. The other texts are still in place, so the load meets the short text row again and
        // logs it itself.
        SetTable("Table_Hero", TableFile({RowWith(HeroCells("9", "1", "HERO"), {})}));
        // With no parse to take, this call does the whole load in order and still returns true.
        EXPECT_TRUE(DataTableManager::Instance().LoadTableParsedAhead());
        // The short text row's two missing cells, once: the lines of the parse ahead are gone.
        const std::vector<std::string> lines(
            2, "Error, SetRowDataToInfoData(), row.GetColumn Fail. dataIdx : LINE_DATA:\t2");
        EXPECT_EQ(capture->Texts(), lines);
        EXPECT_NE(TableHeroManager::Instance().GetHeroData(9, 1), nullptr);
    }
}

TEST(TableResources, WithoutASourceTablesComeFromTheEngineResources) {
    ProcessState::ResetAll();
    EngineHarness harness;
    // The asset is named in mixed case while the table asks for a lower-case path, so the lookup
    // must not depend on case. The text starts with a byte order mark and ends its lines with CR
    // LF: the mark must not hide the "[Table]" header, and the CR must not spoil the last cell.
    // The asset is written before the engine starts.
    harness.WriteAsset("GameData/Table_Tutorial.txt", "\xEF\xBB\xBF[Table]\r\n2\tKing\tIcon\t64\t64\t1\t2\r\n");
    harness.Start();
    TableTutorial loader("Table_Tutorial");
    EXPECT_TRUE(DataTableManager::Instance().LoadTableData(&loader));
    ASSERT_NE(TableTutorialManager::Instance().GetData(2), nullptr);
    // The last cell of the line, next to the CR LF; reading 2 shows that the line ending isn't
    // taken as part of it.
    EXPECT_EQ(TableTutorialManager::Instance().GetData(2)->iCommentTxtIdx, 2);
    TableText missing("Table_Text");
    // LoadTableData lets the error out as an exception. It is LoadTable that turns one into a
    // false result, a last error and a log line.
    EXPECT_THROW(DataTableManager::Instance().LoadTableData(&missing), TableLoadError);
    // Leaves no manager filled from the engine's resources for the tests that run after this one.
    ProcessState::ResetAll();
}

TEST_F(TableFramework, NullLoaderIsRefused) {
    ScopedLogCapture capture;
    // A null loader is answered with false and a log line rather than with an exception, unlike a
    // missing resource.
    EXPECT_FALSE(DataTableManager::Instance().LoadTableData(nullptr));
    EXPECT_TRUE(capture->Has("ERROR, TableDataLoad, LoadTableData(), dataTable is Null "));
}

// Each rule that ends the load names the table, the file line of the row and the reason.
TEST_F(TableFramework, RaisingRowsNameTableLineAndReason) {
    struct Case {
        std::string table;
        std::string text;
        int line;
        std::string reason;
    };
    const std::string comment = "// a comment line\n";
    // The rules differ by kind of cell. Enum names must match in case, and a list refuses an empty
    // piece, so an empty list cell is refused as well. The relic's buff cell is strict: "1|5&7"
    // fails on the pair "7", which has no value, and "1|5&1|6" on the repeated id. The map's buff
    // cell is lenient about shape but still refuses "inf" as a number. A repeated key is reported
    // on the line of the second row.
    const Case cases[] = {
        {"Table_Hero", TableFile({comment, RowWith(HeroCells("2", "1", "HERO"), {{4, "Hero"}})}), 3,
         "\"Hero\" is not a member of HERO_TYPE"},
        {"Table_Hero", TableFile({RowWith(HeroCells("2", "1", "HERO"), {{5, "1||2"}})}), 2, "list item \"\""},
        {"Table_Hero", TableFile({RowWith(HeroCells("2", "1", "HERO"), {{5, ""}})}), 2, "list item \"\""},
        {"Table_Hero", TableFile({RowWith(HeroCells("2", "1", "HERO"), {{23, "1|x"}})}), 2, "\"x\" is not a number"},
        {"Table_Hero", TableFile({RowWith(HeroCells("2", "1", "HERO"), {}), RowWith(HeroCells("2", "1", "HERO"), {})}),
         3, "hero kind 2 has level 1 twice"},
        {"Table_Hero", TableFile({RowWith(HeroCells("2", "1", "HERO"), {{30, "WALK_Infantry"}})}), 2,
         "is not a member of SOUND_EFFECT_SORT"},
        {"Table_Soldier", TableFile({RowWith(SoldierCells("3"), {{20, "infantry"}})}), 2,
         "is not a member of DEFENDER_SORT"},
        {"Table_SoldierEnemy", TableFile({RowWith(EnemyCells("1"), {{17, "ARCHERS"}})}), 2,
         "is not a member of ENEMY_SORT"},
        {"Table_Shop", TableFile({RowWith(ShopCells("1", "GEMS"), {})}), 2, "is not a member of SHOP_TYPE"},
        {"Table_Relic", TableFile({RowWith(RelicCells("1", "1"), {{6, "LEGEND"}})}), 2,
         "is not a member of RELIC_GRADE"},
        {"Table_Relic", TableFile({RowWith(RelicCells("1", "1"), {{2, ""}})}), 2, "needs an id and a value"},
        {"Table_Relic", TableFile({RowWith(RelicCells("1", "1"), {{2, "1|5&7"}})}), 2, "buff pair \"7\""},
        {"Table_Relic", TableFile({RowWith(RelicCells("1", "1"), {{2, "1|5&1|6"}})}), 2, "buff id 1 appears twice"},
        {"Table_Relic", TableFile({RowWith(RelicCells("1", "1"), {{2, "1|five"}})}), 2, "\"five\" is not a number"},
        {"Table_Map", TableFile({comment, comment, RowWith(MapCells("1"), {{3, "1|inf"}})}), 4,
         "\"inf\" is not a number"},
        {"Table_Buff_King",
         TableFile({RowWith(KingBuffCells("1", "1"), {}), RowWith(KingBuffCells("1", "2"), {}),
                    RowWith(KingBuffCells("1", "2"), {})}),
         4, "king buff 1 has level 2 twice"},
        {"Table_SystemConstant",
         TableFile({Line({"A", "a"}), Line({"B", "b"}), Line({"C", "c"}), Line({"D", "d"}), Line({"E", "two"})}), 6,
         "KING_BASE_HERO_COUNT \"two\" is not an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table + " / " + c.reason);
        // Without the reset, rows and the last error of the case before would still be there, and
        // a repeated key could come from the earlier case instead of from this text.
        ProcessState::ResetAll();
        SetUp();
        SetAllTables(*this, [this](const std::string& name, const std::string& text) { SetTable(name, text); });
        // Replaces one table out of a full valid set, so the error has to come from it: each table
        // before it in the order loads.
        SetTable(c.table, c.text);
        ScopedLogCapture capture;
        EXPECT_FALSE(DataTableManager::Instance().LoadTable());
        const std::string& error = DataTableManager::Instance().LastError();
        // The table's name, the line and the reason are looked for separately, so the wording
        // between them may change without breaking the check.
        EXPECT_NE(error.find(c.table + " ("), std::string::npos) << error;
        EXPECT_NE(error.find(", line " + std::to_string(c.line) + ": "), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(capture->Has("ERROR, DataTableManager, LoadTable(), " + error));
    }
}

TEST_F(TableFramework, ShortRowLogsEachMissingCellAndKeepsFallbacks) {
    ScopedLogCapture capture;
    // The row has two of the table's seven cells. That isn't an error that ends the load: the row
    // is kept under its key 4, and each of the five missing cells logs one line and gets its
    // fallback, "(null)" for a text and 0 for a number.
    ASSERT_TRUE(Load<TableTutorial>("Table_Tutorial", TableFile({Line({"4", "King"})})));
    const TableTutorialData* page = TableTutorialManager::Instance().GetData(4);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->strKingSpriteName, "King");
    EXPECT_EQ(page->strTitleIconName, "(null)");
    EXPECT_EQ(page->iIconSizeX, 0);
    EXPECT_EQ(page->iTitleTxtIdx, 0);
    EXPECT_EQ(page->iCommentTxtIdx, 0);
    EXPECT_EQ(capture->Count("Error, SetRowDataToInfoData(), row.GetColumn Fail. dataIdx : LINE_DATA:\t4|King|"), 5u);
}

// The loaders read the usual cells on a short path; every text must give what the row's own getter gives, on a
// plain row and on one with immediate-mode columns in front.
template <class T>
void ExpectCellReadAsGetter(const NrTableData::Row& row, const std::string& text) {
    // Both targets start from the same zero value, and they are compared even when the read fails,
    // so the two ways must also leave the same thing behind on a cell they can't read.
    T expected{};
    const bool expectedOk = row.GetColumn(0, &expected);
    T read{};
    EXPECT_EQ(NrTableData::SetRowDataToInfoData(row, 0, read), expectedOk) << text;
    // -0.0 compares equal to 0.0, so the sign is checked apart; otherwise a short path that lost
    // the minus of "-0" would pass.
    if constexpr (std::is_floating_point_v<T>) {
        EXPECT_EQ(std::signbit(read), std::signbit(expected)) << text;
    }
    EXPECT_EQ(read, expected) << text;
}

TEST(TableCellRead, CellsReadAsTheRowGetterReadsThem) {
    // The numbers sit on both sides of where a short path has to give way: nine digits against
    // ten, the limits of 32 and 64 bits and one past them, and eighteen digits against nineteen.
    // The others are shapes that a digits-only path must not take for plain numbers, such as
    // signs, spaces, fractions, exponents and escapes.
    const std::string texts[] = {"0",
                                 "-0",
                                 "7",
                                 "-7",
                                 "+7",
                                 " 7",
                                 "7 ",
                                 "007",
                                 "999999999",
                                 "-999999999",
                                 "2147483647",
                                 "-2147483648",
                                 "2147483648",
                                 "999999999999999999",
                                 "-999999999999999999",
                                 "9223372036854775807",
                                 "-9223372036854775808",
                                 "9223372036854775808",
                                 "",
                                 "-",
                                 "--1",
                                 "1.5",
                                 "-0.0",
                                 "1e3",
                                 "1,000",
                                 "x",
                                 "{\\t}",
                                 "a{b"};
    // Takes in the lines that the unreadable cells log, which are not compared here.
    ScopedLogCapture capture;
    for (const std::string& text : texts) {
        NrTableData::Row plain;
        plain.values = {text};
        NrTableData::Row immediate;
        // The two lists of this row differ on purpose: no tested text is "5", so a read from the
        // other list than the getter's would give another result.
        immediate.values = {"5"};
        immediate.arrValues = std::vector<std::string>{text};
        for (const NrTableData::Row* row : {&plain, &immediate}) {
            ExpectCellReadAsGetter<std::int32_t>(*row, text);
            ExpectCellReadAsGetter<std::int64_t>(*row, text);
            ExpectCellReadAsGetter<float>(*row, text);
            ExpectCellReadAsGetter<std::string>(*row, text);
        }
    }
}

// A row type reads its cells in order through RowCells, straight from a loaded row's line. Each read must give the
// value, the result and the log lines of the read of that column by SetRowDataToInfoData, for cells at the start,
// inside and at the end of a line, lines ending with CR LF or with the text, cells that cross the sixteen-byte steps
// of the search for the cell's end, and columns past the line's last.
template <class T>
void ExpectInOrderAsByColumn(const NrTableData::Row& row, const std::string& line) {
    ScopedLogCapture capture;
    RowCells cells(row);
    // The lines under test have two or three cells, so column 3 is past the end of each and
    // columns 0 to 2 cover the start, the inside and the end.
    for (int column = 0; column < 4; ++column) {
        // A read must move on by one column even when it fails, or each later cell would be taken
        // from the wrong place. The ASSERT gives up this line alone, because later comparisons
        // would be meaningless.
        ASSERT_EQ(cells.Index(), column);
        T inOrder{};
        const bool inOrderOk = cells.Read(inOrder);
        const std::vector<std::string> inOrderLog = capture->Texts();
        // The lines are copied and the capture emptied, so the second read's lines can be compared
        // with the first's on their own.
        capture->Clear();
        T byColumn{};
        const bool byColumnOk = NrTableData::SetRowDataToInfoData(row, column, byColumn);
        EXPECT_EQ(inOrderOk, byColumnOk) << line << " column " << column;
        // RowText is compared through its view, the other types directly.
        if constexpr (std::is_same_v<T, RowText>) {
            EXPECT_EQ(inOrder.View(), byColumn.View()) << line << " column " << column;
        } else {
            if constexpr (std::is_floating_point_v<T>) {
                EXPECT_EQ(std::signbit(inOrder), std::signbit(byColumn)) << line << " column " << column;
            }
            EXPECT_EQ(inOrder, byColumn) << line << " column " << column;
        }
        EXPECT_EQ(inOrderLog, capture->Texts()) << line << " column " << column;
        capture->Clear();
    }
}

TEST(TableCellRead, CellsReadInOrderAsByColumn) {
    const std::string texts[] = {"0",
                                 "-0",
                                 "7",
                                 "-7",
                                 "+7",
                                 " 7",
                                 "7 ",
                                 "7x",
                                 "007",
                                 "1234567",
                                 "12345678",
                                 "123456789",
                                 "1234567890",
                                 "-12345678",
                                 "2147483647",
                                 "2147483648",
                                 "999999999999999999",
                                 "9223372036854775807",
                                 "9223372036854775808",
                                 "",
                                 "-",
                                 "--1",
                                 "1.5",
                                 "-0.0",
                                 "1.",
                                 ".5",
                                 "1.2.3",
                                 "123.4567",
                                 "1234.5678",
                                 "0.00001",
                                 "9999999",
                                 "99999999",
                                 "1e3",
                                 "1,000",
                                 "x",
                                 "{\\t}",
                                 "a{b",
                                 "a rather long text without escapes",
                                 "a rather long text with {\\r\\n} inside",
                                 "\xED\x95\x9C\xEA\xB8\x80 text"};
    // Pads of 0, 1, 15, 16 and 18 bytes move the TAB in front of the tested cell, or the cell's
    // end, to either side of a sixteen-byte step of the search.
    const std::string pads[] = {"", "p", "fifteen bytes!!", "sixteen bytes!!!", "a pad of seventeen"};
    for (const std::string& text : texts) {
        for (const std::string& pad : pads) {
            // With a next line behind it, a search that runs over the line's end finds TABs and
            // cells there. "next" must not turn up as column 3 of a line that has ended.
            for (const std::string& after : {std::string(), std::string("\r\nnext\tline\tof the text")}) {
                // The text stands at the start and at the end of the line, then at the end after a
                // pad, then with the pad joined to it in one cell. Joined, "7" and "p" make "7p",
                // which is no number.
                for (const std::string& line :
                     {text + "\t" + pad + "\t" + text, pad + "\t" + text, "x\t" + text + pad}) {
                    TsLibs::TsDataReader reader;
                    ASSERT_TRUE(reader.LoadFromResources(line + after));
                    ASSERT_FALSE(reader.Rows().empty());
                    // The first row is the line under test; in the cases with a second line, that
                    // one is there to be left alone. The reader stays alive until the checks are
                    // done, since RowCells reads straight from the loaded line.
                    const auto& row = static_cast<const NrTableData::Row&>(*reader.Rows().front());
                    ExpectInOrderAsByColumn<std::int32_t>(row, line);
                    ExpectInOrderAsByColumn<std::int64_t>(row, line);
                    ExpectInOrderAsByColumn<float>(row, line);
                    ExpectInOrderAsByColumn<std::string>(row, line);
                    ExpectInOrderAsByColumn<RowText>(row, line);
                }
            }
        }
    }
}

// A run of integer cells read at once gives what reading them one by one gives, values and log lines alike: over
// lines longer than one step of the TAB search, with cells that are no short integers, cells of up to eight digits and
// just past them, and with lines shorter than the run.
TEST(TableCellRead, ARunOfIntegersReadsAsOneByOne) {
    // Each row is read as one text cell, a run of twelve integers and one more integer, fourteen
    // cells in all. The third row has thirteen, so the last read falls off its end; the rows with
    // three cells and one cell end inside or before the run. ':' and '/' are the characters just
    // after '9' and just before '0', which a loose test for digits would let in. The last row's
    // first cell is longer than 64 bytes, so the run starts beyond the first step of the search.
    const std::vector<std::vector<std::string>> rows = {
        {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14"},
        {"1201", "1234567", "1234567", "1234567", "1234567", "1234567", "1234567", "1234567", "1234567", "1234567",
         "1234567", "1234567", "1234567", "9"},
        {"0", "x", "", "-5", "123456789012", "1.5", "-", "+3", " 4", "5 ", "9223372036854775807", "{\\t}", "7"},
        {"x", "12345678", "123456789", "00", "0001", "-0", "99999999", "1234567a", "7", "", "a1", "88888888", "5", "6"},
        {"1201", "0", "12a4", "-123", "1 23", ":999", "/000", "999:", "9", ":", "/", "0000", "1", "9999"},
        {"1", "2", "3"},
        {"1"},
        {"a very long first cell that takes more than sixty-four bytes of the line on its own", "1", "2", "3"},
    };
    for (const auto& cells : rows) {
        std::string line;
        for (std::size_t i = 0; i < cells.size(); ++i) {
            line += (i == 0 ? "" : "\t") + cells[i];
        }
        for (const std::string& after :
             {std::string(), std::string("\r\nthe next line, long enough to read on into")}) {
            TsLibs::TsDataReader reader;
            ASSERT_TRUE(reader.LoadFromResources(line + after));
            const auto& row = static_cast<const NrTableData::Row&>(*reader.Rows().front());
            ScopedLogCapture capture;
            RowCells atOnce(row);
            RowText first;
            atOnce.Read(first);
            std::int64_t runAtOnce[12] = {};
            atOnce.ReadAll(runAtOnce, 12);
            // Read after the run to show that the run left the reader on the right cell, also when
            // the line was shorter than the run.
            std::int64_t last = 0;
            atOnce.Read(last);
            const std::vector<std::string> atOnceLog = capture->Texts();
            capture->Clear();
            RowCells oneByOne(row);
            // Takes the leading text cell as above, so both readers enter the run at column 1 and
            // log the same for that cell.
            oneByOne.Read(first);
            std::int64_t runOneByOne[12] = {};
            for (std::int64_t& field : runOneByOne) {
                oneByOne.Read(field);
            }
            std::int64_t lastOneByOne = 0;
            oneByOne.Read(lastOneByOne);
            // Both arrays start as zeros, so a cell that can't be read must leave the same value
            // either way, and not something from a neighbouring cell.
            for (int i = 0; i < 12; ++i) {
                EXPECT_EQ(runAtOnce[i], runOneByOne[i]) << line << " cell " << i;
            }
            EXPECT_EQ(last, lastOneByOne) << line;
            // The position counts the cells asked for and not those found, so a short line must
            // leave both readers at the same index.
            EXPECT_EQ(atOnce.Index(), oneByOne.Index()) << line;
            EXPECT_EQ(atOnceLog, capture->Texts()) << line;
        }
    }
}

// A list cell gives its pieces as numbers whatever shape it has; a piece that is no number refuses the cell.
TEST(TableCellRead, ListCellsReadPieceByPiece) {
    struct Case {
        const char* cell;
        std::vector<std::int32_t> values;  // empty: the cell is refused
    };
    // Leading zeros, a minus and spaces around a piece are accepted: " 4|5 " gives 4 and 5. One
    // past the 32-bit limit is refused rather than wrapped. An empty piece is refused wherever it
    // stands, so the empty cell, being one empty piece, is refused too. '&' doesn't separate here,
    // which makes "4&5" a single piece that is no number.
    const Case cases[] = {
        {"3|101|201", {3, 101, 201}},
        {"7", {7}},
        {"007|0", {7, 0}},
        {"123456789", {123456789}},
        {"1234567890|2147483647", {1234567890, 2147483647}},
        {"-5|3", {-5, 3}},
        {" 4|5 ", {4, 5}},
        {"1|2|3|4|5|6|7|8|9|10", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"2147483648", {}},
        {"4||5", {}},
        {"|4", {}},
        {"4|", {}},
        {"", {}},
        {"4|x", {}},
        {"4&5", {}},
    };
    for (const Case& c : cases) {
        if (c.values.empty()) {
            EXPECT_THROW(NrTableData::IntListFromCell(c.cell, 3), TableLoadError) << c.cell;
        } else {
            EXPECT_EQ(NrTableData::IntListFromCell(c.cell, 3), c.values) << c.cell;
        }
    }
}

// A buff cell gives its pairs in order whatever shape it has: the lenient read skips what is no pair and keeps an
// id's first value, the strict one refuses both; a part that is no number refuses the cell under either rule.
TEST(TableCellRead, BuffCellsReadPairByPair) {
    using Pairs = std::vector<std::pair<std::int32_t, float>>;
    struct Case {
        const char* cell;
        bool lenientRefuses;
        Pairs lenient;
        bool strictRefuses;
        Pairs strict;
    };
    // A pair's third part is ignored under both rules, so "1|2|7" gives 1 with 2. "1" and "1|"
    // differ: the first has no '|' and is no pair, so the lenient read skips it, while the second
    // is a pair with an empty value, which is no number and is refused by both. Quotes around the
    // cell are dropped by the lenient read and refused by the strict one.
    const Case cases[] = {
        {"28|1", false, {{28, 1.0f}}, false, {{28, 1.0f}}},
        {"1|2&3|4.5", false, {{1, 2.0f}, {3, 4.5f}}, false, {{1, 2.0f}, {3, 4.5f}}},
        {"007|0.25", false, {{7, 0.25f}}, false, {{7, 0.25f}}},
        {"1|2&3|4&5|6&7|8&9|10",
         false,
         {{1, 2.0f}, {3, 4.0f}, {5, 6.0f}, {7, 8.0f}, {9, 10.0f}},
         false,
         {{1, 2.0f}, {3, 4.0f}, {5, 6.0f}, {7, 8.0f}, {9, 10.0f}}},
        {"1|2&1|3", false, {{1, 2.0f}}, true, {}},
        {"\"1|2\"", false, {{1, 2.0f}}, true, {}},
        {"1|2&", false, {{1, 2.0f}}, true, {}},
        {"&1|2", false, {{1, 2.0f}}, true, {}},
        {"1", false, {}, true, {}},
        {"", false, {}, true, {}},
        {"1|2|7", false, {{1, 2.0f}}, false, {{1, 2.0f}}},
        {"-1|2", false, {{-1, 2.0f}}, false, {{-1, 2.0f}}},
        {"1|-2", false, {{1, -2.0f}}, false, {{1, -2.0f}}},
        {"1| 2", false, {{1, 2.0f}}, false, {{1, 2.0f}}},
        {"1234567890|1", false, {{1234567890, 1.0f}}, false, {{1234567890, 1.0f}}},
        {"1|1e3", false, {{1, 1000.0f}}, false, {{1, 1000.0f}}},
        {"x|1", true, {}, true, {}},
        {"1|x", true, {}, true, {}},
        {"1|", true, {}, true, {}},
    };
    // Turned into a vector so that the comparison takes in the order of the pairs. The copy is
    // made while the temporary list still lives.
    const auto pairs = [](const BuffDic& buffs) { return Pairs(buffs.begin(), buffs.end()); };
    for (const Case& c : cases) {
        if (c.lenientRefuses) {
            EXPECT_THROW(NrTableData::BuffListLenientFromCell(c.cell, 2), TableLoadError) << c.cell;
        } else {
            EXPECT_EQ(pairs(NrTableData::BuffListLenientFromCell(c.cell, 2)), c.lenient) << c.cell;
        }
        if (c.strictRefuses) {
            EXPECT_THROW(NrTableData::BuffListStrictFromCell(c.cell, 2), TableLoadError) << c.cell;
        } else {
            EXPECT_EQ(pairs(NrTableData::BuffListStrictFromCell(c.cell, 2)), c.strict) << c.cell;
        }
    }
}

// A text with breaks is the same whether it goes into a table load's store or is held by the field itself.
TEST(TableCellRead, BreaksAreMadeTheSameInAStoreAndWithout) {
    struct Case {
        std::string_view text;
        std::string_view made;
    };
    // In these literals "\\n" is a backslash and an 'n', the form in which a table writes a break.
    // A backslash doesn't escape another: in "a\\\\nb" the first one stays and the second makes
    // the break with the 'n'. One before another letter, or at the very end, stays as it is.
    const Case cases[] = {
        {"\\n", "\n"},
        {"a\\nb", "a\nb"},
        {"a\\\\nb", "a\\\nb"},
        {"x\\n\\ny\\", "x\n\ny\\"},
        {"\\nn\\x\\n", "\nn\\x\n"},
        {"a long text of more than thirty-two bytes\\nand a second line after it",
         "a long text of more than thirty-two bytes\nand a second line after it"},
    };
    for (const Case& c : cases) {
        // SetWithBreaks is told where the first break stands, so the caller must have found one;
        // each case here holds at least one.
        const std::size_t first = c.text.find("\\n");
        RowText held;
        // No store is in scope yet, so the field has to hold the text itself. Each break makes the
        // text one byte shorter, which is why the closing zero is checked at the new size.
        held.SetWithBreaks(c.text, first);
        EXPECT_EQ(held.View(), c.made) << c.text;
        EXPECT_EQ(held.c_str()[held.size()], '\0') << c.text;
        RowTextArena store;
        // From here to the end of the loop body, new texts go into the store. It is declared
        // before the scope and the fields that use it, so it is destroyed after them.
        const RowTextArena::Scope scope(&store);
        RowText kept;
        kept.SetWithBreaks(c.text, first);
        EXPECT_EQ(kept.View(), c.made) << c.text;
        EXPECT_EQ(kept.c_str()[kept.size()], '\0') << c.text;
        const RowText copy(kept);
        EXPECT_EQ(copy.View(), c.made) << c.text;
    }
}

// Rows of different sizes made and freed in turn never share room: each keeps what was written into it, and a
// room freed by one row serves a later row of its size.
TEST(TableRowRoom, RowsOfMixedSizesKeepTheirOwnFields) {
    std::vector<std::unique_ptr<TreasureStoargeData>> small;
    std::vector<std::unique_ptr<TableHeroData>> large;
    // Both rows get their own index as content, so a room handed out twice shows up as a row
    // holding another row's number. The name is too long for a string's inner buffer, so
    // overwriting it would also hit its pointer.
    auto make = [&](int i) {
        auto s = std::make_unique<TreasureStoargeData>();
        s->iLevel = i;
        s->i64GiveGem = -i;
        small.push_back(std::move(s));
        auto l = std::make_unique<TableHeroData>();
        l->i64Kind = i;
        l->strName = "hero name long enough for the heap " + std::to_string(i);
        large.push_back(std::move(l));
    };
    for (int i = 0; i < 3000; ++i) {
        make(i);
    }
    // Frees the small rows at even indexes and the large ones at odd indexes: 0 and 1, 2 and 3, up
    // to 2998 and 2999. That leaves 1500 gaps of each size between rows still in use.
    for (std::size_t i = 0; i < small.size(); i += 2) {
        small[i].reset();
        large[i + 1].reset();
    }
    // 1500 more of each size, as many as were freed, so the gaps can be filled again while their
    // neighbours stay alive.
    for (int i = 3000; i < 4500; ++i) {
        make(i);
    }
    for (std::size_t i = 0; i < small.size(); ++i) {
        const auto expected = static_cast<int>(i);
        // Freed places are null and skipped; every row still alive must hold its own index.
        if (small[i]) {
            EXPECT_EQ(small[i]->iLevel, expected);
            EXPECT_EQ(small[i]->i64GiveGem, -expected);
        }
        if (large[i]) {
            EXPECT_EQ(large[i]->i64Kind, expected);
            EXPECT_EQ(large[i]->strName, "hero name long enough for the heap " + std::to_string(expected));
        }
    }
}

// A table load makes its rows in a run that takes its pool's room at once; rows made in runs (nested, over more
// than a block, beside rows made outside any run) keep their fields, and the room a run leaves or frees serves later
// rows.
TEST(TableRowRoom, RowsMadeInRunsKeepTheirOwnFields) {
    std::vector<std::unique_ptr<TreasureStoargeData>> small;
    std::vector<std::unique_ptr<TableHeroData>> large;
    auto makeSmall = [&](int i) {
        auto s = std::make_unique<TreasureStoargeData>();
        s->iLevel = i;
        s->i64GiveGem = -i;
        small.push_back(std::move(s));
    };
    auto makeLarge = [&](int i) {
        auto l = std::make_unique<TableHeroData>();
        l->i64Kind = i;
        large.push_back(std::move(l));
    };
    // A round adds 2500 small rows, 2000 in the run and 500 after it, and 586 large ones: 286 from
    // every seventh step and 300 from the nested run. Over three rounds, later runs start with
    // room that earlier ones left or had freed.
    for (int round = 0; round < 3; ++round) {
        {
            const NrTableData::RowRun run(sizeof(TreasureStoargeData));
            for (int i = 0; i < 2000; ++i) {
                // The value written is the row's index at that moment, so the last loops can check
                // a row without knowing in which round or run it was made.
                makeSmall(static_cast<int>(small.size()));
                if (i % 7 == 0) {
                    // A large row made inside the run of small ones has another size than the run
                    // was opened for, and must not be given room from it.
                    makeLarge(static_cast<int>(large.size()));
                }
                if (i == 1000) {
                    // A run inside a run. It ends with this block, after which the outer one must
                    // go on for the 999 steps that remain.
                    const NrTableData::RowRun inner(sizeof(TableHeroData));
                    for (int j = 0; j < 300; ++j) {
                        makeLarge(static_cast<int>(large.size()));
                    }
                }
            }
        }
        // Round 0 frees indexes 0, 3, 6 and on, round 1 starts at 1 and round 2 at 2, over all
        // rows made so far. The first 2000 small rows are therefore gone in the end, while later
        // ones survive in part. Places freed before are null, and resetting them again does
        // nothing.
        for (std::size_t i = static_cast<std::size_t>(round); i < small.size(); i += 3) {
            small[i].reset();
        }
        for (std::size_t i = static_cast<std::size_t>(round); i < large.size(); i += 2) {
            large[i].reset();
        }
        // Made after the run has closed, so these go the ordinary way and can take up both what
        // the run left over and what was just freed.
        for (int i = 0; i < 500; ++i) {
            makeSmall(static_cast<int>(small.size()));
        }
    }
    for (std::size_t i = 0; i < small.size(); ++i) {
        if (small[i]) {
            EXPECT_EQ(small[i]->iLevel, static_cast<int>(i));
            EXPECT_EQ(small[i]->i64GiveGem, -static_cast<int>(i));
        }
    }
    for (std::size_t i = 0; i < large.size(); ++i) {
        if (large[i]) {
            EXPECT_EQ(large[i]->i64Kind, static_cast<std::int64_t>(i));
        }
    }
}

// The search for escapes and line breaks in a cell looks at words and windows at once; it must find the byte at
// every place of texts of every length around those steps, and nothing in texts without it.
TEST(TableCellRead, HoldsFindsTheByteAtEveryPlace) {
    // Lengths 0 to 40 cover the empty text, texts shorter than a word, and texts that end on, just
    // before and just after a step of 8, 16 or 32 bytes.
    for (std::size_t size = 0; size <= 40; ++size) {
        const std::string plain(size, 'a');
        EXPECT_FALSE(NrTableData::Holds(plain, '{')) << size;
        EXPECT_FALSE(NrTableData::HoldsEither(plain, '{', '\\')) << size;
        for (std::size_t at = 0; at < size; ++at) {
            for (const char c : {'{', '\\'}) {
                std::string text = plain;
                text[at] = c;
                // A backslash must be found by HoldsEither but not taken for '{' by Holds, so a
                // search that reports any unusual byte would fail here.
                EXPECT_EQ(NrTableData::Holds(text, '{'), c == '{') << size << " at " << at;
                EXPECT_TRUE(NrTableData::HoldsEither(text, '{', '\\')) << size << " at " << at;
            }
        }
        // Bytes just outside the text are never looked at.
        const std::string framed = "{" + plain + "{";
        // The view begins after the first '{' and ends before the last one. A window that reaches
        // over either end of the text must not report what it saw there.
        EXPECT_FALSE(NrTableData::Holds(std::string_view(framed).substr(1, size), '{')) << size;
    }
}

// A loaded row's texts live in a store the table's rows share. The rows keep it after the reader and the loader are
// gone, and a field copied or moved out of a row holds its own text, so it stays readable once every row of the
// load is freed.
TEST_F(TableFramework, TextsTakenFromRowsOutliveTheRows) {
    const std::string longKor = "첫 번째 줄이 충분히 길어서 힙을 씁니다";
    ASSERT_TRUE(Load<TableText>("Table_Text", TableFile({Line({"1", longKor, "first english text long enough"}),
                                                         Line({"2", "a\\nb", "{\\t}"})})));
    ASSERT_TRUE(Load<TableStageSpawn>(
        "Table_StageSpawn",
        TableFile({Line({"1", "stage one comment long enough", "2.5", "101", "3", "Map/Ship/Ship_A"})})));
    const TextData* text = TextTableManager::Instance().Rows().FindRow(1);
    ASSERT_NE(text, nullptr);
    // A copy made outside a load, with no store in scope, so it has to take the bytes with it
    // instead of pointing into the rows' store.
    RowText fieldCopy = text->strEngText;
    RowText moved;
    {
        // A row copy shares the store; the field moved out of it must not need it.
        TextData scratch = *TextTableManager::Instance().Rows().FindRow(2);
        // The source is a copied row that is gone at the end of this block, and the moved text
        // must not go with it. The loader had already turned the cell's backslash and 'n' into a
        // line break.
        moved = std::move(scratch.strKorText);
    }
    const std::string asString = TextTableManager::Instance().GetTextByIndex(1);
    const auto* spawns = TableStageSpawnManager::Instance().GetStageSpawnData(1);
    // The size is looked at after the null check, in one ASSERT, so the element access below it is
    // valid.
    ASSERT_TRUE(spawns != nullptr && spawns->size() == 1);
    EXPECT_STREQ((*spawns)[0]->strShipPrefabPath.c_str(), "Map/Ship/Ship_A");
    EXPECT_EQ(std::string_view((*spawns)[0]->strComment), "stage one comment long enough");

    // Frees the managers and with them each row of both loads. The pointers text and spawns are
    // dead from here on; what is read below are the values taken out before.
    ProcessState::ResetAll();
    EXPECT_EQ(fieldCopy, "first english text long enough");
    EXPECT_EQ(moved, "a\nb");
    EXPECT_EQ(asString, longKor);
    // A field that came from a table can be given a new text later, with no store around.
    fieldCopy = "set by hand";
    EXPECT_STREQ(fieldCopy.c_str(), "set by hand");
}

TEST(TableCellLog, LongTextsAreCutWithAMarker) {
    struct Case {
        std::string name;
        std::string text;
        std::size_t limit;
        std::string logged;
    };
    const std::string hangul = "\xED\x95\x9C";  // three bytes
    // The limit counts bytes, and the marker says how many were dropped. "ab" with two characters
    // of three bytes is 8 bytes long; a cut at 4 would fall inside the first character, so it goes
    // back to 2 and reports 6. With the limit at 5 the cut falls between characters and stays
    // there.
    const Case cases[] = {
        {"short", "abc", 5, "abc"},
        {"exactly the limit", "abcde", 5, "abcde"},
        {"one byte over", "abcdef", 5, "abcde... [1 bytes cut]"},
        {"never inside a character", "ab" + hangul + hangul, 4, "ab... [6 bytes cut]"},
        {"on a character boundary", "ab" + hangul + "x", 5, "ab" + hangul + "... [1 bytes cut]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NrTableData::CutForLog(c.text, c.limit), c.logged) << c.name;
    }
}

TEST_F(TableFramework, HugeUnreadableCellIsLoggedCut) {
    // Over four million digits, far beyond what a 64-bit number can hold, so the cell is
    // unreadable and the row gets logged. Uncut, that one line would be four megabytes long.
    const std::string huge(4 << 20, '7');
    ScopedLogCapture capture;
    ASSERT_TRUE(Load<TableTreasureStoarge>("Table_TreasureStorage", TableFile({Line({"2", "8", huge, "600"})})));
    bool logged = false;
    for (const std::string& line : capture->Texts()) {
        if (line.starts_with("Error, SetRowDataToInfoData(), row.GetColumn Fail. dataIdx : LINE_DATA:\t2|8|77")) {
            logged = true;
            EXPECT_LT(line.size(), 500u);
            EXPECT_TRUE(line.ends_with(" bytes cut]")) << line.substr(line.size() - 40);
        }
    }
    EXPECT_TRUE(logged);
    const std::string hugeEnum(1 << 20, 'X');
    // LoadTable needs a text for each table up to the one that fails, so the full set is written
    // before the shop is replaced.
    SetAllTables(*this, [this](const std::string& name, const std::string& text) { SetTable(name, text); });
    SetTable("Table_Shop", TableFile({RowWith(ShopCells("1", hugeEnum), {})}));
    EXPECT_FALSE(DataTableManager::Instance().LoadTable());
    // The unknown enum name is quoted in the error, a million characters long here, so the error
    // has to be cut as well as the log line.
    EXPECT_LT(DataTableManager::Instance().LastError().size(), 600u);
    EXPECT_NE(DataTableManager::Instance().LastError().find(" bytes cut]"), std::string::npos);
}

TEST_F(TableFramework, RowWhoseKeyFailsIsRejected) {
    ScopedLogCapture capture;
    ASSERT_TRUE(Load<TableTreasureStoarge>("Table_TreasureStorage",
                                           TableFile({Line({"x", "5", "0", "600"}), Line({"2", "8", "500", "600"})})));
    // A failed read leaves 0 in a number, so a loader that went on regardless would store the row
    // under key 0. The row is skipped instead, its file line is logged and the next row loads as
    // usual.
    EXPECT_EQ(TableTreasureStoargeManager::Instance().GetTreasureStoargeData(0), nullptr);
    EXPECT_NE(TableTreasureStoargeManager::Instance().GetTreasureStoargeData(2), nullptr);
    EXPECT_EQ(TableTreasureStoargeManager::Instance().Rows().Count(), 1u);
    EXPECT_TRUE(capture->Has("ERROR, Table_TreasureStorage, key cell unreadable, row skipped. Line : 2"));
}

TEST_F(TableFramework, CommentBlankAndSubsectionRowsAreNeverRead) {
    ScopedLogCapture capture;
    // One row is left to load, the one with key 1. The lines before it are comments, an empty
    // line, a line of TABs alone and a subsection mark, and the row with key 9 belongs to another
    // section. The empty log matters as much as the count: reading the line of TABs as a row would
    // log an unreadable key.
    ASSERT_TRUE(Load<TableTreasureStoarge>(
        "Table_TreasureStorage", "// header\n[Table]\n# c\n; c\n\n\t\t\n<sub>\n1\t5\t0\t600\n[Other]\n9\t9\t9\t9\n"));
    EXPECT_EQ(TableTreasureStoargeManager::Instance().Rows().Count(), 1u);
    EXPECT_TRUE(capture->Records().empty());
}

TEST_F(TableFramework, FlagsAreTrueOnlyForOne) {
    struct Case {
        std::string cell;
        bool expected;
    };
    // The cell is read as a number and compared with 1, so "2" and "-1" are false and so is the
    // word "true", while spaces around the 1 do no harm.
    const Case cases[] = {{"1", true}, {"0", false}, {"2", false}, {"-1", false}, {"true", false}, {" 1 ", true}};
    // Each case becomes a row with its own key from 100 up, so one load covers them all. The
    // second loop starts again at 100 and must go through the cases in the same order.
    int kind = 100;
    std::string text = "[Table]\n";
    for (const Case& c : cases) {
        text += RowWith(SoldierCells(std::to_string(kind++)), {{9, c.cell}});
    }
    ASSERT_TRUE(Load<TableSoldier>("Table_Soldier", text));
    kind = 100;
    for (const Case& c : cases) {
        const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(kind++);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->bSearchMove, c.expected) << c.cell;
    }
}

TEST_F(TableFramework, LenientBuffListSkipsBadPiecesAndKeepsFirstPair) {
    struct Case {
        std::string cell;
        BuffDic expected;
    };
    // Built by hand with TryAdd, so the expected list does not come from the parser that is being
    // tested.
    auto dic = [](std::initializer_list<std::pair<int, float>> pairs) {
        BuffDic buffs;
        for (const auto& [id, value] : pairs) {
            buffs.TryAdd(id, value);
        }
        return buffs;
    };
    // In the first cell the quotes go, 1 gets 0.5 and 2 gets 3, and the later "1|9" is dropped
    // because 1 has a value already. In "7&&8|1|99" the 7 has no value and the next piece is
    // empty, so both are skipped; 8 gets 1 and the 99 is ignored.
    const Case cases[] = {
        {"\"1|0.5&2|3&1|9\"", dic({{1, 0.5f}, {2, 3.0f}})},
        {"\"\"1|2\"", dic({{1, 2.0f}})},
        {"", dic({})},
        {"7&&8|1|99", dic({{8, 1.0f}})},
        {"5|1.5&", dic({{5, 1.5f}})},
    };
    int index = 1;
    std::string text = "[Table]\n";
    for (const Case& c : cases) {
        text += RowWith(MapCells(std::to_string(index++)), {{3, c.cell}});
    }
    ASSERT_TRUE(Load<TableMap>("Table_Map", text));
    index = 1;
    for (const Case& c : cases) {
        const TableMapData* row = TableMapManager::Instance().GetData(index++);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->buffDic, c.expected) << c.cell;
    }
}

TEST_F(TableFramework, StrictBuffListKeepsCellOrder) {
    // The ids are given as 9 and then 3, so a list that sorted by id would come out the other way
    // round.
    ASSERT_TRUE(Load<TableRelic>("Table_Relic", TableFile({RowWith(RelicCells("1", "1"), {{2, "9|1&3|2.5"}})})));
    const TableRelicData* row = TableRelicManager::Instance().GetRelicData(1, 1);
    ASSERT_NE(row, nullptr);
    const std::vector<BuffDic::Pair> pairs(row->buffDic.begin(), row->buffDic.end());
    EXPECT_EQ(pairs, (std::vector<BuffDic::Pair>{{9, 1.0f}, {3, 2.5f}}));
}

TEST_F(TableFramework, BuffSortNamingNoMemberLoadsAsNoneSilently) {
    ScopedLogCapture capture;
    // Unlike the enum cells that end a load, an unknown sort is accepted as NONE without a word.
    // Row 2 reaches NONE another way, by having no cell there, and its two missing cells are what
    // gets logged.
    ASSERT_TRUE(Load<TableBuff>(
        "Table_Buff", TableFile({Line({"1", "NO_SUCH_SORT", "c"}), Line({"2"}), Line({"3", "KING_HERO_PLUS", "c"})})));
    EXPECT_EQ(TableBuffManager::Instance().GetData(1)->eBUFF_SORT, BUFF_SORT::NONE);
    EXPECT_EQ(TableBuffManager::Instance().GetData(2)->eBUFF_SORT, BUFF_SORT::NONE);
    EXPECT_EQ(TableBuffManager::Instance().GetData(3)->eBUFF_SORT, BUFF_SORT::KING_HERO_PLUS);
    EXPECT_EQ(TableBuffManager::Instance().GetData(4), nullptr);
    // Only the missing cells of row 2 are logged, not the unknown name.
    EXPECT_EQ(capture->Records().size(), 2u);
}

}  // namespace
}  // namespace fen::test
