// Runs the real executable headless and reads the frame of each start-up event from its frame-stamped log.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

struct LogLine {
    long long frame;
    std::string level;
    std::string text;
};

std::vector<LogLine> ReadLog(const std::filesystem::path& file) {
    std::vector<LogLine> lines;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        LogLine entry;
        std::string frame;
        std::getline(fields, frame, '\t');
        std::getline(fields, entry.level, '\t');
        std::getline(fields, entry.text);
        entry.frame = std::stoll(frame);
        lines.push_back(entry);
    }
    return lines;
}

long long FrameOf(const std::vector<LogLine>& lines, const std::string& prefix) {
    for (const auto& line : lines) {
        if (line.text.rfind(prefix, 0) == 0) {
            return line.frame;
        }
    }
    return -1;
}

int RunGame(const fen::test::TempDir& dir, const std::string& extra) {
    const std::string command = std::string("'") + FEN_EXECUTABLE + "' --headless --frames 70 --data-dir '" +
                                (dir / "data").string() + "' --assets '" + fen::test::SourceAssetsDir().string() +
                                "' --log '" + (dir / "game.log").string() + "' " + extra + " > '" +
                                (dir / "out.txt").string() + "' 2>&1";
    return std::system(command.c_str());
}

TEST(StartUpE2ETest, HeadlessStartUpFromTheLogoScene) {
    fen::test::TempDir dir;
    ASSERT_EQ(RunGame(dir, "--country US"), 0) << fen::test::ReadFile(dir / "out.txt");
    const auto lines = ReadLog(dir / "game.log");
    ASSERT_FALSE(lines.empty());
    const long long wake = FrameOf(lines, "PLATFORM, Scene loaded: Main (build index 1)");
    EXPECT_EQ(FrameOf(lines, "PLATFORM, Scene loaded: Logo (build index 0)"), 0);
    EXPECT_EQ(wake, 46);
    EXPECT_EQ(FrameOf(lines, "NORMAL, Stage Init OnEnter"), wake);
    EXPECT_EQ(FrameOf(lines, "App Version : "), wake + 1);
    EXPECT_EQ(FrameOf(lines, "NORMAL, PlatformLogin() Start"), wake + 1);
    EXPECT_EQ(FrameOf(lines, "NORMAL, PlatformLogin() End"), wake + 1);
    EXPECT_EQ(FrameOf(lines, "Authenticated Success"), wake + 2);
    EXPECT_EQ(FrameOf(lines, "NORMAL, LoadTable() Start"), wake + 4);
    EXPECT_EQ(FrameOf(lines, "NORMAL, LanguageManager, Init(), Device Lang : eng, GameLang : eng"), wake + 4);
    for (const auto& line : lines) {
        EXPECT_NE(line.level, "ERROR") << line.text;
    }
}

TEST(StartUpE2ETest, KoreanCountryChoosesKoreanOnFirstStart) {
    fen::test::TempDir dir;
    ASSERT_EQ(RunGame(dir, "--country KR"), 0) << fen::test::ReadFile(dir / "out.txt");
    const auto lines = ReadLog(dir / "game.log");
    EXPECT_GE(FrameOf(lines, "NORMAL, LanguageManager, Init(), Device Lang : kor, GameLang : kor"), 0);
}

TEST(StartUpE2ETest, ScriptedQuitEndsTheSession) {
    fen::test::TempDir dir;
    fen::test::WriteFile(dir / "script.txt", "# quit as soon as the title stage runs\n50 quit\n");
    ASSERT_EQ(RunGame(dir, "--script '" + (dir / "script.txt").string() + "'"), 0)
        << fen::test::ReadFile(dir / "out.txt");
    const auto lines = ReadLog(dir / "game.log");
    ASSERT_FALSE(lines.empty());
    EXPECT_LE(lines.back().frame, 50);
}

TEST(StartUpE2ETest, BadOptionsAreRefused) {
    fen::test::TempDir dir;
    EXPECT_NE(RunGame(dir, "--frames -3"), 0);
    fen::test::WriteFile(dir / "bad.txt", "12 jump\n");
    EXPECT_NE(RunGame(dir, "--script '" + (dir / "bad.txt").string() + "'"), 0);
}

}  // namespace
