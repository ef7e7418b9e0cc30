#include "shell/Explore/PromotionExploreManager.h"

#include <string>

#include "gamedata/Define/Enums.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/SaveAction.h"
#include "platform/core/Log.h"
#include "shell/Explore/ExploreCountDown.h"
#include "shell/Services/BattleServices.h"
#include "shell/Sound/SoundManager.h"

void PromotionExploreManager::OnStartExplore(std::int64_t i64HeroKind) {
    if (!LocalDBHeroManager::Instance().OnPromotionExplore(i64HeroKind)) {
        return;
    }
    BattleServices::Instance().SendMilitaryOnExplore(i64HeroKind);
}

void PromotionExploreManager::OnStageEnd_Victory(int iClearStage) {
    explore_detail::CountDown(iClearStage, &DBTableHeroInfo::IS_PROMOTION_EXPLORE,
                              &DBTableHeroInfo::PROMOTION_EXPLORE_REMAIN_COUNT);
}

void PromotionExploreManager::OnEndExplore(std::int64_t i64HeroKind) {
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    // A second end of the same exploration would rebuild the military again over the first.
    if (!heroes.IsPromotionExplore(i64HeroKind)) {
        fen::Log::Error("ERROR, OnEndExplore, not on a promotion exploration : " + std::to_string(i64HeroKind));
        return;
    }
    // The end and every soldier it upgrades are saved as one: the upgrades show on the field before the commit, and
    // a commit the save does not take sends the squad off the field again, as the save still holds it away.
    SaveAction action("a promotion exploration's end");
    action.HoldSettles();
    if (!heroes.OnPromotionExploreEnd(i64HeroKind)) {
        return;
    }
    if (!BattleServices::Instance().ReturnMilitaryFromExplore(i64HeroKind, true)) {
        action.Commit();
        return;
    }
    if (!action.Commit()) {
        BattleServices::Instance().RemoveMilitaryFromField(i64HeroKind);
        return;
    }
    SoundManager::Instance().PlayOnce(SOUND_EFFECT_SORT::UI_PROMOTION_EXPLORE_END);
}
