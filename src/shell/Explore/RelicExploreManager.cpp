#include "shell/Explore/RelicExploreManager.h"

#include <string>

#include "gamedata/Define/Enums.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/SaveAction.h"
#include "platform/core/Log.h"
#include "shell/Explore/ExploreCountDown.h"
#include "shell/Relic/RelicManager.h"
#include "shell/Services/BattleServices.h"
#include "shell/Sound/SoundManager.h"

void RelicExploreManager::OnStartRelicExplore(std::int64_t i64HeroKind) {
    if (!LocalDBHeroManager::Instance().OnRelicExplore(i64HeroKind)) {
        return;
    }
    BattleServices::Instance().SendMilitaryOnExplore(i64HeroKind);
}

void RelicExploreManager::OnStageEnd_Victory(int iClearStage) {
    explore_detail::CountDown(iClearStage, &DBTableHeroInfo::IS_RELIC_EXPLORE,
                              &DBTableHeroInfo::RELIC_EXPLORE_REMAIN_COUNT);
}

void RelicExploreManager::OnEndRelicExplore(std::int64_t i64HeroKind) {
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    // A second end of the same exploration must not grant a second relic.
    if (!heroes.IsRelicExplore(i64HeroKind)) {
        fen::Log::Error("ERROR, OnEndRelicExplore, not on a relic exploration : " + std::to_string(i64HeroKind));
        return;
    }
    // The end and the relic it brings are saved as one: a relic the save does not take leaves the exploration on.
    SaveAction action("a relic exploration's end");
    if (!heroes.OnRelicExploreEnd(i64HeroKind)) {
        return;
    }
    if (!BattleServices::Instance().ReturnMilitaryFromExplore(i64HeroKind, false)) {
        action.Commit();
        return;
    }
    RelicManager::Instance().OnRelicExploreEnd();
    if (!action.Commit()) {
        // The save still holds the hero out exploring: its military leaves the field again in this same frame.
        BattleServices::Instance().RemoveMilitaryFromField(i64HeroKind);
        return;
    }
    SoundManager::Instance().PlayOnce(SOUND_EFFECT_SORT::UI_RELIC_EXPLORE_END);
}
