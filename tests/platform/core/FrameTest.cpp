// The frame order, phase by phase and frame by frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Recorder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fen::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A render back end that draws nothing and logs one entry per call, so the tests can see where
// Render falls in a frame. The RenderFrame is ignored, and the log entry takes its frame and phase
// from the engine.
class RecordingRender : public RenderBackend {
  public:
    // Takes a reference to the pointer, not the pointer itself: the back end has to exist before
    // the engine it is handed to, so the pointer is still null here. It must be set before the
    // first Render call, which dereferences it.
    RecordingRender(CallLog& log, Engine*& engine) : m_log(log), m_engine(engine) {}
    void Render(const RenderFrame*) override { m_log.Add("backend", "Render", *m_engine); }

  private:
    CallLog& m_log;
    Engine*& m_engine;
};

// The input counterpart of RecordingRender, with the same late-filled engine pointer. Collect
// leaves the InputState untouched, so the frames run without any collected input.
class RecordingInput : public InputBackend {
  public:
    RecordingInput(CallLog& log, Engine*& engine) : m_log(log), m_engine(engine) {}
    void Collect(InputState&) override { m_log.Add("backend", "Input", *m_engine); }

  private:
    CallLog& m_log;
    Engine*& m_engine;
};

// Offers two scenes and builds either of them in the same way: one object S holding one Recorder.
// The build itself is logged first, so a test can see that S wakes inside the scene load and not
// before it.
class OneSceneSource : public SceneSource {
  public:
    explicit OneSceneSource(CallLog& log) : m_log(log) {}
    std::vector<std::string> BuildList() override { return {"First", "Second"}; }
    bool BuildScene(const std::string& name, Engine& engine) override {
        m_log.Add("scene", "Build:" + name, engine);
        // The Recorder gets the same log as the objects created by the test, so the calls of both
        // land in one sequence.
        engine.CreateObject("S").AddComponent<Recorder>(m_log, "S");
        return true;
    }

  private:
    CallLog& m_log;
};

// Yields before it logs, so each entry stands for one resumption by the engine. Frame 1 is already
// expected to hold an entry, which means the first yield must be reached before the routine phase
// of that frame. The loop has no end; the routine lasts as long as the engine keeps it.
Routine EveryFrame(CallLog& log, Engine& engine) {
    for (;;) {
        co_yield nullptr;
        log.Add("routine", "Frame", engine);
    }
}

// Resumed once per fixed step and not once per frame: in a frame with two fixed steps it logs
// twice, each time after that step's physics and triggers.
Routine EveryFixedStep(CallLog& log, Engine& engine) {
    for (;;) {
        co_yield WaitForFixedUpdate();
        log.Add("routine", "Fixed", engine);
    }
}

// Logs after everything else in the frame, including the destroys and a scene load, which makes
// its entry the closing one in the expected lists.
Routine EveryEndOfFrame(CallLog& log, Engine& engine) {
    for (;;) {
        co_yield WaitForEndOfFrame();
        log.Add("routine", "EndOfFrame", engine);
    }
}

// Gives each test a fresh engine whose back ends write to the same log as the Recorder components,
// so that hooks, back ends, routines and components can be compared as one sequence.
class FrameTest : public ::testing::Test {
  protected:
    // The back ends are built first and bind to the still null enginePtr; the last line fills it
    // in. Nothing may call a back end before that line, as both dereference the pointer when
    // called.
    FrameTest() {
        EngineOptions options;
        options.render = std::make_unique<RecordingRender>(log, enginePtr);
        options.input = std::make_unique<RecordingInput>(log, enginePtr);
        engine = std::make_unique<Engine>(std::move(options));
        enginePtr = engine.get();
    }

    // Declared before the engine and therefore destroyed after it. The back ends, components and
    // routines owned by the engine keep references to the log and to enginePtr, so this order of
    // members must stay.
    CallLog log;
    Engine* enginePtr = nullptr;
    std::unique_ptr<Engine> engine;
};

