// The routing point: claimants in rank order before Start and the updates, claimed touches hidden from the later
// claimants until they end, removal and failures.

#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "InputScript.h"
#include "platform/core/Log.h"
#include "platform/input/InputSystem.h"
#include "support/FrameProbes.h"

namespace fen::test {
namespace {

using ::testing::ElementsAre;

// Writes down the touches it sees each frame as "<frame> <who> t0 t1 ..."; claims those that begin left of
// claimLeftOf.
class Watcher : public TouchClaimant {
  public:
    // All watchers in a test write to the same log, which is what makes the order between them
    // visible. The default limit of -1 claims nothing at the positions used here, since none has a
    // negative x.
    Watcher(Engine& engine, std::vector<std::string>& log, std::string who, float claimLeftOf = -1.0f)
        : m_engine(engine), m_log(log), m_who(std::move(who)), m_claimLeftOf(claimLeftOf) {}
    // Depends only on the position it is given. With a limit of 100, a touch that begins at 50 is
    // claimed and stays so after moving to 700, so the answer at the beginning decides for the
    // whole touch.
    bool ClaimTouch(const Touch& touch) override { return touch.position.x < m_claimLeftOf; }
    void RouteTouches(const RoutedTouches& input) override {
        if (throwNext) {
            // Cleared before throwing, so only one frame fails. That frame also leaves no line in
            // the log, because the line is written further down.
            throwNext = false;
            throw std::runtime_error("boom");
        }
        std::string line = std::to_string(m_engine.GetTimeState().frameCount) + " " + m_who;
        for (const Touch& t : input.touches) {
            line += " t" + std::to_string(t.fingerId);
        }
        m_log.push_back(line);
        phase = m_engine.Phase();
    }

    bool throwNext = false;
    FramePhase phase = FramePhase::Idle;

  private:
    Engine& m_engine;
    std::vector<std::string>& m_log;
    std::string m_who;
    float m_claimLeftOf;
};

class RoutingTest : public ::testing::Test {
  protected:
    RoutingTest() : input(InputSystem::Install(engine)) {}

