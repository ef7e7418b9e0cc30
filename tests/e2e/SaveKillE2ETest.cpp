// The executable killed with SIGKILL a few milliseconds after the confirming press of an action, again and again at
// different moments: every restart reads a save holding the whole action (each of its rows) or none of it. And a
// run whose preferences cannot be stored tells the player and ends with exit code 3.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "GameRun.h"
#include "SaveQuery.h"
#include "platform/storage/SqliteDatabase.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace {

const std::string kSave = "FenBulwark.db";

// Two soldiers of the king's, on slots and spots 0 and 1.
const char* const kTwoSoldiers =
    "INSERT INTO DBTableSoldierInfo VALUES ('00000000-0000-4000-8000-000000000001', 1, 0, 3, 0), "
    "('00000000-0000-4000-8000-000000000002', 1, 1, 3, 1)";

struct KillAction {
    const char* name;
    std::vector<std::string> setUp;    // statements run on the save before the runs
    std::vector<std::string> scripts;  // up to the action's confirming press
    std::vector<std::string> probes;   // the numbers of the save the action changes, each a query of one "value"
    std::vector<std::string> devTests = {};
    // The mark "pressed.png" in the log about the confirming press, and the rest of the run.
    std::string mark = "pressed_mark.txt";
};

void PrintTo(const KillAction& action, std::ostream* out) {
    *out << action.name;
}

const KillAction kActions[] = {
    {"SoldierHire",
     {"UPDATE DBTablePlayerInfo SET USER_GOLD = 1000"},
     {"hire_soldier.txt"},
     {"SELECT count(*) AS value FROM DBTableSoldierInfo", "SELECT USER_GOLD AS value FROM DBTablePlayerInfo"}},
    {"SoldierUpgrade",
     {"UPDATE DBTablePlayerInfo SET USER_GOLD = 100000", kTwoSoldiers},
     {"upgrade_soldier.txt"},
     {"SELECT SOL_KIND AS value FROM DBTableSoldierInfo WHERE MILITARY_POS_IDX = 0",
      "SELECT count(*) AS value FROM DBTableSoldierInfo", "SELECT USER_GOLD AS value FROM DBTablePlayerInfo"}},
    {"SoldierDismissal",
     {kTwoSoldiers},
     {"king_information.txt", "military_tab.txt", "dismiss_soldier.txt"},
     {"SELECT count(*) AS value FROM DBTableSoldierInfo",
      "SELECT count(*) AS value FROM DBTableSoldierInfo WHERE SOLDIER_UNIQUE_ID LIKE '%1'"}},
    {"SoldierSwap",
     {kTwoSoldiers},
     {"king_information.txt", "military_tab.txt", "swap_soldiers.txt"},
     {"SELECT MILITARY_BATTLE_POS_IDX AS value FROM DBTableSoldierInfo WHERE SOLDIER_UNIQUE_ID LIKE '%1'",
      "SELECT MILITARY_BATTLE_POS_IDX AS value FROM DBTableSoldierInfo WHERE SOLDIER_UNIQUE_ID LIKE '%2'"}},
    {"RelicPurchase",
     {},
     {"shop_relic_tab.txt", "buy_one_relic.txt"},
     {"SELECT count(*) AS value FROM DBTableRelicInfo", "SELECT USER_GEM AS value FROM DBTablePlayerInfo",
      "SELECT USER_GOLD AS value FROM DBTablePlayerInfo"}},
    {"MythPack",
     {},
     {"shop_relic_tab.txt", "buy_myth_pack.txt"},
     {"SELECT count(*) AS value FROM DBTableRelicInfo", "SELECT USER_GOLD AS value FROM DBTablePlayerInfo"}},
    {"GoldForGems",
     {},
     {"buy_gems_gold.txt"},
     {"SELECT USER_GOLD AS value FROM DBTablePlayerInfo", "SELECT USER_GEM AS value FROM DBTablePlayerInfo"}},
    {"HeroEmploy",
     {},
     {"hero_card_shop.txt", "employ_first_hero.txt"},
     {"SELECT count(*) AS value FROM DBTableHeroInfo", "SELECT USER_HONOR AS value FROM DBTableHonorInfo"}},
    {"HeroPutOn",
     {"INSERT INTO DBTableHeroInfo VALUES ('00000000-0000-4000-8000-000000000003', 2, 2, 1, -1, 0, 0, 0, 0, 1)"},
     {"hero_card_shop.txt", "put_on_first_hero.txt"},
     {"SELECT HERO_UI_POS_IDX AS value FROM DBTableHeroInfo WHERE HERO_KIND = 2"}},
    {"HeroPutOff",
     {"INSERT INTO DBTableHeroInfo VALUES ('00000000-0000-4000-8000-000000000003', 2, 2, 1, 0, 1, 3, 0, 0, 1)"},
     {"shop_hero_tab.txt", "put_off_exploring_hero.txt"},
     {"SELECT HERO_UI_POS_IDX AS value FROM DBTableHeroInfo WHERE HERO_KIND = 2",
      "SELECT IS_RELIC_EXPLORE AS value FROM DBTableHeroInfo WHERE HERO_KIND = 2",
      "SELECT RELIC_EXPLORE_REMAIN_COUNT AS value FROM DBTableHeroInfo WHERE HERO_KIND = 2"}},
    {"KingLevelUp",
     {},
     {"king_information.txt", "king_level_up.txt"},
     {"SELECT HERO_LEVEL AS value FROM DBTableHeroInfo WHERE HERO_KIND = 1",
      "SELECT USER_GEM AS value FROM DBTablePlayerInfo"}},
    {"KingBuffLevelUp",
     {},
     {"king_information.txt", "king_buff_level_up.txt"},
     {"SELECT count(*) AS value FROM DBTableKingBuffInfo", "SELECT sum(BUFF_LEVEL) AS value FROM DBTableKingBuffInfo",
      "SELECT USER_GEM AS value FROM DBTablePlayerInfo"}},
#if defined(FEN_DEV_TOOLS)
    // A hero out on a relic exploration, whose count-down the victory takes on with the clear; the battle is won by
    // the developers' victory button, built in developer builds only.
    {"BattleEnd",
     {"INSERT INTO DBTableHeroInfo VALUES ('00000000-0000-4000-8000-000000000003', 2, 2, 1, 0, 1, 3, 0, 0, 1)"},
     {"stage_1_fog_gone.txt"},
     {"SELECT count(*) AS value FROM DBTableStageInfo", "SELECT USER_GOLD AS value FROM DBTablePlayerInfo",
      "SELECT LAST_CLEAR_STAGE AS value FROM DBTablePlayerInfo",
      "SELECT MAXIMUM_CLEAR_STAGE AS value FROM DBTablePlayerInfo", "SELECT USER_HONOR AS value FROM DBTableHonorInfo",
      "SELECT USER_ACCUM_HONOR AS value FROM DBTableHonorInfo",
      "SELECT RELIC_EXPLORE_REMAIN_COUNT AS value FROM DBTableHeroInfo WHERE HERO_KIND = 2"},
     {"--dev-test", "TestClearStage"},
     "victory_button_after_mark.txt"},
#endif
};

