// The save as a player meets it through the real executable: one file after a normal exit, and a save that cannot
// be used ends start-up with exit code 2, names the file and leaves it as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameRun.h"
#include "platform/storage/SqliteDatabase.h"
#include "support/TempDir.h"

namespace {

using fen::test::ReadFile;
using fen::test::TempDir;
using fen::test::WriteFile;

const std::string kSave = "FenBulwark.db";

using fen::test::GameResult;
using fen::test::RunCommand;

// The game's first 70 frames on the data folder, with no country, script or log unless a log is named.
std::vector<std::string> GameCommand(const TempDir& dir, const std::filesystem::path& data,
                                     const std::string& log = "") {
    return fen::test::GameRun{.folder = dir.Path(), .country = "", .log = log, .data = data}.Arguments();
}

bool Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

TEST(SaveE2ETest, ANormalExitLeavesOneFileThatHoldsTheSave) {
    TempDir dir;
    const GameResult run = RunCommand(dir.Path(), GameCommand(dir, dir / "data"));
    ASSERT_EQ(run.exitCode, 0) << run.out << run.err;
    const auto file = dir / "data" / kSave;
    ASSERT_TRUE(Exists(file));
    EXPECT_FALSE(Exists(file.string() + "-wal"));
    EXPECT_FALSE(Exists(file.string() + "-shm"));

    // Backed up as a player would: the file alone, elsewhere.
    TempDir backup;
    std::filesystem::copy_file(file, backup / kSave);
    struct Count {
        std::int64_t value = 0;
        static const fen::TableDescriptor<Count>& Describe() {
            static const auto* table =
                new fen::TableDescriptor<Count>("Count", {fen::Column("value", &Count::value, fen::PrimaryKey)});
            return *table;
        }
    };
    fen::SqliteDatabase copy(backup.Path(), kSave, fen::SqliteDatabase::Access::ReadOnly);
    EXPECT_EQ(copy.First<Count>("SELECT count(*) AS value FROM sqlite_master WHERE type = 'table'")->value, 9);
    EXPECT_EQ(copy.First<Count>("SELECT USER_GEM AS value FROM DBTablePlayerInfo")->value, 1500);
    EXPECT_EQ(copy.First<Count>("SELECT USER_HONOR AS value FROM DBTableHonorInfo")->value, 400);
    EXPECT_EQ(copy.First<Count>("SELECT OWN_MAP_ID AS value FROM DBTableUserMapInfo")->value, 1);
}

TEST(SaveE2ETest, ADamagedSaveEndsStartUpAndIsLeftUnchanged) {
    // The player reads the reason on the terminal, also when the log goes to a file.
    for (const bool logFile : {false, true}) {
        SCOPED_TRACE(logFile ? "with --log" : "log on the console");
        TempDir dir;
        const auto file = dir / "data" / kSave;
        std::filesystem::create_directories(file.parent_path());
        const std::string garbage(8192, '\x5a');
        WriteFile(file, garbage);
        const GameResult run = RunCommand(dir.Path(), GameCommand(dir, dir / "data", logFile ? "game.log" : ""));
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_EQ(run.err.rfind("FenBulwark cannot start: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("the save " + file.string() + " cannot be used: file is not a database"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find("the file was left unchanged"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("move it away"), std::string::npos) << run.err;
        EXPECT_EQ(ReadFile(file), garbage);
        EXPECT_FALSE(Exists(file.string() + "-wal"));
    }
}

// The command run with the data folder mounted read-only in a private mount namespace, where the machine allows one.
std::vector<std::string> ReadOnlyMount(const std::filesystem::path& folder, const std::vector<std::string>& command) {
    std::vector<std::string> line = {
        "unshare",
        "-rm",
        "sh",
        "-c",
        "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" \"$1\" && shift && exec \"$@\"",
        "sh",
        folder.string()};
    line.insert(line.end(), command.begin(), command.end());
    return line;
}

TEST(SaveE2ETest, ASaveInAReadOnlyFolderIsRefused) {
    TempDir probe;
    if (RunCommand(probe.Path(), ReadOnlyMount(probe.Path(), {"true"})).exitCode != 0) {
        GTEST_SKIP() << "no private read-only mount here (unshare -rm is not allowed)";
    }
    struct Case {
        const char* name;
        bool existingSave;
    };
    for (const Case c : {Case{"existing save", true}, Case{"first start", false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const auto data = dir / "data";
        std::filesystem::create_directories(data);
        if (c.existingSave) {
            ASSERT_EQ(RunCommand(dir.Path(), GameCommand(dir, data)).exitCode, 0);
        }
        const auto file = data / kSave;
        const std::string before = c.existingSave ? ReadFile(file) : "";
        const GameResult run = RunCommand(dir.Path(), ReadOnlyMount(data, GameCommand(dir, data)));
        EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
        EXPECT_EQ(run.err.rfind("FenBulwark cannot start: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("the save " + file.string() + " cannot be used: "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("writable"), std::string::npos) << run.err;
        EXPECT_EQ(Exists(file), c.existingSave);
        if (c.existingSave) {
            EXPECT_EQ(ReadFile(file), before);
        }
    }
}

}  // namespace
