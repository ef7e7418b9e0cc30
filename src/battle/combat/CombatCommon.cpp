/*
 * Helpers for attacks: flat directions, attack sounds, the physics set-up of melee weapons, and
 * the test that lets a swing hit again. A caller stores AttackPlayCount when it hits and later
 * hands that number to IsNewSwing.
 */
#include "battle/combat/CombatCommon.h"

#include "battle/units/CharAnimationProcessor.h"
#include "gamedata/Define/DefineManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "shell/Sound/SoundManager.h"

namespace combat {

glm::vec3 HorizontalDir(glm::vec3 v3From, glm::vec3 v3To) {
    glm::vec3 dir = v3To - v3From;
    dir.y = 0.0f;
    return fen::Math::Normalized(dir);
}

void PlayAttackSound(SOUND_EFFECT_SORT sort, glm::vec3 v3Pos) {
    if (sort != SOUND_EFFECT_SORT::NONE) {
        SoundManager::Instance().PlayOnce(sort, v3Pos);
    }
}

void SetUpMeleeWeapon(fen::GameObject& weapon, const std::string& strLayer) {
    weapon.SetLayer(fen::Layers::NameToLayer(strLayer));
    // A body or box already on the weapon is reused, so a second call adds no duplicates; an
    // existing body keeps its own kinematic setting, while the box is made a trigger either way.
    if (weapon.GetComponent<fen::Rigidbody>() == nullptr) {
        weapon.AddComponent<fen::Rigidbody>().SetIsKinematic(true);
    }
    fen::BoxCollider* box = weapon.GetComponent<fen::BoxCollider>();
    if (box == nullptr) {
        box = &weapon.AddComponent<fen::BoxCollider>();
    }
    box->SetIsTrigger(true);
}

bool IsNewSwing(const fen::GameObject* root, std::int64_t i64HitPlayCount) {
    const fen::Animator* animator = root != nullptr ? root->GetComponent<fen::Animator>() : nullptr;
    if (animator == nullptr || animator->CurrentStateName() != DefineManager::Instance().CHAR_ANI_ATTACK) {
        return false;
    }
    // After a hit in play 7, a sample at 0.35 of play 7 is still the old swing, while 0.15 of play
    // 8 is a new one even though no sample fell below 0.1.
    return animator->NormalizedTime() < 0.1f || animator->PlayCount() != i64HitPlayCount;
}

std::int64_t AttackPlayCount(const fen::GameObject* root) {
    const fen::Animator* animator = root != nullptr ? root->GetComponent<fen::Animator>() : nullptr;
    return animator != nullptr ? animator->PlayCount() : -1;
}

CHAR_SUB_ANI SubAniOf(const CharAnimationProcessor* ani) {
    return ani != nullptr ? ani->GetCurrentSubAni() : CHAR_SUB_ANI::NONE;
}

}  // namespace combat
