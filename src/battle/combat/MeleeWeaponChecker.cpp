/*
 * Turns repeated trigger contacts into one hit per swing. A contact must pass the target and
 * timing checks before the side's OnAttack runs; a hit sets the mark and stores the play count,
 * and Update clears the mark once a new swing shows against that count.
 */
#include "battle/combat/MeleeWeaponChecker.h"

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/combat/AnimationTimeCheckManager.h"
#include "battle/combat/CombatCommon.h"
#include "battle/combat/DefenderWeaponAttackChecker.h"
#include "battle/combat/EnemyWeaponAttackChecker.h"

template <class Side>
void MeleeWeaponChecker<Side>::Awake() {
    combat::SetUpMeleeWeapon(this->GetGameObject(), Side::WeaponLayer());
}

template <class Side>
void MeleeWeaponChecker<Side>::Update() {
    this->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    if (m_bAttack && combat::IsNewSwing(m_gRoot.Get(), m_i64HitPlayCount)) {
        m_bAttack = false;
    }
}

template <class Side>
void MeleeWeaponChecker<Side>::OnTriggerStay(fen::Component& other) {
    fen::GameObject* root = m_gRoot.Get();
    if (m_bAttack || !other.IsAlive() || root == nullptr) {
        return;
    }
    const Brain* processor = Processor(*root);
    const auto* info = processor != nullptr ? Brain::UnitSide::InfoOf(*processor) : nullptr;
    if (info == nullptr || info->ATTACK_TARGET() != &other.GetGameObject()) {
        return;
    }
    if (!AnimationTimeCheckManager::Instance().IsAttackTiming(root, info->SORT)) {
        return;
    }
    // NONE leaves the swing unspent, so a later contact in the same window may still hit.
    if (OnAttack(other.GetGameObject()) != ATTACK_RESULT::NONE) {
        m_bAttack = true;
        m_i64HitPlayCount = combat::AttackPlayCount(root);
    }
}

template <class Side>
typename MeleeWeaponChecker<Side>::Brain* MeleeWeaponChecker<Side>::Processor(fen::GameObject& root) const {
    Brain* processor = m_processor.Get();
    // The cached brain counts only while it sits on this very root, so after an Init with another
    // root the old one is not used.
    if (processor == nullptr || &processor->GetGameObject() != &root) {
        processor = root.GetComponent<Brain>();
        m_processor = processor;
    }
    return processor;
}

// The member bodies live in this file, so both sides are instantiated here to match the extern
// declarations in the headers.
template class MeleeWeaponChecker<DefenderWeapon>;
template class MeleeWeaponChecker<EnemyWeapon>;
