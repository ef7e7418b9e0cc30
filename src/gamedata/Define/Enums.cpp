#include "gamedata/Define/Enums.h"

// The values other code and the tables rely on; a slip in a list fails the build here.
static_assert(static_cast<int>(SOUND_EFFECT_SORT::UI_STAGE_SPAWN_SHIP) == 36);
static_assert(static_cast<int>(SOUND_EFFECT_SORT::UI_MOVE_TILE_TOUCH) == 51);
static_assert(static_cast<int>(BUFF_SORT::BUILDING_HP_PLUS_VALUE) == 71);
static_assert(static_cast<int>(BUFF_SORT::GOLLUMAN_ATTACK_PLUS_VALUE) == 210);
static_assert(static_cast<int>(SCENARIO_TUTORIAL_SORT::MAX) == 44);
static_assert(static_cast<int>(DEFENDER_SORT::HERO_GOLLUMAN) == 23);
