// Pooled effects, the object pool and the selection marker on a headless engine with small templates of their own:
// a one-second burst for the block effect, a tile effect without particles, a looping marker, an enemy soldier.

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/ProcessState.h"
#include "platform/core/SceneManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "shell/Effect/EffectManager.h"
#include "shell/Effect/HeroSelectEffectManager.h"
#include "shell/Pool/ObjectPoolManager.h"
#include "shell/Services/BattleServices.h"
#include "support/EngineHarness.h"
#include "support/FrameProbes.h"

namespace {

using E = EFFECT_SORT;

// Path as the pool takes it, without the extension that the fixture adds when it writes the file.
// The template inside is named Spear, so copies are found as "Spear(Clone)".
constexpr const char* kSoldier = "Character_Enemy/Soldier/Spear";

using fen::test::OnUpdate;

// Lets a case set by hand what the marker manager reads through BattleServices. The two values are
// independent, so a selection without a commander can be tested as well.
class StandInSelection : public BattleServices {
  public:
    bool selected = false;
    // A Ref tests false once its object is destroyed, so a commander that is gone does not leave a
    // dangling pointer here.
    fen::Ref<fen::GameObject> commander;

    bool IsSelectedMilitaryExist() const override { return selected; }
    fen::GameObject* GetSelectedCommanderObject() const override { return commander.Get(); }
};

class Fixture {
  public:
    Fixture() {
        // Comes first, so that the singleton managers are used only after the reset.
        fen::ProcessState::ResetAll();
        // Both scenes have no objects of their own, so the counts in the cases depend only on what
        // the fixture and the case create.
        m_h.WriteAsset("Scenes/BuildSettings.json", R"({"scenes": ["Main", "Other"]})");
        m_h.WriteAsset("Scenes/Main.json", R"({"name": "Main", "roots": []})");
        m_h.WriteAsset("Scenes/Other.json", R"({"name": "Other", "roots": []})");
        // Alive for 30 frames from its play; never plays by itself.
        m_h.WriteAsset("Effect/ShFX_Hit 11.json", R"({"name": "ShFX_Hit 11", "components": [{"type":
            "ParticleSystem", "playOnAwake": false, "duration": 1.0, "lifetime": 1.0,
            "bursts": [{"time": 0, "count": 4}]}]})");
        // Without a particle system there is nothing to tell when this effect has ended; one of
        // the cases relies on that.
        m_h.WriteAsset("Effect/CheckpointBlue.json", R"({"name": "CheckpointBlue"})");
        m_h.WriteAsset("Effect/PowerupIconShield.json", R"({"name": "PowerupIconShield", "components": [{"type":
            "ParticleSystem", "looping": true, "rate": 10}]})");
        m_h.WriteAsset(std::string(kSoldier) + ".json", R"({"name": "Spear"})");
        // The assets are written before the start, so the scene list and the templates are in
        // place when the engine runs.
        fen::Engine& engine = m_h.Start();
        fen::RenderSystem::Install(engine);
        fen::SceneManager::Get().LoadScene("Main");
        m_h.Step();
        // Made only after Main has been loaded and stepped. The pointer is taken once, and the
        // cases that load Other do not use InFrame afterwards; a new case that does must make sure
        // the probe still exists.
        m_probe = &engine.CreateObject("Probe").AddComponent<OnUpdate>();
        // The fixture keeps its own share of the object that it installs, so changes made through
        // Selection() are seen by the managers at their next query.
        m_selection = std::make_shared<StandInSelection>();
        BattleServices::Install(m_selection);
    }

    fen::Engine& GetEngine() { return m_h.GetEngine(); }
    void Step(int frames = 1) { m_h.Step(frames); }
    // Runs the function in the next frame's Update, then lets that frame finish.
    void InFrame(std::function<void()> call) {
        m_probe->call = std::move(call);
        Step();
        // Cleared so that later steps do not run the call again: the lambdas capture locals of the
        // case by reference, and these may be gone by then.
        m_probe->call = nullptr;
    }

    static EffectManager& Effects() { return EffectManager::Instance(); }
    static ObjectPoolManager& Pool() { return ObjectPoolManager::Instance(); }
    static HeroSelectEffectManager& Marker() { return HeroSelectEffectManager::Instance(); }
    StandInSelection& Selection() { return *m_selection; }

    // Looked up by name at each call, because the root can vanish with its scene and be made anew.
    static fen::GameObject* PoolRoot() { return fen::GameObject::Find("POOL_EFFECT"); }
    // Counts busy and idle copies alike. A missing root and an empty one both give 0, so cases
    // that need the difference check PoolRoot() too.
    static std::size_t PoolSize() {
        fen::GameObject* root = PoolRoot();
        return root != nullptr ? root->GetTransform().ChildCount() : 0;
    }

  private:
    fen::test::EngineHarness m_h;
    // The component belongs to its engine object; this is only a borrowed pointer.
    OnUpdate* m_probe = nullptr;
    std::shared_ptr<StandInSelection> m_selection;
};

