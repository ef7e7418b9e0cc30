// The input script's wait through the real executable headless: the HUD's settings button under the game-start
// fog, free once the fog has gone, and under the quit box; a wait that times out ends the run with exit code 1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRun.h"
#include "support/TempDir.h"

namespace {

using fen::test::LogLine;
using fen::test::ReadLog;

int RunGame(const fen::test::TempDir& dir, const std::string& script) {
    // The paths of a device that has seen the story and the tutorial.
    return fen::test::GameRun{
        .folder = dir.Path(), .frames = 130, .guidanceSeen = true, .scripts = {script}, .log = "run.log"}
        .Run()
        .exitCode;
}

const std::string kWait = "PLATFORM, script: wait TOP_RIGHT/BtnSetting: not reachable after ";
const std::string kFog = "the point went to UILoadingGame(Clone)/Camera/UIFog(Clone)/FOG_ROOT/FOG";
const std::string kCancel = "NORMAL, NrMainSystem, OnClick_Quit_MSGBOX_Cancel()";

TEST(ScriptWaitE2ETest, AWaitOnTheHudEndsWhenTheFogHasGoneAndTimesOutUnderABox) {
    const struct {
        const char* what;
        const char* script;
        int exit;
        std::vector<std::pair<long long, std::string>> lines;  // errors and the quit box's Cancel, with frames
    } cases[] = {
        {"the fog still covers the button in frame 100", "wait_under_fog.txt", 1, {{100, kWait + "3 frames, " + kFog}}},
        {"free from frame 101: the back key after it opens the quit box and the next one closes it",
         "wait_then_quit_box.txt",
         0,
         {{105, kCancel}}},
        {"under the quit box it times out",
         "wait_under_quit_box.txt",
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
