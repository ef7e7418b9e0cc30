// A new player's first session through the real executable headless: the opening story read page by page, the
// tutorial's first dialog, the arrows on the king's portrait and on the king, the tile-touch pages and the arrow on
// the shop, every step by the player's taps; and a second start on the same device that shows none of it again.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "platform/storage/PreferenceStore.h"
#include "support/TempDir.h"

namespace {

using fen::test::LogLine;
using fen::test::ReadLog;

fen::test::GameResult RunGame(const fen::test::TempDir& dir, const std::string& script) {
    return fen::test::GameRun{.folder = dir.Path(), .frames = 900, .scripts = {script}}.Run();
}

// The English text of a text id, its line breaks as the label shows them.
std::string EnglishText(int id) {
    std::ifstream in(fen::test::SourceAssetsDir() / "GameData" / "table_text.txt");
    const std::string key = std::to_string(id) + "\t";
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with(key)) {
            std::string text = line.substr(line.rfind('\t') + 1);
            for (std::size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 1)) {
                text.replace(at, 2, "\n");
            }
            return text;
        }
    }
    ADD_FAILURE() << "no text " << id;
    return {};
}

// What each `ui` report showed: the open popups and the dialog's comment, one entry per change.
struct Report {
    std::vector<std::string> popUps;
    std::string comment;
    bool operator==(const Report&) const = default;
};

void PrintTo(const Report& report, std::ostream* out) {
    *out << "{";
    for (const std::string& popUp : report.popUps) {
        *out << popUp << " ";
    }
    *out << "\"" << report.comment << "\"}";
}

std::vector<Report> Reports(const std::vector<LogLine>& lines) {
    std::vector<Report> reports;
    long long frame = -1;
    Report current;
    const auto flush = [&] {
        if (frame >= 0 && (reports.empty() || !(reports.back() == current))) {
            reports.push_back(current);
        }
    };
    for (const LogLine& line : lines) {
        const bool popUp = line.text.starts_with("PLATFORM, ui popup ");
        const bool comment = line.text.starts_with("PLATFORM, ui label ROOT/LBComment : ");
        const bool main = line.text.starts_with("PLATFORM, ui main ");
        if (!popUp && !comment && !main) {
            continue;
        }
        if (line.frame != frame) {
            flush();
            frame = line.frame;
            current = {};
        }
        if (popUp) {
            current.popUps.push_back(line.text.substr(19, line.text.find(' ', 19) - 19));
        } else if (comment) {
            current.comment = line.text.substr(36);
        }
    }
    flush();
    return reports;
}

TEST(TutorialE2ETest, ANewPlayersFirstStartPlaysTheStoryThenTheTutorialAsFarAsTheTapsGo) {
    fen::test::TempDir dir;
    // The story's seven pages, the dialog's three, the portrait, the king tapped, a tile touched: each page read
    // by a tap that finishes its typing and one that turns it.
    const fen::test::GameResult first = RunGame(dir, "tutorial_first_session.txt");
    ASSERT_EQ(first.exitCode, 0) << first.Output();
    const auto lines = ReadLog(dir / "game.log");
    for (const LogLine& line : lines) {
        EXPECT_NE(line.level, "ERROR") << line.frame << " " << line.text;
    }

    const auto story = [](int text) { return Report{{"UI_SCENARIO"}, EnglishText(text)}; };
    const auto dialog = [](int text) { return Report{{"UI_SCENARIO_TUTORIAL"}, EnglishText(text)}; };
    const Report arrow{{"UI_ARROW"}, ""};
    const std::vector<Report> expected = {
        story(3500),  story(3501), story(3502),  story(3503),  story(3504),
        story(3505),  story(3101), dialog(3120), dialog(3121), dialog(3122),
        arrow,                   // on the king, after the portrait's arrow went with the press
        dialog(3123), Report{},  // no step follows the tile-touch comment until a tile is touched
        dialog(3124),
        arrow,  // on the shop
    };
    EXPECT_EQ(Reports(lines), expected);

    // Each step is marked as it starts; the shop's arrow is the last one shown.
    fen::PreferenceStore prefs(dir / "data");
    EXPECT_EQ(prefs.GetInt("SCENARIO_KEY_1", 0), 1);
    EXPECT_EQ(prefs.GetInt("SCENARIO_KEY_2", 0), 0);
    for (int step = 1; step <= 7; ++step) {
        EXPECT_EQ(prefs.GetInt("S_T_KEY_" + std::to_string(step), 0), step <= 6 ? 1 : 0) << step;
    }
    EXPECT_EQ(prefs.GetInt("LAST_TUTORIAL", 0), 6);

    // A second start on the same device goes straight to the lobby.
    const fen::test::GameResult second = RunGame(dir, "tutorial_second_start.txt");
    ASSERT_EQ(second.exitCode, 0) << second.Output();
    EXPECT_EQ(Reports(ReadLog(dir / "game.log")), std::vector<Report>{Report{}});
}

}  // namespace
