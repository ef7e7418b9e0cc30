// Battle after battle in one session: whatever a battle makes is gone once the player is back in the lobby, so the
// engine holds as many live objects after the twentieth battle as after the second.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "app/GameSession.h"
#include "app/ScriptStage.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/Define/Enums.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/Resources.h"
#include "shell/Effect/EffectManager.h"
#include "shell/Pool/ObjectPoolManager.h"
#include "shell/Services/UIManager.h"
#include "shell/Stage/StageChangeManager.h"
#include "support/TempDir.h"

namespace {

struct LiveCounts {
    std::size_t objects = 0;
    std::size_t components = 0;
    std::size_t routines = 0;
    std::size_t hooks = 0;
    std::size_t pooled = 0;
    std::size_t effects = 0;
    std::size_t cached = 0;
    bool operator==(const LiveCounts&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LiveCounts& c) {
    return out << "objects " << c.objects << ", components " << c.components << ", routines " << c.routines
               << ", hooks " << c.hooks << ", pooled " << c.pooled << ", pooled effects " << c.effects
               << ", cached assets " << c.cached;
}

LiveCounts Count() {
    fen::Engine& engine = fen::Engine::Get();
    return {engine.ObjectCount(),
            engine.ComponentCount(),
            engine.GetRoutines().Count(),
            engine.HookCount(),
            ObjectPoolManager::Instance().PooledCount(),
            EffectManager::Instance().PooledCount(),
            fen::Resources::Get()->CachedCount()};
}

class RepeatedBattlesTest : public ::testing::Test {
  protected:
    void SetUp() override { fen::ProcessState::ResetAll(); }
    void TearDown() override {
        session.reset();
        fen::ProcessState::ResetAll();
    }

    bool RunUntil(const std::function<bool()>& done, int most = 600) {
        for (int i = 0; i < most && !session->Failed(); ++i) {
            if (done()) {
                return true;
            }
            session->RunFrames(1);
        }
        return done();
    }

    // Stage 1 from the settled lobby: started as the stage list starts it, fought a while, won, and its victory
    // confirmed back to the settled lobby.
    void PlayStageOne() {
        const BattleUtilManager& util = BattleUtilManager::Instance();
        ASSERT_TRUE(RunUntil(IsLobbyReadyForStage));
        ASSERT_TRUE(StartScriptStage(1));
        ASSERT_TRUE(RunUntil([&] {
            return util.STAGE_STATE() == STAGE_STATE::STAGE_ING && !StageChangeManager::Instance().IsChanging();
        }));
        session->RunFrames(60);
        BattleUtilManager::Instance().OnStageEnd(STAGE_RESULT::VICTORY);
        session->RunFrames(1);
        StageChangeManager::Instance().OnStageEnd();
        ASSERT_TRUE(RunUntil(IsLobbyReadyForStage));
        // The player answers what the lobby shows (every sixth return asks about adverts), and the lobby settles:
        // the honor popup, sounds and effects of the return have ended (the honor popup within ten seconds).
        UIManager::Instance().CloseAllPopUp();
        session->RunFrames(330);
    }

    fen::test::TempDir dir;
    std::unique_ptr<GameSession> session;
};

TEST_F(RepeatedBattlesTest, TwentyBattlesLeaveTheEngineHoldingWhatTwoLeft) {
    GameOptions options;
    options.dataDir = dir.Path() / "data";
    options.assetsDir = fen::test::SourceAssetsDir();
    options.country = "US";
    options.seed = 7;
    session = std::make_unique<GameSession>(std::move(options));
    ASSERT_TRUE(session->Boot());
    // A device that has seen the story and the tutorial: their steps would hold the battles up.
    PlayerLocalInfoManager& local = PlayerLocalInfoManager::Instance();
    for (int scene = 1; scene <= static_cast<int>(SCENARIO_SORT::WAVE_CLEAR_150); ++scene) {
        local.SetScenarioPlayed(scene);
    }
    for (int step = 1; step < static_cast<int>(SCENARIO_TUTORIAL_SORT::MAX); ++step) {
        local.SetScenarioTutorialPlayed(step);
    }
    session->RunFrames(60);
    StageChangeManager::Instance().OnGameStart();
    LiveCounts afterTwo;
    for (int battle = 1; battle <= 20; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        PlayStageOne();
        if (HasFatalFailure()) {
            return;
        }
        if (battle == 2) {
            afterTwo = Count();
        }
    }
    ASSERT_FALSE(session->Failed()) << session->FatalError();
    EXPECT_EQ(Count(), afterTwo);
}

}  // namespace
