#pragma once
// DefenderWeaponAttackCheckerBase: the base of the attack checkers on a player unit's weapon.

#include "platform/core/Component.h"

class DefenderWeaponAttackCheckerBase : public fen::Component {};
