/*
 * Drives the stage stack frame by frame and checks in which frame the hooks, load steps and
 * per-frame work run. A recording stage notes each call with the current frame number, and RunTo()
 * raises that number and updates the stage system. Moves, pushes, pops and reloads are only
 * reserved when asked for and carried out by the next update. Once a start stage is set, StgCommon
 * lies at the bottom of the stack, so the stack count includes it. Stages are passed by address
 * and have to outlive the updates that use them.
 */
#include "framework/Stage/StageSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace ORVO::Framework::Stage {
namespace {

using fen::Routine;

// Stays at 0 until the first update, so whatever happens inside SetStartStage() at the beginning
// of a test is recorded as frame 0.
int g_frame = 0;

struct Event {
    std::string what;
    int frame;
    bool operator==(const Event&) const = default;
};

// A stage that records its hooks, its per-frame work and its load steps with the frame they ran in.
class RecordingStage : public AStage {
  public:
    RecordingStage(std::string name, Scene::Type type, int steps)
        : AStage(std::move(name)), m_type(type), m_steps(steps) {}

    void OnUpdateAfterStagePrework() override { Mark("work"); }
    Scene::Type SceneType() const override { return m_type; }
    void OnPrepareSceneChange() override { Mark("prepare"); }
    void OnReloadReserved() override { Mark("reload"); }
    // Entering only queues the load steps; later updates run them one at a time. With m_steps at 0
    // there is nothing to load.
    void OnEnter() override {
        Mark("enter");
        for (int i = 1; i <= m_steps; ++i) {
            StartTaskSerial(Step(i));
        }
    }
    void OnExit() override { Mark("exit"); }

    Routine Step(int index) {
        // The mark is made only when the routine is resumed after this yield, so a step that was
        // merely started leaves no trace.
        co_yield nullptr;
        Mark("step" + std::to_string(index));
    }

    void Mark(const std::string& what) { events.push_back({GetStageName() + "." + what, g_frame}); }
    // Gives the first frame only, or -1 if the hook never ran. For hooks that run again, use
    // FramesOf().
    int FrameOf(const std::string& what) const {
        for (const auto& e : events) {
            if (e.what == GetStageName() + "." + what) {
                return e.frame;
            }
        }
        return -1;
    }
    int CountOf(const std::string& what) const {
        int n = 0;
        for (const auto& e : events) {
            n += e.what == GetStageName() + "." + what ? 1 : 0;
        }
        return n;
    }
    std::vector<int> FramesOf(const std::string& what) const {
        std::vector<int> frames;
        for (const auto& e : events) {
            if (e.what == GetStageName() + "." + what) {
                frames.push_back(e.frame);
            }
        }
        return frames;
    }

    std::vector<Event> events;

  private:
    Scene::Type m_type;
    int m_steps;
};

class StageSystemTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fen::ProcessState::ResetAll();
        g_frame = 0;
    }
    // The target is a frame number, not a count, and is included: after RunTo(2), RunTo(5) runs
    // frames 3, 4 and 5. The counter goes up before the update, so marks carry the frame in
    // progress, and calls made between two runs carry the last one.
    void RunTo(int frame) {
        while (g_frame < frame) {
            ++g_frame;
            StageSystem::Update();
        }
    }
};

TEST_F(StageSystemTest, StartStageRunsOneLoadStepPerFrameFromFrameThree) {
    RecordingStage title("StageInit", Scene::Type::INIT, 8);
    StageSystem::SetStartStage(&title);
    EXPECT_EQ(title.FrameOf("enter"), 0);
    EXPECT_EQ(StageSystem::GetCurrentStageName(), "StageInit");
    RunTo(12);
    for (int i = 1; i <= 8; ++i) {
        // One step per frame: step 1 in frame 3, step 8 in frame 10.
        EXPECT_EQ(title.FrameOf("step" + std::to_string(i)), i + 2) << "step " << i;
    }
    // Per-frame work waits for the whole queue: the last step ran in frame 10, so work begins in
    // 11.
    EXPECT_EQ(title.FramesOf("work"), (std::vector<int>{11, 12}));
    EXPECT_TRUE(StageSystem::EndOfSerialTask());
}

TEST_F(StageSystemTest, MoveReservedInFrameFiveIsCarriedOutInFrameSix) {
    RecordingStage title("StageInit", Scene::Type::INIT, 1);
    RecordingStage game("StageInGame", Scene::Type::GAME, 2);
    StageSystem::SetStartStage(&title);
    // The title's single step ran in frame 3, so no loading is pending when the move is reserved.
    RunTo(5);
    fen::ScopedLogCapture capture;
    StageSystem::ReserveMoveStage(&game);  // during frame 5, after the stage system's update
    EXPECT_TRUE(capture->Has("=== StageSystem.ReserveMoveStage : StageInGame"));
    EXPECT_TRUE(StageSystem::IsReservedMoveStage());
    RunTo(13);
    EXPECT_EQ(title.FrameOf("exit"), 6);
    EXPECT_EQ(game.FrameOf("enter"), 6);
    EXPECT_EQ(StageSystem::GetPrevStageType(), Scene::Type::INIT);
    // Frame 7 is the DONE frame, 8 joins the runner, 9 picks step 1, steps in 10 and 11, work from 12.
    EXPECT_EQ(game.FrameOf("step1"), 10);
    // The steps come one frame apart here too, and work follows in the frame after the last one.
    EXPECT_EQ(game.FrameOf("step2"), 11);
    EXPECT_EQ(game.FramesOf("work"), (std::vector<int>{12, 13}));
    EXPECT_FALSE(StageSystem::IsReservedMoveStage());
}

