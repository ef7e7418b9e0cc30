/*
 * Checks the wave, rotation, collider, projector and clip-sequence behaviours by running them in a
 * real engine one frame at a time. A test builds an object, adds the behaviour, sets its public
 * fields and steps the frames, then compares the mesh, transform, material or player with values
 * worked out by hand. The fixture supplies the engine, two JSON templates and the stepping. Fields
 * have to be set before the first step, because the expected values count from that frame. Later
 * tests cover loading from a template, the default values and the log lines for objects that lack
 * what the behaviour drives.
 */
#include "extras/effects/SceneEffects.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "extras/ExtrasInstall.h"
#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/runtime/Noise.h"
#include "support/EngineHarness.h"

namespace {

using fen::GameObject;

// GoogleTest builds a new fixture for each test, so each starts with its own engine. Cases looped
// inside one test share that engine: objects of earlier cases stay in the scene and the clock runs
// on.
class SceneEffects : public ::testing::Test {
  protected:
    void SetUp() override {
        m_h.WriteAsset("Effects/Spark.json", R"({"name": "Spark"})");
        // The numbers and flags given here differ from the defaults, for example speed 2 against 1
        // and timer 1.5 against 6, so a field the loader skipped would show up as a mismatch.
        m_h.WriteAsset("Effects/Holder.json", R"({
          "name": "Holder",
          "components": [
            {"type": "WaveGen", "scale": 0.5, "speed": 2, "noiseStrength": 0.25, "noiseWalk": 3},
            {"type": "Rotation", "m_Speed": 45, "isRotateX": true, "isRotateZ": true, "positiveRotation": true},
            {"type": "ColliderTurnOff", "timer": 1.5},
            {"type": "ProjectorMaterialChanger", "Timer": 3, "opacity": true, "PlusAndMinus": true},
            {"type": "AnimationClipWra", "AnimList": [{"Animator": "Open", "Effect": "Effects/Spark", "Handler": "Hand"}]}
          ],
          "children": [{"name": "Hand"}]
        })");
        fen::Engine& engine = m_h.Start();
        fen::AnimationSystem::Install(engine);
        fen::PhysicsSystem::Install(engine);
        // The template test needs the behaviours registered, since Holder.json refers to them by
        // type name only.
        extras::RegisterComponents();
    }

    GameObject& Make(const std::string& name) { return m_h.GetEngine().CreateObject(name); }
    // One frame is 1/30 s, so seconds times 30 gives the frame count: a 0.5 s clip lasts 15
    // frames.
    void Step(int frames) { m_h.Step(frames); }

    fen::test::EngineHarness m_h;
};

// A 3 x 3 grid of vertices in two triangles per cell, lying in the y = 0 plane.
std::shared_ptr<fen::Mesh> Grid() {
    fen::MeshData data;
    for (int z = 0; z < 3; ++z) {
        for (int x = 0; x < 3; ++x) {
            // Height rises by 0.2 per column and the spacing differs between x and z, so the
            // coordinates that feed the wave's phase vary from vertex to vertex.
            data.positions.emplace_back(static_cast<float>(x) * 0.7f, 0.2f * static_cast<float>(x), z * 0.9f);
        }
    }
    data.submeshes.resize(1);
    for (std::uint32_t z = 0; z < 2; ++z) {
        for (std::uint32_t x = 0; x < 2; ++x) {
            // i is the cell's first corner and i + 3 the vertex one row further on. Cell (0, 0)
            // gives the triangles 0, 3, 1 and 1, 3, 4, which share the edge 1-3.
            const std::uint32_t i = z * 3 + x;
            data.submeshes[0].indices.insert(data.submeshes[0].indices.end(), {i, i + 3, i + 1, i + 1, i + 3, i + 4});
        }
    }
    // No normals are filled in, which lets the wave test tell that normals on the object's mesh
    // were produced by the effect.
    return std::make_shared<fen::Mesh>(std::move(data), "Grid");
}

