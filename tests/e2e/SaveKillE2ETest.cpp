// The executable killed with SIGKILL a few milliseconds after the confirming press of a soldier hire, again and
// again at different moments: every restart reads a save holding the whole hire (the soldier and its price) or none
// of it. And a run whose preferences cannot be stored tells the player and ends with exit code 3.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Guidance.h"
#include "SaveQuery.h"
#include "platform/storage/SqliteDatabase.h"
#include "support/TempDir.h"

extern char** environ;

namespace {

using fen::test::ReadNumber;

const std::string kSave = "FenBulwark.db";
constexpr std::int64_t kGold = 1000;

// The hire as the player makes it: the king's portrait, the empty slot, the first class, OK; then a mark in the log.
const char* const kHireScript =
    "60 press BtnGameStart\n"
    "61 wait TOP_LEFT/KING_INFO/PORTRAIT/BtnPortrait 300\n"
    "+1 press TOP_LEFT/KING_INFO/PORTRAIT/BtnPortrait\n"
    "+2 wait BTN_START_POS/UI_MILITARY_SOL_1/NOT_EXIST_SOL/UINotExistSolBtn 100\n"
    "+1 press BTN_START_POS/UI_MILITARY_SOL_1/NOT_EXIST_SOL/UINotExistSolBtn\n"
    "+2 wait ROOT/BTN_START_POS/UIDivideSolClass_1 100\n"
    "+1 press ROOT/BTN_START_POS/UIDivideSolClass_1\n"
    "+2 wait ROOT/Btn_OK 100\n"
    "+1 press ROOT/Btn_OK\n"
    "+0 screenshot pressed.png\n"
    "+600 quit\n";

std::vector<std::string> Arguments(const fen::test::TempDir& dir, const std::filesystem::path& data) {
    return {FEN_EXECUTABLE, "--headless",
            "--frames",     "2000",
            "--data-dir",   data.string(),
            "--assets",     fen::test::SourceAssetsDir().string(),
            "--log",        (data.parent_path() / "game.log").string(),
            "--country",    "US",
            "--script",     (dir / "script.txt").string()};
}

// Starts the game with its output into files of the run's folder.
pid_t Start(const std::vector<std::string>& arguments, const std::filesystem::path& folder) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, (folder / "out.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, (folder / "err.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Waits for the text to show in the file, at most the seconds; whether it did.
bool WaitForText(const std::filesystem::path& file, const std::string& text, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (fen::test::ReadFile(file).find(text) != std::string::npos) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return false;
}

TEST(SaveKillE2ETest, AHireKilledAtAnyMomentAfterItsPressIsWholeOrUndone) {
    fen::test::TempDir dir;
    const auto seed = dir / "seed" / "data";
    fen::test::MarkStoryAndTutorialPlayed(seed);
    fen::test::WriteFile(dir / "script.txt", "# no input\n");
    {
        const pid_t pid = Start(Arguments(dir, seed), seed.parent_path());
        ASSERT_GT(pid, 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << fen::test::ReadFile(seed.parent_path() / "err.txt");
        fen::SqliteDatabase save(seed, kSave);
        save.Execute("UPDATE DBTablePlayerInfo SET USER_GOLD = ?", kGold);
    }
    fen::test::WriteFile(dir / "script.txt", kHireScript);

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
                const pid_t pid = Start(Arguments(dir, data), data.parent_path());
                if (pid <= 0) {
                    outcomes[i] = "not started";
                    return;
                }
                const bool pressed = WaitForText(data.parent_path() / "game.log", "pressed.png", 120.0);
                std::this_thread::sleep_for(std::chrono::milliseconds(2 * run));
                kill(pid, SIGKILL);
                int status = 0;
                waitpid(pid, &status, 0);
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
    fen::test::WriteFile(dir / "script.txt", "60 press BtnGameStart\n+60 ui\n+1 quit\n");
    const pid_t pid = Start(Arguments(dir, data), dir.Path());
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    const std::string err = fen::test::ReadFile(dir / "err.txt");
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
