// A player's run through the real executable headless, every tap through the screens: from the title into the
// lobby, a soldier hired for the king from the slot panel, stage 1 picked from the stage list, won, and its victory
// and honor popups answered; and a battle left through the retreat button. The save and the preferences are then
// read as the next start would find them.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "SaveQuery.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SqliteDatabase.h"
#include "support/TempDir.h"

namespace {

using fen::test::ReadNumber;

using fen::test::LogLine;
using fen::test::ReadLog;

const std::string kSave = "FenBulwark.db";

// A run on a device that has seen the story and the tutorial.
fen::test::GameResult RunGame(const fen::test::TempDir& dir, const std::vector<std::string>& scripts, int frames) {
    return fen::test::GameRun{.folder = dir.Path(),
                              .frames = frames,
                              .seed = 7,
                              .traceBattle = true,
                              .guidanceSeen = true,
                              .scripts = scripts}
        .Run();
}

std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, by)) {
        parts.push_back(part);
    }
    return parts;
}

// One cell of a shipped table, found by the value of another column in the same row.
std::string TableCell(const std::string& table, const std::string& keyColumn, const std::string& key,
                      const std::string& column) {
    std::ifstream in(fen::test::SourceAssetsDir() / "GameData" / table);
    std::string line;
    std::vector<std::string> header;
    while (std::getline(in, line)) {
        if (line.starts_with("// ") && header.empty() && line.find('\t') != std::string::npos) {
            header = Split(line.substr(3), '\t');
            continue;
        }
        if (header.empty() || line.empty() || line.starts_with("//") || line.starts_with('[')) {
            continue;
        }
        const std::vector<std::string> cells = Split(line, '\t');
        std::optional<std::size_t> keyAt;
        std::optional<std::size_t> at;
        for (std::size_t i = 0; i < header.size(); ++i) {
            keyAt = header[i] == keyColumn ? std::optional(i) : keyAt;
            at = header[i] == column ? std::optional(i) : at;
        }
        if (keyAt && at && *keyAt < cells.size() && *at < cells.size() && cells[*keyAt] == key) {
            return cells[*at];
        }
    }
    ADD_FAILURE() << table << ": no " << column << " where " << keyColumn << " is " << key;
    return "0";
}

std::vector<std::string> Errors(const std::vector<LogLine>& lines) {
    std::vector<std::string> errors;
    for (const LogLine& line : lines) {
        if (line.level == "ERROR") {
            errors.push_back(line.text);
        }
    }
    return errors;
}

// The texts the `ui` lines gave the label at path, in order.
std::vector<std::string> LabelTexts(const std::vector<LogLine>& lines, const std::string& path) {
    const std::string prefix = "PLATFORM, ui label " + path + " : ";
    std::vector<std::string> texts;
    for (const LogLine& line : lines) {
        if (line.text.starts_with(prefix)) {
            texts.push_back(line.text.substr(prefix.size()));
        }
    }
    return texts;
}

// The stage list reads the row after the last cleared stage and the row of the last cleared one; a new save has
// cleared none, so the table manager logs the missing row 0, as it does for every lookup of a missing stage.
const std::string kNoRowZero = "ERROR, GetStageRewardData(), i64StageID is null : 0";

}  // namespace

