// The game stage's steps, per-frame work and exit on a headless engine with the shipped sounds, through stand-ins
// for the battle and the screens.

#include "shell/Stage/StageInGame.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "framework/Stage/StageSystem.h"
#include "gamedata/Define/DefineManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/Resources.h"
#include "platform/runtime/Random.h"
#include "shell/Relic/RelicDirectionManager.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/UIHud.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Util/UtilManager.h"
#include "support/TempDir.h"

namespace {

// Records the battle calls of the per-frame work in order.
class ProbeBattle : public BattleServices {
  public:
    // Only a reference to the list is kept, so the list has to outlive the probe; the test that
    // installs one removes it before its local list ends.
    explicit ProbeBattle(std::vector<std::string>& calls) : m_calls(calls) {}
    void UpdateMilitary() override { m_calls.push_back("military"); }
    void UpdateEnemyMilitary() override { m_calls.push_back("enemy"); }
    void SpawnEnemyMilitary() override { m_calls.push_back("spawn"); }

  private:
    std::vector<std::string>& m_calls;
};

// Records the loaded main screens; with a call list, also the relic queue's look for its popup, the honor queue's
// first test (the review prompt asks the same after it) and the review prompt's look for the honor popup.
class MainScreenUI : public UIManager {
  public:
    void LoadMainUI(ORVO::Framework::Stage::Scene::Type type) override { loaded.push_back(type); }
    // With no call list this only answers null; with one, a look for UI_ACQUIRE is noted first.
    // Null tells the caller that no such popup exists.
    UIBase* Get(UI_POPUP kind) override {
        if (calls != nullptr && kind == UI_POPUP::UI_ACQUIRE) {
            calls->push_back("relic");
        }
        return nullptr;
    }
    // Always answers false, so no popup counts as open. Asking about UI_RESULT_DEFEAT is noted
    // only while "honor" is not yet in the list, which keeps a second asker from adding a
    // duplicate.
    bool IsShow(UI_POPUP kind) override {
        if (calls != nullptr && kind == UI_POPUP::UI_RESULT_DEFEAT &&
            std::find(calls->begin(), calls->end(), "honor") == calls->end()) {
            calls->push_back("honor");
        }
        if (calls != nullptr && kind == UI_POPUP::UI_ACQUIRE_HONOR) {
            calls->push_back("review");
        }
        return false;
    }
    std::vector<ORVO::Framework::Stage::Scene::Type> loaded;
    std::vector<std::string>* calls = nullptr;
};

// Stands in for the hero column and counts redraws instead of doing them, so a test can tell one
// refresh from none or two.
class CountingColumn : public UIMilitaryHeroRoot {
  public:
    void RefreshHeroBtn() override { ++refreshed; }
    int refreshed = 0;
};

// Gives the scripted values in turn; Range(0, 7) of v is v.
class SteadyRandom : public fen::Random {
  public:
    explicit SteadyRandom(std::uint64_t value) : Random(1), m_value(value) {}

  protected:
    // Every draw gives the same bits, so the outcome does not depend on how many draws came
    // before.
    std::uint64_t NextBits() override { return m_value; }

  private:
    std::uint64_t m_value;
};

class StageInGameTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fen::ProcessState::ResetAll();
        fen::EngineOptions options;
        options.headless = true;
        options.assetsRoot = fen::test::SourceAssetsDir();
        options.dataDir = m_dir.Path();
        m_engine = std::make_unique<fen::Engine>(std::move(options));
        fen::Resources::Install(*m_engine);
        fen::AudioSystem::Install(*m_engine);
        ui = std::make_shared<MainScreenUI>();
        UIManager::Install(ui);
    }
    // Drops a scripted generator even when a test stopped early, so it cannot steer later tests.
    void TearDown() override { fen::Random::SetDefault(nullptr); }

    // Runs a load step's two segments: the queued yield, then the work.
    static void RunStep(fen::Routine routine) {
        routine.MoveNext();
        routine.MoveNext();
    }
    static std::string MusicName() {
        fen::AudioSource* music = SoundManager::Instance().GetBGMSound();
        return music != nullptr ? music->GetGameObject().Name() : std::string();
    }

    // Members are destroyed in reverse order: the stage goes first and the engine goes before the
    // temporary folder it uses as its data folder.
    fen::test::TempDir m_dir;
    std::unique_ptr<fen::Engine> m_engine;
    std::shared_ptr<MainScreenUI> ui;
    StageInGame stage;
};

