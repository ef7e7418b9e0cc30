/*
 * Grants relics from three sources: a finished exploration, a gem purchase and a myth offer. Each
 * draws its complete list first and passes it to OnRelicAcquire, which updates the save, then sets
 * the new marks and fills the popup queue. Save changes run inside a SaveAction, and a failing
 * step returns before Commit.
 */
#include "shell/Relic/RelicManager.h"

#include <algorithm>
#include <functional>

#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/tables/TableRelicManager.h"
#include "gamedata/tables/TableShopManager.h"
#include "platform/core/Log.h"
#include "shell/Relic/RelicDirectionManager.h"
#include "shell/Util/UtilManager.h"

namespace {

// Count relics from draw; empty when any draw yields none, so a short draw is never granted in part.
std::vector<const TableRelicData*> Draw(std::int32_t count, const std::function<const TableRelicData*()>& draw) {
    // A count of zero or less also gives an empty list, which the callers treat as a failed draw.
    std::vector<const TableRelicData*> relics;
    for (std::int32_t i = 0; i < count; ++i) {
        const TableRelicData* relic = draw();
        if (relic == nullptr) {
            return {};
        }
        relics.push_back(relic);
    }
    return relics;
}

}  // namespace

bool RelicManager::OnRelicExploreEnd() {
    const std::vector<const TableRelicData*> relics =
        Draw(1, [] { return TableRelicManager::Instance().GetRelicDataByRandom(); });
    if (relics.empty()) {
        fen::Log::Error("ERROR, RelicManager, OnRelicExploreEnd(), no relic drawn");
        return false;
    }
    return OnRelicAcquire(&relics);
}

bool RelicManager::OnBuyRelic(const TableShopData& shopData) {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    // A negative price is refused because the negation below would turn it into a gift of gems.
    if (player == nullptr || shopData.iNeedGem < 0 || player->USER_GEM < shopData.iNeedGem) {
        fen::Log::Error("ERROR, RelicManager, OnBuyRelic(), not enough gems : " + std::to_string(shopData.iNeedGem));
        return false;
    }
    const std::vector<const TableRelicData*> relics =
        Draw(shopData.iParameter, [] { return TableRelicManager::Instance().GetRelicDataByRandom(); });
    if (relics.empty()) {
        fen::Log::Error("ERROR, RelicManager, OnBuyRelic(), no relic drawn : " + std::to_string(shopData.iParameter));
        return false;
    }
    // Opened after the draw, so a failed draw leaves the gems untouched. The charge and the grant
    // share this action, and Commit is reached only when the grant succeeded.
    SaveAction action("a relic purchase");
    LocalDBPlayerInfo::Instance().UpdateGem(-static_cast<std::int64_t>(shopData.iNeedGem));
    return OnRelicAcquire(&relics) && action.Commit();
}

// Neither reads nor charges iNeedGem; the row supplies only the number of draws.
bool RelicManager::OnBuyMythRelic(const TableShopData& shopData) {
    const std::vector<const TableRelicData*> relics =
        Draw(shopData.iParameter, [] { return TableRelicManager::Instance().GetRelicDataByRandom(RELIC_GRADE::MYTH); });
    if (relics.empty()) {
        fen::Log::Error("ERROR, RelicManager, OnBuyMythRelic(), no relic drawn : " +
                        std::to_string(shopData.iParameter));
        return false;
    }
    return OnRelicAcquire(&relics);
}

bool RelicManager::OnRelicAcquire(const std::vector<const TableRelicData*>* randRelicDataList) {
    if (randRelicDataList == nullptr) {
        return false;
    }
    LocalDBRelicManager& owned = LocalDBRelicManager::Instance();
    // Marked new only once the relics are saved.
    std::vector<std::int32_t> newRelics;
    // Ownership must be read before the adding loop, after which a newly added relic would no
    // longer count as new. An unowned relic drawn twice is listed twice.
    for (const TableRelicData* relic : *randRelicDataList) {
        if (owned.GetRelicCount(relic->iItemid) <= 0) {
            newRelics.push_back(relic->iItemid);
        }
    }
    SaveAction action("a relic grant");
    const std::int32_t maxCount = DefineManager::Instance().RELIC_MAX_COUNT;
    std::vector<const TableRelicData*> returnRelicList;
    for (const TableRelicData* relic : *randRelicDataList) {
        // The count is read again for each relic because AddRelic may just have raised it. With a
        // limit of 10 and 9 owned, two copies in one draw give one added and one paid back.
        if (owned.GetRelicCount(relic->iItemid) < maxCount) {
            // A relic not written is not announced, charged or paid back.
            if (!owned.AddRelic(relic->iItemid)) {
                return false;
            }
        } else {
            returnRelicList.push_back(relic);
        }
    }
    const std::int64_t gold = static_cast<std::int64_t>(DefineManager::Instance().RELIC_SHOP_RETURN_GOLD) *
                              static_cast<std::int64_t>(returnRelicList.size());
    if (gold > 0) {
        LocalDBPlayerInfo::Instance().UpdateGold(gold);
    }
    // The new marks and the popup queue are set only past this check, so a failure up to here
    // leaves both as they were.
    if (!SaveAction::Settle()) {
        return false;
    }
    for (std::int32_t id : newRelics) {
        UtilManager::Instance().AddNewRlicID(id);
    }
    // The popups get the whole draw, including copies that were paid back.
    RelicDirectionManager::Instance().Add(*randRelicDataList, returnRelicList);
    return action.Commit();
}
