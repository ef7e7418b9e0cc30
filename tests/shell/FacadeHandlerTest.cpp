// The stage facade: one stage per type for the process, its table of operations with their texts and results, and
// the same operations reached by name through the handler it installs on first use.

#include "shell/Stage/FacadeHandler.h"

#include <any>
#include <string>

#include <gtest/gtest.h>

#include "framework/Message/MsgHandler.h"
#include "framework/Stage/StageSystem.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "shell/Stage/StageInGame.h"
#include "shell/Stage/StageInit.h"

namespace GameMessage::Private {
class FacadeHandlerTestAccess {
  public:
    static bool GotoBattleReserve() { return FacadeHandler::GotoBattleReserve(); }
};
}  // namespace GameMessage::Private

namespace {

using GameMessage::MsgHandler;
using GameMessage::Private::FacadeHandler;
using ORVO::Framework::Stage::AStage;
using ORVO::Framework::Stage::Scene;
using ORVO::Framework::Stage::StageSystem;

class Plain : public AStage {
  public:
    Plain() : AStage("Plain") {}
    void OnUpdateAfterStagePrework() override {}
    Scene::Type SceneType() const override { return Scene::Type::INIT; }
};

class FacadeHandlerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fen::ProcessState::ResetAll();
        StageSystem::SetStartStage(&start);
    }
    Plain start;
    fen::ScopedLogCapture capture;
};

TEST_F(FacadeHandlerTest, OneStagePerTypeAndTheTableOfOperations) {
    EXPECT_TRUE(FacadeHandler::MoveStage(Scene::Type::GAME));
    AStage* game = FacadeHandler::GetStage(Scene::Type::GAME);
    ASSERT_NE(dynamic_cast<StageInGame*>(game), nullptr);
    EXPECT_TRUE(FacadeHandler::MoveStage(Scene::Type::GAME));
    EXPECT_EQ(FacadeHandler::GetStage(Scene::Type::GAME), game);
    EXPECT_EQ(capture->Count("=== StageSystem.ReserveMoveStage : StageInGame"), 2u);

    // No stage for any other type: logged, and the move still reports true.
    EXPECT_TRUE(FacadeHandler::MoveStage(Scene::Type::EMPTY));
    EXPECT_TRUE(capture->Has("StageSystem.MoveStage(null) null parameter!"));
    EXPECT_EQ(FacadeHandler::GetStage(Scene::Type::MAX), nullptr);
    EXPECT_TRUE(capture->Has("StageSystem.GetStage(null) null parameter!"));

    // The title stage of the start is not in the cache: asking for INIT makes a second one.
    AStage* title = FacadeHandler::GetStage(Scene::Type::INIT);
    EXPECT_NE(dynamic_cast<StageInit*>(title), nullptr);
    EXPECT_NE(title, &start);

    EXPECT_TRUE(FacadeHandler::PopStage());
    EXPECT_TRUE(FacadeHandler::ClearStageStack());
    EXPECT_TRUE(FacadeHandler::InsertPush(Scene::Type::GAME));
    EXPECT_TRUE(FacadeHandler::GoToErrorStage(Scene::Type::GAME, "ignored"));
    EXPECT_TRUE(capture->Has("GoToErrorStage"));
    FacadeHandler::Initailize();
}

TEST_F(FacadeHandlerTest, APushOrReloadWhileAMoveIsReserved) {
    FacadeHandler::MoveStage(Scene::Type::GAME);
    ASSERT_TRUE(StageSystem::IsReservedMoveStage());
    EXPECT_FALSE(FacadeHandler::PushStage(Scene::Type::INIT));
    EXPECT_TRUE(capture->Has("StageSystem PushStage Multiple Request! Please Debug!!!!!!"));
    EXPECT_FALSE(capture->Contains("ReservePushStage"));
    EXPECT_NE(FacadeHandler::GetStage(Scene::Type::INIT), nullptr);  // made and cached all the same

    EXPECT_TRUE(FacadeHandler::ReloadCurrentStage());
    EXPECT_TRUE(capture->Has("StageSystem ReloadCurrentStage Multiple Request! Please Debug!!!!!!"));
    // The reload replaced the reserved move; the count is the stage's co-tasks, its serial runner.
    EXPECT_TRUE(capture->Has("=== StageSystem.ReloadStage POP: Plain"));
    EXPECT_TRUE(capture->Has("StageSystem.ReloadStage - Plain : 1"));
}

TEST_F(FacadeHandlerTest, MessagesByName) {
    // Before the facade's first use nothing receives messages.
    EXPECT_FALSE(MsgHandler::HasHandler());
    EXPECT_FALSE(MsgHandler::Handle("MoveStage", {Scene::Type::GAME}));
    FacadeHandler::Initailize();
    ASSERT_TRUE(MsgHandler::HasHandler());

    EXPECT_TRUE(MsgHandler::Handle("MoveStage", {Scene::Type::GAME}));
    EXPECT_TRUE(capture->Has("=== StageSystem.ReserveMoveStage : StageInGame"));
    EXPECT_FALSE(MsgHandler::Handle("PushStage", {Scene::Type::GAME}));  // refused: a move is reserved
    EXPECT_TRUE(MsgHandler::Handle("GoToErrorStage", {Scene::Type::GAME, std::string("why")}));
    EXPECT_TRUE(MsgHandler::Handle("ClearStageStack", {}));

    AStage* game = FacadeHandler::GetStage(Scene::Type::GAME);
    EXPECT_EQ(MsgHandler::HandleReturn<AStage*>("GetStage", {Scene::Type::GAME}), game);
    EXPECT_EQ(MsgHandler::HandleGet<AStage*>("GetStage", nullptr, {Scene::Type::GAME}), game);
    EXPECT_FALSE(MsgHandler::Handle("GetStage", {Scene::Type::GAME}));  // not a truth value
    EXPECT_TRUE(capture->Contains("MSGHANDLE --- Invalid invoke! type : FacadeHandler, Function : GetStage"));

    EXPECT_FALSE(MsgHandler::Handle("Initailize", {}));
    EXPECT_TRUE(
        capture->Contains("MSGHANDLE --- Invalid return type! {0}.{1} - function must return bool! Type : "
                          "FacadeHandler, Function : Initailize"));
    EXPECT_FALSE(MsgHandler::Handle("GotoBattleReserve", {}));  // private: not found by name
    EXPECT_TRUE(capture->Contains(
        "MSGHANDLE --- Missing! Message Handler not found! typeHandlerName : FacadeHandler, FunctionName : "
        "GotoBattleReserve"));
}

TEST_F(FacadeHandlerTest, TheBattleReserveAsksTheCurrentStageByName) {
    EXPECT_FALSE(GameMessage::Private::FacadeHandlerTestAccess::GotoBattleReserve());
    EXPECT_TRUE(
        capture->Contains("MSGHANDLE --- Missing! Message Handler not found! typeHandlerName : Plain, "
                          "FunctionName : GotoBattleReserve"));
}

}  // namespace