TEST_F(StageSystemTest, MovingToTheRunningStageItselfStepsItsRunnerOncePerFrame) {
    RecordingStage game("StageInGame", Scene::Type::GAME, 3);
    StageSystem::SetStartStage(&game);
    RunTo(3);  // step 1 ran in frame 3, steps 2 and 3 still queued
    StageSystem::ReserveMoveStage(&game);
    RunTo(12);
    EXPECT_EQ(game.CountOf("exit"), 1);
    EXPECT_EQ(game.CountOf("enter"), 2);
    // The stage left and the stage entered are the same, so the previous type is its own.
    EXPECT_EQ(StageSystem::GetPrevStageType(), Scene::Type::GAME);
    // Re-entered in frame 4: the same frame counts as a fresh move.
    EXPECT_EQ(game.FramesOf("step1"), (std::vector<int>{3, 8}));
    // Steps 2 and 3 were still queued when the stage was left. Each appears once, so the old queue
    // was dropped and not run beside the new one.
    EXPECT_EQ(game.FramesOf("step2"), (std::vector<int>{9}));
    EXPECT_EQ(game.FramesOf("step3"), (std::vector<int>{10}));
    EXPECT_EQ(game.FrameOf("work"), 11);
}

TEST_F(StageSystemTest, PushAndPopCallTheHooksInOrder) {
    RecordingStage base("Base", Scene::Type::INIT, 0);
    RecordingStage over("Over", Scene::Type::GAME, 0);
    StageSystem::SetStartStage(&base);
    RunTo(2);
    StageSystem::ReservePushStage(&over);
    RunTo(3);
    EXPECT_EQ(base.FrameOf("exit"), 3);
    EXPECT_EQ(over.FrameOf("enter"), 3);
    EXPECT_EQ(StageSystem::GetCurrentStageName(), "Over");
    // StgCommon, Base and Over.
    EXPECT_EQ(StageSystem::StackCount(), 3);
    // The type returned is that of the stage which will be on top after the pop. Its prepare hook
    // runs at once, still in frame 3, while leaving and entering wait for frame 4.
    EXPECT_EQ(StageSystem::ReservePopStage(), Scene::Type::INIT);
    EXPECT_EQ(base.FrameOf("prepare"), 3);
    RunTo(4);
    EXPECT_EQ(over.FrameOf("exit"), 4);
    // Being uncovered by a pop brings both the reload and the enter hook; the first entry at the
    // start brought only enter.
    EXPECT_EQ(base.FramesOf("reload"), (std::vector<int>{4}));
    EXPECT_EQ(base.FramesOf("enter"), (std::vector<int>{0, 4}));
    EXPECT_EQ(StageSystem::GetPrevStageType(), Scene::Type::INIT);  // only a move changes it
    StageSystem::ReloadStage();
    RunTo(5);
    // A reload also leaves the stage first: the exit in frame 3 came from the push, the one in
    // frame 5 from the reload.
    EXPECT_EQ(base.FramesOf("exit"), (std::vector<int>{3, 5}));
    EXPECT_EQ(base.FramesOf("reload"), (std::vector<int>{4, 5}));
}

TEST_F(StageSystemTest, PopDownToTheCommonStageAndBeyond) {
    fen::ScopedLogCapture capture;
    // Nothing has been started yet, so there is no stage to pop and the answer is EMPTY.
    EXPECT_EQ(StageSystem::ReservePopStage(), Scene::Type::EMPTY);
    EXPECT_TRUE(capture->Has("=== StageSystem.ReservePopStage stack empty"));
    RecordingStage only("Only", Scene::Type::INIT, 0);
    StageSystem::SetStartStage(&only);
    // EMPTY again, but for another reason: Only is popped and StgCommon is what remains beneath
    // it. The log line tells the two cases apart.
    EXPECT_EQ(StageSystem::ReservePopStage(), Scene::Type::EMPTY);
    EXPECT_TRUE(capture->Has("=== StageSystem.ReservePopStage POP: Only"));
    RunTo(3);
    EXPECT_EQ(StageSystem::GetCurrentStageName(), "StgCommon");
    EXPECT_EQ(StageSystem::StackCount(), 1);
}

