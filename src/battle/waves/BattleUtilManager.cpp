#include "battle/waves/BattleUtilManager.h"

#include "battle/BattleHud.h"
#include "battle/BattleTrace.h"
#include "battle/map/MapManager.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "battle/waves/StageRewardManager.h"
#include "battle/waves/StageSpawnManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/savedb/LocalDBBase.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "platform/core/Log.h"
#include "shell/Explore/PromotionExploreManager.h"
#include "shell/Explore/RelicExploreManager.h"
#include "shell/Relic/HonorDirectionManager.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Stage/StageChangeManager.h"
#include "shell/Util/UtilManager.h"

void BattleUtilManager::OnStageStart(int iStartStage) {
    m_StageState = ::STAGE_STATE::STAGE_ING;
    UtilManager& util = UtilManager::Instance();
    util.SetGAME_SPEED(util.BATTLE_SPEED());
    BattleHud& hud = BattleHud::Instance();
    if (hud.IsMilitarySolRootExist()) {
        hud.EnableMilitarySolRoot(false, nullptr);
    }
    PlayerMilitaryManager::Instance().RefreshMilitarySolInfo();
    MapManager::Instance().OnStageStart();
    StageSpawnManager::Instance().InitWave(iStartStage);
    BattleTrace::BattleStart(iStartStage);
}

void BattleUtilManager::OnStageEnd(STAGE_RESULT eSTAGE_RESULT) {
    // A defeat and a last enemy's death in one frame would otherwise end the battle twice, rewards and all.
    if (m_StageState != ::STAGE_STATE::STAGE_ING) {
        return;
    }
    m_StageState = ::STAGE_STATE::NONE;
    int iStarCount = 0;
    std::int64_t i64RewardGold = 0;
    switch (eSTAGE_RESULT) {
        case STAGE_RESULT::DEFEAT:
            UIManager::Instance().Open(UI_POPUP::UI_RESULT_DEFEAT, true);
            break;
        case STAGE_RESULT::VICTORY: {
            iStarCount = MapManager::Instance().GetNotDestroyBuildingCount();
            if (UtilManager::IsEditorMode()) {
                fen::Log::Information("Star Count : " + std::to_string(iStarCount));
            }
            const int stage = StageSpawnManager::Instance().CURRENT_STAGE();
            // The clear, its gold and honor and the explorations' count-down are saved as one.
            SaveAction action("a battle's end");
            // Before the reward records the clear, so a first clear counts and a replay does not.
            PromotionExploreManager::Instance().OnStageEnd_Victory(stage);
            RelicExploreManager::Instance().OnStageEnd_Victory(stage);
            StageRewardManager::Instance().OnStageEnd(stage, iStarCount, i64RewardGold);
            // A victory the save did not take is undone and told: the popup shows no star or gold won and no honor
            // follows it, since the save holds none of them.
            if (!action.Commit()) {
                iStarCount = 0;
                i64RewardGold = 0;
                HonorDirectionManager::Instance().Add({});
            }
            UIBase* popup = UIManager::Instance().Open(UI_POPUP::UI_RESULT_VICTORY, true);
            BattleHud::Instance().InitResultVictory(popup, iStarCount, i64RewardGold);
            break;
        }
        default:
            // The retreat has no popup: straight back to the lobby.
            StageChangeManager::Instance().OnStageEnd();
            break;
    }
    BattleTrace::BattleEnd(eSTAGE_RESULT, iStarCount, i64RewardGold);
    PlayerMilitaryManager::Instance().OnStageEnd();
    EnemyMilitaryManager::Instance().OnStageEnd();
    StageSpawnManager::Instance().OnStageEnd();
    MapManager::Instance().OnStageEnd();
    SoundManager::Instance().StopBGM();
    UtilManager& util = UtilManager::Instance();
    util.SetBATTLE_SPEED(util.GAME_SPEED());
    util.SetGAME_SPEED(1.0f);
    PlayerLocalInfoManager::Instance().PlusStageProgressCount();
}

std::int64_t BattleUtilManager::GetReinCarnationRewardGem(REINCARNATION_SORT eREIN_CARNATION_SORT) const {
    std::int64_t sum = 0;
    for (const DBTableStageInfo* row : LocalDBStageInfo::Instance().GetClearStageList()) {
        const TableStageRewardData* reward =
            TableStageRewardManager::Instance().GetStageRewardData(row->CLEAR_STAGE_ID);
        if (reward == nullptr) {
            continue;
        }
        for (std::int32_t star = 0; star < row->CLAER_STAR; ++star) {
            sum = AddSaturated(sum, reward->i64RewardGemAccum);
        }
    }
    // Doubled as an integer: a 32-bit float would lose gems above 16,777,216.
    return eREIN_CARNATION_SORT == REINCARNATION_SORT::HIGH_CLASS ? AddSaturated(sum, sum) : sum;
}
