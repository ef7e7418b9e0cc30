/*
 * Adds up what the held relics, the chosen map and the heroes give to a buff sort, and turns the
 * result into whole extra hero or soldier slots. The Add functions put one source each into a
 * collector on which the wanted sorts are asked first. OneSum wraps them for a single sort, and
 * Count joins the three results.
 */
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
    // Sums of 1.6, 1.6 and 0.9 give 1 + 1 + 0 = 2, whereas cutting their total of 4.1 once would
    // give 4.
    std::int32_t count = TruncSaturated<std::int32_t>(RelicBuffSum(buffSort));
    count = BuffArithmetic::AddSaturated(count, TruncSaturated<std::int32_t>(MapBuffSum(buffSort)));
    return BuffArithmetic::AddSaturated(count, TruncSaturated<std::int32_t>(HeroBuffSum(buffSort)));
}

}  // namespace

namespace {

float OneSum(void (*add)(BuffArithmetic::BuffSums&), BUFF_SORT buffSort) {
    BuffArithmetic::BuffSums sums;
    sums.Ask(buffSort);
    add(sums);
    return sums.Of(buffSort);
}

}  // namespace

void AddRelicBuffSums(BuffArithmetic::BuffSums& sums) {
    const TableRelicManager& table = TableRelicManager::Instance();
    LocalDBRelicManager::Instance().ForEachRelicInfo([&](const DBTableRelicInfo& relic) {
        // The held count picks the table row, so the buffs are not multiplied by it here. A count
        // without a row adds nothing.
        if (const TableRelicData* row = table.GetRelicData(relic.RELIC_ID, relic.RELIC_COUNT)) {
            BuffArithmetic::AddBuffsOfKinds(row->buffDic, sums);
        }
    });
}

void AddMapBuffSums(BuffArithmetic::BuffSums& sums) {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    // Without a player row no map is known, and the map's share stays out of the sums.
    if (player == nullptr) {
        return;
    }
    if (const TableMapData* map = TableMapManager::Instance().GetData(player->USER_MAP_IDX)) {
        BuffArithmetic::AddBuffsOfKinds(map->buffDic, sums);
    }
}

void AddHeroBuffSums(BuffArithmetic::BuffSums& sums) {
    const std::int64_t king = DefineManager::Instance().KING_SOL_KIND;
    const TableHeroManager& table = TableHeroManager::Instance();
    LocalDBHeroManager::Instance().ForEachHeroInfo([&](const DBTableHeroInfo& hero) {
        // The king counts whatever his position index is; another hero at -1 adds nothing.
        if (hero.HERO_KIND != king && hero.HERO_UI_POS_IDX < 0) {
            return;
        }
        if (const TableHeroData* row = table.GetHeroData(hero.HERO_KIND, hero.HERO_LEVEL)) {
            BuffArithmetic::AddBuffsOfKinds(row->buffDic, sums);
        }
    });
}

float RelicBuffSum(BUFF_SORT buffSort) {
    return OneSum(AddRelicBuffSums, buffSort);
}

float MapBuffSum(BUFF_SORT buffSort) {
    return OneSum(AddMapBuffSums, buffSort);
}

float HeroBuffSum(BUFF_SORT buffSort) {
    return OneSum(AddHeroBuffSums, buffSort);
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