TEST_F(StageSystemTest, MisuseIsLoggedAndIgnored) {
    fen::ScopedLogCapture capture;
    RecordingStage a("A", Scene::Type::INIT, 0);
    // A null start stage is refused without using up the single start, so the next call still
    // succeeds.
    StageSystem::SetStartStage(nullptr);
    EXPECT_TRUE(capture->Has("!!!!!! StageSystem.SetStartStage(null) null parameter!"));
    StageSystem::SetStartStage(&a);
    StageSystem::SetStartStage(nullptr);
    StageSystem::SetStartStage(&a);
    EXPECT_EQ(capture->Count("!!!!!! StageSystem.SetStartStage() called multiple! Watch your code carefully!"), 2u);
    // The check for a second start comes before the check for null: the later null call counts
    // among the two repeated starts and adds no null line.
    EXPECT_EQ(capture->Count("null parameter"), 1u);
    StageSystem::ReserveMoveStage(nullptr);
    StageSystem::ReservePushStage(nullptr);
    StageSystem::InsertPush(nullptr);
    EXPECT_TRUE(capture->Has("=== StageSystem.ReserveMoveStage(null) null parameter!"));
    EXPECT_TRUE(capture->Has("=== StageSystem.ReservePushStage(null) null parameter!"));
    EXPECT_TRUE(capture->Has("=== StageSystem.InsertPush(null) null parameter!"));
    EXPECT_FALSE(StageSystem::IsReservedMoveStage());
    EXPECT_EQ(StageSystem::StackCount(), 2);

    RecordingStage unregistered("Loose", Scene::Type::GAME, 0);
    // This stage was never handed to the stage system, so the task is refused and null comes back.
    EXPECT_EQ(unregistered.StartTaskSerial(unregistered.Step(1)), nullptr);
    EXPECT_TRUE(capture->Contains("StartTaskSerial(), stage is not registered : Loose"));
}

TEST_F(StageSystemTest, InsertPushAndResetStackRearrangeWithoutHooks) {
    RecordingStage a("A", Scene::Type::INIT, 0);
    RecordingStage b("B", Scene::Type::GAME, 0);
    RecordingStage c("C", Scene::Type::GAME, 0);
    StageSystem::SetStartStage(&a);
    StageSystem::InsertPush(&b);
    StageSystem::InsertPush(&c);
    // The inserted stages lie below the running one: the count rises to 4 while A stays current.
    EXPECT_EQ(StageSystem::StackCount(), 4);
    EXPECT_EQ(StageSystem::GetCurrentStageName(), "A");
    StageSystem::ResetStack();
    // Back to StgCommon and A; the inserted stages are gone.
    EXPECT_EQ(StageSystem::StackCount(), 2);
    EXPECT_EQ(StageSystem::GetCurrentStageName(), "A");
    // No events at all, so a stage put in this way and then dropped is neither entered nor left.
    EXPECT_EQ(b.events.size(), 0u);
    EXPECT_EQ(c.events.size(), 0u);
}

TEST_F(StageSystemTest, TwoReservationsInOneFrameCarryOutTheLast) {
    RecordingStage a("A", Scene::Type::INIT, 0);
    RecordingStage b("B", Scene::Type::GAME, 0);
    RecordingStage c("C", Scene::Type::GAME, 0);
    StageSystem::SetStartStage(&a);
    RunTo(1);
    StageSystem::ReserveMoveStage(&b);
    StageSystem::ReserveMoveStage(&c);
    RunTo(2);
    // The prepare hook ran as soon as the move was reserved, though the second reservation then
    // replaced it. A stage can thus be told to prepare and never be entered.
    EXPECT_EQ(b.FrameOf("prepare"), 1);
    EXPECT_EQ(b.FrameOf("enter"), -1);
    EXPECT_EQ(c.FrameOf("enter"), 2);
}

TEST_F(StageSystemTest, MessagesReachTheCurrentStageByName) {
    fen::ScopedLogCapture capture;
    RecordingStage a("StageInit", Scene::Type::INIT, 0);
    StageSystem::SetStartStage(&a);
    // RecordingStage sets up no message table itself, yet this name is answered; the next one is
    // refused and logged with the stage's name as the type.
    EXPECT_TRUE(StageSystem::CurrentStageHandleMessage("EndOfSerialTask", {}));
    EXPECT_FALSE(StageSystem::CurrentStageHandleMessage("GotoBattleReserve", {}));
    EXPECT_TRUE(
        capture->Has("MSGHANDLE --- Missing! Message Handler not found! typeHandlerName : StageInit, FunctionName : "
                     "GotoBattleReserve"));
}

TEST_F(StageSystemTest, StatusTextListsStagesFromTheTop) {
    RecordingStage a("A", Scene::Type::INIT, 1);
    StageSystem::SetStartStage(&a);
    // No update has run yet, so the one step queued on entering is still waiting, which gives the
    // counts of 1.
    EXPECT_EQ(StageSystem::ToStringStatus(),
              "--- StageSystem Information ------\nA : Cnt=(1)\n\tWaitSerialTasks:1 Current\n\t\tRoutine\n\n"
              "StgCommon : Cnt=(0)\n\n");
}

}  // namespace
}  // namespace ORVO::Framework::Stage