// Frame 1 shows the order with a single fixed step, frame 2 shows the fixed block repeated and
// adds a destroy and a scene load, and frame 3 shows the new scene's object joining in. One of
// every kind of caller is registered, so a phase that moves changes one of the lists.
TEST_F(FrameTest, EveryPhaseRunsInTheFixedOrder) {
    Engine& e = *engine;
    e.GetScenes().SetSource(std::make_shared<OneSceneSource>(log));
    // The animation passes are registered in reverse and still run in their fixed order.
    for (auto point :
         {HookPoint::Particles, HookPoint::Tweens, HookPoint::Clips, HookPoint::FrameStart, HookPoint::TouchRouting,
          HookPoint::Physics, HookPoint::Triggers, HookPoint::Navigation, HookPoint::Animators}) {
        // The last arm has no condition, so any hook point missing from this chain would be logged
        // as Animators. A point added to the loop needs an arm of its own.
        const char* name = point == HookPoint::FrameStart     ? "FrameStart"
                           : point == HookPoint::TouchRouting ? "TouchRouting"
                           : point == HookPoint::Physics      ? "Physics"
                           : point == HookPoint::Triggers     ? "Triggers"
                           : point == HookPoint::Particles    ? "Particles"
                           : point == HookPoint::Tweens       ? "Tweens"
                           : point == HookPoint::Clips        ? "Clips"
                           : point == HookPoint::Navigation   ? "Navigation"
                                                              : "Animators";
        // The name is captured by value and points at a string literal, so it stays valid after
        // the loop, when the hook runs.
        e.AddHook(point, [this, name] { log.Add("hook", name, *engine); });
    }
    GameObject& a = e.CreateObject("A");
    // The three routines run on A, and routine.EndOfFrame is expected after the new scene has been
    // built in frame 2, so A has to survive the load.
    e.DontDestroyOnLoad(&a);
    Recorder& ra = a.AddComponent<Recorder>(log, "A");
    GameObject& b = e.CreateObject("B");
    b.AddComponent<Recorder>(log, "B");
    ra.StartCoroutine(EveryFrame(log, e));
    ra.StartCoroutine(EveryFixedStep(log, e));
    ra.StartCoroutine(EveryEndOfFrame(log, e));
    // Both requests are made in the middle of Update but take effect later in the same frame. B
    // still gets its LateUpdate, leaves after Render, and the scene is built after B is gone.
    ra.onUpdate = [&](Recorder&) {
        if (Time::FrameCount() == 2) {
            e.Destroy(&b);
            e.GetScenes().LoadScene("Second");
        }
    };
    // Awake and OnEnable have run inside AddComponent, before any frame, hence the frame number 0.
    // Starting the routines has logged nothing, since each yields first.
    EXPECT_THAT(log.Of(), ElementsAre("Awake@0", "OnEnable@0", "Awake@0", "OnEnable@0"));
    // Drops the setup calls, so the phase table further down is filled from calls made inside
    // frames.
    log.Clear();

    e.Frame();
    EXPECT_THAT(
        log.InFrame(1),
        ElementsAre("hook.FrameStart", "backend.Input", "hook.TouchRouting", "A.Start", "B.Start", "A.FixedUpdate",
                    "B.FixedUpdate", "hook.Physics", "hook.Triggers", "routine.Fixed", "A.Update", "B.Update",
                    "routine.Frame", "hook.Navigation", "A.LateUpdate", "B.LateUpdate", "hook.Animators", "hook.Clips",
                    "hook.Tweens", "hook.Particles", "backend.Render", "routine.EndOfFrame"));

    e.Frame();
    // Two fixed steps fall into this frame, and the whole block of FixedUpdate, Physics, Triggers
    // and fixed routines repeats for each one, rather than each phase running twice in a row.
    // Start is absent because A and B started in frame 1.
    EXPECT_THAT(
        log.InFrame(2),
        ElementsAre("hook.FrameStart", "backend.Input", "hook.TouchRouting",                             //
                    "A.FixedUpdate", "B.FixedUpdate", "hook.Physics", "hook.Triggers", "routine.Fixed",  //
                    "A.FixedUpdate", "B.FixedUpdate", "hook.Physics", "hook.Triggers", "routine.Fixed",  //
                    "A.Update", "B.Update", "routine.Frame", "hook.Navigation", "A.LateUpdate", "B.LateUpdate",
                    "hook.Animators", "hook.Clips", "hook.Tweens", "hook.Particles", "backend.Render", "B.OnDisable",
                    "B.OnDestroy", "scene.Build:Second", "S.Awake", "S.OnEnable", "routine.EndOfFrame"));

    // The phase each call ran in.
    std::map<std::string, FramePhase> phases;
    // One entry per caller and hook name: when a call occurs several times, as A.FixedUpdate does,
    // the phase of the last one is kept.
    for (const auto& call : log.All()) {
        phases[call.who + "." + call.hook] = call.phase;
    }
    EXPECT_EQ(phases["hook.FrameStart"], FramePhase::FrameStart);
    EXPECT_EQ(phases["backend.Input"], FramePhase::Input);
    EXPECT_EQ(phases["hook.TouchRouting"], FramePhase::TouchRouting);
    EXPECT_EQ(phases["A.Start"], FramePhase::Start);
    EXPECT_EQ(phases["A.FixedUpdate"], FramePhase::FixedUpdate);
    EXPECT_EQ(phases["hook.Physics"], FramePhase::Physics);
    EXPECT_EQ(phases["hook.Triggers"], FramePhase::Triggers);
    EXPECT_EQ(phases["routine.Fixed"], FramePhase::FixedRoutines);
    EXPECT_EQ(phases["A.Update"], FramePhase::Update);
    EXPECT_EQ(phases["routine.Frame"], FramePhase::Routines);
    EXPECT_EQ(phases["hook.Navigation"], FramePhase::Navigation);
    EXPECT_EQ(phases["A.LateUpdate"], FramePhase::LateUpdate);
    EXPECT_EQ(phases["hook.Animators"], FramePhase::Animation);
    EXPECT_EQ(phases["hook.Clips"], FramePhase::Animation);
    EXPECT_EQ(phases["hook.Tweens"], FramePhase::Animation);
    EXPECT_EQ(phases["hook.Particles"], FramePhase::Animation);
    EXPECT_EQ(phases["backend.Render"], FramePhase::Render);
    EXPECT_EQ(phases["B.OnDestroy"], FramePhase::Destroy);
    EXPECT_EQ(phases["S.Awake"], FramePhase::SceneLoad);
    EXPECT_EQ(phases["routine.EndOfFrame"], FramePhase::EndOfFrame);
    // Between frames the engine is in no phase of its own order and reports Idle.
    EXPECT_EQ(e.Phase(), FramePhase::Idle);

    // S woke in the scene load of frame 2, too late for any pass of that frame. It starts in frame
    // 3, which holds two fixed steps, so FixedUpdate appears twice before the first Update.
    e.Frame();
    EXPECT_THAT(log.Of("S"), ElementsAre("Awake@2", "OnEnable@2", "Start@3", "FixedUpdate@3", "FixedUpdate@3",
                                         "Update@3", "LateUpdate@3"));
}

// Window events queued by the back end reach the components in the input phase, after the input and before routing.
TEST_F(FrameTest, WindowEventsApplyAfterInputAndBeforeRouting) {
    Engine& e = *engine;
    e.CreateObject("A").AddComponent<Recorder>(log, "A");
    e.AddHook(HookPoint::TouchRouting, [this] { log.Add("hook", "TouchRouting", *engine); });
    // Uses up A's Start in frame 1, so the calls of frame 2 begin with the input back end and the
    // window events follow directly.
    e.Frame();
    log.Clear();
    for (WindowEvent event : {WindowEvent::FocusLost, WindowEvent::Paused, WindowEvent::Resumed,
                              WindowEvent::FocusGained, WindowEvent::Quit}) {
        e.GetInput().QueueWindowEvent(event);
    }
    // Queuing alone changes nothing: the quit request, like the focus and pause changes, is
    // applied when the next frame reaches its input phase.
    EXPECT_FALSE(e.GetApp().QuitRequested());
    e.Frame();
    const std::vector<std::string> calls = log.InFrame(2);
    // Stops the test here when there are too few calls, since begin() + 6 below would otherwise
    // point past the end of the vector.
    ASSERT_GE(calls.size(), 6u);
    EXPECT_THAT(std::vector<std::string>(calls.begin(), calls.begin() + 6),
                ElementsAre("backend.Input", "A.Focus:false", "A.Pause:true", "A.Pause:false", "A.Focus:true",
                            "hook.TouchRouting"));
    for (const auto& call : log.All()) {
        if (call.who == "A" && call.hook.starts_with("Focus")) {
            EXPECT_EQ(call.phase, FramePhase::Input);
        }
    }
    // The quit event does not cut the frame short: the TouchRouting hook was still called after
    // it. Focus and pause end where their last events left them, regained and resumed.
    EXPECT_TRUE(e.GetApp().QuitRequested());
    EXPECT_TRUE(e.GetApp().IsFocused());
    EXPECT_FALSE(e.GetApp().IsPaused());
}

