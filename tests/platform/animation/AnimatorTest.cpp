// The animator on the fixture soldier: when a Play and an exit take effect, the previous sample and the play count,
// the speed parameters, the blend, the held last pose and the bones carrying what hangs under them.

#include <cmath>
#include <functional>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "platform/animation/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Template.h"

namespace fen::test {
namespace {

// Runs game code in a frame's Update or LateUpdate, as the characters do.
class Probe : public Component {
  public:
    std::function<void()> onUpdate;
    std::function<void()> onLateUpdate;

  protected:
    void Update() override {
        if (onUpdate) {
            onUpdate();
        }
    }
    void LateUpdate() override {
        if (onLateUpdate) {
            onLateUpdate();
        }
    }
};

struct Soldier {
    GameObject* root = nullptr;
    Animator* animator = nullptr;
    Transform* pelvis = nullptr;
    Transform* arm = nullptr;
    Transform* weapon = nullptr;
};

class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        CopyAnimatorFixtures(m_h);
        m_h.StartAnimation();
    }

    Soldier Spawn(glm::vec3 position = {0, 0, 0}) {
        GameObject* root =
            Instantiate(Resources::Load<Template>("Character/Soldier_TEST"), position, glm::quat(1, 0, 0, 0));
        EXPECT_TRUE(root);
        if (root == nullptr) {
            return {};
        }
        Transform& t = root->GetTransform();
        return {root, root->GetComponent<Animator>(), t.Find("Pelvis"), t.Find("Pelvis/Spine/Arm"),
                t.Find("Pelvis/Spine/Arm/Weapon")};
    }

    Probe& MakeProbe() { return m_h.GetEngine().CreateObject("Probe").AddComponent<Probe>(); }

    AnimationHarness m_h;
};

constexpr double kFrameTicks = 20.0;

TEST_F(AnimatorTest, APlayTakesEffectAtTheAdvanceOfItsFrameAtTimeZeroAndIsNotAdvancedThere) {
    for (const bool fromLateUpdate : {false, true}) {
        SCOPED_TRACE(fromLateUpdate ? "asked in LateUpdate" : "asked in Update");
        Soldier s = Spawn();
        ASSERT_TRUE(s.animator);
        EXPECT_EQ(s.animator->CurrentStateName(), "Idle");
        EXPECT_EQ(s.animator->PlayCount(), 1);
        m_h.Step(3);  // the first advance samples the default state at 0, two more move it on
        EXPECT_DOUBLE_EQ(s.animator->NormalizedTime(), static_cast<float>(2 * kFrameTicks / 600.0));

        Probe& probe = MakeProbe();
        const std::int64_t asked = Time::FrameCount() + 2;
        int checks = 0;
        auto seeOld = [&] {
            EXPECT_EQ(s.animator->CurrentStateName(), "Idle");
            EXPECT_EQ(s.animator->PlayCount(), 1);
            // the frame between moved Idle on once more
            EXPECT_FLOAT_EQ(s.animator->NormalizedTime(), static_cast<float>(3 * kFrameTicks / 600.0));
        };
        auto ask = [&] {
            if (Time::FrameCount() != asked) {
                return;
            }
            seeOld();
            s.animator->Play("Attack");
            seeOld();  // still the old state until the advance
            EXPECT_EQ(s.animator->NextStateName(), "Attack");
            ++checks;
        };
        (fromLateUpdate ? probe.onLateUpdate : probe.onUpdate) = ask;
        if (!fromLateUpdate) {
            probe.onLateUpdate = [&] {
                if (Time::FrameCount() == asked) {
                    seeOld();
                    ++checks;
                }
            };
        }
        m_h.Step(2);
        ASSERT_EQ(checks, fromLateUpdate ? 1 : 2);
        EXPECT_EQ(s.animator->CurrentStateName(), "Attack");
        EXPECT_EQ(s.animator->NextStateName(), "");
        EXPECT_EQ(s.animator->NormalizedTime(), 0.0f);
        EXPECT_EQ(s.animator->PreviousNormalizedTime(), 0.0f);
        EXPECT_EQ(s.animator->PlayCount(), 2);
        EXPECT_NEAR(s.arm->LocalEulerAngles().x, 0.0f, 1e-4f);

        m_h.Step();
        EXPECT_FLOAT_EQ(s.animator->NormalizedTime(), static_cast<float>(kFrameTicks / 600.0));
        EXPECT_EQ(s.animator->PreviousNormalizedTime(), 0.0f);
        EXPECT_NEAR(s.arm->LocalEulerAngles().x, 3.0f, 1e-3f);
        Destroy(&probe.GetGameObject());
        Destroy(s.root);
        m_h.Step();
    }
}

