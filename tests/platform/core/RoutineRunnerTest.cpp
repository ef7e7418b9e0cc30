// The engine's routine driver, frame by frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "Recorder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fen::test {
namespace {

using ::testing::ElementsAre;

// Where and when each segment of a routine ran: "label@frame:Phase".
class Trace {
  public:
    // Keeps a reference to the engine and reads frame and phase at each mark, so one trace can
    // follow a routine through many frames.
    explicit Trace(Engine& engine) : m_engine(engine) {}
    void Mark(const std::string& label) {
        m_marks.push_back(label + "@" + std::to_string(m_engine.GetTimeState().frameCount) + ":" +
                          FramePhaseName(m_engine.Phase()));
    }
    const std::vector<std::string>& Marks() const { return m_marks; }

  private:
    Engine& m_engine;
    std::vector<std::string> m_marks;
};

class Owner : public Component {};

// Each test gets a new engine at frame 0. The member order matters: the trace and the owner are
// both made from the engine, so it has to be declared first.
class RoutineRunnerTest : public ::testing::Test {
  protected:
    Engine engine;
    Trace trace{engine};
    Owner& owner = engine.CreateObject("Owner").AddComponent<Owner>();
};

// Two plain yields split the body into three segments; nullptr and true both mean "go on next
// frame".
Routine YieldTwice(Trace& t) {
    t.Mark("a");
    co_yield nullptr;
    t.Mark("b");
    co_yield true;
    t.Mark("c");
}

// StartCoroutine runs the body up to its first yield within the call, so "a" is marked in the idle
// time after frame 1. Each plain yield then costs one frame: "b" in frame 2 and "c" in frame 3.
// The last frame run adds nothing, as the routine has ended.
TEST_F(RoutineRunnerTest, FirstSegmentRunsAtOncePlainYieldsWaitOneFrame) {
    engine.Frame();
    owner.StartCoroutine(YieldTwice(trace));
    engine.RunFrames(3);
    EXPECT_THAT(trace.Marks(), ElementsAre("a@1:Idle", "b@2:Routines", "c@3:Routines"));
}

class StartsInPhase : public Component {
  public:
    Trace* trace = nullptr;
    FramePhase when = FramePhase::Update;
    // Limits the component to one start, even if a hook should run more than once in the frame.
    bool done = false;

  protected:
    void FixedUpdate() override { Maybe(); }
    void Update() override { Maybe(); }
    void LateUpdate() override { Maybe(); }

  private:
    void Maybe() {
        // The same check sits behind all three hooks; the phase decides which of them does the
        // start, and the frame test pins it to frame 1.
        if (!done && GetEngine().Phase() == when && Time::FrameCount() == 1) {
            done = true;
            StartCoroutine(YieldTwice(*trace));
        }
    }
};

TEST(RoutineRunnerPhaseTest, APlainYieldResumesNextFrameWhateverPhaseItCameFrom) {
    for (FramePhase phase : {FramePhase::FixedUpdate, FramePhase::Update, FramePhase::LateUpdate}) {
        // A new engine for each phase, so that frame 1 comes round again for the next starter.
        Engine fresh;
        Trace t(fresh);
        auto& starter = fresh.CreateObject("S").AddComponent<StartsInPhase>();
        starter.trace = &t;
        starter.when = phase;
        fresh.RunFrames(3);
        // "a" runs in frame 1, "b" in 2 and "c" in 3. Only the second mark is compared, because
        // the first one's phase differs from case to case.
        ASSERT_EQ(t.Marks().size(), 3u) << FramePhaseName(phase);
        EXPECT_EQ(t.Marks()[1], "b@2:Routines") << FramePhaseName(phase);
    }
}

Routine WaitSeconds(Trace& t, double seconds) {
    co_yield WaitForSeconds(seconds);
    t.Mark("scaled");
}

Routine WaitRealSeconds(Trace& t, double seconds) {
    co_yield WaitForSecondsRealtime(seconds);
    t.Mark("real");
}

// Starts its waits inside frame 1's Update, so they are measured from that frame's time and not
// from 0. With frames of 1/30 s, 0.1 s is three frames, which leads to frame 4. The scaled and the
// real wait fall due together there and resume in the order they were started.
class StartsWaitInUpdate : public Component {
  public:
    Trace* trace = nullptr;