TEST_F(SceneEffects, WaveMovesEachVertexHeightAboutItsFirstPosition) {
    struct Case {
        const char* name;
        float scale, speed, noiseStrength, noiseWalk;
    };
    // The "still" case has zero scale and zero noise strength, so both added terms vanish and each
    // vertex must keep its first height.
    const Case cases[] = {
        {"defaults", 0.1f, 1.0f, 1.0f, 1.0f},
        {"changed", 0.5f, 2.0f, 0.25f, 3.0f},
        {"still", 0.0f, 1.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<fen::Mesh> shared = Grid();
        // A copy taken before the effect runs; it serves as the origin of each expected height and
        // as proof that the shared mesh was left alone.
        const std::vector<glm::vec3> base = shared->Vertices();
        GameObject& object = Make(c.name);
        object.AddComponent<fen::MeshRenderer>().SetMesh(shared);
        auto& wave = object.AddComponent<WaveGen>();
        wave.scale = c.scale;
        wave.speed = c.speed;
        wave.noiseStrength = c.noiseStrength;
        wave.noiseWalk = c.noiseWalk;
        for (int frame = 0; frame < 3; ++frame) {
            // A walk changed on the way is read from then on.
            if (frame == 2) {
                wave.noiseWalk += 0.5f;
            }
            Step(7);
            // Read from the engine instead of counted from zero, because the clock has already
            // advanced during earlier cases.
            const float t = fen::Time::GameTime();
            // Fetched again after each step through the renderer, since the mesh being moved is
            // not the one handed to SetMesh.
            const fen::Mesh& mesh = *object.GetComponent<fen::MeshRenderer>()->GetMesh();
            ASSERT_EQ(mesh.Vertices().size(), base.size());
            for (std::size_t i = 0; i < base.size(); ++i) {
                const glm::vec3 v = base[i];
                // The height is computed from the first position, not from the last frame's, so
                // displacements do not add up over time. The walk comes from the component and not
                // from the case, because frame 2 raises it by 0.5.
                const float y = v.y + std::sin(t * c.speed + v.x + v.y + v.z) * c.scale +
                                fen::PerlinNoise(v.x + wave.noiseWalk, v.y + std::sin(t * 0.1f)) * c.noiseStrength;
                EXPECT_FLOAT_EQ(mesh.Vertices()[i].y, y) << i;
                EXPECT_EQ(mesh.Vertices()[i].x, v.x);
                EXPECT_EQ(mesh.Vertices()[i].z, v.z);
            }
            EXPECT_EQ(mesh.Normals().size(), base.size());
        }
        // The loaded mesh other objects share stays as it was.
        EXPECT_EQ(shared->Vertices(), base);
        EXPECT_TRUE(shared->Normals().empty());
        EXPECT_EQ(wave.baseHeight, base);
    }
}

TEST_F(SceneEffects, RotationTurnsAboutTheChosenAxesAtItsSpeed) {
    struct Case {
        const char* name;
        bool x, y, z, positive;
        float speed;
        // Used as it stands only when X and Z are not both set; for the combined case the loop
        // below replaces it. glm's quaternion constructor takes w first, so (1, 0, 0, 0) is no
        // rotation.
        glm::quat afterOneSecond;
    };
    const auto about = [](float degrees, glm::vec3 axis) { return glm::angleAxis(glm::radians(degrees), axis); };
    const glm::vec3 X(1, 0, 0), Y(0, 1, 0), Z(0, 0, 1);
    const Case cases[] = {
        {"defaults turn nothing", false, false, false, false, 100.0f, glm::quat(1, 0, 0, 0)},
        {"Y, negative by default", false, true, false, false, 100.0f, about(-100.0f, Y)},
        {"Y, positive", false, true, false, true, 100.0f, about(100.0f, Y)},
        {"X then Z at 45", true, false, true, true, 45.0f, glm::quat(1, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = Make(c.name);
        auto& spin = object.AddComponent<Rotation>();
        spin.isRotateX = c.x;
        spin.isRotateY = c.y;
        spin.isRotateZ = c.z;
        spin.positiveRotation = c.positive;
        spin.m_Speed = c.speed;
        Step(30);  // 30 updates of 1/30 s
        // The sign follows positiveRotation once updates run: a new component holds 1, yet with
        // the flag off it reads -1 here.
        EXPECT_EQ(spin.posOrNeg, c.positive ? 1 : -1);
        glm::quat expected = c.afterOneSecond;
        if (c.x && c.z) {
            // Each frame turns about X, then about the turned Z.
            const glm::quat frame = about(1.5f, X) * about(1.5f, Z);
            expected = glm::quat(1, 0, 0, 0);
            for (int i = 0; i < 30; ++i) {
                expected = expected * frame;
            }
        }
        // A quaternion and its negative describe the same rotation, hence the absolute value: a
        // dot product near 1 or -1 means the orientations match.
        EXPECT_NEAR(std::abs(glm::dot(object.GetTransform().LocalRotation(), expected)), 1.0f, 1e-5f);
    }
}

TEST_F(SceneEffects, CollidersSwitchOffInTheFrameTheDelayRunsOut) {
    struct Case {
        const char* name;
        float timer;
        int updatesBefore;  // updates that leave them on
    };
    // The switch falls in update timer x 30: 6 s is update 180, so 179 leave the colliders on, and
    // 1 s is update 30, so 29 do. A zero delay acts in the very first update.
    const Case cases[] = {{"default 6 s", 6.0f, 179}, {"1 s", 1.0f, 29}, {"none", 0.0f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = Make(c.name);
        auto& a = object.AddComponent<fen::BoxCollider>();
        auto& b = object.AddComponent<fen::BoxCollider>();
        GameObject& child = Make("child");
        child.GetTransform().SetParent(&object.GetTransform());
        auto& below = child.AddComponent<fen::BoxCollider>();
        auto& off = object.AddComponent<ColliderTurnOff>();
        off.timer = c.timer;
        Step(c.updatesBefore);
        // With no updates before the switch there is no earlier state to check, and the left side
        // is then true whatever the collider reports.
        EXPECT_EQ(c.updatesBefore == 0 || a.Enabled(), true);
        EXPECT_EQ(c.updatesBefore == 0 || b.Enabled(), true);
        Step(1);
        EXPECT_FALSE(a.Enabled());
        EXPECT_FALSE(b.Enabled());
        EXPECT_TRUE(below.Enabled()) << "only the object's own colliders";
        EXPECT_EQ(off.coll.size(), 2u);
        // Switched on again, it goes off again in the next frame.
        a.SetEnabled(true);
        // The delay is not started over: once it has run out, the colliders are switched off in
        // each further update, so other code cannot turn one back on for longer than a frame.
        Step(1);
        EXPECT_FALSE(a.Enabled());
    }
}

// A projector with a material of the name, and the changer on the same object.
struct ProjectorRig {
    std::shared_ptr<fen::Material> shared;
    fen::Projector* projector = nullptr;
    ProjectorMaterialChanger* changer = nullptr;
};

ProjectorRig MakeProjector(GameObject& object, const std::string& materialName, float timer, bool opacity,
                           bool plusAndMinus) {
    ProjectorRig rig;
    rig.shared = std::make_shared<fen::Material>(materialName);
    rig.projector = &object.AddComponent<fen::Projector>();
    rig.projector->SetSharedMaterial(rig.shared);
    rig.changer = &object.AddComponent<ProjectorMaterialChanger>();
    // Set after AddComponent but before any frame has run, so the first update already works with
    // these values.
    rig.changer->Timer = timer;
    rig.changer->opacity = opacity;
    rig.changer->PlusAndMinus = plusAndMinus;
    return rig;
}

TEST_F(SceneEffects, ProjectorCircleGrowsThenShrinksOnceThenStays) {
    GameObject& object = Make("Decal");
    ProjectorRig rig = MakeProjector(object, "Circle", 2.0f, false, false);
    // One update is enough for the changer to give the projector its own copy of the material, so
    // the shared one never receives the animated property.
    Step(1);
    ASSERT_TRUE(rig.changer->mat);
    EXPECT_NE(rig.changer->mat, rig.shared);
    EXPECT_EQ(rig.changer->mat->Name(), "Circle (Instance)");
    EXPECT_EQ(rig.projector->SharedMaterial(), rig.changer->mat);
    // A Timer of 2 is split into 0.2 and 1.8; these drive the opacity mode's rise and fall, while
    // the circle uses the full 2 s each way.
    EXPECT_FLOAT_EQ(rig.changer->TimerPlus, 0.2f);
    EXPECT_FLOAT_EQ(rig.changer->TimerMinus, 1.8f);
    // The radius value runs from 0.01 to 4 over 60 frames, a step of 3.99 / 60 = 0.0665, so the
    // first frame shows 0.0765 and the thirtieth 2.005.
    EXPECT_NEAR(rig.changer->mat->GetFloat("_MoveCirle"), 0.01f + 3.99f / 60.0f, 1e-4f);
    EXPECT_FALSE(rig.shared->HasFloat("_MoveCirle"));
    Step(29);  // 1 s
    EXPECT_NEAR(rig.changer->mat->GetFloat("_MoveCirle"), 0.01f + 3.99f * 0.5f, 1e-4f);
    Step(30);  // 2 s: grown
    EXPECT_NEAR(rig.changer->mat->GetFloat("_MoveCirle"), 4.0f, 1e-3f);
    Step(60);  // 4 s: shrunk back
    EXPECT_NEAR(rig.changer->mat->GetFloat("_MoveCirle"), 0.01f, 2e-3f);
    // Two spare frames let the last write of the shrink pass. The -1 set next is outside the
    // animated range, so any later write would replace it and be noticed.
    Step(2);
    rig.changer->mat->SetFloat("_MoveCirle", -1.0f);
    Step(30);
    EXPECT_EQ(rig.changer->mat->GetFloat("_MoveCirle"), -1.0f) << "nothing more is written";
}

TEST_F(SceneEffects, ProjectorFadeInThenOutWithPlusAndMinus) {
    GameObject& object = Make("Decal");
    ProjectorRig rig = MakeProjector(object, "Fade", 2.0f, true, true);
    const auto opacity = [&] { return rig.changer->mat->GetFloat("_Opacity"); };
    Step(3);  // 0.1 s
    // The rise takes 0.2 s, so three frames, 0.1 s, reach half.
    EXPECT_NEAR(opacity(), 0.5f, 1e-4f);
    Step(4);  // 0.2333 s: past the rise, on the fall from 1 at elapsed / 1.8
    // The fall is measured from the start of the effect, not from the end of the rise. At frame 7
    // the value is 1 - 0.2333 / 1.8, about 0.87, so the opacity drops a little as the fall takes
    // over.
    EXPECT_NEAR(opacity(), 1.0f - (7.0f / 30.0f) / 1.8f, 1e-4f);
    Step(47);  // 1.8 s
    EXPECT_NEAR(opacity(), 0.0f, 1e-4f);
    // Frame 61 in total, just past Timer. The unclamped fall would be below zero by now, so
    // exactly 0 shows that the end value is held.
    Step(7);  // 2.0333 s: the last write
    EXPECT_FLOAT_EQ(opacity(), 0.0f);
    rig.changer->mat->SetFloat("_Opacity", -1.0f);
    Step(10);
    EXPECT_EQ(opacity(), -1.0f);
    EXPECT_FALSE(rig.changer->mat->HasFloat("_MoveCirle")) << "circle mode does not run in opacity mode";
}

TEST_F(SceneEffects, ProjectorFadeOutAndCheck) {
    GameObject& fade = Make("Fade");
    ProjectorRig out = MakeProjector(fade, "Fade", 2.0f, true, false);
    GameObject& circle = Make("Circle");
    ProjectorRig shrink = MakeProjector(circle, "Circle", 2.0f, false, false);
    Step(30);
    // Without PlusAndMinus the opacity falls straight from 1 to 0 over the whole Timer, which is
    // 0.5 after 30 of 60 frames.
    EXPECT_NEAR(out.changer->mat->GetFloat("_Opacity"), 0.5f, 1e-4f);
    EXPECT_NEAR(shrink.changer->mat->GetFloat("_MoveCirle"), 2.005f, 1e-3f);
    // check() cuts both effects short halfway, with different results: the fade freezes at its
    // current value, while the circle gives up growing and starts its shrink from full size, not
    // from 2.005.
    out.changer->check();
    shrink.changer->check();
    Step(1);
    EXPECT_NEAR(out.changer->mat->GetFloat("_Opacity"), 0.5f, 1e-4f) << "a fade stops";
    // One frame into the shrink: 4 - 0.0665 = 3.9335.
    EXPECT_NEAR(shrink.changer->mat->GetFloat("_MoveCirle"), 4.0f - 3.99f / 60.0f, 1e-4f) << "shrinks from 4";
}

TEST_F(SceneEffects, ProjectorWithoutDurationFinishesAtOnceWithoutDividingByZero) {
    struct Case {
        const char* name;
        bool opacity, plusAndMinus;
        const char* property;
        float first;
    };
    // The first value is where each mode ends: the circle back at its smallest size, both fades at
    // zero opacity.
    const Case cases[] = {
        {"circle", false, false, "_MoveCirle", 0.01f},
        {"fade", true, false, "_Opacity", 0.0f},
        {"fade in and out", true, true, "_Opacity", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& object = Make(c.name);
        ProjectorRig rig = MakeProjector(object, "Zero", 0.0f, c.opacity, c.plusAndMinus);
        Step(1);
        // Dividing elapsed time by a zero Timer would give infinity or NaN, which would then be
        // written into the material.
        EXPECT_TRUE(std::isfinite(rig.changer->value));
        EXPECT_NEAR(rig.changer->mat->GetFloat(c.property), c.first, 1e-6f);
        rig.changer->mat->SetFloat(c.property, -1.0f);
        Step(5);
        EXPECT_EQ(rig.changer->mat->GetFloat(c.property), -1.0f);
    }
}

TEST_F(SceneEffects, ProjectorKeepsAMaterialThatIsAlreadyItsOwn) {
    GameObject& object = Make("Decal");
    // The name alone makes the difference from the growing-circle test: a material already ending
    // in "(Instance)" is taken as it is and not copied a second time.
    ProjectorRig rig = MakeProjector(object, "Circle (Instance)", 2.0f, false, false);
    Step(1);
    EXPECT_EQ(rig.changer->mat, rig.shared);
    EXPECT_EQ(rig.projector->SharedMaterial(), rig.shared);
}

std::shared_ptr<const fen::AnimationClip> Clip(const std::string& name, double seconds) {
    // The clip has a length but no curves, as the sequence tests look only at which clip plays and
    // when.
    return std::make_shared<fen::AnimationClip>(name, seconds, fen::ClipWrap::Once, std::vector<fen::ClipCurve>{});
}

TEST_F(SceneEffects, ClipSequencePlaysEachClipWithItsEffectAndSkipsMissingOnes) {
    GameObject& object = Make("Gate");
    auto& player = object.AddComponent<fen::ClipPlayer>();
    player.AddClip(Clip("Open", 0.5));
    player.AddClip(Clip("Spin", 1.0));
    GameObject& hand = Make("Hand");
    auto& sequence = object.AddComponent<AnimationClipWra>();
    const std::shared_ptr<const fen::Template> spark = fen::Resources::Load<fen::Template>("Effects/Spark");
    ASSERT_TRUE(spark);
    // Four entries for four situations: a full one, a clip the player does not have, a clip
    // without an effect, and an effect without a handler. The missing clip carries an effect too,
    // so the count also shows that a skipped entry spawns nothing.
    sequence.AnimList = {
        {"Open", spark, fen::Ref<GameObject>(&hand)},
        {"Missing", spark, fen::Ref<GameObject>(&hand)},
        {"Spin", nullptr, fen::Ref<GameObject>(&hand)},
        {"Open", spark, {}},
    };
    const auto sparks = [&] {
        int count = 0;
        for (std::size_t i = 0; i < hand.GetTransform().ChildCount(); ++i) {
            // Only direct children of the hand are counted; a copy placed at the top of the scene
            // is left out on purpose and looked up by name later.
            count += hand.GetTransform().GetChild(i)->GetGameObject().Name() == "Spark(Clone)" ? 1 : 0;
        }
        return count;
    };
    Step(1);
    EXPECT_TRUE(player.IsPlaying("Open"));
    ASSERT_EQ(sparks(), 1);
    EXPECT_EQ(hand.GetTransform().GetChild(0)->LocalPosition(), glm::vec3(0.0f));
    Step(15);  // 0.5 s after the first play: "Missing" is passed over without a wait
    EXPECT_TRUE(player.IsPlaying("Spin"));
    EXPECT_FALSE(player.IsPlaying("Open"));
    EXPECT_EQ(sparks(), 1);
    // "Spin" lasts 1 s, so 30 more frames bring up the last entry.
    Step(30);  // then "Open" again; its copy has no handler and stays at the top of the scene
    EXPECT_TRUE(player.IsPlaying("Open"));
    EXPECT_EQ(sparks(), 1);
    EXPECT_NE(m_h.GetEngine().Find("Spark(Clone)"), nullptr);
    Step(60);
    EXPECT_FALSE(player.IsPlaying()) << "the sequence does not repeat";
    EXPECT_EQ(sparks(), 1) << "copies are not removed";
}

TEST_F(SceneEffects, EveryClipInTurnLogsEachLength) {
    GameObject& object = Make("Gate");
    auto& player = object.AddComponent<fen::ClipPlayer>();
    player.AddClip(Clip("Open", 0.5));
    player.AddClip(Clip("Spin", 1.0));
    auto& sequence = object.AddComponent<AnimationClipWra>();
    fen::ScopedLogCapture capture;
    // The coroutine is started by hand while AnimList is empty, so the clips come from the player
    // itself. It runs up to its first wait at once, which is why "Open" plays before any step and
    // why the log capture has to exist already.
    sequence.StartCoroutine(sequence.playAnimation(player));
    EXPECT_TRUE(player.IsPlaying("Open"));
    Step(15);
    EXPECT_TRUE(player.IsPlaying("Spin"));
    // Ten frames more than "Spin" needs, so a repeated or extra log line would have time to
    // appear.
    Step(40);
    std::vector<std::string> lines;
    for (const auto& record : capture->Records()) {
        lines.push_back(record.text);
    }
    // The whole captured log is compared, so a line from anywhere else would fail the test as
    // well. Lengths are written without trailing zeros.
    EXPECT_EQ(lines, (std::vector<std::string>{"0.5", "1"}));
}

TEST_F(SceneEffects, ClipSequenceWithoutAPlayerDoesNothing) {
    GameObject& object = Make("Bare");
    auto& sequence = object.AddComponent<AnimationClipWra>();
    // The entry has a usable effect, so the missing copy below comes from the absent player and
    // not from an empty list.
    sequence.AnimList = {{"Open", fen::Resources::Load<fen::Template>("Effects/Spark"), {}}};
    Step(5);
    EXPECT_FALSE(sequence.anim);
    EXPECT_EQ(m_h.GetEngine().Find("Spark(Clone)"), nullptr);
}

TEST_F(SceneEffects, TemplatesNameTheBehavioursAndSetTheirFields) {
    GameObject* holder = fen::Instantiate(fen::Resources::Load<fen::Template>("Effects/Holder"));
    ASSERT_NE(holder, nullptr);
    auto* wave = holder->GetComponent<WaveGen>();
    auto* spin = holder->GetComponent<Rotation>();
    auto* off = holder->GetComponent<ColliderTurnOff>();
    auto* changer = holder->GetComponent<ProjectorMaterialChanger>();
    auto* sequence = holder->GetComponent<AnimationClipWra>();
    ASSERT_TRUE(wave && spin && off && changer && sequence);
    EXPECT_EQ(wave->scale, 0.5f);
    EXPECT_EQ(wave->speed, 2.0f);
    EXPECT_EQ(wave->noiseStrength, 0.25f);
    EXPECT_EQ(wave->noiseWalk, 3.0f);
    EXPECT_EQ(spin->m_Speed, 45.0f);
    EXPECT_TRUE(spin->isRotateX && !spin->isRotateY && spin->isRotateZ && spin->positiveRotation);
    EXPECT_EQ(off->timer, 1.5f);
    EXPECT_EQ(changer->Timer, 3.0f);
    EXPECT_TRUE(changer->opacity && changer->PlusAndMinus);
    ASSERT_EQ(sequence->AnimList.size(), 1u);
    EXPECT_EQ(sequence->AnimList[0].Animator, "Open");
    EXPECT_TRUE(sequence->AnimList[0].Effect);
    // The handler is written in the JSON as a name and must resolve to this holder's own child, so
    // the test compares addresses and not names.
    EXPECT_EQ(sequence->AnimList[0].Handler.Get(), &holder->GetTransform().Find("Hand")->GetGameObject());
}

TEST_F(SceneEffects, DefaultsAreTheTuningValues) {
    // Built directly, without an object or a frame, so the values are those of the constructors
    // before any update has touched them.
    const WaveGen wave;
    EXPECT_EQ(wave.scale, 0.1f);
    EXPECT_EQ(wave.speed, 1.0f);
    EXPECT_EQ(wave.noiseStrength, 1.0f);
    EXPECT_EQ(wave.noiseWalk, 1.0f);
    const Rotation spin;
    EXPECT_EQ(spin.m_Speed, 100.0f);
    EXPECT_EQ(spin.posOrNeg, 1);
    EXPECT_FALSE(spin.isRotateX || spin.isRotateY || spin.isRotateZ || spin.positiveRotation);
    EXPECT_EQ(ColliderTurnOff().timer, 6.0f);
    const ProjectorMaterialChanger changer;
    EXPECT_EQ(changer.value, 0.01f);
    EXPECT_EQ(changer.TimeRate, 0.0f);
    EXPECT_EQ(changer.Timer, 2.0f);
    EXPECT_FALSE(changer.opacity || changer.PlusAndMinus);
    EXPECT_TRUE(AnimationClipWra().AnimList.empty());
}

}  // namespace

namespace {

TEST_F(SceneEffects, AnEffectWithoutWhatItDrivesSaysSoOnce) {
    const struct {
        const char* line;
        std::function<void(GameObject&)> add;
    } cases[] = {
        {"ERROR, WaveGen, no mesh", [](GameObject& o) { o.AddComponent<WaveGen>(); }},
        {"ERROR, WaveGen, no mesh",
         [](GameObject& o) {
             // A renderer with no mesh set must be reported in the same words as no renderer at
             // all.
             o.AddComponent<fen::MeshRenderer>();  // a renderer without its mesh
             o.AddComponent<WaveGen>();
         }},
        {"ERROR, ProjectorMaterialChanger, no projector",
         [](GameObject& o) { o.AddComponent<ProjectorMaterialChanger>(); }},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the counts apart; the first two cases expect the same
        // line. It is opened before the component is added, so a message logged at that moment is
        // caught too.
        fen::ScopedLogCapture capture;
        c.add(Make("Holder"));
        // Five frames give a behaviour that complained on each update the chance to log five
        // times; exactly one line is accepted.
        Step(5);
        EXPECT_EQ(capture->Count(c.line), 1u) << c.line;
    }
}

}  // namespace