// A frame advances the time by 20 ticks and a fixed step takes 12, since 15 steps use up the 180
// ticks of nine frames. After frames 1, 2 and 3 the totals are 20, 40 and 60 ticks, which hold 1,
// 3 and 5 whole steps, so the frames get 1, 2 and 2. At 60 nothing is left over and the pattern
// begins again.
TEST_F(FrameTest, FixedStepsPerFrameRepeatOneTwoTwo) {
    Engine& e = *engine;
    e.CreateObject("A").AddComponent<Recorder>(log, "A");
    std::vector<int> perFrame;
    for (int frame = 1; frame <= 9; ++frame) {
        log.Clear();
        e.Frame();
        auto calls = log.InFrame(frame);
        perFrame.push_back(static_cast<int>(std::count(calls.begin(), calls.end(), "A.FixedUpdate")));
    }
    EXPECT_THAT(perFrame, ElementsAre(1, 2, 2, 1, 2, 2, 1, 2, 2));
    EXPECT_EQ(e.GetTimeState().fixedTicks, 9 * 20);
}

// C is created while the Update pass is running. AddComponent wakes and enables it on the spot,
// but it gets neither Update nor LateUpdate in frame 2, because Start has to come first and the
// Start phase of that frame is over.
TEST_F(FrameTest, ComponentAddedDuringUpdateWakesAtOnceAndUpdatesNextFrame) {
    Engine& e = *engine;
    Recorder& a = e.CreateObject("A").AddComponent<Recorder>(log, "A");
    a.onUpdate = [&](Recorder&) {
        if (Time::FrameCount() == 2) {
            e.CreateObject("C").AddComponent<Recorder>(log, "C");
        }
    };
    e.RunFrames(3);
    EXPECT_THAT(log.Of("C"), ElementsAre("Awake@2", "OnEnable@2", "Start@3", "FixedUpdate@3", "FixedUpdate@3",
                                         "Update@3", "LateUpdate@3"));
    // The begin and end of the search come from separate calls of All(), so All() has to return
    // the same container each time and not a copy.
    auto awake = std::find_if(log.All().begin(), log.All().end(),
                              [](const HookCall& c) { return c.who == "C" && c.hook == "Awake"; });
    ASSERT_NE(awake, log.All().end());
    EXPECT_EQ(awake->phase, FramePhase::Update);
}

// The hook runs before the Start phase of frame 1, so the new component could still have been
// started there. It is held back all the same: the rule is the next frame, whatever phase the
// component was added in.
TEST_F(FrameTest, ComponentAddedByAFrameStartHookAlsoWaitsForTheNextFrame) {
    Engine& e = *engine;
    e.AddHook(HookPoint::FrameStart, [&] {
        if (Time::FrameCount() == 1) {
            e.CreateObject("Early").AddComponent<Recorder>(log, "Early");
        }
    });
    e.RunFrames(2);
    EXPECT_THAT(log.Of("Early"), ElementsAre("Awake@1", "OnEnable@1", "Start@2", "FixedUpdate@2", "FixedUpdate@2",
                                             "Update@2", "LateUpdate@2"));
}

// The destroy is asked for in Update of frame 2 and carried out after Render. Until then the
// object works as usual and its handles hold; afterwards the handles to the object, its child and
// its component all read as empty.
TEST_F(FrameTest, DestroyInUpdateRemovesAtTheEndOfThatFrame) {
    Engine& e = *engine;
    Recorder& a = e.CreateObject("A").AddComponent<Recorder>(log, "A");
    GameObject& victim = e.CreateObject("V");
    victim.AddComponent<Recorder>(log, "V");
    GameObject& child = e.CreateObject("VChild");
    // The child is never destroyed by name. It goes because its parent does, which is why one
    // object, A, is left at the end.
    child.GetTransform().SetParent(&victim.GetTransform());
    child.AddComponent<Recorder>(log, "VChild");
    Ref<GameObject> ref(&victim);
    Ref<GameObject> childRef(&child);
    Ref<Recorder> componentRef(victim.GetComponent<Recorder>());
    bool aliveInLateUpdate = false;
    a.onUpdate = [&](Recorder&) {
        if (Time::FrameCount() == 2) {
            Destroy(ref.Get());
        }
    };
    a.onLateUpdate = [&](Recorder&) {
        if (Time::FrameCount() == 2) {
            // The handle is tested before it is used, so an object removed too early makes the
            // expectation fail instead of dereferencing an empty handle.
            aliveInLateUpdate = static_cast<bool>(ref) && ref->Name() == "V";
        }
    };
    e.RunFrames(1);
    e.Frame();
    EXPECT_TRUE(aliveInLateUpdate);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(componentRef);
    EXPECT_THAT(log.Of("V"), ::testing::Contains("OnDestroy@2"));
    EXPECT_THAT(log.Of("VChild"), ::testing::Contains("OnDestroy@2"));
    EXPECT_EQ(e.ObjectCount(), 1u);
    // The destroyed object still updated in frame 2, and never again.
    e.Frame();
    EXPECT_THAT(log.InFrame(3), ElementsAre("backend.Input", "A.FixedUpdate", "A.FixedUpdate", "A.Update",
                                            "A.LateUpdate", "backend.Render"));
}

