#include "battle/combat/EnemyWeaponAttackChecker.h"

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/combat/AnimationTimeCheckManager.h"
#include "battle/combat/CombatCommon.h"
#include "battle/combat/CombatLinks.h"
#include "battle/map/BuildingBase.h"
#include "gamedata/Define/DefineManager.h"

void EnemyWeaponAttackChecker::Awake() {
    combat::SetUpMeleeWeapon(GetGameObject(), DefineManager::Instance().LAYER_ENEMY_WEAPON);
}

void EnemyWeaponAttackChecker::Update() {
    GetTransform().SetLocalPosition(glm::vec3(0.0f));
    if (m_bAttack && combat::IsNewSwing(m_gRoot.Get(), m_i64HitPlayCount)) {
        m_bAttack = false;
    }
}

void EnemyWeaponAttackChecker::OnTriggerStay(fen::Component& other) {
    fen::GameObject* root = m_gRoot.Get();
    if (m_bAttack || !other.IsAlive() || root == nullptr) {
        return;
    }
    const AIProcessor* processor = Processor(*root);
    const BATTLE_ENEMY_INFO* info = processor != nullptr ? processor->ENEMY_INFO() : nullptr;
    if (info == nullptr || info->ATTACK_TARGET() != &other.GetGameObject()) {
        return;
    }
    if (!AnimationTimeCheckManager::Instance().IsAttackTiming(root, info->SORT)) {
        return;
    }
    if (OnAttack(other.GetGameObject()) != ATTACK_RESULT::NONE) {
        m_bAttack = true;
        m_i64HitPlayCount = combat::AttackPlayCount(root);
    }
}

ATTACK_RESULT EnemyWeaponAttackChecker::OnAttack(fen::GameObject& target) const {
    fen::GameObject* root = m_gRoot.Get();
    AIProcessor* attacker = Processor(*root);
    const BATTLE_ENEMY_INFO* info = attacker->ENEMY_INFO();
    const glm::vec3 v3Root = root->GetTransform().Position();
    const CombatLinks& links = CombatLinks::Instance();
    if (DefenderProcessor* defender = target.GetComponent<DefenderProcessor>()) {
        const glm::vec3 dir = combat::HorizontalDir(v3Root, target.GetTransform().Position());
        combat::PlayAttackSound(links.AttackSoundOf(*attacker), v3Root);
        return links.AttackDefender(*defender, *attacker, info->ATTACK, dir, info->ATTACK_KNOCK_BACK);
    }
    if (BuildingBase* building = target.GetComponent<BuildingBase>()) {
        combat::PlayAttackSound(links.AttackSoundOf(*attacker), v3Root);
        return building->OnAttacked(info->ATTACK);
    }
    return ATTACK_RESULT::NONE;
}

AIProcessor* EnemyWeaponAttackChecker::Processor(fen::GameObject& root) const {
    AIProcessor* processor = m_processor.Get();
    if (processor == nullptr || &processor->GetGameObject() != &root) {
        processor = root.GetComponent<AIProcessor>();
        m_processor = processor;
    }
    return processor;
}