TEST_F(AnimatorTest, AnExitIsTakenOnlyAtAnAdvanceStartingAtItsEndSoEveryPlayIsSampledAtItsEnd) {
    struct Case {
        float attackSpeed;
        bool isRun;
        int advancesToEnd;  // advances after the entry until the time reaches 1
    };
    const Case cases[] = {
        {1.0f, false, 30},  // exactly 1 at the 30th
        {1.6f, true, 19},   // 32 ticks a frame: 608 of 600
        {3.0f, true, 10},   // exactly 1
        {0.7f, false, 43},  // 14 ticks a frame: 602 of 600
        {25.0f, true, 2},   // faster than the frame: still sampled at the end once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("AttackSpeed " + std::to_string(c.attackSpeed));
        Soldier s = Spawn();
        ASSERT_TRUE(s.animator);
        s.animator->SetFloat("AttackSpeed", c.attackSpeed);
        s.animator->Play("Attack");
        m_h.Step();
        ASSERT_EQ(s.animator->CurrentStateName(), "Attack");
        const std::int64_t plays = s.animator->PlayCount();
        for (int advance = 1; advance <= c.advancesToEnd; ++advance) {
            if (advance == c.advancesToEnd / 2) {
                // The condition already holds: the exit still waits for the end.
                s.animator->SetBool("IsRun", c.isRun);
            }
            m_h.Step();
            ASSERT_EQ(s.animator->CurrentStateName(), "Attack") << "advance " << advance;
            EXPECT_EQ(s.animator->NormalizedTime() >= 1.0f, advance == c.advancesToEnd) << "advance " << advance;
        }
        EXPECT_NEAR(s.arm->LocalEulerAngles().x, 90.0f, 1e-3f);  // the end pose, sampled
        EXPECT_EQ(s.animator->PlayCount(), plays);

        m_h.Step();
        EXPECT_EQ(s.animator->CurrentStateName(), c.isRun ? "Run" : "Idle");
        EXPECT_EQ(s.animator->NormalizedTime(), 0.0f);
        EXPECT_EQ(s.animator->PreviousNormalizedTime(), 0.0f);
        EXPECT_EQ(s.animator->PlayCount(), plays + 1);
        Destroy(s.root);
        m_h.Step();
    }
}

