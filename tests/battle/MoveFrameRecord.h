#pragma once
// What a squad's walk looked like at the end of one frame's stage update, as the walking tests write it down.

#include <vector>

#include "gamedata/Define/Enums.h"

namespace battle_test {

struct FrameRecord {
    CHAR_MOVE_STATE commander = CHAR_MOVE_STATE::NONE;
    std::vector<CHAR_MOVE_STATE> soldiers;
    float commanderRemaining = 0.0f;
    bool arrivedBefore = false;  // the commander's agent stood on its spot when this frame's updates began
};

}  // namespace battle_test
