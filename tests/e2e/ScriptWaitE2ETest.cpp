// The input script's wait through the real executable headless: the HUD's settings button under the game-start
// fog, free once the fog has gone, and under the quit box; a wait that times out ends the run with exit code 1.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GameLog.h"
#include "Guidance.h"
#include "support/TempDir.h"

namespace {

using fen::test::LogLine;
using fen::test::ReadLog;

int RunGame(const fen::test::TempDir& dir, const std::string& script) {
    // The paths of a device that has seen the story and the tutorial.
    fen::test::MarkStoryAndTutorialPlayed(dir / "data");
    fen::test::WriteFile(dir / "script.txt", script);
    const std::string command = std::string("'") + FEN_EXECUTABLE + "' --headless --frames 130 --data-dir '" +
                                (dir / "data").string() + "' --assets '" + fen::test::SourceAssetsDir().string() +
                                "' --log '" + (dir / "run.log").string() + "' --country US --script '" +
                                (dir / "script.txt").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

const std::string kWait = "PLATFORM, script: wait TOP_RIGHT/BtnSetting: not reachable after ";
const std::string kFog = "the point went to UILoadingGame(Clone)/Camera/UIFog(Clone)/FOG_ROOT/FOG";
const std::string kCancel = "NORMAL, NrMainSystem, OnClick_Quit_MSGBOX_Cancel()";

TEST(ScriptWaitE2ETest, AWaitOnTheHudEndsWhenTheFogHasGoneAndTimesOutUnderABox) {
    const struct {
        const char* what;
        std::string script;
        int exit;
        std::vector<std::pair<long long, std::string>> lines;  // errors and the quit box's Cancel, with frames
    } cases[] = {
        {"the fog still covers the button in frame 100",
         "60 press BtnGameStart\n97 wait TOP_RIGHT/BtnSetting 3\n",
         1,
         {{100, kWait + "3 frames, " + kFog}}},
        {"free from frame 101: the back key after it opens the quit box and the next one closes it",
         "60 press BtnGameStart\n61 wait TOP_RIGHT/BtnSetting 200\n+1 back\n+3 back\n",
         0,
         {{105, kCancel}}},
        {"under the quit box it times out",
         "60 press BtnGameStart\n61 wait TOP_RIGHT/BtnSetting 200\n+5 back\n+2 wait TOP_RIGHT/BtnSetting 10\n",
         1,
         {{118, kWait + "10 frames, the point went to UIInGame(Clone)/Camera/UIMessageBox(Clone)/BLOCKER"},
          {118, kCancel}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fen::test::TempDir dir;
        EXPECT_EQ(RunGame(dir, c.script), c.exit);
        std::vector<std::pair<long long, std::string>> lines;
        for (const LogLine& line : ReadLog(dir / "run.log")) {
            if (line.level == "ERROR" || line.text == kCancel) {
                lines.emplace_back(line.frame, line.text);
            }
        }
        EXPECT_EQ(lines, c.lines);
    }
}

}  // namespace
