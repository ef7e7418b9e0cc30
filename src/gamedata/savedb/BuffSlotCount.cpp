#include "gamedata/savedb/BuffSlotCount.h"

#include <cstdint>

#include "gamedata/BuffArithmetic.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableRelicManager.h"

namespace BuffSlotCount {
namespace {

// Each source is cut to a whole number on its own before the three are added.
int Count(BUFF_SORT buffSort) {
    using BuffArithmetic::TruncSaturated;
    std::int32_t count = TruncSaturated<std::int32_t>(RelicBuffSum(buffSort));
    count = BuffArithmetic::AddSaturated(count, TruncSaturated<std::int32_t>(MapBuffSum(buffSort)));
    return BuffArithmetic::AddSaturated(count, TruncSaturated<std::int32_t>(HeroBuffSum(buffSort)));
}

}  // namespace

float RelicBuffSum(BUFF_SORT buffSort) {
    float sum = 0.0f;
    for (const DBTableRelicInfo* relic : LocalDBRelicManager::Instance().GetRelicInfoList()) {
        if (const TableRelicData* row =
                TableRelicManager::Instance().GetRelicData(relic->RELIC_ID, relic->RELIC_COUNT)) {
            BuffArithmetic::AddBuffsOfKind(row->buffDic, buffSort, sum);
        }
    }
    return sum;
}

float MapBuffSum(BUFF_SORT buffSort) {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    if (player == nullptr) {
        return 0.0f;
    }
    float sum = 0.0f;
    if (const TableMapData* map = TableMapManager::Instance().GetData(player->USER_MAP_IDX)) {
        BuffArithmetic::AddBuffsOfKind(map->buffDic, buffSort, sum);
    }
    return sum;
}

float HeroBuffSum(BUFF_SORT buffSort) {
    const std::int64_t king = DefineManager::Instance().KING_SOL_KIND;
    float sum = 0.0f;
    for (const DBTableHeroInfo* hero : LocalDBHeroManager::Instance().GetHeroInfoList()) {
        if (hero->HERO_KIND != king && hero->HERO_UI_POS_IDX < 0) {
            continue;
        }
        if (const TableHeroData* row = TableHeroManager::Instance().GetHeroData(hero->HERO_KIND, hero->HERO_LEVEL)) {
            BuffArithmetic::AddBuffsOfKind(row->buffDic, buffSort, sum);
        }
    }
    return sum;
}

int GetKingAddSolBuffCount() {
    return Count(BUFF_SORT::KING_SOLDIER_PLUS);
}
int GetKingAddHeroBuffCount() {
    return Count(BUFF_SORT::KING_HERO_PLUS);
}
int GetHeroAddSolBuffCount() {
    return Count(BUFF_SORT::HERO_SOLDIER_PLUS);
}

}  // namespace BuffSlotCount
