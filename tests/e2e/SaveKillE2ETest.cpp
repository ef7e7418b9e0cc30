// The executable killed with SIGKILL a few milliseconds after the confirming press of a soldier hire, again and
// again at different moments: every restart reads a save holding the whole hire (the soldier and its price) or none
// of it. And a run whose preferences cannot be stored tells the player and ends with exit code 3.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "GameRun.h"
#include "SaveQuery.h"
#include "platform/storage/SqliteDatabase.h"
#include "support/Program.h"
#include "support/TempDir.h"

namespace {

using fen::test::ReadNumber;

const std::string kSave = "FenBulwark.db";
constexpr std::int64_t kGold = 1000;

// A run of 2,000 frames in the folder on the data folder given.
fen::test::GameRun KillRun(const std::filesystem::path& folder, const std::filesystem::path& data,
                           const std::vector<std::string>& scripts) {
    return {.folder = folder, .frames = 2000, .scripts = scripts, .data = data};
}

TEST(SaveKillE2ETest, AHireKilledAtAnyMomentAfterItsPressIsWholeOrUndone) {
    fen::test::TempDir dir;
    const auto seed = dir / "seed" / "data";
    fen::test::GameRun seedRun = KillRun(seed.parent_path(), seed, {"no_input.txt"});
    seedRun.guidanceSeen = true;
    {
        const fen::test::GameResult result = seedRun.Run();
        ASSERT_EQ(result.exitCode, 0) << result.err;
        fen::SqliteDatabase save(seed, kSave);
        save.Execute("UPDATE DBTablePlayerInfo SET USER_GOLD = ?", kGold);
    }

    // Four at a time, each killed a little later than the one before.
    constexpr int kRuns = 24;
    constexpr int kAtOnce = 4;
    int whole = 0;
    int undone = 0;
    for (int first = 0; first < kRuns; first += kAtOnce) {
        std::vector<std::thread> runs;
        std::vector<std::string> outcomes(kAtOnce);
        for (int i = 0; i < kAtOnce; ++i) {
            const int run = first + i;
            const auto data = dir / ("run" + std::to_string(run)) / "data";
            std::filesystem::create_directories(data);
            std::filesystem::copy(seed, data, std::filesystem::copy_options::recursive);
            runs.emplace_back([&, run, data, i] {
                const pid_t pid = KillRun(data.parent_path(), data, {"hire_soldier.txt", "pressed_mark.txt"}).Start();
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
            SCOPED_TRACE("run " + std::to_string(run));
            ASSERT_EQ(outcomes[i], "");
            // The next start reads the save as SQLite recovers it.
            fen::SqliteDatabase save(dir / ("run" + std::to_string(run)) / "data", kSave);
            const std::int64_t soldiers = ReadNumber(save, "SELECT count(*) AS value FROM DBTableSoldierInfo");
            const std::int64_t gold = ReadNumber(save, "SELECT USER_GOLD AS value FROM DBTablePlayerInfo");
            ASSERT_TRUE(soldiers == 0 || soldiers == 1);
            if (soldiers == 0) {
                EXPECT_EQ(gold, kGold);
                ++undone;
            } else {
                EXPECT_LT(gold, kGold);
                ++whole;
            }
        }
    }
    RecordProperty("whole", whole);
    RecordProperty("undone", undone);
}

TEST(SaveKillE2ETest, PreferencesThatCannotBeStoredAreToldAndTheRunEndsWithExitThree) {
    fen::test::TempDir dir;
    const auto data = dir / "data";
    // A folder where the file should be: every write of the preferences fails.
    std::filesystem::create_directories(data / "prefs.txt");
    fen::test::WriteFile(data / "prefs.txt" / "kept", "x");
    const fen::test::GameResult result = KillRun(dir.Path(), data, {"preferences_at_start.txt"}).Run();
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
