#pragma once
// The twelve formation spots of a military, in two rings around its base point, before any rotation.

#include <iterator>

#include <glm/vec3.hpp>

#include "battle/waves/BattleUtilManager.h"

namespace MilitaryFormation {

// The offset of a spot; any index outside 0..11 stands on the base point.
inline glm::vec3 SpotOffset(int iSolIndex) {
    constexpr float i1 = BattleUtilManager::MILITARY_CREATE_INTERVAL_1;
    constexpr float i2 = BattleUtilManager::MILITARY_CREATE_INTERVAL_2;
    constexpr glm::vec3 spots[] = {{-i1, 0, -i1}, {-i1, 0, i1}, {i1, 0, i1}, {i1, 0, -i1}, {-i2, 0, -i2}, {-i2, 0, 0},
                                   {-i2, 0, i2},  {0, 0, i2},   {i2, 0, i2}, {i2, 0, 0},   {i2, 0, -i2},  {0, 0, -i2}};
    if (iSolIndex < 0 || iSolIndex >= static_cast<int>(std::size(spots))) {
        return glm::vec3(0.0f);
    }
    return spots[iSolIndex];
}

}  // namespace MilitaryFormation
