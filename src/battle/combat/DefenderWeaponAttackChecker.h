#pragma once
// DefenderWeaponAttackChecker: a player unit's melee weapon (MeleeWeaponChecker), striking enemy units.

#include <string>
#include "battle/combat/DefenderWeaponAttackCheckerBase.h"

#include "battle/combat/MeleeWeaponChecker.h"

class DefenderProcessor;

// The player side of a melee weapon.
struct DefenderWeapon {
    using Base = DefenderWeaponAttackCheckerBase;
    using Brain = DefenderProcessor;
    static const std::string& WeaponLayer();
};

extern template class MeleeWeaponChecker<DefenderWeapon>;

class DefenderWeaponAttackChecker : public MeleeWeaponChecker<DefenderWeapon> {
  protected:
    ATTACK_RESULT OnAttack(fen::GameObject& target) const override;
};