TEST_F(AnimatorTest, ThePreviousSampleAndThePlayCountChangeOncePerAdvance) {
    Soldier s = Spawn();
    ASSERT_TRUE(s.animator);
    s.animator->Play("Attack");
    m_h.Step();
    ASSERT_EQ(s.animator->PlayCount(), 2);

    // Read from Update, between advances: what the advance before left.
    Probe& probe = MakeProbe();
    float seenPrevious = -1.0f;
    float seenNow = -1.0f;
    probe.onUpdate = [&] {
        seenPrevious = s.animator->PreviousNormalizedTime();
        seenNow = s.animator->NormalizedTime();
    };
    float last = 0.0f;
    for (int advance = 1; advance <= 10; ++advance) {
        const float before = s.animator->NormalizedTime();
        m_h.Step();
        if (advance > 1) {  // the probe updates from its second frame
            EXPECT_EQ(seenNow, before);
        }
        EXPECT_EQ(s.animator->PreviousNormalizedTime(), last);
        EXPECT_FLOAT_EQ(s.animator->NormalizedTime(), static_cast<float>(advance * kFrameTicks / 600.0));
        last = s.animator->NormalizedTime();
    }
    EXPECT_EQ(s.animator->PlayCount(), 2);

    // Attack again, mid-play: a new play from 0 whose previous sample is 0, not the old play's.
    s.animator->Play("Attack");
    m_h.Step();
    EXPECT_EQ(seenNow, last);  // Update still saw the old play
    EXPECT_EQ(s.animator->PlayCount(), 3);
    EXPECT_EQ(s.animator->NormalizedTime(), 0.0f);
    EXPECT_EQ(s.animator->PreviousNormalizedTime(), 0.0f);
    m_h.Step();
    EXPECT_EQ(seenPrevious, 0.0f);
    EXPECT_EQ(s.animator->PreviousNormalizedTime(), 0.0f);
    EXPECT_FLOAT_EQ(s.animator->NormalizedTime(), static_cast<float>(kFrameTicks / 600.0));

    // Condition-only transitions: taken at the next advance, each an entry.
    m_h.Step(29);
    m_h.Step();  // starts at 1: leaves for Idle
    EXPECT_EQ(s.animator->CurrentStateName(), "Idle");
    EXPECT_EQ(s.animator->PlayCount(), 4);
    s.animator->SetBool("IsRun", true);
    EXPECT_EQ(s.animator->CurrentStateName(), "Idle");
    m_h.Step();
    EXPECT_EQ(s.animator->CurrentStateName(), "Run");
    EXPECT_EQ(s.animator->PlayCount(), 5);
    EXPECT_EQ(s.animator->NormalizedTime(), 0.0f);
    m_h.Step(3);
    EXPECT_EQ(s.animator->PlayCount(), 5);
    s.animator->SetBool("IsRun", false);
    m_h.Step();
    EXPECT_EQ(s.animator->CurrentStateName(), "Idle");
    EXPECT_EQ(s.animator->PlayCount(), 6);
}

TEST_F(AnimatorTest, SpeedParametersScaleRunAndAttackAtTimeScaleZeroAndOne) {
    for (const float timeScale : {0.0f, 1.0f}) {
        SCOPED_TRACE("time scale " + std::to_string(timeScale));
        Soldier s = Spawn();
        ASSERT_TRUE(s.animator);
        // The characters write the scaled rates every frame before the animators advance.
        Probe& probe = MakeProbe();
        probe.onUpdate = [&] {
            s.animator->SetFloat("AttackSpeed", 1.5f * timeScale);
            s.animator->SetFloat("MoveAniSpeed", 1.25f * timeScale);
        };
        m_h.Step(2);
        s.animator->SetBool("IsRun", true);
        m_h.Step();
        ASSERT_EQ(s.animator->CurrentStateName(), "Run");
        EXPECT_FLOAT_EQ(s.animator->StateSpeed(), 1.25f * timeScale);
        m_h.Step(27);  // 25 ticks a frame over a 300-tick loop
        EXPECT_FLOAT_EQ(s.animator->NormalizedTime(), 2.25f * timeScale);
        EXPECT_NEAR(s.pelvis->LocalPosition().y, 1.0f + 0.125f * timeScale, 1e-5f);

        s.animator->Play("Attack");
        m_h.Step();
        EXPECT_FLOAT_EQ(s.animator->StateSpeed(), 1.5f * timeScale);
        m_h.Step(20);  // 30 ticks a frame: exactly at the end
        EXPECT_EQ(s.animator->CurrentStateName(), "Attack");
        EXPECT_FLOAT_EQ(s.animator->NormalizedTime(), timeScale);
        m_h.Step();
        EXPECT_EQ(s.animator->CurrentStateName(), timeScale > 0.0f ? "Run" : "Attack");
        if (timeScale == 0.0f) {
            m_h.Step(100);
            EXPECT_EQ(s.animator->CurrentStateName(), "Attack");
            EXPECT_EQ(s.animator->NormalizedTime(), 0.0f);
        }

        // The component's own speed multiplies too.
        s.animator->SetSpeed(2.0f);
        EXPECT_FLOAT_EQ(s.animator->StateSpeed(), 2.0f * (timeScale > 0.0f ? 1.25f : 0.0f));
        Destroy(&probe.GetGameObject());
        Destroy(s.root);
        m_h.Step();
    }
}