// One row of the table. GoogleTest uses the name as part of the test's name, so it must be unique
// and made of letters, digits or underscores.
struct PoolCase {
    const char* name;
    std::function<void(Fixture&)> run;
};

// GoogleTest finds this function by argument-dependent lookup and prints the row's name instead of
// its raw bytes.
void PrintTo(const PoolCase& row, std::ostream* out) {
    *out << row.name;
}

const std::vector<PoolCase> kCases = {
    {"TwoBlocksInOneFrameGiveTwoCopiesBothPooled",
     [](Fixture& f) {
         fen::GameObject* first = nullptr;
         fen::GameObject* second = nullptr;
         f.InFrame([&] {
             first = Fixture::Effects().PlayOnce(E::ATTACK_BLOCK, {1, 0, 0});
             // Alive from the play call, before any particle exists, so the second play takes a second copy.
             ASSERT_NE(first, nullptr);
             // A failed ASSERT inside the lambda leaves the lambda only. Then second stays null,
             // and the ASSERT after InFrame ends the case.
             EXPECT_TRUE(first->GetComponent<fen::ParticleSystem>()->IsAlive());
             EXPECT_EQ(first->GetComponent<fen::ParticleSystem>()->ParticleCount(), 0u);
             second = Fixture::Effects().PlayOnce(E::ATTACK_BLOCK, {2, 0, 0});
         });
         ASSERT_NE(second, nullptr);
         EXPECT_NE(first, second);
         EXPECT_EQ(first->GetTransform().Position(), glm::vec3(1, 0, 0));
         EXPECT_EQ(second->GetTransform().Position(), glm::vec3(2, 0, 0));
         EXPECT_EQ(first->GetTransform().Parent(), &Fixture::PoolRoot()->GetTransform());
         EXPECT_EQ(Fixture::PoolSize(), 2u);
         // Played in frame F, the burst is still alive in F+29 and idle again in F+30.
         f.Step(28);
         f.InFrame([&] { EXPECT_NE(Fixture::Effects().PlayOnce(E::ATTACK_BLOCK, {3, 0, 0}), first); });
         EXPECT_EQ(Fixture::PoolSize(), 3u);
         // First and second were played in the same frame and are both idle now, so getting first
         // back shows that the older copy is preferred.
         f.InFrame([&] { EXPECT_EQ(Fixture::Effects().PlayOnce(E::ATTACK_BLOCK, {4, 0, 0}), first); });
         EXPECT_EQ(first->GetTransform().Position(), glm::vec3(4, 0, 0));
         EXPECT_EQ(Fixture::PoolSize(), 3u);
     }},
    {"ATemplateWithoutParticlesLoadsACopyPerPlay",
     [](Fixture& f) {
         std::vector<fen::GameObject*> plays;
         for (int i = 0; i < 3; ++i) {
             f.InFrame([&] { plays.push_back(Fixture::Effects().PlayOnce(E::TOUCH_TILE_MOVE, {0, 0, 1})); });
             // 40 frames outlast the 30 of the burst effect, so a copy is not passed over merely
             // because too little time has gone by.
             f.Step(40);
         }
         ASSERT_EQ(plays.size(), 3u);
         EXPECT_NE(plays[0], plays[1]);
         EXPECT_NE(plays[1], plays[2]);
         EXPECT_NE(plays[0], plays[2]);
         for (fen::GameObject* play : plays) {
             ASSERT_NE(play, nullptr);
             EXPECT_TRUE(play->ActiveSelf());
         }
         EXPECT_EQ(Fixture::PoolSize(), 3u);
     }},
    {"NoneAndSortsWithoutATemplateGiveNullAndOnlyTheEmptyRoot",
     [](Fixture& f) {
         f.InFrame([&] {
             EXPECT_EQ(Fixture::Effects().PlayOnce(E::NONE, {1, 1, 1}), nullptr);
             // No file for the catapult's smoke in this fixture; 9 is outside the table.
             EXPECT_EQ(Fixture::Effects().PlayOnce(E::CATAPULTA_HIT, {1, 1, 1}), nullptr);
             EXPECT_EQ(Fixture::Effects().PlayOnce(static_cast<E>(9), {1, 1, 1}), nullptr);
         });
         ASSERT_NE(Fixture::PoolRoot(), nullptr);
         // The plays asked for (1, 1, 1); the root at zero shows that a play's position is not
         // applied to the root, which exists although no effect was loaded.
         EXPECT_EQ(Fixture::PoolRoot()->GetTransform().Position(), glm::vec3(0.0f));
         EXPECT_EQ(Fixture::PoolSize(), 0u);
     }},
    {"CacheMakesOneIdleCopyThatTheNextPlayTakes",
     [](Fixture& f) {
         Fixture::Effects().Cache(E::ATTACK_BLOCK);
         Fixture::Effects().Cache(E::ATTACK_BLOCK);
         // Two calls leave one copy: the second finds an idle one and loads nothing. The ASSERT
         // also guards GetChild(0) below.
         ASSERT_EQ(Fixture::PoolSize(), 1u);
         fen::GameObject* cached = &Fixture::PoolRoot()->GetTransform().GetChild(0)->GetGameObject();
         f.Step(2);
         EXPECT_FALSE(cached->GetComponent<fen::ParticleSystem>()->IsAlive());
         EXPECT_EQ(Fixture::Effects().PlayOnce(E::ATTACK_BLOCK, {0, 0, 0}), cached);
         // Now it is busy, so a cache loads a second one.
         Fixture::Effects().Cache(E::ATTACK_BLOCK);
         EXPECT_EQ(Fixture::PoolSize(), 2u);
     }},
    {"ClearDestroysTheEffectsAndKeepsTheRoot",
     [](Fixture& f) {
         // Held as Refs, not raw pointers, so that the case can ask after Clear whether the
         // objects still exist.
         fen::Ref<fen::GameObject> hit = Fixture::Effects().PlayOnce(E::ATTACK_BLOCK, {0, 0, 0});
         fen::Ref<fen::GameObject> tile = Fixture::Effects().PlayOnce(E::TOUCH_TILE_MOVE, {0, 0, 0});
         Fixture::Effects().Clear();
         // Destroyed objects are gone only after the frame has run, so the checks wait for one
         // step.
         f.Step();
         EXPECT_FALSE(hit);
         EXPECT_FALSE(tile);
         ASSERT_NE(Fixture::PoolRoot(), nullptr);
         EXPECT_EQ(Fixture::PoolSize(), 0u);
         EXPECT_NE(Fixture::Effects().PlayOnce(E::ATTACK_BLOCK, {0, 0, 0}), nullptr);
         EXPECT_EQ(Fixture::PoolSize(), 1u);
     }},
    {"ASceneLoadTakesThePoolAndTheNextPlayMakesANewRoot",
     [](Fixture& f) {
         fen::Ref<fen::GameObject> old = Fixture::Effects().PlayOnce(E::ATTACK_BLOCK, {0, 0, 0});
         fen::SceneManager::Get().LoadScene("Other");
         f.Step(40);
         EXPECT_FALSE(old);
         EXPECT_EQ(Fixture::PoolRoot(), nullptr);
         // The manager must notice that its old root went with the scene; a kept pointer to it
         // would be dangling here.
         fen::GameObject* fresh = Fixture::Effects().PlayOnce(E::ATTACK_BLOCK, {0, 0, 0});
         ASSERT_NE(fresh, nullptr);
         ASSERT_NE(Fixture::PoolRoot(), nullptr);
         EXPECT_EQ(Fixture::PoolSize(), 1u);
     }},
    {"APathPreloadedTwiceHandsOutTheOlderCopyFirstAndAFreshOneThird",
     [](Fixture& f) {
         // Only differences from this count are checked, because the probe is already in it. The
         // soldier template is a single object, so a copy adds exactly 1.
         const std::size_t before = f.GetEngine().ObjectCount();
         Fixture::Pool().PreloadObj(kSoldier);
         Fixture::Pool().PreloadObj(kSoldier);
         EXPECT_EQ(f.GetEngine().ObjectCount(), before + 2);
         EXPECT_EQ(fen::GameObject::Find("Spear(Clone)"), nullptr);  // both inactive
         fen::GameObject* first = Fixture::Pool().GetObj(kSoldier);
         fen::GameObject* second = Fixture::Pool().GetObj(kSoldier);
         ASSERT_NE(first, nullptr);
         ASSERT_NE(second, nullptr);
         // Instance ids grow with creation, so the smaller id marks the copy that was preloaded
         // first.
         EXPECT_LT(first->GetInstanceID(), second->GetInstanceID());
         EXPECT_TRUE(first->ActiveSelf());
         EXPECT_TRUE(second->ActiveSelf());
         EXPECT_EQ(first->GetTransform().Parent(), nullptr);
         // The count has not moved since the preloads, so both takes reused waiting copies. The
         // third take finds none left and raises it to 3 above the start.
         EXPECT_EQ(f.GetEngine().ObjectCount(), before + 2);
         fen::GameObject* third = Fixture::Pool().GetObj(kSoldier);
         ASSERT_NE(third, nullptr);
         EXPECT_GT(third->GetInstanceID(), second->GetInstanceID());
         EXPECT_TRUE(third->ActiveSelf());
         EXPECT_EQ(f.GetEngine().ObjectCount(), before + 3);
     }},
    {"AGoneCopyAMissingPathAndClearLeaveThePoolSound",
     [](Fixture& f) {
         Fixture::Pool().PreloadObj(kSoldier);
         EXPECT_EQ(fen::GameObject::Find("Spear(Clone)"), nullptr);
         Fixture::Pool().PreloadObj("");
         // A path without a template is accepted quietly by the preload, and taking it gives null.
         Fixture::Pool().PreloadObj("Character_Enemy/Soldier/Nothing");
         EXPECT_EQ(Fixture::Pool().GetObj("Character_Enemy/Soldier/Nothing"), nullptr);
         EXPECT_EQ(Fixture::Pool().GetObj(""), nullptr);
         // The preloaded copy goes with its scene: the next take instantiates afresh.
         fen::SceneManager::Get().LoadScene("Other");
         f.Step();
         fen::GameObject* fresh = Fixture::Pool().GetObj(kSoldier);
         ASSERT_NE(fresh, nullptr);
         EXPECT_TRUE(fresh->ActiveSelf());
         // Clear forgets copies but leaves them in the scene.
         Fixture::Pool().PreloadObj(kSoldier);
         const std::size_t count = f.GetEngine().ObjectCount();
         Fixture::Pool().Clear();
         f.Step();
         // The forgotten copy is still an object in the scene, so the count stays. The next take
         // cannot find it in the pool and instantiates another, hence count + 1.
         EXPECT_EQ(f.GetEngine().ObjectCount(), count);
         EXPECT_NE(Fixture::Pool().GetObj(kSoldier), nullptr);
         EXPECT_EQ(f.GetEngine().ObjectCount(), count + 1);
     }},
    {"TheMarkerShowsInTheFrameOfTheSelectionAboveTheCommander",
     [](Fixture& f) {
         fen::GameObject& commander = f.GetEngine().CreateObject("Commander");
         commander.GetTransform().SetPosition({1, 0, 2});
         f.Selection().commander = &commander;
         Fixture::Marker().Init();
         // Find skips inactive objects, so the marker is looked up now and the pointer kept; once
         // Update has hidden it, a search by name would give null.
         fen::GameObject* marker = fen::GameObject::Find("PowerupIconShield(Clone)");
         ASSERT_NE(marker, nullptr);
         f.InFrame([] { Fixture::Marker().Update(); });
         EXPECT_FALSE(marker->ActiveSelf());
         f.InFrame([&] {
             f.Selection().selected = true;
             Fixture::Marker().Update();
             EXPECT_TRUE(marker->ActiveSelf());
             // The marker stands 2.75 above the commander: height 0 gives 2.75 here, and height 1
             // gives 3.75 after the move below.
             EXPECT_EQ(marker->GetTransform().Position(), glm::vec3(1, 2.75f, 2));
         });
         commander.GetTransform().SetPosition({4, 1, 0});
         f.InFrame([] { Fixture::Marker().Update(); });
         EXPECT_EQ(marker->GetTransform().Position(), glm::vec3(4, 3.75f, 0));
         // Selected without a commander: shown where it was.
         f.Selection().commander = nullptr;
         f.InFrame([] { Fixture::Marker().Update(); });
         EXPECT_TRUE(marker->ActiveSelf());
         EXPECT_EQ(marker->GetTransform().Position(), glm::vec3(4, 3.75f, 0));
         f.Selection().selected = false;
         f.InFrame([] { Fixture::Marker().Update(); });
         EXPECT_FALSE(marker->ActiveSelf());
         fen::Ref<fen::GameObject> gone = marker;
         Fixture::Marker().Clear();
         f.Step();
         EXPECT_FALSE(gone);
         Fixture::Marker().Update();  // after Clear: nothing to move
     }},
    {"ASecondInitLeavesOneMarker",
     [](Fixture& f) {
         const std::size_t before = f.GetEngine().ObjectCount();
         Fixture::Marker().Init();
         Fixture::Marker().Init();
         // The step gives a marker destroyed by the second Init time to go before the objects are
         // counted.
         f.Step();
         EXPECT_EQ(f.GetEngine().ObjectCount(), before + 1);
         f.Selection().selected = true;
         f.InFrame([] { Fixture::Marker().Update(); });
         // Find returns null for an inactive object, so this also shows that the one remaining
         // marker is visible during a selection.
         EXPECT_NE(fen::GameObject::Find("PowerupIconShield(Clone)"), nullptr);
     }},
};

class EffectPoolTest : public ::testing::TestWithParam<PoolCase> {};

// The fixture is built inside the body, so a case starts with a new engine. A failed ASSERT in a
// row returns from its function, and the fixture is still torn down normally.
TEST_P(EffectPoolTest, Case) {
    Fixture fixture;
    GetParam().run(fixture);
}

// The last argument takes the test's suffix from the row's name instead of its index, so
// reordering the table does not rename tests.
INSTANTIATE_TEST_SUITE_P(Edges, EffectPoolTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PoolCase>& row) { return std::string(row.param.name); });

}  // namespace
