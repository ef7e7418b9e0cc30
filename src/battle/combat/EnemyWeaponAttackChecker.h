#pragma once
// EnemyWeaponAttackChecker: an enemy unit's melee weapon (MeleeWeaponChecker), striking a player unit or a
// building.

#include <string>

#include "battle/combat/MeleeWeaponChecker.h"
#include "platform/core/Component.h"

class AIProcessor;

// The enemy side of a melee weapon.
struct EnemyWeapon {
    using Base = fen::Component;
    using Brain = AIProcessor;
    static const std::string& WeaponLayer();
};

extern template class MeleeWeaponChecker<EnemyWeapon>;

class EnemyWeaponAttackChecker : public MeleeWeaponChecker<EnemyWeapon> {
  protected:
    ATTACK_RESULT OnAttack(fen::GameObject& target) const override;
};
