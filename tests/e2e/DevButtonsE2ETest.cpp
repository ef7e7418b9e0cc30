// The developers' test behaviours through the real executable headless: put in with --dev-test, their debug buttons
// pressed by label from the script: the victory button does nothing in the lobby and ends the running battle, the
// wave button marks the stages cleared, and the database button writes its own file, never the save.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "GameRun.h"
#include "platform/storage/SqliteDatabase.h"
#include "support/TempDir.h"

namespace {

using fen::test::LogLine;
using fen::test::ReadLog;

// The developer behaviours put in by name, each with its own --dev-test.
fen::test::GameResult RunGame(const fen::test::TempDir& dir, const std::string& script,
                              const std::vector<std::string>& devTests, int frames) {
    std::vector<std::string> extra;
    // Each name needs its own flag: {"TestWave", "TestDB"} becomes --dev-test TestWave --dev-test
    // TestDB, and an empty list adds no arguments.
    for (const std::string& name : devTests) {
        extra.insert(extra.end(), {"--dev-test", name});
    }
    return fen::test::GameRun{
        .folder = dir.Path(), .frames = frames, .seed = 7, .traceBattle = true, .scripts = {script}, .extra = extra}
        .Run();
}

// Returns one frame per matching line, in log order and with repeats kept, so the size counts
// lines. A text ending in '*' matches by prefix: "TRACE, battle end*" accepts whatever follows
// "battle end". Without the star the whole line must be equal. The text must not be empty, as
// back() needs a last character.
std::vector<long long> FramesMatching(const std::vector<LogLine>& lines, const std::string& text) {
    std::vector<long long> frames;
    for (const LogLine& line : lines) {
        if (line.text == text || (text.back() == '*' && line.text.rfind(text.substr(0, text.size() - 1), 0) == 0)) {
            frames.push_back(line.frame);
        }
    }
    return frames;
}

// A one-column row for reading a single number; queries must name their result "value" to match
// the column described here.
struct NumberRow {
    std::int64_t value = -1;
    static const fen::TableDescriptor<NumberRow>& Describe() {
        // Built on the first call and never deleted, so the returned reference stays valid until
        // the program exits.
        static const auto* table =
            new fen::TableDescriptor<NumberRow>("Number", {fen::Column("value", &NumberRow::value)}, fen::NoPrimaryKey);
        return *table;
    }
};

// Gives -1 when the query yields no row, which none of the expected values equals. The read-only
// access keeps the check from changing the file it inspects.
std::int64_t Value(const std::filesystem::path& data, const std::string& file, const std::string& sql) {
    fen::SqliteDatabase db(data, file, fen::SqliteDatabase::Access::ReadOnly);
    const auto row = db.First<NumberRow>(sql);
    return row ? row->value : -1;
}

TEST(DevButtonsE2E, ScriptedPressesRunEachButtonOnceWhereItMayAct) {
    fen::test::TempDir dir;
    const fen::test::GameResult run = RunGame(dir, "dev_buttons.txt", {"TestClearStage", "TestWave", "TestDB"}, 250);
    ASSERT_EQ(run.exitCode, 0) << run.Output();
    const std::vector<LogLine> lines = ReadLog(dir / "game.log");

    // Comparing the whole vector checks both the frame and that the line appears just once.
    EXPECT_EQ(FramesMatching(lines, "Clear Stage Victory : No Battle"), std::vector<long long>{40});
    const auto starts = FramesMatching(lines, "TRACE, battle start, stage 1");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_LT(starts[0], 200);
    EXPECT_EQ(FramesMatching(lines, "TRACE, battle end, VICTORY*"), std::vector<long long>{200});
    // The wider prefix also counts endings other than a victory, so the one found above is the
    // only one.
    EXPECT_EQ(FramesMatching(lines, "TRACE, battle end*").size(), 1u);

    EXPECT_EQ(FramesMatching(lines, "Count : 1"), std::vector<long long>{232});
    EXPECT_EQ(FramesMatching(lines, "Count : 2"), std::vector<long long>{234});
    EXPECT_EQ(FramesMatching(lines, "20").size(), 3u);
    // This shows that a refused press is logged, which gives the empty result for "Clear" labels
    // below its meaning.
    EXPECT_EQ(FramesMatching(lines, "PLATFORM, script: press-debug Nope: no such button shows"),
              std::vector<long long>{236});
    EXPECT_TRUE(FramesMatching(lines, "PLATFORM, script: press-debug Clear*").empty());
    EXPECT_TRUE(FramesMatching(lines, "ERROR*").empty());

    const std::filesystem::path data = dir / "data";
    EXPECT_EQ(Value(data, "FenBulwark.db", "SELECT LAST_CLEAR_STAGE AS value FROM DBTablePlayerInfo"), 30);
    EXPECT_EQ(Value(data, "FenBulwark.db", "SELECT COUNT(*) AS value FROM DBTableStageInfo WHERE CLAER_STAR = 3"), 30);
    // sqlite_master lists the tables of the save, so zero means the debug table was not created
    // there.
    EXPECT_EQ(Value(data, "FenBulwark.db", "SELECT COUNT(*) AS value FROM sqlite_master WHERE name = 'DBKingInfo'"), 0);
    EXPECT_EQ(Value(data, "TestDB.db", "SELECT COUNT(*) AS value FROM DBKingInfo WHERE Level = 10 AND HP = 20"), 2);
}

TEST(DevButtonsE2E, WithoutDevTestsNoButtonShowsAndAnUnknownNameIsRefused) {
    fen::test::TempDir dir;
    ASSERT_EQ(RunGame(dir, "dev_button_clear_wave.txt", {}, 40).exitCode, 0);
    const std::vector<LogLine> lines = ReadLog(dir / "game.log");
    EXPECT_EQ(FramesMatching(lines, "PLATFORM, script: press-debug Clear Wave 1: no such button shows"),
              std::vector<long long>{30});
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / "TestDB.db"));

    // A fresh folder keeps this start apart from the first run's log and data.
    fen::test::TempDir other;
    EXPECT_EQ(RunGame(other, "quit_at_30.txt", {"TestNothing"}, 40).exitCode, 1);
}

}  // namespace
