/*
 * Gathers names, layout numbers and limits in one shared object, reached through the Singleton
 * base. The fields are public and not const, so a write through the instance is seen by every
 * later reader. Values that agree with each other are separate literals, and changing one does not
 * update the others.
 */
#pragma once
// The game's fixed names and numbers, and the two run-time state fields.

#include <array>
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"

// Two fields carry the name of their own enumeration type, so inside the class the type must be
// written with a leading "::".
class DefineManager : public Singleton<DefineManager> {
    friend class Singleton<DefineManager>;
    DefineManager() = default;

  public:
    ::IN_GAME_STATE IN_GAME_STATE = ::IN_GAME_STATE::NONE;
    ::IN_GAME_SUB_STATE IN_GAME_SUB_STATE = ::IN_GAME_SUB_STATE::PLAY;
    std::string LOGO_NAME = "LOGO";
    std::string OBJECT_UI_POS = "UI_POS";
    std::string LAYER_MAP_COLL = "MapClick";
    std::string LAYER_UI = "UI";
    // Same text as MAP_BUILDING_ROOT, yet a separate field.
    std::string LAYER_BUILDING = "BUILDING";
    std::string LAYER_ENEMY = "ENEMY";
    std::string LAYER_ENEMY_WEAPON = "WEAPON_ENEMY";
    std::string LAYER_ENEMY_ARROW = "ARROW_ENEMY";
    std::string LAYER_DEFENDER = "DEFENDER";
    std::string LAYER_DEFENDER_WEAPON = "WEAPON_DEFENDER";
    std::string LAYER_DEFENDER_ARROW = "ARROW_DEFENDER";
    // Both native sizes are zero until written, so neither can serve as a divisor before then.
    float NATIVE_RESOLUTION_X = 0.0f;
    float NATIVE_RESOLUTION_Y = 0.0f;
    float RESOLUTION_X = 1280.0f;
    float RESOLUTION_Y = 720.0f;
    // Equals half of RESOLUTION_Y over PIXEL_PER_UNIT: 720 / 100 / 2 = 3.6.
    float CAM_DEFAULT_ORTHO_SIZE = 3.6f;
    float CAM_DEFAULT_Z_POS = -10.0f;
    // Matches ENTIRE_Y_LENGTH times the resolution ratio: 10 * 1280 / 720 = 17.7778, cut here to
    // five decimals.
    float ENTIRE_X_LENGTH = 17.77777f;
    float ENTIRE_Y_LENGTH = 10.0f;
    float PIXEL_PER_UNIT = 100.0f;
    float CAM_LOGO_ORTHO = 3.6f;
    glm::vec3 CAM_LOGO_START_POS{0.0f, 0.0f, -10.0f};
    glm::vec3 CAM_LOGO_START_ROT{0.0f, 0.0f, 0.0f};
    float CAM_GAME_ZOOM_IN_MAX_ORTHO = 15.0f;
    float CAM_GAME_ZOOM_IN_MIN_ORTHO = 5.0f;
    glm::vec3 CAM_GAME_START_POS{0.6f, 40.0f, -43.6f};
    glm::vec3 CAM_GAME_START_ROT{40.0f, -145.0f, 0.0f};
    std::string CHAR_ANI_RUN = "Run";
    std::string CHAR_ANI_ATTACK = "Attack";
    std::string CHAR_ANI_IDLE = "Idle";
    std::string CHAR_ANI_DEAD = "Die";
    std::string MAP_TILE_ROOT = "TILE_CLICKED";
    std::string MAP_BUILDING_ROOT = "BUILDING";
    std::string MAP_BUILDING_MOVE_POS = "MOVE_POS";
    std::string MAP_CASTLE_NAME = "Castle";
    std::string MAP_BUILDING_1_NAME = "Building_1";
    std::string MAP_BUILDING_2_NAME = "Building_2";
    std::string MAP_SPAWN_KING_POS = "SPAWN_KING_POS";
    std::string MAP_SPAWN_ENEMY_POS = "SPAWN_ENEMY_POS";
    std::string MAP_ENEMY_FIRST_MOVE_POS = "ENEMY_FIRST_MOVE_POS";
    std::string MAP_SPAWN_SHIP_POS = "SPAWN_SHIP_POS";
    std::string MAP_SPAWN_SHIP_START = "START";
    std::string MAP_SPAWN_SHIP_END = "END";
    std::string MAP_SPAWN_SHIP_SPAWN_TILE = "SPAWN_TILE";
    std::int32_t MILITARY_SOLDIER_MAX = 12;
    std::int32_t MILITARY_HERO_MAX = 8;
    std::int32_t KING_SOL_KIND = 1;
    std::int32_t FISRT_SOL_KIND = 2;
    std::int32_t DIVIDE_BASE_SOL_KIND = 2;
    // The length is part of the type: a sixth kind needs the 5 raised, and a shorter list would be
    // filled up with zeros.
    std::array<std::int32_t, 5> BASE_SOL_KIND{3, 101, 201, 401, 501};
    // Ends in a slash, as does the soldier path, so a name can be appended directly.
    std::string BASE_DEFENDER_HERO_PATH = "Character/Hero/";
    std::string BASE_DEFENDER_SOLDIER_PATH = "Character/Soldier/";
    std::string LOCAL_DB_OBJ_NAME = "DBManager";
    std::int32_t MAX_UI_STAGE_PAGE = 10;
    std::int32_t MAX_STAR_COUNT = 3;
    std::int32_t RELIC_MAX_COUNT = 3;
    std::int32_t RELIC_SHOP_RETURN_GOLD = 5000;
    std::int32_t RELIC_EXPLORE_TURN = 3;
    std::int32_t PROMOTION_EXPLORE_TURN = 5;
    double ADVERTISE_DELAY_MINUTE = 5.0;
};