// First is marked before the frame, Second is marked by First's OnDestroy and Third by Second's.
// All three must be gone in frame 1, so the destroy phase has to go on until nothing is pending
// instead of walking the list it started with.
TEST_F(FrameTest, DestroyHooksThatDestroyMoreSettleInTheSameFrame) {
    Engine& e = *engine;
    GameObject& first = e.CreateObject("First");
    GameObject& second = e.CreateObject("Second");
    GameObject& third = e.CreateObject("Third");
    Recorder& r1 = first.AddComponent<Recorder>(log, "First");
    Recorder& r2 = second.AddComponent<Recorder>(log, "Second");
    third.AddComponent<Recorder>(log, "Third");
    Ref<GameObject> secondRef(&second), thirdRef(&third);
    r1.onDestroy = [&](Recorder&) { Destroy(secondRef.Get()); };
    r2.onDestroy = [&](Recorder&) {
        Destroy(thirdRef.Get());
        // An object created during the destroy phase is not swept up by it and can be found after
        // the frame.
        e.CreateObject("Made in OnDestroy");
    };
    e.Destroy(&first);
    e.Frame();
    EXPECT_THAT(log.Of("First"), ::testing::Contains("OnDestroy@1"));
    EXPECT_THAT(log.Of("Second"), ::testing::Contains("OnDestroy@1"));
    EXPECT_THAT(log.Of("Third"), ::testing::Contains("OnDestroy@1"));
    EXPECT_FALSE(thirdRef);
    EXPECT_NE(e.Find("Made in OnDestroy"), nullptr);
}

// After frame 3 the time is 3/30 s and the object still lives; frame 4 brings it to exactly 4/30
// s. A time equal to the due time must therefore count as reached, and rounding 0.1 must not push
// it later, or the object would go in frame 5.
TEST_F(FrameTest, DelayedDestroyWaitsForGameTime) {
    Engine& e = *engine;
    GameObject& obj = e.CreateObject("Later");
    obj.AddComponent<Recorder>(log, "Later");
    Ref<GameObject> ref(&obj);
    e.Frame();             // frame 1, time 1/30 s
    e.Destroy(&obj, 0.1);  // due at 4/30 s
    e.RunFrames(2);
    EXPECT_TRUE(ref);
    e.Frame();
    EXPECT_FALSE(ref);
    EXPECT_THAT(log.Of("Later"), ::testing::Contains("OnDestroy@4"));
}

// The immediate form runs OnDisable and OnDestroy inside the call, with no frame in between. They
// are stamped with frame 1 because the frame count keeps its last value until the next frame
// begins.
TEST_F(FrameTest, DestroyImmediateClearsHandlesAtOnce) {
    Engine& e = *engine;
    GameObject& obj = e.CreateObject("Now");
    Recorder& r = obj.AddComponent<Recorder>(log, "Now");
    Ref<GameObject> ref(&obj);
    Ref<Component> componentRef(&r);
    e.Frame();
    DestroyImmediate(&obj);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(componentRef);
    EXPECT_THAT(log.Of("Now"), ElementsAre("Awake@0", "OnEnable@0", "Start@1", "FixedUpdate@1", "Update@1",
                                           "LateUpdate@1", "OnDisable@1", "OnDestroy@1"));
    // Runs once more over lists that have lost their sole component, to show that nothing of it is
    // left to be called.
    e.Frame();
    EXPECT_EQ(e.ObjectCount(), 0u);
}

// Covers two removals during a walk: a component that is still ahead, and the one being called
// right now. The walk must neither call the removed entry nor lose its place, which A's LateUpdate
// in frame 3 confirms.
TEST_F(FrameTest, RemovingObjectsInTheMiddleOfAPhaseIsSafe) {
    Engine& e = *engine;
    Recorder& a = e.CreateObject("A").AddComponent<Recorder>(log, "A");
    GameObject& b = e.CreateObject("B");
    b.AddComponent<Recorder>(log, "B");
    Recorder& c = e.CreateObject("C").AddComponent<Recorder>(log, "C");
    Ref<GameObject> bRef(&b);
    // Puts C ahead of A and B. The order of frame 1 is then C, A, B, so B is still waiting for its
    // Update when A removes it. B's list accordingly ends with FixedUpdate and no Update.
    e.SetUpdateFirst(&c.GetGameObject());
    a.onUpdate = [&](Recorder&) {
        if (Time::FrameCount() == 1) {
            DestroyImmediate(bRef.Get());  // later in this walk: it must not update any more
        }
    };
    c.onUpdate = [&](Recorder& self) {
        if (Time::FrameCount() == 2) {
            DestroyImmediate(&self.GetGameObject());  // the update-first object removes itself
        }
    };
    e.RunFrames(3);
    EXPECT_THAT(log.Of("B"),
                ElementsAre("Awake@0", "OnEnable@0", "Start@1", "FixedUpdate@1", "OnDisable@1", "OnDestroy@1"));
    EXPECT_THAT(log.Of("C"), ::testing::Contains("OnDestroy@2"));
    // The engine must forget its update-first object when that object dies, or the next frame
    // would start from a dangling pointer.
    EXPECT_EQ(e.UpdateFirst(), nullptr);
    EXPECT_THAT(log.Of("A"), ::testing::Contains("LateUpdate@3"));
}

// A type with no per-frame hooks, so the passes learn to step over it.
class Quiet : public Component {};

// The passes walk only what may still run a hook or wait for Start: removals close the gaps, and whatever comes
// after a gap keeps its order, its hooks and its wait for Start.
TEST_F(FrameTest, ComponentsAfterARemovedOneKeepTheirOrderAndTheirStart) {
    Engine& e = *engine;
    e.CreateObject("A").AddComponent<Recorder>(log, "A");
    GameObject& b = e.CreateObject("B");
    b.AddComponent<Recorder>(log, "B");
    e.CreateObject("Q").AddComponent<Quiet>();
    Recorder& c = e.CreateObject("C").AddComponent<Recorder>(log, "C");
    c.SetEnabled(false);  // waits for Start until it is enabled
    e.CreateObject("D").AddComponent<Recorder>(log, "D");
    e.Frame();
    e.Destroy(&b);
    e.Frame();  // B goes at the end of this frame: the entries after it move up
    e.CreateObject("E").AddComponent<Recorder>(log, "E");
    e.Frame();
    c.SetEnabled(true);
    e.Frame();
    e.Destroy(&c.GetGameObject());
    e.Frame();
    e.Frame();
    // Reduces a frame to Start, Update and LateUpdate, leaving out the fixed steps, whose number
    // changes from frame to frame, and the back-end calls.
    auto updates = [&](std::int64_t frame) {
        std::vector<std::string> out;
        for (const std::string& call : log.InFrame(frame)) {
            if (call.ends_with(".Start") || call.ends_with(".Update") || call.ends_with(".LateUpdate")) {
                out.push_back(call);
            }
        }
        return out;
    };
    EXPECT_THAT(updates(2),
                ElementsAre("A.Update", "B.Update", "D.Update", "A.LateUpdate", "B.LateUpdate", "D.LateUpdate"));
    EXPECT_THAT(updates(3), ElementsAre("E.Start", "A.Update", "D.Update", "E.Update", "A.LateUpdate", "D.LateUpdate",
                                        "E.LateUpdate"));
    EXPECT_THAT(updates(4), ElementsAre("C.Start", "A.Update", "C.Update", "D.Update", "E.Update", "A.LateUpdate",
                                        "C.LateUpdate", "D.LateUpdate", "E.LateUpdate"));
    EXPECT_THAT(updates(6),
                ElementsAre("A.Update", "D.Update", "E.Update", "A.LateUpdate", "D.LateUpdate", "E.LateUpdate"));
}

