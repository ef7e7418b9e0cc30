/*
 * Deals the hit once the shared melee checker has accepted a contact, damaging a unit with
 * knock-back or a building without, and hands the result back so that the checker knows whether
 * the swing is spent.
 */
#include "battle/combat/EnemyWeaponAttackChecker.h"

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/combat/CombatCommon.h"
#include "battle/map/BuildingBase.h"
#include "gamedata/Define/DefineManager.h"

const std::string& EnemyWeapon::WeaponLayer() {
    return DefineManager::Instance().LAYER_ENEMY_WEAPON;
}

ATTACK_RESULT EnemyWeaponAttackChecker::OnAttack(fen::GameObject& target) const {
    fen::GameObject* root = m_gRoot.Get();
    // OnTriggerStay has already found the root, its brain and the combat record before calling, so
    // none of them is tested again here.
    AIProcessor* attacker = Processor(*root);
    const BATTLE_ENEMY_INFO* info = attacker->ENEMY_INFO();
    const glm::vec3 v3Root = root->GetTransform().Position();
    if (DefenderProcessor* defender = target.GetComponent<DefenderProcessor>()) {
        const glm::vec3 dir = combat::HorizontalDir(v3Root, target.GetTransform().Position());
        combat::PlayAttackSound(attacker->GetAttackSoundSort(), v3Root);
        return defender->OnAttacked(attacker, info->ATTACK, dir, info->ATTACK_KNOCK_BACK);
    }
    if (BuildingBase* building = target.GetComponent<BuildingBase>()) {
        combat::PlayAttackSound(attacker->GetAttackSoundSort(), v3Root);
        return building->OnAttacked(info->ATTACK);
    }
    return ATTACK_RESULT::NONE;
}
