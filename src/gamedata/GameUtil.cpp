/*
 * Works out how many heroes and soldiers the player may field by adding a buff count to a base
 * number, and sends the accumulated honor to the leaderboard. The counts are worked out afresh on
 * each call, so they follow the buffs as they change.
 */
#include "gamedata/GameUtil.h"

#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/BuffSlotCount.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "platform/core/Log.h"
#include "platform/services/GameServices.h"

namespace GameUtil {

int GetTotalKingHeroCount() {
    return SystemConstantTableManager::Instance().KING_BASE_HERO_COUNT + BuffSlotCount::GetKingAddHeroBuffCount();
}

int GetTotalHeroSoldierCount(const TableHeroData* heroData) {
    if (heroData == nullptr) {
        return 0;
    }
    // The hero's kind picks one buff: the king's soldier buff and the other heroes' never stack.
    if (heroData->i64Kind == DefineManager::Instance().KING_SOL_KIND) {
        return heroData->iSoldierCount + BuffSlotCount::GetKingAddSolBuffCount();
    }
    return heroData->iSoldierCount + BuffSlotCount::GetHeroAddSolBuffCount();
}

const std::string& GetLeaderBoardID() {
    // Built on first use and never deleted, so the returned reference stays valid even during
    // shutdown.
    static const std::string* const id = new std::string("fenbulwark.honor");
    return *id;
}

void ReportScore() {
    fen::GameServices& services = fen::GameServices::Current();
    const bool signedIn = services.IsAuthenticated();
    fen::Log::Information(std::string("NORMAL. ReportScore : ") + (signedIn ? "True" : "False"));
    if (!signedIn) {
        return;
    }
    const DBTableHonorInfo* honor = LocalDBHonorInfo::Instance().DB_HONOR_INFO();
    // A save without its honor row reports 0.
    const std::int64_t score = honor == nullptr ? 0 : honor->USER_ACCUM_HONOR;
    services.ReportScore(GetLeaderBoardID(), score, [](bool success) {
        fen::Log::Information(std::string("RegistScoreOnLeaderBoard Result : ") + (success ? "True" : "False"));
    });
}

}  // namespace GameUtil