TEST_F(AnimatorTest, AttackBlendWeightsItsTwoClipsOverTheFirstClipsLength) {
    struct Case {
        float blend;
        float armX;  // at normalised time 0.5: the first clip gives 45, the second (2 s long) 15
    };
    const Case cases[] = {{0.0f, 45.0f}, {1.0f, 15.0f}, {0.25f, 37.5f}, {-3.0f, 45.0f}, {7.0f, 15.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("AttackBlend " + std::to_string(c.blend));
        Soldier s = Spawn();
        ASSERT_TRUE(s.animator);
        s.animator->SetFloat("AttackBlend", c.blend);
        s.animator->Play("Attack");
        m_h.Step(16);
        EXPECT_FLOAT_EQ(s.animator->NormalizedTime(), 0.5f);
        EXPECT_FLOAT_EQ(s.animator->StateLength(), 1.0f);
        EXPECT_NEAR(s.arm->LocalEulerAngles().x, c.armX, 1e-3f);
        Destroy(s.root);
        m_h.Step();
    }
}

TEST_F(AnimatorTest, DieHoldsItsLastPoseWhileTimeGoesOnAndLoopsCountOn) {
    Soldier s = Spawn();
    ASSERT_TRUE(s.animator);
    m_h.Step(61);  // Idle loops cumulatively: 60 advances of 20 ticks over 600
    EXPECT_FLOAT_EQ(s.animator->NormalizedTime(), 2.0f);
    EXPECT_TRUE(s.animator->StateLoops());
    m_h.Step(15);
    EXPECT_FLOAT_EQ(s.animator->NormalizedTime(), 2.5f);
    EXPECT_NEAR(s.pelvis->LocalEulerAngles().y, 20.0f, 1e-3f);  // half way round the loop

    s.animator->Play("Die");
    m_h.Step(16);
    EXPECT_FLOAT_EQ(s.animator->NormalizedTime(), 1.0f);
    EXPECT_NEAR(s.pelvis->LocalEulerAngles().z, 90.0f, 1e-3f);
    m_h.Step(45);
    EXPECT_EQ(s.animator->CurrentStateName(), "Die");
    EXPECT_FALSE(s.animator->StateLoops());
    EXPECT_FLOAT_EQ(s.animator->NormalizedTime(), 4.0f);  // past 1, the pose held
    EXPECT_NEAR(s.pelvis->LocalEulerAngles().z, 90.0f, 1e-3f);
}

// A held pose is not written again while the bone keeps it, yet a bone turned by code in between gets it back.
TEST_F(AnimatorTest, AHeldPoseComesBackAfterCodeTurnsTheBone) {
    Soldier s = Spawn();
    ASSERT_TRUE(s.animator);
    s.animator->Play("Die");
    m_h.Step(20);
    ASSERT_NEAR(s.pelvis->LocalEulerAngles().z, 90.0f, 1e-3f);
    const glm::quat held = s.pelvis->LocalRotation();
    Probe& probe = MakeProbe();
    const glm::quat turned = glm::angleAxis(0.5f, glm::vec3(0, 1, 0));
    probe.onLateUpdate = [&] { s.pelvis->SetLocalRotation(turned); };
    m_h.Step();
    EXPECT_EQ(s.pelvis->LocalRotation(), held);
    probe.onLateUpdate = nullptr;
    m_h.Step(3);
    EXPECT_EQ(s.pelvis->LocalRotation(), held);
    s.pelvis->SetLocalRotation(turned);
    m_h.Step();
    EXPECT_EQ(s.pelvis->LocalRotation(), held);
}

// Another animator posing the same bone after it changes what the held pose left: once that one stops, the pose
// comes back.
TEST_F(AnimatorTest, AHeldPoseComesBackAfterAnotherAnimatorPosedTheBone) {
    Soldier s = Spawn();
    ASSERT_TRUE(s.animator);
    s.animator->Play("Die");
    m_h.Step(20);
    const glm::quat held = s.pelvis->LocalRotation();
    Animator& other = s.root->AddComponent<Animator>();
    other.SetController(s.animator->Controller());
    m_h.Step(10);
    EXPECT_NE(s.pelvis->LocalRotation(), held);  // the other's idle, posed after it
    other.SetEnabled(false);
    m_h.Step();
    EXPECT_EQ(s.pelvis->LocalRotation(), held);
}

// A constant curve is not applied again while its bone keeps its value, yet the value comes back after code moved
// the bone or another state of the animator posed it; the curve beside it goes on moving.
TEST_F(AnimatorTest, AConstantCurveComesBackAfterCodeOrAnotherStateMovedItsBone) {
    Soldier s = Spawn();
    ASSERT_TRUE(s.animator);
    const auto still = MakeClip("Still", R"({"length": 1, "wrap": "loop", "curves": [
        {"path": "Pelvis", "property": "rotation",
         "keys": [{"time": 0, "value": [0, 0, 30]}, {"time": 1, "value": [0, 0, 30]}]},
        {"path": "Pelvis", "property": "position", "keys": [{"time": 0, "value": [0, 2, 0]}]},
        {"path": "Pelvis/Spine/Arm", "property": "rotation",
         "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [90, 0, 0]}]}]})");
    const auto turn = MakeClip("Turn", R"({"length": 1, "wrap": "loop", "curves": [{"path": "Pelvis",
        "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 40, 0]}]}]})");
    std::string error;
    std::optional<AnimatorController> read = ReadAnimatorController(
        R"({"defaultState": "Still", "states": [{"name": "Still", "clip": "Still", "loop": true},
                                               {"name": "Turn", "clip": "Turn", "loop": true}]})",
        "Poses", [&](std::string_view path) { return path == "Still" ? still : turn; }, error);
    ASSERT_TRUE(read) << error;
    s.animator->SetController(std::make_shared<const AnimatorController>(std::move(*read)));
    const glm::quat rotation = Math::Euler(glm::vec3(0, 0, 30));
    auto posed = [&] {
        return s.pelvis->LocalRotation() == rotation && s.pelvis->LocalPosition() == glm::vec3(0, 2, 0);
    };
    m_h.Step(3);
    EXPECT_TRUE(posed());
    const glm::quat arm = s.arm->LocalRotation();
    s.pelvis->SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
    s.pelvis->SetLocalPosition({5, 5, 5});
    m_h.Step();
    EXPECT_TRUE(posed());
    EXPECT_NE(s.arm->LocalRotation(), arm);
    s.animator->Play("Turn");
    m_h.Step(5);
    EXPECT_FALSE(posed());
    s.animator->Play("Still");
    m_h.Step();
    EXPECT_TRUE(posed());
}