    // Declared before the reference to the input system because members are initialized in
    // declaration order, and installing the input system needs an engine that already exists.
    Engine engine;
    InputSystem& input;
    std::vector<std::string> log;
};

TEST_F(RoutingTest, ClaimantsRunInRankOrderBeforeStartAndUpdates) {
    Watcher picking(engine, log, "Picking"), camera(engine, log, "Camera"), ui(engine, log, "Ui");
    // Added in the reverse of the expected order, so the log can only come out right if rank
    // decides and not the order of adding.
    input.AddClaimant(picking, TouchRank::Picking);
    input.AddClaimant(camera, TouchRank::CameraController);
    input.AddClaimant(ui, TouchRank::UiDispatch);
    input.AddClaimant(ui, TouchRank::Picking);  // already there: no second call
    engine.CreateObject("U").AddComponent<Updater>(log);
    engine.Frame();
    // Ui still comes first, so adding it again with another rank neither moved nor doubled it. The
    // component writes to the same log, which places routing ahead of Start and Update.
    EXPECT_THAT(log, ElementsAre("1 Ui", "1 Camera", "1 Picking", "1 Start", "1 Update"));
    EXPECT_EQ(ui.phase, FramePhase::TouchRouting);
}

TEST_F(RoutingTest, AClaimedTouchIsHiddenFromLaterClaimantsUntilItEnds) {
    // Only the first watcher claims anything, and only left of 100: touch 0 at 50 is taken, touch
    // 1 at 500 is left for all to see.
    Watcher ui(engine, log, "Ui", 100.0f), camera(engine, log, "Camera"), picking(engine, log, "Picking");
    input.AddClaimant(ui, TouchRank::UiDispatch);
    input.AddClaimant(camera, TouchRank::CameraController);
    input.AddClaimant(picking, TouchRank::Picking);
    // Touch 0 begins over the UI and ends in frame 3; the same finger begins again in frame 5, away from it.
    RunScript(engine,
              {{1, Begin(0, 50, 50)},
               {1, Begin(1, 500, 50)},
               {2, Move(0, 700, 50)},
               {3, End(0, 700, 50)},
               {5, Begin(0, 500, 500)}},
              5);
    EXPECT_THAT(log, ElementsAre("1 Ui t0 t1", "1 Camera t1", "1 Picking t1",  //
                                 "2 Ui t0 t1", "2 Camera t1", "2 Picking t1",  // moving off the UI changes nothing
                                 "3 Ui t0 t1", "3 Camera t1", "3 Picking t1",  // its last frame is the UI's too
                                 "4 Ui t1", "4 Camera t1", "4 Picking t1",     //
                                 "5 Ui t1 t0", "5 Camera t1 t0", "5 Picking t1 t0"));
}

TEST_F(RoutingTest, AFingerNumberThatBeginsAgainRightAfterItsEndIsANewTouch) {
    Watcher ui(engine, log, "Ui", 100.0f), picking(engine, log, "Picking");
    input.AddClaimant(ui, TouchRank::UiDispatch);
    input.AddClaimant(picking, TouchRank::Picking);
    // The end in frame 2 and the new beginning in frame 3 leave no frame without the finger. A
    // claim remembered by finger number alone would still hide it from Picking in frame 3.
    RunScript(engine, {{1, Begin(0, 50, 50)}, {2, End(0, 50, 50)}, {3, Begin(0, 500, 500)}}, 3);
    EXPECT_THAT(log, ElementsAre("1 Ui t0", "1 Picking", "2 Ui t0", "2 Picking", "3 Ui t0", "3 Picking t0"));
}

TEST_F(RoutingTest, EarlierClaimantsStillSeeWhatALaterOneKeeps) {
    // The limit of 10000 makes the middle claimant take the touch at 50. That hides it only from
    // those ranked after it, so Ui still lists t3 and Picking does not.
    Watcher ui(engine, log, "Ui"), camera(engine, log, "Camera", 10000.0f), picking(engine, log, "Picking");
    input.AddClaimant(ui, TouchRank::UiDispatch);
    input.AddClaimant(camera, TouchRank::CameraController);
    input.AddClaimant(picking, TouchRank::Picking);
    RunScript(engine, {{1, Begin(3, 50, 50)}}, 1);
    EXPECT_THAT(log, ElementsAre("1 Ui t3", "1 Camera t3", "1 Picking"));
}

TEST_F(RoutingTest, ARemovedClaimantIsNotCalledAndItsTouchesStayHiddenUntilTheyEnd) {
    Watcher ui(engine, log, "Ui", 100.0f), picking(engine, log, "Picking");
    input.AddClaimant(ui, TouchRank::UiDispatch);
    input.AddClaimant(picking, TouchRank::Picking);
    RunScript(engine, {{1, Begin(0, 50, 50)}}, 1);
    input.RemoveClaimant(ui);
    // Drops the lines of frame 1, in which the claimant was still present, so that only the frames
    // after its removal are compared.
    log.clear();
    // Queued directly because the script helper numbers its frames from 1 on each call, while the
    // engine goes on to frame 2. The touch is still listed in that last frame, and Picking must
    // not see it there either.
    engine.GetInput().EndTouch(0, {50, 50});
    engine.RunFrames(2);
    EXPECT_THAT(log, ElementsAre("2 Picking", "3 Picking"));
}

TEST_F(RoutingTest, AThrowingClaimantIsLoggedAndTheOthersStillRun) {
    ScopedLogCapture capture;
    Watcher ui(engine, log, "Ui"), picking(engine, log, "Picking");
    input.AddClaimant(ui, TouchRank::UiDispatch);
    input.AddClaimant(picking, TouchRank::Picking);
    ui.throwNext = true;
    engine.RunFrames(2);
    // Ui is missing from frame 1, where it threw, and back in frame 2. A failure costs a claimant
    // that one frame and not its registration, and Picking runs in both.
    EXPECT_THAT(log, ElementsAre("1 Picking", "2 Ui", "2 Picking"));
    EXPECT_TRUE(capture->Has("PLATFORM, Exception in touch routing: boom"));
}

}  // namespace
}  // namespace fen::test