TEST_F(StageInGameTest, TheMusicFollowsTheStateAndTheBattleTrackTheRandomValue) {
    // In battle the track number is the random value plus one: 0 gives SceneBattle_1, 3 gives
    // SceneBattle_4 and 6 gives SceneBattle_7. The NONE row expects no music, which MusicName
    // reports as an empty string.
    const struct {
        IN_GAME_STATE state;
        std::uint64_t random;
        const char* music;
    } cases[] = {
        {IN_GAME_STATE::IN_GAME_LOBBY, 0, "SceneLobby(Clone)"},
        {IN_GAME_STATE::IN_GAME_PLAY, 0, "SceneBattle_1(Clone)"},
        {IN_GAME_STATE::IN_GAME_PLAY, 3, "SceneBattle_4(Clone)"},
        {IN_GAME_STATE::IN_GAME_PLAY, 6, "SceneBattle_7(Clone)"},
        {IN_GAME_STATE::NONE, 0, ""},
    };
    for (const auto& c : cases) {
        // The previous row's track is removed and a frame run before the next step, so a leftover
        // such as SceneBattle_7(Clone) is not taken for the result of the NONE row.
        SoundManager::Instance().DestroyBGM();
        m_engine->Frame();
        DefineManager::Instance().IN_GAME_STATE = c.state;
        fen::Random::SetDefault(std::make_unique<SteadyRandom>(c.random));
        RunStep(stage.InitBGM());
        EXPECT_EQ(MusicName(), c.music) << static_cast<int>(c.state) << " " << c.random;
    }
}

TEST_F(StageInGameTest, TheHudStepLoadsAHudOnlyWhenNoneIsKept) {
    RunStep(stage.LoadMainUI());
    ASSERT_EQ(ui->loaded.size(), 1u);
    EXPECT_EQ(ui->loaded[0], ORVO::Framework::Stage::Scene::Type::GAME);

    // A kept HUD without a hero column is left alone; with one, only the column is redrawn.
    fen::GameObject& top = fen::GameObject::Create("UIInGame");
    // The HUD component sits two levels below the top object, and GetHudRoot is expected to give
    // that top object, not the camera between them.
    fen::GameObject& camera = fen::GameObject::Create("Camera");
    camera.GetTransform().SetParent(&top.GetTransform());
    fen::GameObject& root = fen::GameObject::Create("UI_MAIN_ROOT");
    root.GetTransform().SetParent(&camera.GetTransform());
    UIMainRoot& hud = root.AddComponent<UIMainRoot>();
    EXPECT_EQ(UIMainRoot::GetInstance(), &hud);
    EXPECT_EQ(hud.GetHudRoot(), &top);
    RunStep(stage.LoadMainUI());
    EXPECT_EQ(ui->loaded.size(), 1u);
    CountingColumn& column = root.AddComponent<CountingColumn>();
    RunStep(stage.LoadMainUI());
    EXPECT_EQ(ui->loaded.size(), 1u);
    EXPECT_EQ(column.refreshed, 1);

    // A second HUD made before the first goes keeps its registration when the first is destroyed.
    fen::GameObject& second = fen::GameObject::Create("Second");
    UIMainRoot& newer = second.AddComponent<UIMainRoot>();
    // Destroying the top object takes the first HUD and its column with it. The newer HUD stays
    // registered, while the column, which has no successor, leaves null.
    fen::Destroy(&top);
    m_engine->Frame();
    EXPECT_EQ(UIMainRoot::GetInstance(), &newer);
    EXPECT_EQ(UIMilitaryHeroRoot::GetInstance(), nullptr);
}

TEST_F(StageInGameTest, WithoutAUICameraNothingCountsAsTouchingTheUI) {
    EXPECT_FALSE(UtilManager::Instance().IsTouchUI());
}

TEST_F(StageInGameTest, ThePerFrameWorkRunsInItsOrder) {
    std::vector<std::string> calls;
    BattleServices::Install(std::make_shared<ProbeBattle>(calls));
    ui->calls = &calls;
    TableRelicData relic;
    // One queued relic gives the queue a reason to look for its popup, which is what puts "relic"
    // in the list.
    RelicDirectionManager::Instance().Add({&relic}, {});
    ORVO::Framework::Stage::StageSystem::SetIsStable(true);
    stage.OnUpdateAfterStagePrework();
    ORVO::Framework::Stage::StageSystem::SetIsStable(false);
    // The whole list is compared, so a missing, extra or swapped call fails the test; only a
    // repeated honor check goes unseen, because IsShow notes it once.
    EXPECT_EQ(calls, (std::vector<std::string>{"military", "enemy", "spawn", "relic", "honor", "review"}));
    BattleServices::Install(nullptr);
}

TEST_F(StageInGameTest, LeavingClearsTheMusicAndThePools) {
    SoundManager::Instance().PlayBGM("Sound/BGM/SceneLobby");
    SoundManager::Instance().LoadSound(SOUND_EFFECT_SORT::BOW);
    ASSERT_NE(SoundManager::Instance().GetBGMSound(), nullptr);
    fen::GameObject* pool = fen::GameObject::Find("POOL_SOUND");
    ASSERT_NE(pool, nullptr);
    // The pool must hold something before the exit, or finding it empty afterwards would prove
    // nothing.
    ASSERT_EQ(pool->GetTransform().ChildCount(), 1u);
    stage.OnExit();
    m_engine->Frame();
    EXPECT_EQ(SoundManager::Instance().GetBGMSound(), nullptr);
    // The pool is looked up again because the exit may have destroyed the object behind the old
    // pointer; a missing pool and an empty one both pass.
    pool = fen::GameObject::Find("POOL_SOUND");
    EXPECT_TRUE(pool == nullptr || pool->GetTransform().ChildCount() == 0u);
}

}  // namespace