// Animators in step share the pass's samples; each still poses bit for bit as an animator advanced alone, also
// when code turned one of its bones or when it plays the same clip at another time in the same pass.
TEST_F(AnimatorTest, SquadMatesInStepPoseBitForBitAsOnesAdvancedAlone) {
    std::vector<Soldier> squad = {Spawn(), Spawn(), Spawn(), Spawn()};
    std::vector<Soldier> alone = {Spawn(), Spawn()};  // advanced by hand, outside the pass
    for (const Soldier& s : alone) {
        ASSERT_TRUE(s.animator);
        s.animator->SetEnabled(false);
    }
    // Mates 0 to 2 and the first alone run from the start; mate 3 and the second alone from frame 5.
    auto run = [&](int from) {
        for (std::size_t i = from == 0 ? 0 : 3; i < (from == 0 ? 3u : 4u); ++i) {
            squad[i].animator->SetBool("IsRun", true);
        }
        alone[from == 0 ? 0 : 1].animator->SetBool("IsRun", true);
    };
    run(0);
    Probe& probe = MakeProbe();
    int frame = 0;
    // Mate 1's pelvis turned by code every third frame: it must take the pose again, not keep what code left.
    probe.onLateUpdate = [&] {
        if (frame % 3 == 1) {
            squad[1].pelvis->SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
        }
    };
    auto pose = [](const Soldier& s) {
        return std::make_tuple(s.pelvis->LocalRotation(), s.pelvis->LocalPosition(), s.arm->LocalRotation());
    };
    for (frame = 0; frame < 40; ++frame) {
        if (frame == 5) {
            run(5);
        }
        m_h.Step();
        for (const Soldier& s : alone) {
            s.animator->Advance(m_h.GetEngine().GetTimeState().deltaTicks);
        }
        for (std::size_t i = 0; i < squad.size(); ++i) {
            EXPECT_EQ(pose(squad[i]), pose(alone[i < 3 ? 0 : 1])) << "mate " << i << ", frame " << frame;
        }
    }
    EXPECT_NE(pose(alone[0]), pose(alone[1]));
}

