// The title stage outside the start-up: what it does when it is entered without the stage system.

#include "shell/Stage/StageInit.h"

#include <gtest/gtest.h>

#include "gamedata/Define/DefineManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace {

TEST(StageInitTest, EnteredWithoutRegistrationItQueuesNothingAndStaysStanding) {
    fen::ProcessState::ResetAll();
    DefineManager::Instance().IN_GAME_STATE = IN_GAME_STATE::IN_GAME_LOBBY;
    fen::ScopedLogCapture capture;
    StageInit stage;
    stage.OnEnter();
    EXPECT_TRUE(capture->Has("NORMAL, Stage Init OnEnter"));
    EXPECT_EQ(DefineManager::Instance().IN_GAME_STATE, IN_GAME_STATE::NONE);
    // Every one of the eight steps is refused, the two the game cannot run without included.
    EXPECT_EQ(capture->Count("ERROR, AStage, StartTaskSerial(), stage is not registered : StageInit"), 8u);
    EXPECT_TRUE(stage.EndOfSerialTask());
    EXPECT_EQ(stage.CountCoTask, 0);
}

}  // namespace
