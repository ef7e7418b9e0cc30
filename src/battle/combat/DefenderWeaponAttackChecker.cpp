#include "battle/combat/DefenderWeaponAttackChecker.h"

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/combat/AnimationTimeCheckManager.h"
#include "battle/combat/CombatCommon.h"
#include "battle/combat/CombatLinks.h"
#include "gamedata/Define/DefineManager.h"

void DefenderWeaponAttackChecker::Awake() {
    combat::SetUpMeleeWeapon(GetGameObject(), DefineManager::Instance().LAYER_DEFENDER_WEAPON);
}

void DefenderWeaponAttackChecker::Update() {
    GetTransform().SetLocalPosition(glm::vec3(0.0f));
    if (m_bAttack && combat::IsNewSwing(m_gRoot.Get(), m_i64HitPlayCount)) {
        m_bAttack = false;
    }
}

void DefenderWeaponAttackChecker::OnTriggerStay(fen::Component& other) {
    fen::GameObject* root = m_gRoot.Get();
    if (m_bAttack || !other.IsAlive() || root == nullptr) {
        return;
    }
    const DefenderProcessor* processor = Processor(*root);
    const BATTLE_DEFENDER_INFO* info = processor != nullptr ? processor->DEFENDER_INFO() : nullptr;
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

ATTACK_RESULT DefenderWeaponAttackChecker::OnAttack(fen::GameObject& target) const {
    AIProcessor* enemy = target.GetComponent<AIProcessor>();
    fen::GameObject* root = m_gRoot.Get();
    DefenderProcessor* attacker = Processor(*root);
    if (enemy == nullptr) {
        return ATTACK_RESULT::NONE;
    }
    const BATTLE_DEFENDER_INFO* info = attacker->DEFENDER_INFO();
    const glm::vec3 v3Root = root->GetTransform().Position();
    const glm::vec3 dir = combat::HorizontalDir(v3Root, target.GetTransform().Position());
    const CombatLinks& links = CombatLinks::Instance();
    combat::PlayAttackSound(links.AttackSoundOf(*attacker), v3Root);
    return links.AttackEnemy(*enemy, *attacker, info->ATTACK, dir, info->ATTACK_KNOCK_BACK);
}

DefenderProcessor* DefenderWeaponAttackChecker::Processor(fen::GameObject& root) const {
    DefenderProcessor* processor = m_processor.Get();
    if (processor == nullptr || &processor->GetGameObject() != &root) {
        processor = root.GetComponent<DefenderProcessor>();
        m_processor = processor;
    }
    return processor;
}
