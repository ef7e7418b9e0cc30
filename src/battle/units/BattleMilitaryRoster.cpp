/*
 * Holds two rules for militaries: the cap on soldiers, and a following position that respects
 * height differences between tiles.
 */
#include "battle/units/BattleMilitaryRoster.h"

#include <cmath>

#include "battle/map/MapManager.h"
#include "battle/map/TileBase.h"
#include "gamedata/Define/DefineManager.h"
#include "platform/core/Log.h"

namespace MilitaryRoster {

bool RefuseWhenFull(std::size_t soldierCount, BattleCharUser* battleChar) {
    if (static_cast<std::int32_t>(soldierCount) < DefineManager::Instance().MILITARY_SOLDIER_MAX) {
        return false;
    }
    fen::Log::Error("ERROR, AddNewSol(), Max Count");
    if (battleChar != nullptr) {
        battleChar->DestroyObj();
    }
    return true;
}

glm::vec3 FollowSpot(glm::vec3 v3CommanderPos, glm::vec3 spot) {
    const auto [commanderTile, spotTile] = MapManager::Instance().GetRecentTiles(v3CommanderPos, spot);
    // A missing tile on either side also keeps the spot. Tiles at heights 1.0 and 1.005 count as
    // level; with 1.0 and 1.5 the commander's position is returned.
    if (commanderTile == nullptr || spotTile == nullptr ||
        std::abs(commanderTile->GetTransform().Position().y - spotTile->GetTransform().Position().y) < 0.01f) {
        return spot;
    }
    return v3CommanderPos;
}

}  // namespace MilitaryRoster