  protected:
    void Update() override {
        if (Time::FrameCount() == 1) {
            StartCoroutine(WaitSeconds(*trace, 0.1));
            StartCoroutine(WaitRealSeconds(*trace, 0.1));
            StartCoroutine(WaitSeconds(*trace, 0.0));
        }
    }
};

TEST_F(RoutineRunnerTest, WaitForSecondsResumesAtTheFirstRoutinePhaseAtOrPastTheTime) {
    engine.CreateObject("W").AddComponent<StartsWaitInUpdate>().trace = &trace;
    engine.RunFrames(5);
    // Frames are 1/30 s: started at 1/30 s, due at 4/30 s. A zero wait still waits for the next frame.
    EXPECT_THAT(trace.Marks(), ElementsAre("scaled@2:Routines", "scaled@4:Routines", "real@4:Routines"));
}

// Marks "start" before its first wait, which shows that the body already runs inside
// StartCoroutine, ahead of frame 1.
Routine WaitFixed(Trace& t) {
    t.Mark("start");
    co_yield WaitForFixedUpdate();
    t.Mark("fixed");
    co_yield WaitForFixedUpdate();
    t.Mark("fixed");
    co_yield WaitForFixedUpdate();
    t.Mark("fixed");
}

Routine WaitEnd(Trace& t) {
    co_yield WaitForEndOfFrame();
    t.Mark("end");
    co_yield WaitForEndOfFrame();
    t.Mark("end");
}

TEST_F(RoutineRunnerTest, FixedStepAndEndOfFrameWaits) {
    // Fixed steps are 0.02 s apart: frame 1 ends at about 0.033 s and has passed one of them,
    // frame 2 ends at about 0.067 s and has passed three. Each step serves one wait, so the
    // routine moves twice in frame 2.
    owner.StartCoroutine(WaitFixed(trace));
    owner.StartCoroutine(WaitEnd(trace));
    engine.RunFrames(2);
    // Frame 1 has one fixed step, frame 2 two; an end-of-frame wait yielded in that phase waits a frame.
    EXPECT_THAT(trace.Marks(), ElementsAre("start@0:Idle", "fixed@1:FixedRoutines", "end@1:EndOfFrame",
                                           "fixed@2:FixedRoutines", "fixed@2:FixedRoutines", "end@2:EndOfFrame"));
}

Routine WaitOperation(Trace& t, std::shared_ptr<AsyncOperation> operation) {
    co_yield operation;
    t.Mark("done");
}

// Progress alone does not wake the waiter: at 0.7 frame 3 still passes it by. Complete is called
// between frames 3 and 4, so the routine phase of frame 4 is the first to see it.
TEST_F(RoutineRunnerTest, AnAsyncOperationResumesOnceItIsDone) {
    auto operation = std::make_shared<AsyncOperation>();
    owner.StartCoroutine(WaitOperation(trace, operation));
    engine.RunFrames(2);
    EXPECT_TRUE(trace.Marks().empty());
    operation->SetProgress(0.7f);
    engine.Frame();
    EXPECT_TRUE(trace.Marks().empty());
    operation->Complete();
    engine.Frame();
    EXPECT_THAT(trace.Marks(), ElementsAre("done@4:Routines"));
}

// The frames argument is the number of plain yields; with 0 the body runs from start to end in a
// single step.
Routine Child(Trace& t, int frames) {
    t.Mark("child-start");
    for (int i = 0; i < frames; ++i) {
        co_yield nullptr;
    }
    t.Mark("child-end");
}

Routine ChildWaitingEndOfFrame(Trace& t) {
    co_yield WaitForEndOfFrame();
    t.Mark("child-end");
}

// Waits for two children in turn, one that counts frames and one that waits for the end of the
// frame, to show in which phase the parent goes on after each.
Routine Parent(Trace& t, int childFrames) {
    t.Mark("parent-start");
    co_yield Child(t, childFrames).Named("Child");
    t.Mark("parent-resumed");
    co_yield ChildWaitingEndOfFrame(t);
    t.Mark("parent-resumed");
}

TEST_F(RoutineRunnerTest, ANestedRoutineStartsAtTheYieldAndTheParentResumesWhenItEnds) {
    engine.Frame();
    owner.StartCoroutine(Parent(trace, 2).Named("Parent"));
    // The text gives the owner's type, then the chain of routines from the outermost in, then what
    // the innermost one waits for.
    EXPECT_EQ(engine.GetRoutines().StatusText(),
              "fen::test::(anonymous namespace)::Owner: Parent > Child (next frame)\n");
    // The child's two yields carry it to frame 3. The parent resumes in that same step and starts
    // the second child, whose end-of-frame wait is still met in frame 3, so both finish there.
    engine.RunFrames(3);
    EXPECT_THAT(trace.Marks(),
                ElementsAre("parent-start@1:Idle", "child-start@1:Idle", "child-end@3:Routines",
                            "parent-resumed@3:Routines", "child-end@3:EndOfFrame", "parent-resumed@3:EndOfFrame"));
    EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

// With no yields in the first child, the parent gets past it inside StartCoroutine. It then stops
// at the second child, which waits for an end of frame that never comes here, as no frame is run.
TEST_F(RoutineRunnerTest, ANestedRoutineThatEndsAtOnceLetsTheParentGoOnAtOnce) {
    owner.StartCoroutine(Parent(trace, 0));
    EXPECT_THAT(trace.Marks(),
                ElementsAre("parent-start@0:Idle", "child-start@0:Idle", "child-end@0:Idle", "parent-resumed@0:Idle"));
}

// Never ends by itself. The token is taken by value and so lives in the coroutine's frame, which
// makes its use count tell how many of these frames still exist; steps is a reference and has to
// outlive the routine.
Routine Counting(int& steps, std::shared_ptr<int> token) {
    for (;;) {
        ++steps;
        co_yield nullptr;
    }
    (void)token;
}

TEST_F(RoutineRunnerTest, StoppingByHandleNameOrAllAndByRemoval) {
    int a = 0, b = 0, c = 0, d = 0;
    auto token = std::make_shared<int>(0);
    RoutineHandle ha = owner.StartCoroutine(Counting(a, token).Named("A"));
    owner.StartCoroutine(Counting(b, token).Named("B"));
    owner.StartCoroutine(Counting(c, token).Named("C"));
    Owner& other = engine.CreateObject("Other").AddComponent<Owner>();
    other.StartCoroutine(Counting(d, token).Named("D"));
    // One reference is held here and one by each of the four routines.
    EXPECT_EQ(token.use_count(), 5);
    engine.Frame();
    owner.StopCoroutine(ha);
    owner.StopCoroutine("B");
    EXPECT_FALSE(engine.GetRoutines().IsRunning(ha));
    engine.Frame();
    // A and B stepped once at their start and once in frame 1; C also ran in frame 2, which makes
    // 3.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
    // Affects the routines of this owner only; D belongs to another component and keeps stepping.
    owner.StopAllCoroutines();
    engine.Destroy(&other.GetGameObject());
    engine.Frame();  // D still steps in the frame of its object's Destroy
    engine.Frame();
    EXPECT_EQ(c, 3);
    // One step at the start and one in each of frames 1 to 3; frame 4 no longer reaches it.
    EXPECT_EQ(d, 4);
    EXPECT_EQ(engine.GetRoutines().Count(), 0u);
    EXPECT_EQ(token.use_count(), 1);  // the routines' frames are gone
}

Routine Failing(Trace& t) {
    t.Mark("before");
    co_yield nullptr;
    throw std::runtime_error("broken step");
}

// Stops itself in the middle of a segment. That segment still runs on to its next yield, but the
// routine is not resumed after it, so the third increment is never reached.
Routine StopsItself(Owner& self, int& steps) {
    ++steps;
    co_yield nullptr;
    ++steps;
    self.StopAllCoroutines();
    co_yield nullptr;
    ++steps;
}

// An exception ends the routine that threw it and is logged in the frame of the failing step, here
// frame 1. It does not leave the engine's frame, and the other routine of the same owner still
// gets its step.
TEST_F(RoutineRunnerTest, AThrowingRoutineIsLoggedWithItsNameAndEnds) {
    ScopedLogCapture capture;
    owner.StartCoroutine(Failing(trace).Named("LoadSteps"));
    int steps = 0;
    owner.StartCoroutine(StopsItself(owner, steps));
    engine.RunFrames(3);
    EXPECT_TRUE(capture->Has(
        "PLATFORM, Exception in routine LoadSteps of fen::test::(anonymous namespace)::Owner: broken step"));
    EXPECT_EQ(capture->FrameOf("broken step"), 1);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

// Removes the object that owns the running routine. Nothing after that call uses self, whose
// object is gone by then, while steps belongs to the test and stays valid.
Routine DestroysOwnObject(Owner& self, int& steps) {
    ++steps;
    co_yield nullptr;
    ++steps;
    DestroyImmediate(&self.GetGameObject());
    co_yield nullptr;
    ++steps;
}

TEST_F(RoutineRunnerTest, ARoutineThatRemovesItsOwnObjectEndsSafely) {
    int steps = 0;
    owner.StartCoroutine(DestroysOwnObject(owner, steps));
    engine.RunFrames(3);
    // One step at the start and one in frame 1; the two frames after that would show a third if
    // the routine were still resumed.
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(engine.GetRoutines().Count(), 0u);
}

}  // namespace
}  // namespace fen::test
