#pragma once
// Bone paths inside the character templates, below the template's root. The world generator builds the models with
// these names and the battle finds the bones by them, so both read this one header.

#include <string_view>

#include "gamedata/Define/Enums.h"

namespace fen::characterpaths {

// Every model, cavalry and catapult included, carries its pelvis here (the body projectiles aim at).
inline constexpr std::string_view kPelvis = "Body/Pelvis";
// The mount's hip of the cavalry models: what enemy projectiles aim at on a rider.
inline constexpr std::string_view kCavalryHip = "Mount/Hip";

// The arms the weapon holders hang from; attack clips swing these bones.
inline constexpr std::string_view kArmLeft = "Body/Pelvis/Spine/Arm_L";
inline constexpr std::string_view kArmRight = "Body/Pelvis/Spine/Arm_R";
// The catapult's throwing arm.
inline constexpr std::string_view kCatapultArm = "Body/Pelvis/Arm";

// Weapon holders of the player models, one per group of sorts that share a path.
inline constexpr std::string_view kDefenderBow = "Body/Pelvis/Spine/Arm_L/Hand_L/Weapon_Bow";
inline constexpr std::string_view kDefenderRightHand = "Body/Pelvis/Spine/Arm_R/Hand_R/Weapon_R";
inline constexpr std::string_view kDefenderMounted = "Body/Pelvis/Spine/Arm_R/Hand_R/Weapon_Mounted";
inline constexpr std::string_view kHeroBlade = "Body/Pelvis/Spine/Arm_R/Hand_R/Weapon_Blade";
inline constexpr std::string_view kHeroHeavy = "Body/Pelvis/Spine/Arm_R/Hand_R/Weapon_Heavy";
inline constexpr std::string_view kHeroCaptain = "Body/Pelvis/Spine/Arm_R/Hand_R/Weapon_Captain";
inline constexpr std::string_view kHeroWindBow = "Body/Pelvis/Spine/Arm_L/Hand_L/Weapon_WindBow";
inline constexpr std::string_view kHeroBolt = "Body/Pelvis/Spine/Arm_R/Hand_R/Weapon_Bolt";
inline constexpr std::string_view kHeroHuntBow = "Body/Pelvis/Spine/Arm_L/Hand_L/Weapon_HuntBow";
inline constexpr std::string_view kHeroMace = "Body/Pelvis/Spine/Arm_R/Hand_R/Weapon_Mace";
inline constexpr std::string_view kHeroOrb = "Body/Pelvis/Spine/Arm_R/Hand_R/Weapon_Orb";

// Weapon holders of the enemy models.
inline constexpr std::string_view kEnemyBow = "Body/Pelvis/Spine/Arm_L/Hand_L/Weapon_Bow";
inline constexpr std::string_view kEnemyRightHand = "Body/Pelvis/Spine/Arm_R/Hand_R/Weapon_R";
inline constexpr std::string_view kEnemyMounted = "Body/Pelvis/Spine/Arm_R/Hand_R/Weapon_Mounted";
inline constexpr std::string_view kEnemyStone = "Body/Pelvis/Arm/Bucket/Weapon_Stone";

// The weapon holder of a player sort; empty for the sorts that carry no weapon.
constexpr std::string_view WeaponHolder(DEFENDER_SORT sort) {
    switch (sort) {
        case DEFENDER_SORT::ARCHER:
            return kDefenderBow;
        case DEFENDER_SORT::CROSSBOW:
        case DEFENDER_SORT::INFANTRY:
        case DEFENDER_SORT::SHIELD_INFANTRY:
        case DEFENDER_SORT::POLEARM:
        case DEFENDER_SORT::SPEAR:
        case DEFENDER_SORT::TWOHANDED:
            return kDefenderRightHand;
        case DEFENDER_SORT::CAVALRY:
        case DEFENDER_SORT::CAVALRY_SPEAR:
            return kDefenderMounted;
        case DEFENDER_SORT::HERO_NAILLIA:
        case DEFENDER_SORT::HERO_GUIDON:
            return kHeroBlade;
        case DEFENDER_SORT::HERO_LYUI:
        case DEFENDER_SORT::HERO_lAITO:
        case DEFENDER_SORT::HERO_HIRO:
            return kHeroHeavy;
        case DEFENDER_SORT::HERO_GYEONSEUBDAEJANG:
        case DEFENDER_SORT::HERO_SUBIDAEJANG:
        case DEFENDER_SORT::HERO_GONGGYEOGDAEJANG:
            return kHeroCaptain;
        case DEFENDER_SORT::HERO_GAICHYEO:
            return kHeroWindBow;
        case DEFENDER_SORT::HERO_KEULLEMO:
            return kHeroBolt;
        case DEFENDER_SORT::HERO_YOMI:
            return kHeroHuntBow;
        case DEFENDER_SORT::HERO_PENTAD:
            return kHeroMace;
        case DEFENDER_SORT::HERO_GOLLUMAN:
            return kHeroOrb;
        case DEFENDER_SORT::STAFF:
        case DEFENDER_SORT::NONE:
            return {};
    }
    return {};
}

// The weapon holder of an enemy sort; empty for none.
constexpr std::string_view WeaponHolder(ENEMY_SORT sort) {
    switch (sort) {
        case ENEMY_SORT::ARCHER:
            return kEnemyBow;
        case ENEMY_SORT::INFANTRY:
        case ENEMY_SORT::SPEAR:
            return kEnemyRightHand;
        case ENEMY_SORT::CAVALRY:
            return kEnemyMounted;
        case ENEMY_SORT::CATAPULTA:
            return kEnemyStone;
        case ENEMY_SORT::NONE:
            return {};
    }
    return {};
}

// Cavalry sorts ride a mount and carry the hip bone.
constexpr bool IsMounted(DEFENDER_SORT sort) {
    return sort == DEFENDER_SORT::CAVALRY || sort == DEFENDER_SORT::CAVALRY_SPEAR;
}
constexpr bool IsMounted(ENEMY_SORT sort) {
    return sort == ENEMY_SORT::CAVALRY;
}

}  // namespace fen::characterpaths
