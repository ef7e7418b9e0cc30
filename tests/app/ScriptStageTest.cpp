// The script's `stage` line in the game as the executable sets it up: it waits for the settled lobby, then starts
// the battle as the stage list would; a stage that cannot be played is refused with one platform line.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "app/GameSession.h"
#include "battle/waves/BattleUtilManager.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Stage/StageChangeManager.h"
#include "support/TempDir.h"

namespace {

class ScriptStageTest : public ::testing::Test {
  protected:
    void SetUp() override { fen::ProcessState::ResetAll(); }
    void TearDown() override { session.reset(); }

    // Boots a session playing the script and runs the title a while.
    void Boot(const std::string& script) {
        const std::filesystem::path file = m_dir.Path() / "script.txt";
        std::ofstream(file) << script;
        GameOptions options;
        options.dataDir = m_dir.Path() / "data";
        options.assetsDir = fen::test::SourceAssetsDir();
        options.scriptFile = file;
        session = std::make_unique<GameSession>(std::move(options));
        ASSERT_TRUE(session->Boot());
        while (MainFrameWork::GetMainFrameWork() == nullptr && Frame() < 200) {
            session->RunFrames(1);
        }
        session->RunFrames(12);
        ASSERT_FALSE(session->Failed()) << session->FatalError();
    }
    static std::int64_t Frame() { return fen::Engine::Get().GetTimeState().frameCount; }
    // The game start from the title, as its start button asks it.
    static void StartGame() { StageChangeManager::Instance().OnGameStart(); }
    void RunFrames(int frames, const std::function<void()>& check = {}) {
        for (int i = 0; i < frames && !session->Failed(); ++i) {
            session->RunFrames(1);
            if (check) {
                check();
            }
        }
    }

    fen::test::TempDir m_dir;
    std::unique_ptr<GameSession> session;
    fen::ScopedLogCapture capture;
};

}  // namespace

TEST_F(ScriptStageTest, AStageLineWaitsForTheSettledLobbyThenStartsTheBattle) {
    Boot("2 stage 1\n");
    // The title is no lobby: the line waits.
    EXPECT_EQ(StageChangeManager::Instance().iTargetStage, -1);
    StartGame();
    std::int64_t settled = -1;
    std::int64_t started = -1;
    RunFrames(80, [&] {
        const StageChangeManager& change = StageChangeManager::Instance();
        if (started < 0 && change.iTargetStage == 1) {
            started = Frame();
        } else if (started < 0 && !change.IsChanging()) {
            settled = Frame();
        }
    });
    ASSERT_GT(settled, 0);
    // The battle start is asked in the first frame after the game start's last fog-out callback.
    EXPECT_EQ(started, settled + 1);
    EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::STAGE_ING);
    EXPECT_FALSE(capture->Contains("PLATFORM, script"));
}

TEST_F(ScriptStageTest, AStageThatCannotBePlayedIsRefusedWithOneLine) {
    const struct {
        const char* what;
        const char* script;
        bool farRow;  // a row of stage 1000 makes 1000 the last playable stage
        const char* line;
    } cases[] = {
        {"above the last playable stage", "2 stage 999\n", false, "PLATFORM, script: stage 999: above the last"},
        {"no spawn rows below the last", "2 stage 500\n", true, "PLATFORM, script: stage 500: the stage has no spawn"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fen::ProcessState::ResetAll();
        Boot(c.script);
        if (c.farRow) {
            auto row = std::make_unique<StageSpawnData>();
            row->i64StageID = 1000;
            row->i64SpawnEnemyMilitaryID = 1;
            TableStageSpawnManager::Instance().SetData(std::move(row));
        }
        StartGame();
        RunFrames(80);
        EXPECT_EQ(capture->Count("PLATFORM, script"), 1u);
        EXPECT_EQ(capture->Count(c.line), 1u);
        EXPECT_EQ(StageChangeManager::Instance().iTargetStage, -1);
        EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
        EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::NONE);
        session.reset();
        capture->Clear();
    }
}