TEST(LobbyToVictoryE2ETest, ASoldierHiredFromThePanelAndStageOneWonFromTheListAreInTheSave) {
    fen::test::TempDir dir;
    // The first start makes the save; the player is then given the gold for a soldier.
    ASSERT_EQ(RunGame(dir, {"no_input.txt"}, 70).exitCode, 0);
    {
        fen::SqliteDatabase save(dir / "data", kSave);
        save.Execute("UPDATE DBTablePlayerInfo SET USER_GOLD = 1000, IS_SHOW_TUTORIAL = 1");
    }
    const fen::test::GameResult run = RunGame(dir, {"hire_soldier.txt", "stage_1_won_after_hire.txt"}, 3000);
    ASSERT_EQ(run.exitCode, 0) << run.Output();
    const auto lines = ReadLog(dir / "game.log");
    EXPECT_EQ(Errors(lines), std::vector<std::string>{kNoRowZero});

    // The king's first soldier kind, its price, and the gold of the stars the victory gave.
    const std::string kind = Split(TableCell("table_hero.txt", "eHeroType", "KING", "iMilitarySolTypeList"), '|')[0];
    const std::int64_t price = std::stoll(TableCell("table_soldier.txt", "i64Kind", kind, "i64EmployGold"));
    const std::int64_t threeStarGold =
        std::stoll(TableCell("table_stagereward.txt", "iStageID", "1", "i64RewardGold_Star_3"));

    // The hired soldier stood in the first slot of the open panel, and only there and then.
    const std::string name = TableCell("table_text.txt", "i32Index",
                                       TableCell("table_soldier.txt", "i64Kind", kind, "iNameTxtIdx"), "strEngText");
    EXPECT_EQ(LabelTexts(lines,
                         "Camera/UI_MAIN_ROOT/MILITARY_SOLDIER_ROOT/BTN_START_POS/UI_MILITARY_SOL_1/EXIST_SOL/"
                         "UIOwnSolBtn/LBTitle"),
              std::vector<std::string>{name});
    std::size_t panelLabels = 0;
    for (const LogLine& line : lines) {
        panelLabels += line.text.find("/MILITARY_SOLDIER_ROOT/") != std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(panelLabels, 4u);  // the four slots, in the first report alone

    fen::SqliteDatabase save(dir / "data", kSave, fen::SqliteDatabase::Access::ReadOnly);
    EXPECT_EQ(ReadNumber(save, "SELECT count(*) AS value FROM DBTableSoldierInfo"), 1);
    EXPECT_EQ(ReadNumber(save, "SELECT MILITARY_ID AS value FROM DBTableSoldierInfo"), 1);
    EXPECT_EQ(ReadNumber(save, "SELECT SOL_KIND AS value FROM DBTableSoldierInfo"), std::stoll(kind));
    EXPECT_EQ(ReadNumber(save, "SELECT MILITARY_POS_IDX AS value FROM DBTableSoldierInfo"), 0);
    EXPECT_EQ(ReadNumber(save, "SELECT MILITARY_BATTLE_POS_IDX AS value FROM DBTableSoldierInfo"), 0);

    EXPECT_EQ(ReadNumber(save, "SELECT count(*) AS value FROM DBTableStageInfo"), 1);
    EXPECT_EQ(ReadNumber(save, "SELECT CLEAR_STAGE_ID AS value FROM DBTableStageInfo"), 1);
    const std::int64_t stars = ReadNumber(save, "SELECT CLAER_STAR AS value FROM DBTableStageInfo");
    ASSERT_GE(stars, 1);
    ASSERT_LE(stars, 3);
    const std::int64_t starGold =
        std::stoll(TableCell("table_stagereward.txt", "iStageID", "1", "i64RewardGold_Star_" + std::to_string(stars)));
    // The victory popup showed the gold it paid.
    EXPECT_EQ(LabelTexts(lines, "ROOT/REWARD_INFO/LBValue"), std::vector<std::string>{std::to_string(starGold)});

    EXPECT_EQ(ReadNumber(save, "SELECT USER_GOLD AS value FROM DBTablePlayerInfo"), 1000 - price + starGold);
    EXPECT_EQ(ReadNumber(save, "SELECT LAST_CLEAR_STAGE AS value FROM DBTablePlayerInfo"), 1);
    EXPECT_EQ(ReadNumber(save, "SELECT MAXIMUM_CLEAR_STAGE AS value FROM DBTablePlayerInfo"), 1);
    EXPECT_EQ(ReadNumber(save, "SELECT USER_HONOR AS value FROM DBTableHonorInfo"), 400 + 2 * threeStarGold);
    EXPECT_EQ(ReadNumber(save, "SELECT USER_ACCUM_HONOR AS value FROM DBTableHonorInfo"), 2 * threeStarGold);
    EXPECT_EQ(fen::PreferenceStore(dir / "data").GetInt("STAGE_PROGRESS_COUNT_KEY", -1), 1);
}

TEST(LobbyToVictoryE2ETest, ARetreatConfirmedInTheBoxRecordsNoClearAndPaysNothing) {
    fen::test::TempDir dir;
    const fen::test::GameResult run = RunGame(dir, {"retreat_from_stage_1.txt"}, 1500);
    ASSERT_EQ(run.exitCode, 0) << run.Output();
    const auto lines = ReadLog(dir / "game.log");
    EXPECT_EQ(Errors(lines), std::vector<std::string>{});
    bool retreated = false;
    for (const LogLine& line : lines) {
        retreated = retreated || line.text == "TRACE, battle end, NONE, stars 0, gold 0";
    }
    EXPECT_TRUE(retreated);

    // The HUD's gold in the lobby before the battle and after the retreat, and the save's, are one amount.
    fen::SqliteDatabase save(dir / "data", kSave, fen::SqliteDatabase::Access::ReadOnly);
    const std::string gold = std::to_string(ReadNumber(save, "SELECT USER_GOLD AS value FROM DBTablePlayerInfo"));
    EXPECT_EQ(LabelTexts(lines, "Camera/UI_MAIN_ROOT/TOP_RIGHT/BtnGoldShop/LBValue"),
              (std::vector<std::string>{gold, gold}));
    EXPECT_EQ(ReadNumber(save, "SELECT count(*) AS value FROM DBTableStageInfo"), 0);
    EXPECT_EQ(ReadNumber(save, "SELECT LAST_CLEAR_STAGE AS value FROM DBTablePlayerInfo"), 0);
    EXPECT_EQ(fen::PreferenceStore(dir / "data").GetInt("STAGE_PROGRESS_COUNT_KEY", -1), 1);
}
