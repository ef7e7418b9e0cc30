// The clip player: frame-exact timing on ticks, both ways, and what play, stop and the states keep.

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace fen::test {
namespace {

// Plays fades and multi-curve clips through a ClipPlayer on a stepped clock and checks the play
// state, the tick time and the pose after chosen numbers of steps. A test starts a harness, builds
// a player with a Tint beside it, gives it clips, changes speed or time through the ClipState
// fetched by name, and then steps. The clock runs at 600 ticks a second and a step is 20 ticks, so
// a 0.5 s clip is 300 ticks and ends on the 15th step. The last test needs no engine and evaluates
// curves directly.
struct Player {
    GameObject* object = nullptr;
    ClipPlayer* player = nullptr;
    Tint* tint = nullptr;
};

// The pointers are borrowed from the engine's objects, so the result must not be used after the
// harness is gone. The default name matters: the test without the animation module expects
// FOG_ROOT in its log line.
Player MakePlayer(Engine& engine, const std::string& name = "FOG_ROOT") {
    GameObject& object = engine.CreateObject(name);
    return {&object, &object.AddComponent<ClipPlayer>(), &object.AddComponent<Tint>()};
}

TEST(ClipPlayerTest, AOnceClipEndsAtExactlyItsAdvanceOnTicksBothWays) {
    struct Case {
        double seconds;
        float speed;
        bool fromEnd;
        int endsAt;  // the advance at which it reaches or passes its end
        float endAlpha;
    };
    // endsAt is the length in ticks over 20 times the speed, rounded up. For example 0.3 s is 180
    // ticks, so 9 steps; at speed -0.5 a step is worth 10 ticks, so 300 ticks take 30 steps.
    const Case cases[] = {
        {0.5, 1.0f, false, 15, 1.0f},                               // the fog coming in
        {0.5, -1.0f, true, 15, 0.0f},                               // the fog going out, from its end
        {3.0, 1.0f, false, 90, 1.0f},                               // the toast
        {3.0, -1.0f, true, 90, 0.0f}, {0.5, 2.0f, false, 8, 1.0f},  // passes its end (320 of 300 ticks)
        {0.5, -0.5f, true, 30, 0.0f}, {0.3, 1.0f, false, 9, 1.0f},  // the hero column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seconds) + " s at speed " + std::to_string(c.speed));
        AnimationHarness h;
        Engine& engine = h.StartAnimation();
        Player p = MakePlayer(engine);
        // The state exists only once the player has the clip, so the clip is set before GetState
        // is called.
        p.player->SetDefaultClip(MakeFade("UIFogIn", c.seconds));
        ClipState* state = p.player->GetState("UIFogIn");
        ASSERT_TRUE(state);
        state->SetSpeed(c.speed);
        if (c.fromEnd) {
            // Length is in seconds, as SetTime expects. A backward play has to be put at the end
            // first, because a state starts at 0.
            state->SetTime(state->Length());
        }
        ASSERT_TRUE(p.player->Play());
        EXPECT_TRUE(p.player->IsPlaying());  // from the call, before any advance

        // One step short of the end the clip must still play and must not yet show its end pose.
        // This catches a player that finishes a step early.
        h.Step(c.endsAt - 1);
        EXPECT_TRUE(p.player->IsPlaying());
        EXPECT_NE(p.tint->alpha, c.endAlpha);
        // Forwards the 0.5 s clip stands at 14 * 20 = 280 ticks here; backwards it stands at 300 -
        // 280 = 20. At speed 2 it is 7 * 40 = 280.
        EXPECT_NEAR(state->TimeTicks(),
                    (c.fromEnd ? 1 : 0) * Time::SecondsToTicks(c.seconds) + (c.endsAt - 1) * 20.0 * c.speed, 1e-9);

        h.Step();
        EXPECT_FALSE(p.player->IsPlaying());
        EXPECT_EQ(p.tint->alpha, c.endAlpha);  // that end's pose, kept
        // A finished clip is rewound whichever way it ran, while the Tint keeps the end value.
        // Time and pose therefore disagree on purpose after a forward play.
        EXPECT_EQ(state->Time(), 0.0f);

        // Further steps must not write the pose of the rewound time, which would throw a finished
        // forward fade back to alpha 0.
        h.Step(3);
        EXPECT_EQ(p.tint->alpha, c.endAlpha);
    }
}

// Plays the player's default clip from its Update in one frame.
class PlayInFrame : public Component {
  public:
    // Borrowed, and set by the test after AddComponent; it has to be set before the chosen frame's
    // Update runs.
    ClipPlayer* player = nullptr;
    std::int64_t frame = 0;

  protected:
    void Update() override {
        // The test for equality makes this play once. With "at or after", a clip that had finished
        // would be started again in the next Update and the test would never see it stopped.
        if (Time::FrameCount() == frame) {
            player->Play();
        }
    }
};

// Playing from a component's Update, rather than between steps, pins the order within a frame:
// Update first, then the animation phase, with no frame lost between the call and the first
// advance.
TEST(ClipPlayerTest, AClipIsAdvancedInTheAnimationPhaseOfTheFrameItWasPlayedIn) {
    AnimationHarness h;
    Engine& engine = h.StartAnimation();
    Player p = MakePlayer(engine);
    p.player->SetDefaultClip(MakeFade("UIFogIn", 0.5));
    PlayInFrame& trigger = p.object->AddComponent<PlayInFrame>();
    trigger.player = p.player;
    trigger.frame = 3;

    h.Step(2);
    EXPECT_FALSE(p.player->IsPlaying());
    // An alpha of -1 is the Tint's value before any clip has written to it, so this shows that a
    // player with a clip that is not playing leaves the property alone.
    EXPECT_EQ(p.tint->alpha, -1.0f);
    h.Step();  // frame 3: played in Update, advanced once in its animation phase
    EXPECT_TRUE(p.player->IsPlaying());
    // Exactly one step's worth. 0 would mean the first advance waits for the next frame, and 40
    // that the clip was advanced twice.
    EXPECT_EQ(p.player->GetState("UIFogIn")->TimeTicks(), 20.0);
    EXPECT_FLOAT_EQ(p.tint->alpha, 20.0f / 300.0f);
    h.Step(13);  // frame 16 is its 14th advance
    EXPECT_TRUE(p.player->IsPlaying());
    h.Step();  // frame 17: the 15th
    EXPECT_FALSE(p.player->IsPlaying());
    EXPECT_EQ(p.tint->alpha, 1.0f);
}

// Covers a play that has nothing left to run. It still has to count as playing until one advance
// has written the end pose, otherwise the alpha would stay at whatever it was before.
TEST(ClipPlayerTest, PlayAtTheEndShowsTheEndInThatFrameAndStays) {
    AnimationHarness h;
    Engine& engine = h.StartAnimation();
    Player p = MakePlayer(engine);
    p.player->SetDefaultClip(MakeFade("UIFogIn", 0.5));
    ClipState* state = p.player->GetState("UIFogIn");
    state->SetSpeed(1.0f);
    state->SetTime(state->Length());
    p.player->Play("UIFogIn");
    h.Step();
    EXPECT_EQ(p.tint->alpha, 1.0f);
    EXPECT_FALSE(p.player->IsPlaying());

    // Backwards from the end afterwards: the fog goes out over its whole length.
    state->SetSpeed(-1.0f);
    // The time is set again because finishing rewound it to 0. From 300 ticks, 14 steps back leave
    // 20, hence the alpha of 20/300.
    state->SetTime(state->Length());
    p.player->Play("UIFogIn");
    h.Step(14);
    EXPECT_TRUE(p.player->IsPlaying());
    EXPECT_FLOAT_EQ(p.tint->alpha, 20.0f / 300.0f);
    h.Step();
    EXPECT_FALSE(p.player->IsPlaying());
    EXPECT_EQ(p.tint->alpha, 0.0f);
}

// One player is taken through a long sequence, and each part relies on the time, speed and pose
// left by the one before. Moving or removing a part changes the numbers expected after it.
TEST(ClipPlayerTest, StopRewindsKeepingThePoseAndPlayContinuesFromTheStatesTime) {
    AnimationHarness h;
    Engine& engine = h.StartAnimation();
    Player p = MakePlayer(engine, "RootTrans");
    p.player->AddClip(MakeFade("Show", 1.0));
    p.player->AddClip(MakeFade("Hide", 1.0));
    ClipState* show = p.player->GetState("Show");

    p.player->Play("Show");
    // The clip is 600 ticks long, so 6 steps of 20 make 120, an alpha of 0.2.
    h.Step(6);
    EXPECT_FLOAT_EQ(p.tint->alpha, 0.2f);
    p.player->Stop();
    EXPECT_FALSE(p.player->IsPlaying());
    EXPECT_EQ(show->Time(), 0.0f);
    h.Step(2);
    EXPECT_FLOAT_EQ(p.tint->alpha, 0.2f);  // the pose stays

    // Play continues from the time set, at the speed set.
    show->SetTime(0.5f);
    show->SetSpeed(0.5f);
    p.player->Play("Show");
    h.Step();
    // Half a second is 300 ticks and a step at half speed adds 10, giving 310/600.
    EXPECT_FLOAT_EQ(p.tint->alpha, 0.5f + 10.0f / 600.0f);

    // Playing another stops the first (rewound), and a second Play of a playing clip only lets it run on.
    p.player->Play("Hide");
    EXPECT_FALSE(p.player->IsPlaying("Show"));
    EXPECT_TRUE(p.player->IsPlaying("Hide"));
    EXPECT_EQ(show->Time(), 0.0f);
    h.Step(3);
    p.player->Play("Hide");
    h.Step();
    // Three steps before the second Play and one after make 4 steps of 1/30 s. Had that Play
    // restarted the clip, the time would be 1/30.
    EXPECT_FLOAT_EQ(p.player->GetState("Hide")->Time(), 4.0f / 30.0f);

    // A finished once clip plays again from its start.
    p.player->Stop();
    p.player->Play("Show");
    // Show still has the speed of 0.5 set earlier, since stopping rewinds the time but keeps the
    // speed. At that speed 30 steps would only reach the middle of the clip.
    show->SetSpeed(1.0f);
    h.Step(30);
    EXPECT_FALSE(p.player->IsPlaying());
    EXPECT_TRUE(p.player->Play("Show"));
    h.Step();
    // One step into the new run is 20 of 600 ticks, which shows the clip began from 0 and not from
    // the end it had reached.
    EXPECT_FLOAT_EQ(p.tint->alpha, 1.0f / 30.0f);

    // A clip added under a name in use starts that same state afresh.
    ClipState* hide = p.player->GetState("Hide");
    hide->SetSpeed(-1.0f);
    p.player->Play("Hide");
    // The second argument is the name the clip is kept under, whatever the clip itself is called.
    // The state pointer must stay the same, so holders of it see the new clip's length with speed
    // back at 1 and the play stopped.
    EXPECT_EQ(p.player->AddClip(MakeFade("Other", 0.5), "Hide"), hide);
    EXPECT_EQ(hide->Length(), 0.5f);
    EXPECT_EQ(hide->Speed(), 1.0f);
    EXPECT_FALSE(hide->IsPlaying());
}

// A loop keeps the remainder when it passes either end, so no ticks are lost at the seam and the
// play never finishes by itself.
TEST(ClipPlayerTest, LoopsWrapBothWaysAndNeverEnd) {
    AnimationHarness h;
    Engine& engine = h.StartAnimation();
    Player p = MakePlayer(engine, "Spin");
    p.player->AddClip(MakeFade("Pulse", 0.5, "loop"));
    ClipState* pulse = p.player->GetState("Pulse");
    p.player->Play("Pulse");
    h.Step(16);  // 320 ticks: 20 into the second round
    EXPECT_TRUE(p.player->IsPlaying());
    EXPECT_EQ(pulse->TimeTicks(), 20.0);
    pulse->SetSpeed(-1.0f);
    // From 20 ticks the first step back lands on 0 and the second on -20, which wraps to 280.
    h.Step(2);  // back past the start
    EXPECT_EQ(pulse->TimeTicks(), 280.0);
    EXPECT_FLOAT_EQ(p.tint->alpha, 280.0f / 300.0f);
    pulse->SetTime(1.1f);  // wraps: 660 ticks is 60 into a round
    // 1.1f lies slightly above 1.1, and the exact comparison requires that tiny excess to be gone
    // from the tick count.
    EXPECT_EQ(pulse->TimeTicks(), 60.0);
}

TEST(ClipPlayerTest, TimeAndSpeedAreGuarded) {
    AnimationHarness h;
    Engine& engine = h.StartAnimation();
    Player p = MakePlayer(engine);
    p.player->AddClip(MakeFade("UIFogIn", 0.5));
    ClipState* state = p.player->GetState("UIFogIn");
    struct Case {
        float seconds;
        double ticks;
    };
    // The clip holds 300 ticks. For a clip that does not loop, finite times are clamped to its
    // ends, so 9 s becomes 300 and -1 s becomes 0. NaN and infinity both go to 0; infinity is not
    // treated as "past the end".
    const Case times[] = {{0.25f, 150}, {-1.0f, 0}, {9.0f, 300}, {std::nanf(""), 0}, {INFINITY, 0}};
    for (const Case& c : times) {
        state->SetTime(c.seconds);
        EXPECT_EQ(state->TimeTicks(), c.ticks) << c.seconds;
    }
    state->SetSpeed(std::nanf(""));
    EXPECT_EQ(state->Speed(), 0.0f);
    // A speed that is not finite becomes 0, while a finite one that is too large is clamped with
    // its sign kept, as -3e9 to -1e6.
    state->SetSpeed(-INFINITY);
    EXPECT_EQ(state->Speed(), 0.0f);
    state->SetSpeed(-3e9f);
    EXPECT_EQ(state->Speed(), -1e6f);

    // Speed 0 holds the time and the clip plays on.
    state->SetSpeed(0.0f);
    state->SetTime(0.25f);
    p.player->Play("UIFogIn");
    // 40 steps are far more than the 15 this clip needs at speed 1. The pose for the held time is
    // still written: 150 of 300 ticks gives alpha 0.5.
    h.Step(40);
    EXPECT_TRUE(p.player->IsPlaying());
    EXPECT_FLOAT_EQ(p.tint->alpha, 0.5f);
}

// An unknown name or an empty default is answered with false or null and leaves the player usable.
// A named miss is also logged, with the clip and the object it was asked of.
TEST(ClipPlayerTest, UnknownClipsAndMissingDefaultsPlayNothing) {
    AnimationHarness h;
    Engine& engine = h.StartAnimation();
    Player p = MakePlayer(engine, "Column");
    ScopedLogCapture capture;
    EXPECT_FALSE(p.player->Play());
    EXPECT_FALSE(p.player->Play("UIHeroSlotShow"));
    EXPECT_FALSE(p.player->IsPlaying());
    EXPECT_TRUE(capture->Has("PLATFORM, Clip UIHeroSlotShow is not a clip of the player on Column"));
    // There is nothing to check afterwards: stopping a name the player does not have only has to
    // return without harm.
    p.player->Stop("UIHeroSlotShow");
    // A null clip is refused even with a name given, and must not leave an empty state behind; the
    // GetState and GetClip lookups below check that.
    EXPECT_EQ(p.player->AddClip(nullptr, "UIHeroSlotShow"), nullptr);
    p.player->SetDefaultClip(nullptr);
    EXPECT_FALSE(p.player->Play());
    EXPECT_EQ(p.player->GetState("UIHeroSlotShow"), nullptr);
    EXPECT_EQ(p.player->GetClip("UIHeroSlotShow"), nullptr);
}

// The play is accepted and stays in its playing state, because only the advance is absent. The log
// line is what tells a developer why nothing moves.
TEST(ClipPlayerTest, WithoutTheModuleAPlaySaysItWillNotAdvance) {
    EngineHarness h;
    Engine& engine = h.Start();
    RegisterStandInProperties();
    Player p = MakePlayer(engine);
    p.player->SetDefaultClip(MakeFade("UIFogIn", 0.5));
    ScopedLogCapture capture;
    EXPECT_TRUE(p.player->Play());
    EXPECT_TRUE(capture->Has("PLATFORM, Clips on FOG_ROOT do not advance: the animation module is not installed"));
    // 20 steps would be enough to finish the 15-step fade if anything advanced it; the alpha of -1
    // shows that no pose was written either.
    h.Step(20);
    EXPECT_TRUE(p.player->IsPlaying());
    EXPECT_EQ(p.tint->alpha, -1.0f);
}

// Deactivating the object or disabling the player pauses the clip: it still reports that it is
// playing, its time stands still, and it goes on from there without a new Play.
TEST(ClipPlayerTest, APlayerOnAnInactiveObjectOrDisabledWaits) {
    AnimationHarness h;
    Engine& engine = h.StartAnimation();
    Player p = MakePlayer(engine);
    p.player->SetDefaultClip(MakeFade("UIFogIn", 0.5));
    p.player->Play();
    h.Step(2);
    p.object->SetActive(false);
    h.Step(5);
    EXPECT_TRUE(p.player->IsPlaying());
    EXPECT_EQ(p.player->GetState("UIFogIn")->TimeTicks(), 40.0);
    p.object->SetActive(true);
    p.player->SetEnabled(false);
    h.Step(5);
    EXPECT_EQ(p.player->GetState("UIFogIn")->TimeTicks(), 40.0);
    p.player->SetEnabled(true);
    // 2 steps before the pauses and 13 after them make the 15 the clip needs. The 10 steps spent
    // waiting must not count.
    h.Step(13);
    EXPECT_FALSE(p.player->IsPlaying());
    EXPECT_EQ(p.tint->alpha, 1.0f);
}

// One clip drives several properties on the player's own object and on descendants two levels
// down. The path is relative to the player's object, and a curve without a path acts on that
// object itself.
TEST(ClipPlayerTest, CurvesDriveTheirPropertiesOnChildPaths) {
    AnimationHarness h;
    Engine& engine = h.StartAnimation();
    Player p = MakePlayer(engine, "MILITARY_HERO_ROOT");
    GameObject& start = engine.CreateObject("BTN_START_POS");
    start.GetTransform().SetParent(&p.object->GetTransform(), false);
    GameObject& card = engine.CreateObject("UIHeroInfo_1");
    card.GetTransform().SetParent(&start.GetTransform(), false);
    Tint& cardTint = card.AddComponent<Tint>();
    // The last curve names a child that does not exist. It must be passed over without keeping the
    // other curves from being applied.
    p.player->AddClip(MakeClip("Everything", R"({"length": 1, "curves": [
        {"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [-240, 30, 0]}]},
        {"path": "BTN_START_POS", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 0, 90]}]},
        {"path": "BTN_START_POS/UIHeroInfo_1", "property": "scale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [3, 3, 3]}]},
        {"path": "BTN_START_POS/UIHeroInfo_1", "property": "color", "keys": [{"time": 0, "value": [1, 0, 0, 1]}, {"time": 1, "value": [0, 0, 1, 0]}]},
        {"path": "BTN_START_POS/UIHeroInfo_1", "property": "active", "keys": [{"time": 0, "value": true}, {"time": 0.5, "value": false}]},
        {"path": "NO_SUCH_CHILD", "property": "alpha", "keys": [{"time": 0, "value": 1}]}]})"));
    p.player->Play("Everything");
    // 15 steps are 300 of 600 ticks, exactly one half, so the position, scale and colour can be
    // compared exactly: -240 gives -120, a scale of 1 to 3 gives 2.
    h.Step(15);  // half way
    EXPECT_EQ(p.object->GetTransform().LocalPosition(), glm::vec3(-120, 15, 0));
    EXPECT_NEAR(start.GetTransform().LocalEulerAngles().z, 45.0f, 1e-3f);
    EXPECT_EQ(card.GetTransform().LocalScale(), glm::vec3(2, 2, 2));
    EXPECT_EQ(cardTint.color, glm::vec4(0.5f, 0, 0.5f, 0.5f));
    EXPECT_FALSE(card.ActiveSelf());  // held from the key at 0.5 s
    // This makes 29 steps, 580 of 600 ticks. Stopping one short of the end checks the held toggle
    // while the clip is still playing, and shows that switching the card off does not stop the
    // player on its root.
    h.Step(14);
    EXPECT_FALSE(card.ActiveSelf());
    EXPECT_TRUE(p.player->IsPlaying());
}

