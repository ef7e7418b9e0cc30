// The three window checkers: one shot (or cast) per hit window of an attack.

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/combat/AnimationTimeCheckManager.h"
#include "battle/combat/CombatCommon.h"
#include "battle/combat/DefenderArrowAttackChecker.h"
#include "battle/combat/DefenderArrowProcessor.h"
#include "battle/combat/DefenderMagicAttackChecker.h"
#include "battle/combat/EnemyArrowAttackChecker.h"
#include "battle/combat/EnemyArrowProcessor.h"
#include "battle/units/BattleCharUser.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "platform/core/Math.h"
#include "platform/resources/Resources.h"
#include "shell/Effect/EffectManager.h"

namespace {

// A unit without a character passes null on to SubAniOf instead of being dereferenced.
CHAR_SUB_ANI SubAni(const BattleCharUser* battleChar) {
    return combat::SubAniOf(battleChar != nullptr ? battleChar->GetAniProcessor() : nullptr);
}

// Fired marks clear once the attack or its window is over.
void Rearm(bool& bAttack, CHAR_SUB_ANI subAni, bool bInWindow) {
    // Leaving either the attack or the window is enough to clear the mark; staying in both keeps
    // it, which stops a second shot in the same window.
    if (bAttack && (subAni != CHAR_SUB_ANI::ATTACK || !bInWindow)) {
        bAttack = false;
    }
}

// Acts once per hit window: in the attack clip, inside the window, with a target; re-armed once either is over.
// Nothing without the unit's root or its combat record.
template <class Brain, class Act>
void OncePerWindow(fen::GameObject* root, const Brain* processor, bool& bAttack, Act act) {
    const auto* info = processor != nullptr ? Brain::UnitSide::InfoOf(*processor) : nullptr;
    if (root == nullptr || info == nullptr) {
        return;
    }
    const CHAR_SUB_ANI subAni = SubAni(processor->BATTLE_CHAR());
    // Outside an attack the window cannot matter (nothing fires, a mark clears either way): not asked.
    const bool bInWindow =
        subAni == CHAR_SUB_ANI::ATTACK && AnimationTimeCheckManager::Instance().IsAttackTiming(root, info->SORT);
    // With a window three frames long, the first frame fires and sets the mark, the next two find
    // it set, and the first frame outside clears it. Without a target the mark stays clear, so one
    // found later in the window still gets its shot.
    if (subAni == CHAR_SUB_ANI::ATTACK && !bAttack && bInWindow && info->ATTACK_TARGET() != nullptr) {
        // Set before acting, so the window counts as used even when no projectile could be made.
        bAttack = true;
        act(info->ATTACK_TARGET());
    }
    Rearm(bAttack, subAni, bInWindow);
}

template <class Projectile>
void FireProjectile(const std::shared_ptr<const fen::Template>& prefab, fen::GameObject& root, glm::vec3 v3Start,
                    fen::GameObject* target) {
    // The projectile's behaviour is added to the fresh copy here, before OnFire can be called on
    // it; when no copy is made, nothing is launched.
    if (fen::GameObject* copy = fen::Instantiate(prefab)) {
        copy->AddComponent<Projectile>().OnFire(&root, v3Start, target);
    }
}

}  // namespace

void DefenderArrowAttackChecker::Awake() {
    m_ArrowPrefab = fen::Resources::Load<fen::Template>(ARROW_PATH);
}

void DefenderArrowAttackChecker::Init(fen::GameObject* gRoot) {
    m_gRoot = gRoot;
    m_dProcessor = gRoot != nullptr ? gRoot->GetComponent<DefenderProcessor>() : nullptr;
}

void DefenderArrowAttackChecker::Update() {
    fen::GameObject* root = m_gRoot.Get();
    // The lambda runs within this call and after OncePerWindow has tested the root, so the
    // captured root is not null when it is dereferenced.
    OncePerWindow(root, m_dProcessor.Get(), m_bAttack, [&](fen::GameObject* target) {
        FireProjectile<DefenderArrowProcessor>(m_ArrowPrefab, *root, GetTransform().Position(), target);
    });
}

void DefenderArrowAttackChecker::OnDestroy() {
    m_ArrowPrefab.reset();
}

void DefenderMagicAttackChecker::Init(fen::GameObject* gRoot) {
    m_gRoot = gRoot;
    m_dProcessor = gRoot != nullptr ? gRoot->GetComponent<DefenderProcessor>() : nullptr;
}

void DefenderMagicAttackChecker::Update() {
    fen::GameObject* root = m_gRoot.Get();
    OncePerWindow(root, m_dProcessor.Get(), m_bAttack, [&](fen::GameObject* target) { OnCast(*target); });
}

// Reached from Update through OncePerWindow, which has already required the caster and its root,
// hence no tests here. The target gets no hit of its own; damage goes to the enemies listed around
// its position.
void DefenderMagicAttackChecker::OnCast(fen::GameObject& target) {
    DefenderProcessor* caster = m_dProcessor.Get();
    const BATTLE_DEFENDER_INFO* info = caster->DEFENDER_INFO();
    const glm::vec3 v3Target = target.GetTransform().Position();
    const glm::vec3 v3Caster = m_gRoot->GetTransform().Position();
    EffectManager::Instance().PlayOnce(EFFECT_SORT::GOLLUMAN_SKILL_1,
                                       v3Target + glm::vec3(0.0f, MAGIC_EFFECT_HEIGHT, 0.0f));
    for (fen::GameObject* obj : EnemyMilitaryManager::Instance().GetEnemyListWithInRange(v3Target, MAGIC_RANGE)) {
        AIProcessor* enemy = obj != nullptr ? obj->GetComponent<AIProcessor>() : nullptr;
        if (enemy == nullptr) {
            continue;
        }
        // The area is centred on the target, but the push leads away from the caster: a caster at
        // (0, 0, 0) and an enemy at (3, 0, 4) give (0.6, 0, 0.8).
        const glm::vec3 dir = fen::Math::Normalized(obj->GetTransform().Position() - v3Caster);
        enemy->OnAttacked(caster, info->ATTACK, dir, info->ATTACK_KNOCK_BACK);
    }
}

// The unit's record has to exist before this call, since the kind in it picks the projectile row
// and Update does not look it up again. A missing record, row or path loads nothing.
void EnemyArrowAttackChecker::Init(fen::GameObject* gRoot) {
    m_gRoot = gRoot;
    AIProcessor* processor = gRoot != nullptr ? gRoot->GetComponent<AIProcessor>() : nullptr;
    m_AIProcessor = processor;
    const BATTLE_ENEMY_INFO* info = processor != nullptr ? processor->ENEMY_INFO() : nullptr;
    const TableSoldierEnemyData* row =
        info != nullptr ? TableSoldierEnemyManager::Instance().GetSoldierData(info->i64Kind) : nullptr;
    if (row != nullptr && !row->strArrowPrefabPath.empty()) {
        // The row holds a path below ARROW_PATH_ROOT, so a value of Stone would load
        // Character_Enemy/Arrow/Stone.
        m_ArrowPrefab = fen::Resources::Load<fen::Template>(ARROW_PATH_ROOT + row->strArrowPrefabPath.str());
    }
}

void EnemyArrowAttackChecker::Update() {
    fen::GameObject* root = m_gRoot.Get();
    OncePerWindow(root, m_AIProcessor.Get(), m_bAttack, [&](fen::GameObject* target) {
        FireProjectile<EnemyArrowProcessor>(m_ArrowPrefab, *root, GetTransform().Position(), target);
    });
}

void EnemyArrowAttackChecker::OnDestroy() {
    m_ArrowPrefab.reset();
}
