// The back key's quit box at the title, answered by keys and taps, through the real executable headless.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRun.h"
#include "support/TempDir.h"

namespace {

using fen::test::LogLine;
using fen::test::ReadLog;

// Plays scripted input into the game for at most 90 frames and checks its log for the quit box's
// texts, the handler its buttons call and the frame of each. RunScript leaves the log in the
// test's folder, ReadLog splits it into entries with level, text and frame, and this count
// compares whole texts, so a longer line containing the expected one does not match. A negative
// frame counts over the entire run. Both tests repeat this for each language, and each run gets
// its own folder, so no log or save carries over.
int CountExactly(const std::vector<LogLine>& lines, const std::string& text, long long frame = -1) {
    int count = 0;
    for (const LogLine& line : lines) {
        if (line.text == text && (frame < 0 || line.frame == frame)) {
            ++count;
        }
    }
    return count;
}

// Only the exit code is returned; the caller reads game.log from the same folder, which therefore
// has to outlive this call.
int RunScript(const fen::test::TempDir& dir, const std::string& country, const std::string& script) {
    return fen::test::GameRun{.folder = dir.Path(), .frames = 90, .country = country, .scripts = {script}}
        .Run()
        .exitCode;
}

struct Language {
    const char* country;
    const char* title;
    const char* content;
    const char* ok;
    const char* cancel;
};

// The content holds a line break, which the log entry's text must keep for the exact comparison to
// match.
const Language kLanguages[] = {
    {"US", "Quit Game", "Do you want to quit the game?\nYour progress is saved automatically.", "OK", "Cancel"},
    {"KR", "게임 종료", "게임을 종료하시겠습니까?\n진행 상황은 자동으로 저장됩니다.", "확인", "취소"},
};

const std::string kCancelLine = "NORMAL, NrMainSystem, OnClick_Quit_MSGBOX_Cancel()";
const std::string kOkLine = "NORMAL, NrMainSystem, OnClick_Quit_MSGBOX_OK()";

// The title screen is up from frame 52 on.
TEST(QuitBoxE2ETest, TheBackKeyOpensTheQuitBoxWithTheTablesTexts) {
    for (const Language& language : kLanguages) {
        fen::test::TempDir dir;
        ASSERT_EQ(RunScript(dir, language.country, "quit_box_shown.txt"), 0) << language.country;
        const auto lines = ReadLog(dir / "game.log");
        // Joined with a path and a text this gives a whole entry, such as "PLATFORM, ui label
        // ROOT/BoxTopName/LBTitle : Quit Game".
        const std::string label = "PLATFORM, ui label ROOT/";
        EXPECT_EQ(CountExactly(lines, "PLATFORM, ui popup MESSAGE_BOX UIMessageBox(Clone)", 56), 1) << language.country;
        EXPECT_EQ(CountExactly(lines, label + "BoxTopName/LBTitle : " + language.title, 56), 1) << language.country;
        EXPECT_EQ(CountExactly(lines, label + "LB_Content : " + language.content, 56), 1) << language.country;
        EXPECT_EQ(CountExactly(lines, label + "Btn_OK/Background/LBContent : " + language.ok, 56), 1)
            << language.country;
        EXPECT_EQ(CountExactly(lines, label + "Btn_Cancel/Background/LBContent : " + language.cancel, 56), 1)
            << language.country;
        // The centred OK is hidden, so its label is not listed.
        EXPECT_EQ(CountExactly(lines, label + "Btn_OKCenter/Background/LBContent : " + language.ok), 0)
            << language.country;
        // One match in the whole run and one at frame 60 together mean that the handler ran at
        // frame 60 and at no other; a frame later the popup is no longer listed.
        EXPECT_EQ(CountExactly(lines, kCancelLine), 1) << language.country;
        EXPECT_EQ(CountExactly(lines, kCancelLine, 60), 1) << language.country;
        EXPECT_EQ(CountExactly(lines, "PLATFORM, ui popup MESSAGE_BOX UIMessageBox(Clone)", 61), 0) << language.country;
        for (const LogLine& line : lines) {
            EXPECT_NE(line.level, "ERROR") << line.text;
        }
    }
}

TEST(QuitBoxE2ETest, TheBoxsButtonsAnswerItAFrameAfterTheTap) {
    const struct {
        const char* button;
        const char* script;
        // References to the strings above, which have static storage and so outlive the table.
        const std::string& heard;
        const std::string& unheard;
        long long lastFrameAtMost;  // OK ends the session
    } cases[] = {
        {"Btn_Cancel", "quit_box_cancel.txt", kCancelLine, kOkLine, 90},
        {"Btn_OK", "quit_box_ok.txt", kOkLine, kCancelLine, 60},
    };
    for (const Language& language : kLanguages) {
        for (const auto& c : cases) {
            fen::test::TempDir dir;
            ASSERT_EQ(RunScript(dir, language.country, c.script), 0) << language.country << " " << c.button;
            const auto lines = ReadLog(dir / "game.log");
            // Calling back() on an empty vector is undefined, so an empty log has to end the test
            // here.
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(CountExactly(lines, c.heard), 1) << language.country << " " << c.button;
            EXPECT_EQ(CountExactly(lines, c.heard, 58), 1) << language.country << " " << c.button;
            EXPECT_EQ(CountExactly(lines, c.unheard), 0) << language.country << " " << c.button;
            // For OK the last entry must come by frame 60 of the 90 asked for, which shows the run
            // ended early; for Cancel the bound is the run's full length.
            EXPECT_LE(lines.back().frame, c.lastFrameAtMost) << language.country << " " << c.button;
            for (const LogLine& line : lines) {
                EXPECT_NE(line.level, "ERROR") << line.text;
            }
        }
    }
}

}  // namespace