TEST(ClipPlayerTest, CurvesBlendLinearlyOrCubicallyAndHoldTheirEnds) {
    // No engine is started here, so the properties the clip names are registered by hand, before
    // the clip is made from them.
    ClipProperties::RegisterCore();
    RegisterStandInProperties();
    auto clip = MakeClip("Shapes", R"({"length": 2, "curves": [
        {"property": "alpha", "keys": [{"time": 0.5, "value": 0}, {"time": 1.5, "value": 1}]},
        {"property": "alpha", "keys": [{"time": 0, "value": 0, "interpolation": "cubic"}, {"time": 1, "value": 1}]},
        {"property": "alpha", "keys": [{"time": 0, "value": 0, "interpolation": "cubic", "outSlope": 1},
                                       {"time": 1, "value": 1, "inSlope": 1}]},
        {"property": "active", "keys": [{"time": 0, "value": false}, {"time": 1, "value": true}]}]})");
    ASSERT_TRUE(clip);
    const auto& curves = clip->Curves();
    struct Case {
        std::size_t curve;
        double seconds;
        float value;
    };
    // The first number picks a curve in the order of the JSON above. In curve 1 the slopes default
    // to 0, so at a quarter it gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. In curve 2 both slopes
    // equal the line's own slope of 1, so the cubic falls back onto the line. The "cubic" on a key
    // shapes the stretch that follows it.
    const Case cases[] = {
        {0, 0.0, 0.0f},      {0, 0.75, 0.25f}, {0, 1.5, 1.0f}, {0, 2.0, 1.0f},  // before, between, after
        {1, 0.25, 0.15625f}, {1, 0.5, 0.5f},   {1, 1.0, 1.0f},                  // flat slopes ease
        {2, 0.25, 0.25f},    {2, 0.75, 0.75f},                                  // slopes of the line
        {3, 0.99, 0.0f},     {3, 1.0, 1.0f},                                    // a toggle is held
    };
    for (const Case& c : cases) {
        // Alpha and toggles use only the first component; a toggle reads as 0 or 1 there.
        EXPECT_NEAR(curves[c.curve].Evaluate(c.seconds)[0], c.value, 1e-6f) << c.curve << " at " << c.seconds;
    }
}

}  // namespace
}  // namespace fen::test