// The probes' numbers in the save of the data folder, as the next start reads it.
std::vector<std::int64_t> Probe(const std::filesystem::path& data, const KillAction& action) {
    fen::SqliteDatabase save(data, kSave);
    std::vector<std::int64_t> values;
    for (const std::string& sql : action.probes) {
        values.push_back(fen::test::ReadNumber(save, sql));
    }
    return values;
}

std::string Show(const std::vector<std::int64_t>& values) {
    std::ostringstream out;
    for (const std::int64_t value : values) {
        out << value << " ";
    }
    return out.str();
}

// The action's run on the data folder: its script, the mark in the log, and time enough after it for every write to
// end.
fen::test::GameRun ActionRun(const KillAction& action, const std::filesystem::path& data) {
    std::vector<std::string> scripts = action.scripts;
    scripts.push_back(action.mark);
    return {.folder = data.parent_path(),
            .frames = 2000,
            .seed = 7,
            .scripts = scripts,
            .extra = action.devTests,
            .data = data};
}

class SaveKillE2ETest : public ::testing::TestWithParam<KillAction> {};

TEST_P(SaveKillE2ETest, AnActionKilledAtAnyMomentAfterItsPressIsWholeOrUndone) {
    const KillAction& action = GetParam();
    fen::test::TempDir dir;
    // The lobby reached once, so the king's military stands in the save; then what the action needs.
    const auto seed = dir / "seed" / "data";
    {
        const fen::test::GameResult result = fen::test::GameRun{.folder = seed.parent_path(),
                                                                .frames = 130,
                                                                .guidanceSeen = true,
                                                                .scripts = {"game_start.txt"},
                                                                .data = seed}
                                                 .Run();
        ASSERT_EQ(result.exitCode, 0) << result.Output();
        fen::SqliteDatabase save(seed, kSave);
        for (const std::string& sql : action.setUp) {
            save.Execute(sql);
        }
    }
    const auto copy = [&](const std::string& name) {
        const auto data = dir / name / "data";
        std::filesystem::create_directories(data);
        std::filesystem::copy(seed, data, std::filesystem::copy_options::recursive);
        return data;
    };
    // The whole action, run to the end: what a save holding it reads.
    const std::vector<std::int64_t> before = Probe(seed, action);
    const auto whole = copy("whole");
    const fen::test::GameResult done = ActionRun(action, whole).Run();
    ASSERT_EQ(done.exitCode, 0) << done.Output() << fen::test::ReadFile(whole.parent_path() / "game.log");
    const std::vector<std::int64_t> after = Probe(whole, action);
    ASSERT_NE(before, after) << "the action changed nothing: " << Show(before);

    // Four at a time, each killed a little later than the one before.
    constexpr int kRuns = 24;
    constexpr int kAtOnce = 4;
    int kept = 0;
    int undone = 0;
    for (int first = 0; first < kRuns; first += kAtOnce) {
        std::vector<std::thread> runs;
        std::vector<std::string> outcomes(kAtOnce);
        for (int i = 0; i < kAtOnce; ++i) {
            const int run = first + i;
            const auto data = copy("run" + std::to_string(run));
            runs.emplace_back([&, run, data, i] {
                const pid_t pid = ActionRun(action, data).Start();
                if (pid <= 0) {
                    outcomes[i] = "not started";
                    return;
                }
                const bool pressed = fen::test::WaitForText(data.parent_path() / "game.log", "pressed.png", 120.0);
                std::this_thread::sleep_for(std::chrono::milliseconds(2 * run));
                kill(pid, SIGKILL);
                fen::test::WaitForProgram(pid);
                outcomes[i] = pressed ? "" : "the press never came";
            });
        }
        for (std::thread& run : runs) {
            run.join();
        }
        for (int i = 0; i < kAtOnce; ++i) {
            const int run = first + i;
            SCOPED_TRACE("run " + std::to_string(run) + ", killed " + std::to_string(2 * run) + " ms after the press");
            ASSERT_EQ(outcomes[i], "");
            // The next start reads the save as SQLite recovers it.
            const std::vector<std::int64_t> values = Probe(dir / ("run" + std::to_string(run)) / "data", action);
            if (values == before) {
                ++undone;
            } else {
                EXPECT_EQ(values, after) << "neither undone (" << Show(before) << ") nor whole (" << Show(after)
                                         << "): " << Show(values);
                ++kept;
            }
        }
    }
    RecordProperty("whole", kept);
    RecordProperty("undone", undone);
    std::cout << action.name << ": " << kRuns << " runs, " << undone << " killed before the commit, " << kept
              << " after it\n";
}

