/*
 * Supplies the melee weapon's layer and carries out its strike on one touched object, using the
 * attacker's attack and knock-back.
 */
#include "battle/combat/DefenderWeaponAttackChecker.h"

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/combat/CombatCommon.h"
#include "gamedata/Define/DefineManager.h"

const std::string& DefenderWeapon::WeaponLayer() {
    return DefineManager::Instance().LAYER_DEFENDER_WEAPON;
}

ATTACK_RESULT DefenderWeaponAttackChecker::OnAttack(fen::GameObject& target) const {
    AIProcessor* enemy = target.GetComponent<AIProcessor>();
    fen::GameObject* root = m_gRoot.Get();
    DefenderProcessor* attacker = Processor(*root);
    if (enemy == nullptr) {
        return ATTACK_RESULT::NONE;
    }
    const BATTLE_DEFENDER_INFO* info = attacker->DEFENDER_INFO();
    const glm::vec3 v3Root = root->GetTransform().Position();
    // Taken from the unit's root rather than the weapon, and flat, so a height difference does not
    // tilt the hit direction.
    const glm::vec3 dir = combat::HorizontalDir(v3Root, target.GetTransform().Position());
    // Sounds before the hit is resolved, so whatever the answer.
    combat::PlayAttackSound(attacker->GetAttackSoundSort(), v3Root);
    return enemy->OnAttacked(attacker, info->ATTACK, dir, info->ATTACK_KNOCK_BACK);
}
