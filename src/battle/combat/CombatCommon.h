#pragma once
// Small steps the attack checkers and projectiles share.

#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "gamedata/Define/Enums.h"

namespace fen {
class GameObject;
}  // namespace fen
class CharAnimationProcessor;

namespace combat {

// The horizontal direction from one point to another, normalised (zero when they stand on one vertical).
glm::vec3 HorizontalDir(glm::vec3 v3From, glm::vec3 v3To);
// The attacker's attack sound at its position; nothing for NONE.
void PlayAttackSound(SOUND_EFFECT_SORT sort, glm::vec3 v3Pos);
// A melee weapon's wake: on the layer, with a kinematic body and a trigger box.
void SetUpMeleeWeapon(fen::GameObject& weapon, const std::string& strLayer);
// Whether a swing that has hit may strike again: the root plays a new "Attack" (just begun, or entered anew since
// the hit, for an entry whose early samples an advance jumped over).
bool IsNewSwing(const fen::GameObject* root, std::int64_t i64HitPlayCount);
// The play count of the root's animator, or -1 without one.
std::int64_t AttackPlayCount(const fen::GameObject* root);
// The unit's current sub-animation; NONE without its character.
CHAR_SUB_ANI SubAniOf(const CharAnimationProcessor* ani);

}  // namespace combat