TEST_F(AnimatorTest, TheBonesCarryWhatHangsUnderThem) {
    Soldier s = Spawn({10, 0, 0});
    ASSERT_TRUE(s.weapon);
    s.animator->Play("Attack");
    m_h.Step();
    const glm::vec3 rest = s.weapon->Position();
    EXPECT_NEAR(rest.x, 10.5f, 1e-4f);
    EXPECT_NEAR(rest.y, 1.5f, 1e-4f);
    EXPECT_NEAR(rest.z, 1.0f, 1e-4f);
    m_h.Step(30);
    const glm::vec3 swung = s.weapon->Position();  // the arm turned a quarter about x
    EXPECT_NEAR(swung.x, 10.5f, 1e-4f);
    EXPECT_NEAR(std::fabs(swung.y - 1.5f), 1.0f, 1e-4f);
    EXPECT_NEAR(swung.z, 0.0f, 1e-4f);
    EXPECT_EQ(s.weapon->LocalPosition(), glm::vec3(0, 0, 1));  // untouched: it rides
}

// A bone that goes is found anew by its path while other objects go every frame, as shots and effects do: one
// destroyed where it hangs, and one moved out of the character before it was destroyed.
TEST_F(AnimatorTest, ABoneThatGoesIsFoundAnewByItsPathWhereverItWasDestroyed) {
    for (const bool movedOut : {false, true}) {
        SCOPED_TRACE(movedOut ? "moved out first" : "destroyed in place");
        Soldier s = Spawn();
        const Soldier twin = Spawn({5, 0, 0});
        ASSERT_TRUE(s.arm && twin.arm);
        s.animator->Play("Attack");
        twin.animator->Play("Attack");
        Probe& litter = MakeProbe();
        litter.onUpdate = [&] { Destroy(&m_h.GetEngine().CreateObject("Shot")); };
        m_h.Step(3);
        // The arm's stand-in waits behind it, found once the arm has gone.
        Transform& arm = m_h.GetEngine().CreateObject("Arm").GetTransform();
        arm.SetParent(s.arm->Parent(), false);
        if (movedOut) {
            s.arm->SetParent(nullptr);
        }
        m_h.Step(2);
        Destroy(&s.arm->GetGameObject());
        m_h.Step(4);
        EXPECT_NE(arm.LocalRotation(), glm::quat(1, 0, 0, 0));
        EXPECT_EQ(arm.LocalRotation(), twin.arm->LocalRotation());
        Destroy(&litter.GetGameObject());
        Destroy(s.root);
        Destroy(twin.root);
        m_h.Step();
    }
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
    Soldier s = Spawn();
    ASSERT_TRUE(s.animator);
    ScopedLogCapture capture;
    EXPECT_FALSE(s.animator->GetBool("IsRun"));
    EXPECT_FLOAT_EQ(s.animator->GetFloat("AttackSpeed"), 1.0f);  // the defaults
    s.animator->SetBool("IsRun", true);
    s.animator->SetFloat("MoveAniSpeed", 2.0f);
    for (int i = 0; i < 3; ++i) {
        s.animator->SetBool("IsRunning", true);
        s.animator->SetFloat("IsRun", 0.0f);  // another type
        EXPECT_FALSE(s.animator->GetBool("AttackSpeed"));
        s.animator->Play("Jump");
    }
    EXPECT_TRUE(s.animator->GetBool("IsRun"));
    EXPECT_FLOAT_EQ(s.animator->GetFloat("MoveAniSpeed"), 2.0f);
    EXPECT_EQ(s.animator->NextStateName(), "");
    const std::vector<std::string> expected = {
        "PLATFORM, Animator on Soldier_TEST(Clone) has no bool parameter \"IsRunning\"",
        "PLATFORM, Animator on Soldier_TEST(Clone) has no float parameter \"IsRun\"",
        "PLATFORM, Animator on Soldier_TEST(Clone) has no bool parameter \"AttackSpeed\"",
        "PLATFORM, Animator on Soldier_TEST(Clone) has no state \"Jump\" to play",
    };
    EXPECT_EQ(capture->Texts(), expected);

    // A new controller starts over from its defaults.
    s.animator->SetController(s.animator->Controller());
    EXPECT_FALSE(s.animator->GetBool("IsRun"));
    EXPECT_EQ(s.animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, ParametersWrittenByIndexOnlyOfTheirOwnTypeAndQuietly) {
    Soldier s = Spawn();
    ASSERT_TRUE(s.animator);
    ScopedLogCapture capture;
    const int run = s.animator->BoolIndex("IsRun");
    const int attack = s.animator->FloatIndex("AttackSpeed");
    ASSERT_GE(run, 0);
    ASSERT_GE(attack, 0);
    struct Case {
        const char* name;
        int boolIndex;
        int floatIndex;
    };
    const Case cases[] = {{"IsRun", run, -1}, {"AttackSpeed", -1, attack}, {"IsRunning", -1, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(s.animator->BoolIndex(c.name), c.boolIndex) << c.name;
        EXPECT_EQ(s.animator->FloatIndex(c.name), c.floatIndex) << c.name;
    }
    s.animator->SetBoolAt(run, true);
    s.animator->SetFloatAt(attack, 1.5f);
    EXPECT_TRUE(s.animator->GetBool("IsRun"));
    EXPECT_FLOAT_EQ(s.animator->GetFloat("AttackSpeed"), 1.5f);
    // Another type's index or none at all: nothing written.
    for (const int wrong : {attack, -1, 1000}) {
        s.animator->SetBoolAt(wrong, false);
    }
    for (const int wrong : {run, -1, 1000}) {
        s.animator->SetFloatAt(wrong, 0.0f);
    }
    EXPECT_TRUE(s.animator->GetBool("IsRun"));
    EXPECT_FLOAT_EQ(s.animator->GetFloat("AttackSpeed"), 1.5f);
    EXPECT_TRUE(capture->Texts().empty());
}

TEST_F(AnimatorTest, OnlyAnEnabledAnimatorOnAnActiveObjectAdvancesAndAPlayWaitsForIt) {
    Soldier s = Spawn();
    ASSERT_TRUE(s.animator);
    m_h.Step(2);
    const float at = s.animator->NormalizedTime();
    s.animator->SetEnabled(false);
    s.animator->Play("Die");
    m_h.Step(5);
    EXPECT_EQ(s.animator->NormalizedTime(), at);
    EXPECT_EQ(s.animator->CurrentStateName(), "Idle");
    s.root->SetActive(false);
    s.animator->SetEnabled(true);
    m_h.Step(5);
    EXPECT_EQ(s.animator->CurrentStateName(), "Idle");
    s.root->SetActive(true);
    m_h.Step();
    EXPECT_EQ(s.animator->CurrentStateName(), "Die");
    EXPECT_EQ(s.animator->NormalizedTime(), 0.0f);
    // Passed by while it rested, it advances again once enabled, or once its parent is active again.
    s.animator->SetEnabled(false);
    m_h.Step(3);
    s.animator->SetEnabled(true);
    m_h.Step();
    EXPECT_GT(s.animator->NormalizedTime(), 0.0f);
    GameObject& pool = m_h.GetEngine().CreateObject("Pool");
    s.root->GetTransform().SetParent(&pool.GetTransform(), false);
    pool.SetActive(false);
    const float rested = s.animator->NormalizedTime();
    m_h.Step(3);
    EXPECT_EQ(s.animator->NormalizedTime(), rested);
    pool.SetActive(true);
    m_h.Step();
    EXPECT_GT(s.animator->NormalizedTime(), rested);
}

TEST_F(AnimatorTest, TemplateFieldsGiveTheControllerSpeedAndSwitch) {
    ScopedLogCapture capture;
    GameObject* root = Instantiate(Resources::Load<Template>("Character/Soldier_TEST"));
    ASSERT_TRUE(root);
    Animator* animator = root->GetComponent<Animator>();
    ASSERT_TRUE(animator);
    EXPECT_EQ(animator->Controller(), LoadAnimatorController("Animator/Soldier_TEST"));
    EXPECT_EQ(animator->GetSpeed(), 1.0f);
    EXPECT_TRUE(animator->Enabled());
    EXPECT_TRUE(capture->Records().empty());
}

// Templates of its own: fields other than the fixture's.
TEST(AnimatorFieldsTest, SpeedEnabledAndBadFieldsFromTemplates) {
    AnimationHarness h;
    CopyAnimatorFixtures(h);
    h.WriteAsset("Character/Slow.json", R"({"name": "Slow", "components": [{"type": "Animator",
        "controller": "Animator/Soldier_TEST", "speed": 0.5, "enabled": false}]})");
    h.WriteAsset("Character/Bad.json", R"({"name": "Bad", "components": [{"type": "Animator",
        "controller": "Animator/Soldier_TEST", "speed": "fast"}]})");
    h.WriteAsset("Character/Lost.json", R"({"name": "Lost", "components": [{"type": "Animator",
        "controller": "Animator/Nowhere"}]})");
    h.StartAnimation();
    ScopedLogCapture capture;

    Animator* slow = Instantiate(Resources::Load<Template>("Character/Slow"))->GetComponent<Animator>();
    ASSERT_TRUE(slow);
    EXPECT_EQ(slow->GetSpeed(), 0.5f);
    EXPECT_FALSE(slow->Enabled());
    slow->SetEnabled(true);
    slow->SetBool("IsRun", true);
    h.Step(2);
    EXPECT_EQ(slow->CurrentStateName(), "Run");
    h.Step(3);
    EXPECT_FLOAT_EQ(slow->NormalizedTime(), static_cast<float>(3 * 10.0 / 300.0));

    Instantiate(Resources::Load<Template>("Character/Bad"));
    EXPECT_TRUE(capture->Contains("Fields of Animator on Bad in Character/Bad could not be read: \"speed\" is not"));

    Animator* lost = Instantiate(Resources::Load<Template>("Character/Lost"))->GetComponent<Animator>();
    ASSERT_TRUE(lost);
    EXPECT_FALSE(lost->Controller());
    EXPECT_EQ(lost->CurrentStateName(), "");
    lost->Play("Idle");
    h.Step();
    EXPECT_EQ(lost->CurrentStateName(), "");
}

}  // namespace
}  // namespace fen::test