INSTANTIATE_TEST_SUITE_P(EveryAction, SaveKillE2ETest, ::testing::ValuesIn(kActions),
                         [](const ::testing::TestParamInfo<KillAction>& each) { return each.param.name; });

TEST(SaveKillPreferencesE2ETest, PreferencesThatCannotBeStoredAreToldAndTheRunEndsWithExitThree) {
    fen::test::TempDir dir;
    const auto data = dir / "data";
    // A folder where the file should be: every write of the preferences fails.
    std::filesystem::create_directories(data / "prefs.txt");
    fen::test::WriteFile(data / "prefs.txt" / "kept", "x");
    const fen::test::GameResult result =
        fen::test::GameRun{.folder = dir.Path(), .frames = 2000, .scripts = {"preferences_at_start.txt"}}.Run();
    EXPECT_EQ(result.exitCode, 3);
    const std::string err = result.err;
    EXPECT_EQ(err.rfind("FenBulwark cannot save: the preferences SCENARIO_KEY_1 were not stored (cannot replace " +
                            (data / "prefs.txt").string(),
                        0),
              0u)
        << err;
    const std::string log = fen::test::ReadFile(dir / "game.log");
    EXPECT_NE(log.find("PLATFORM, ui label ROOT/BoxTopName/LBTitle : Progress Not Saved"), std::string::npos);
    EXPECT_NE(log.find("PLATFORM, ui label ROOT/LB_Content : Your settings are not being saved"), std::string::npos);
}

}  // namespace