// Destroying a component follows the same timing as destroying an object: the handle holds until
// the frame ends, and the component still gets a full frame of calls, Start included. The object
// and its other component stay.
TEST_F(FrameTest, DestroyingOneComponentKeepsItsObject) {
    Engine& e = *engine;
    GameObject& obj = e.CreateObject("Obj");
    Recorder& keep = obj.AddComponent<Recorder>(log, "Keep");
    Recorder& drop = obj.AddComponent<Recorder>(log, "Drop");
    Ref<Recorder> dropRef(&drop);
    e.Destroy(&drop);
    EXPECT_TRUE(dropRef);
    e.Frame();
    EXPECT_FALSE(dropRef);
    EXPECT_EQ(obj.GetComponents<Recorder>(), std::vector<Recorder*>{&keep});
    EXPECT_THAT(log.Of("Drop"), ElementsAre("Awake@0", "OnEnable@0", "Start@1", "FixedUpdate@1", "Update@1",
                                            "LateUpdate@1", "OnDisable@1", "OnDestroy@1"));
}

// The update-first object goes ahead in each pass, Start and FixedUpdate included, not in Update
// alone. Its components keep their order of addition, and the other objects follow in creation
// order.
TEST_F(FrameTest, UpdateFirstObjectRunsBeforeCreationOrder) {
    Engine& e = *engine;
    e.CreateObject("A").AddComponent<Recorder>(log, "A");
    e.CreateObject("B").AddComponent<Recorder>(log, "B");
    GameObject& root = e.CreateObject("Root");
    root.AddComponent<Recorder>(log, "Root1");
    root.AddComponent<Recorder>(log, "Root2");
    e.SetUpdateFirst(&root);
    e.Frame();
    EXPECT_THAT(log.InFrame(1), ElementsAre("backend.Input", "Root1.Start", "Root2.Start", "A.Start", "B.Start",
                                            "Root1.FixedUpdate", "Root2.FixedUpdate", "A.FixedUpdate", "B.FixedUpdate",
                                            "Root1.Update", "Root2.Update", "A.Update", "B.Update", "Root1.LateUpdate",
                                            "Root2.LateUpdate", "A.LateUpdate", "B.LateUpdate", "backend.Render"));
}

// Throws from both a call made during AddComponent and a call made during a frame, with different
// standard exception types, so both paths through the engine's exception handling are used.
class Thrower : public Component {
  protected:
    void Update() override { throw std::runtime_error("boom"); }
    void Awake() override { throw std::logic_error("bad wake"); }
};

TEST_F(FrameTest, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    // Has to exist before the component is added, because Awake throws inside AddComponent.
    ScopedLogCapture capture;
    Engine& e = *engine;
    e.CreateObject("T").AddComponent<Thrower>();
    e.CreateObject("A").AddComponent<Recorder>(log, "A");
    e.Frame();
    // The expected text holds the readable type name as the GCC and Clang demangler writes it,
    // anonymous namespace included. The second message shows that a component whose Awake failed
    // is kept and still updated.
    EXPECT_TRUE(capture->Has("PLATFORM, Exception in fen::test::(anonymous namespace)::Thrower.Awake: bad wake"));
    EXPECT_TRUE(capture->Has("PLATFORM, Exception in fen::test::(anonymous namespace)::Thrower.Update: boom"));
    EXPECT_THAT(log.Of("A"), ::testing::Contains("LateUpdate@1"));
    EXPECT_EQ(capture->FrameOf("Thrower.Update"), 1);
}

// A component disabled before its first frame keeps waiting for Start. OnEnable comes at once when
// it is switched on, stamped with the frame just finished, and Start follows in the next one.
// Switching off the object gives the same sequence as switching off the component.
TEST_F(FrameTest, DisabledAndInactiveComponentsDoNotUpdate) {
    Engine& e = *engine;
    Recorder& off = e.CreateObject("Off").AddComponent<Recorder>(log, "Off");
    off.SetEnabled(false);
    GameObject& hidden = e.CreateObject("Hidden");
    hidden.AddComponent<Recorder>(log, "Hidden");
    hidden.SetActive(false);
    e.Frame();
    EXPECT_THAT(log.Of("Off"), ElementsAre("Awake@0", "OnEnable@0", "OnDisable@0"));
    EXPECT_THAT(log.Of("Hidden"), ElementsAre("Awake@0", "OnEnable@0", "OnDisable@0"));
    off.SetEnabled(true);
    e.Frame();
    EXPECT_THAT(log.Of("Off"), ElementsAre("Awake@0", "OnEnable@0", "OnDisable@0", "OnEnable@1", "Start@2",
                                           "FixedUpdate@2", "FixedUpdate@2", "Update@2", "LateUpdate@2"));
    // Frames in which nothing wakes or shows leave the waiting one waiting; it starts in the frame after it shows.
    e.Frame();
    e.Frame();
    EXPECT_THAT(log.Of("Hidden"), ElementsAre("Awake@0", "OnEnable@0", "OnDisable@0"));
    hidden.SetActive(true);
    e.Frame();
    EXPECT_THAT(log.Of("Hidden"), ElementsAre("Awake@0", "OnEnable@0", "OnDisable@0", "OnEnable@4", "Start@5",
                                              "FixedUpdate@5", "FixedUpdate@5", "Update@5", "LateUpdate@5"));
}

// A started component that stops updating is passed by in later frames; every way it can come back must bring its
// updates back in the very pass it comes back in, in its place among the others.
TEST_F(FrameTest, AComponentThatStoppedUpdatingUpdatesAgainOnceBack) {
    struct World {
        Recorder* b;
        GameObject* parent;     // B's parent, active
        GameObject* elsewhere;  // inactive
    };
    // One way to stop B paired with one way to bring it back. The functions get the World as an
    // argument because the objects do not exist until the case runs.
    struct Case {
        const char* what;
        std::function<void(World&)> stop;
        std::function<void(World&)> resume;
        bool byA = false;  // resumed by A's update in frame 4, else before frame 4
    };
    const std::vector<Case> cases = {
        {"disabled, enabled", [](World& w) { w.b->SetEnabled(false); }, [](World& w) { w.b->SetEnabled(true); }},
        {"deactivated, activated", [](World& w) { w.b->GetGameObject().SetActive(false); },
         [](World& w) { w.b->GetGameObject().SetActive(true); }},
        {"its parent deactivated, activated", [](World& w) { w.parent->SetActive(false); },
         [](World& w) { w.parent->SetActive(true); }},
        {"moved under an inactive object, moved back",
         [](World& w) { w.b->GetTransform().SetParent(&w.elsewhere->GetTransform()); },
         [](World& w) { w.b->GetTransform().SetParent(&w.parent->GetTransform()); }},
        {"the inactive object it was moved under activated",
         [](World& w) { w.b->GetTransform().SetParent(&w.elsewhere->GetTransform()); },
         [](World& w) { w.elsewhere->SetActive(true); }},
        {"disabled, enabled by an earlier component's update", [](World& w) { w.b->SetEnabled(false); },
         [](World& w) { w.b->SetEnabled(true); }, true},
        {"deactivated, activated by an earlier component's update",
         [](World& w) { w.b->GetGameObject().SetActive(false); },
         [](World& w) { w.b->GetGameObject().SetActive(true); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own log and engine, so its frames count from 1 again and no object is
        // left over from the case before. The log comes first because the engine's components
        // refer to it until they are destroyed.
        CallLog calls;
        EngineOptions options;
        Engine e(std::move(options));
        GameObject& gone = e.CreateObject("Gone");
        gone.AddComponent<Recorder>(calls, "Gone").recordUpdates = false;
        Recorder& a = e.CreateObject("A").AddComponent<Recorder>(calls, "A");
        GameObject& parent = e.CreateObject("Parent");
        GameObject& elsewhere = e.CreateObject("Elsewhere");
        elsewhere.SetActive(false);
        GameObject& bObject = e.CreateObject("B");
        bObject.GetTransform().SetParent(&parent.GetTransform());
        World w{&bObject.AddComponent<Recorder>(calls, "B"), &parent, &elsewhere};
        e.CreateObject("C").AddComponent<Recorder>(calls, "C");
        e.Frame();
        c.stop(w);
        e.Frame();
        // Removing the first object moves every later entry of the engine's lists at the frame's end.
        e.Destroy(&gone);
        e.Frame();
        if (c.byA) {
            a.onUpdate = [&](Recorder&) {
                if (Time::FrameCount() == 4) {
                    c.resume(w);
                }
            };
        } else {
            c.resume(w);
        }
        // Leaves only frames 4 and 5 in the log. OnEnable calls made before this point are
        // dropped, and the filter below ignores any made during A's update.
        calls.Clear();
        e.Frame();
        e.Frame();
        std::vector<std::string> updates;
        for (const HookCall& call : calls.All()) {
            if (call.hook == "Update" || call.hook == "FixedUpdate" || call.hook == "LateUpdate") {
                updates.push_back(call.who + "." + call.hook + "@" + std::to_string(call.frame));
            }
        }
        // Frame 4 holds one fixed step and frame 5 two; a component woken by A's update misses only what came before.
        std::vector<std::string> expected;
        for (int frame = 4; frame <= 5; ++frame) {
            // Fixed steps come before Update, so when A's update resumes B in frame 4 the fixed
            // step of that frame is already over. The frame then reads A and C for FixedUpdate,
            // but A, B, C for Update and LateUpdate.
            const bool bThisFrame = !c.byA || frame == 5;
            const std::string at = "@" + std::to_string(frame);
            for (int step = 0; step < (frame == 4 ? 1 : 2); ++step) {
                for (const char* who : {"A", "B", "C"}) {
                    // Wrapping B in a std::string makes this a comparison of text; two plain
                    // literals would compare as pointers.
                    if (who != std::string("B") || bThisFrame) {
                        expected.push_back(std::string(who) + ".FixedUpdate" + at);
                    }
                }
            }
            for (const char* hook : {".Update", ".LateUpdate"}) {
                for (const char* who : {"A", "B", "C"}) {
                    expected.push_back(who + std::string(hook) + at);
                }
            }
        }
        EXPECT_EQ(updates, expected);
    }
}

// The count is 0 until the first frame and the log stamps its lines with the same number.
// RunFrames returns how many frames it really ran: 3 at first, then 0 after Quit, which also
// leaves the count at 3.
TEST_F(FrameTest, FrameCountAndLogStamp) {
    ScopedLogCapture capture;
    Engine& e = *engine;
    EXPECT_EQ(Time::FrameCount(), 0);
    Recorder& r = e.CreateObject("A").AddComponent<Recorder>(log, "A");
    r.onUpdate = [](Recorder&) { Log::Information("tick " + std::to_string(Time::FrameCount())); };
    EXPECT_EQ(e.RunFrames(3), 3);
    EXPECT_EQ(capture->FrameOf("tick 1"), 1);
    EXPECT_EQ(capture->FrameOf("tick 3"), 3);
    e.GetApp().Quit();
    EXPECT_EQ(e.RunFrames(5), 0);
    EXPECT_EQ(Time::FrameCount(), 3);
}

// A type without an update hook is passed by after its first frame; the marks follow their components when the
// engine packs its lists after removals, so a later component with the hook still runs.
class NoHooks : public Component {};
// Derives from NoHooks but overrides LateUpdate, so what is learned about hooks has to belong to
// the actual type and not to its base. The inheritance also lets a lookup for NoHooks find a
// LateOnly.
class LateOnly : public NoHooks {
  public:
    explicit LateOnly(int& count) : m_count(count) {}

  protected:
    void LateUpdate() override { ++m_count; }

  private:
    int& m_count;
};

// The four plain components are created first, so their removal moves the entry of Late forward.
// If the marks stayed at the old positions, Late or Late2 could inherit a mark to be passed by and
// the count would fall short.
TEST_F(FrameTest, TypesWithoutAnUpdateHookArePassedByAndTheRestStillRun) {
    Engine& e = *engine;
    int lateCalls = 0;
    std::vector<GameObject*> plain;
    for (int i = 0; i < 4; ++i) {
        plain.push_back(&e.CreateObject("Plain"));
        plain.back()->AddComponent<NoHooks>();
    }
    e.CreateObject("Late").AddComponent<LateOnly>(lateCalls);
    e.Frame();
    e.Frame();
    EXPECT_EQ(lateCalls, 2);
    for (GameObject* object : plain) {
        e.Destroy(object);
    }
    e.Frame();  // the removals pack the lists at the end of this frame
    e.CreateObject("Late2").AddComponent<LateOnly>(lateCalls);
    e.Frame();
    e.Frame();
    // Two calls from the first two frames, one from the frame that ends with the removals, then
    // two each for Late and Late2: 7 in all.
    EXPECT_EQ(lateCalls, 2 + 1 + 2 + 2);
}

// A component that leaves the Update pass (or the LateUpdate pass) while it has no work, and is put back when given
// some; its step may give work to another while the pass runs.
class Napper : public Component {
  public:
    // Keeps a reference to the test's vector, which must live as long as frames are run. The late
    // flag fixes for good which of the two passes this component works in.
    Napper(std::vector<std::string>& ran, std::string name, bool late = false)
        : m_ran(ran), m_name(std::move(name)), m_late(late) {}
    // Work adds up over several calls. Clearing the idle mark is what brings the component back
    // into its pass; without it the new work would never be reached.
    void Give(int frames) {
        m_work += frames;
        SetIdle(false);
    }
    int calls = 0;
    std::function<void()> during;

  protected:
    // A late Napper passes this call to the base class, as a type without the override would, so
    // its work is done in LateUpdate alone. LateUpdate does the same the other way round.
    void Update() override {
        if (m_late) {
            Component::Update();
            return;
        }
        Step();
    }
    void LateUpdate() override {
        if (!m_late) {
            Component::LateUpdate();
            return;
        }
        Step();
    }

  private:
    void SetIdle(bool idle) {
        if (m_late) {
            SetLateUpdateIdle(idle);
        } else {
            SetUpdateIdle(idle);
        }
    }
    // One step uses up one unit of work. Going idle takes a step of its own: after Give(1) the
    // first step does the work and the second finds none and leaves the pass, so calls grows by 2
    // while the name is logged once.
    void Step() {
        ++calls;
        if (m_work == 0) {
            SetIdle(true);
            return;
        }
        --m_work;
        m_ran.push_back(m_name);
        if (during) {
            // Takes the callback out of the member before calling it, so it runs once, and the
            // callback may set a new one without destroying the function that is being run.
            std::exchange(during, nullptr)();
        }
    }

    std::vector<std::string>& m_ran;
    std::string m_name;
    bool m_late;
    int m_work = 0;
};

// The Update pass (false) and the LateUpdate pass (true).
class IdlePass : public FrameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(IdlePass, IdleComponentsLeaveThePassAndComeBackInTheirPlace) {
    Engine& e = *engine;
    const bool late = GetParam();
    std::vector<std::string> ran;
    GameObject& gone = e.CreateObject("Gone");
    gone.AddComponent<Napper>(ran, "gone", late);
    auto& a = e.CreateObject("A").AddComponent<Napper>(ran, "a", late);
    auto& b = e.CreateObject("B").AddComponent<Napper>(ran, "b", late);
    auto& c = e.CreateObject("C").AddComponent<Napper>(ran, "c", late);
    // Clears the list, runs one frame and returns a copy, so a result stays as it was when the
    // next frame clears the list again.
    auto frame = [&] {
        ran.clear();
        e.Frame();
        return ran;
    };
    a.Give(1);
    c.Give(1);
    EXPECT_THAT(frame(), ElementsAre("a", "c"));
    EXPECT_THAT(frame(), ElementsAre());
    // Idle now: their step is no longer called at all.
    const int calls = a.calls + b.calls + c.calls;
    frame();
    EXPECT_EQ(a.calls + b.calls + c.calls, calls);

    // Work given between frames, and by an earlier component during the pass: in creation order, this frame.
    b.Give(1);
    b.during = [&] { c.Give(1); };
    EXPECT_THAT(frame(), ElementsAre("b", "c"));
    // Given by a later component during the pass: the earlier one was passed already and runs next frame, and the
    // pass does not run the giver twice.
    c.Give(1);
    // c comes after a, so a's place in this pass has gone by when it gets its work. Putting a back
    // into the list must not shift the walk so that it meets c a second time, which the count of
    // c's calls checks.
    c.during = [&] { a.Give(1); };
    const int cCalls = c.calls;
    EXPECT_THAT(frame(), ElementsAre("c"));
    EXPECT_EQ(c.calls, cCalls + 1);
    EXPECT_THAT(frame(), ElementsAre("a"));

    // The engine packs its lists after a removal: the idle marks follow their components.
    e.Destroy(&gone);
    // Gone leaves at the end of the first of these two frames; the second runs on the packed lists
    // with nobody having work, so the work given next has to find the right components by their
    // new positions.
    frame();
    frame();
    c.Give(2);
    a.Give(1);
    EXPECT_THAT(frame(), ElementsAre("a", "c"));
    EXPECT_THAT(frame(), ElementsAre("c"));
    // Given to b first and a second, yet a runs first: coming back restores the place by creation
    // order, not by the order in which work arrived.
    b.Give(1);
    a.Give(1);
    EXPECT_THAT(frame(), ElementsAre("a", "b"));

    // Idle and resting at once: activated again with work, it comes back in its place.
    b.GetGameObject().SetActive(false);
    frame();
    b.Give(1);
    c.Give(1);
    b.GetGameObject().SetActive(true);
    EXPECT_THAT(frame(), ElementsAre("b", "c"));
}

// Bool() supplies false and true, so each IdlePass test runs once with Nappers working in Update
// and once in LateUpdate.
INSTANTIATE_TEST_SUITE_P(UpdateAndLateUpdate, IdlePass, ::testing::Bool());

// Components of inactive objects leave the passes' lists too; being idle and resting at once, work given while
// inactive, and an activation by an earlier or a later component's update all bring them back in their place.
TEST_F(FrameTest, RestingComponentsComeBackToTheUpdatePassInTheirPlace) {
    Engine& e = *engine;
    std::vector<std::string> ran;
    auto& a = e.CreateObject("A").AddComponent<Napper>(ran, "a");
    auto& b = e.CreateObject("B").AddComponent<Napper>(ran, "b");
    auto& c = e.CreateObject("C").AddComponent<Napper>(ran, "c");
    GameObject& bObject = b.GetGameObject();
    auto frame = [&] {
        ran.clear();
        e.Frame();
        return ran;
    };
    frame();  // all three idle from here
    bObject.SetActive(false);
    // Work given to an inactive component is kept but does not wake it: b is missing from the next
    // frame and runs its unit in the frame after its object is activated. The second unit of a is
    // spent in that same frame.
    b.Give(1);
    a.Give(2);
    EXPECT_THAT(frame(), ElementsAre("a"));
    bObject.SetActive(true);
    c.Give(1);
    EXPECT_THAT(frame(), ElementsAre("a", "b", "c"));

    // Activated by a later component's update: passed already, it runs next frame; by an earlier one's: this frame.
    bObject.SetActive(false);
    frame();
    b.Give(1);
    c.Give(1);
    c.during = [&] { bObject.SetActive(true); };
    EXPECT_THAT(frame(), ElementsAre("c"));
    // b is switched off again before the frame in which it would have run, so the unit given above
    // is still unspent. That unit is what lets b run below, when a activates it, without being
    // given more.
    bObject.SetActive(false);
    frame();
    a.Give(1);
    a.during = [&] { bObject.SetActive(true); };
    EXPECT_THAT(frame(), ElementsAre("a", "b"));
    EXPECT_THAT(frame(), ElementsAre());
}

// Lookups are remembered per object: each add, removal and death must show in the next answer, the first
// matching component in order of addition, a missing one included.
TEST_F(FrameTest, ComponentLookupsFollowAddsAndRemovals) {
    Engine& e = *engine;
    int lateCalls = 0;
    GameObject& obj = e.CreateObject("Obj");
    // Asks before anything is added, so a remembered answer of not found exists for both types.
    // Each AddComponent must replace it.
    EXPECT_EQ(obj.GetComponent<NoHooks>(), nullptr);
    EXPECT_EQ(obj.GetComponent<LateOnly>(), nullptr);
    NoHooks& plain = obj.AddComponent<NoHooks>();
    EXPECT_EQ(obj.GetComponent<NoHooks>(), &plain);
    EXPECT_EQ(obj.GetComponent<LateOnly>(), nullptr);
    LateOnly& late = obj.AddComponent<LateOnly>(lateCalls);
    // late would match as well, being derived from NoHooks, but plain was added earlier and stays
    // the answer.
    EXPECT_EQ(obj.GetComponent<NoHooks>(), &plain);
    EXPECT_EQ(obj.GetComponent<LateOnly>(), &late);
    EXPECT_EQ(obj.GetComponent<Component>(), &plain);

    e.Destroy(&plain);
    EXPECT_EQ(obj.GetComponent<NoHooks>(), &plain);  // still there until the end of the frame
    e.Frame();
    // With plain gone, the lookup falls to late through its base class. An answer still remembered
    // from before the frame would be a dangling pointer.
    EXPECT_EQ(obj.GetComponent<NoHooks>(), &late);
    EXPECT_EQ(obj.GetComponent<Component>(), &late);

    DestroyImmediate(&late);
    EXPECT_EQ(obj.GetComponent<NoHooks>(), nullptr);
    EXPECT_EQ(obj.GetComponent<LateOnly>(), nullptr);
    NoHooks& again = obj.AddComponent<NoHooks>();
    EXPECT_EQ(obj.GetComponent<NoHooks>(), &again);
    // The search through the parents begins with the object itself, so a component on an object
    // without a parent is found.
    EXPECT_EQ(obj.GetComponentInParent<NoHooks>(), &again);
}

// A component asked for in its own OnDestroy is still there; once it is gone the object answers without it.
TEST_F(FrameTest, ComponentLookupInOnDestroyDoesNotOutliveTheComponent) {
    Engine& e = *engine;
    GameObject& obj = e.CreateObject("Obj");
    Recorder& first = obj.AddComponent<Recorder>(log, "First");
    Recorder& second = obj.AddComponent<Recorder>(log, "Second");
    Recorder* seen = nullptr;
    // This lookup runs while first is on its way out and may itself store first as the remembered
    // answer. Removal therefore has to drop the answer after OnDestroy as well, not just before
    // it.
    first.onDestroy = [&](Recorder& self) { seen = self.GetComponent<Recorder>(); };
    DestroyImmediate(&first);
    // Compares addresses and nothing more; the component behind seen no longer exists here.
    EXPECT_EQ(seen, &first);
    EXPECT_EQ(obj.GetComponent<Recorder>(), &second);
}

// The inner call has to return without running any phase, as it would otherwise reach this same
// update again and recurse without end. The outer frame counts once and the refusal is logged.
TEST_F(FrameTest, FrameInsideAFrameIsRefused) {
    ScopedLogCapture capture;
    Engine& e = *engine;
    Recorder& r = e.CreateObject("A").AddComponent<Recorder>(log, "A");
    r.onUpdate = [&](Recorder&) { e.Frame(); };
    e.Frame();
    EXPECT_EQ(Time::FrameCount(), 1);
    EXPECT_TRUE(capture->Has("PLATFORM, Frame() was called inside a frame"));
}

}  // namespace
}  // namespace fen::test
