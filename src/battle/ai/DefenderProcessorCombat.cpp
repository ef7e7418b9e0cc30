// The player unit's fighting half: its approach, swing and back step, the hits it takes, its death and its sounds.

#include <cmath>

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderCombatState.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/ai/UnitStateCommon.h"
#include "battle/map/TileBase.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitary_Defender.h"
#include "battle/waves/BattleUtilManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "shell/Sound/SoundManager.h"

namespace {

// A unit whose row sends it home walks back once a swing ends this far from its tile.
constexpr float kReturnTileDistance = 5.0f;
// Goes into the animator's AttackBlend when the unit's row lets it move while attacking; otherwise
// StateAttack::OnEnter sends 0.
constexpr float kAttackBlendMove = 0.85f;
constexpr float kTipOverAngle = -90.0f;

// Tells an enemy unit by its AIProcessor component, so null or any object without that component
// counts as no enemy.
bool IsEnemy(const fen::GameObject* obj) {
    return obj != nullptr && obj->GetComponent<AIProcessor>() != nullptr;
}

// Needs a processor that already has its character; nothing here checks for null.
glm::vec3 UnitPos(DefenderProcessor* processor) {
    return unitstate::PositionOf(processor->BATTLE_CHAR()->OBJECT());
}

void IdleOrMove(DefenderProcessor* processor) {
    unitstate::IdleOrMove<DefenderSide>(processor);
}

// Sorts not listed here are not rotated by OnDied, so a new hero that should fall over has to be
// added to this list.
bool IsTippingSort(DEFENDER_SORT sort) {
    switch (sort) {
        case DEFENDER_SORT::HERO_LYUI:
        case DEFENDER_SORT::HERO_lAITO:
        case DEFENDER_SORT::HERO_HIRO:
        case DEFENDER_SORT::HERO_GYEONSEUBDAEJANG:
        case DEFENDER_SORT::HERO_SUBIDAEJANG:
        case DEFENDER_SORT::HERO_GONGGYEOGDAEJANG:
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace Defender_State {

// ---- MOVE_ATTACK_POS ----

glm::vec3 StateMoveAttackPos::GetRandomAttackPosByTargt(fen::GameObject* target) const {
    // Without a target the answer is the world origin, which is no usable goal, so a caller has to
    // know it has a target before walking there.
    if (target == nullptr) {
        return glm::vec3(0.0f);
    }
    const glm::vec3 targetPos = target->GetTransform().Position();
    // Only an enemy unit gets a point on the circle around it; for anything else the unit heads
    // for the object's own position.
    return IsEnemy(target) ? PointAroundTarget(targetPos) : targetPos;
}

// Adds up the time spent approaching and, once the interval is reached, asks the squad's search
// for the nearest enemy, so the unit can switch to a closer foe on the way.
void StateMoveAttackPos::RefreshTarget(float fDeltaTime) {
    m_fTargetRefresh_AccumTime += fDeltaTime;
    if (m_fTargetRefresh_AccumTime >= m_fTargetRefresh_Interval) {
        // A search that finds nobody leaves the current target in place, so the approach doesn't
        // lose its goal.
        if (fen::GameObject* found = m_Processor->TARGET_SEARCH_PROCESSOR()->GetSearchAttackTargetNearEnemy()) {
            m_Processor->DEFENDER_INFO()->SetATTACK_TARGET(found);
        }
    }
}

// ---- ATTACK ----

void StateAttack::OnEnter() {
    // Each swing starts with the flag up, whatever the last swing left in it; OnUpdate hands it to
    // SwingEnded.
    m_bMoveTartget = true;
    BattleCharUser* battleChar = m_Processor->BATTLE_CHAR();
    const BATTLE_DEFENDER_INFO* info = m_Processor->DEFENDER_INFO();
    const bool bAttackMove = m_Processor->IsAttackMove();
    fen::Animator* animator = battleChar->GetAniProcessor()->GetAnimator();
    // The lunge needs both a target and the row's permission. The blend below follows the
    // permission alone, so a unit whose target is gone still swings with 0.85.
    if (fen::GameObject* target = info->ATTACK_TARGET(); target != nullptr && bAttackMove) {
        unitstate::StartLunge(battleChar, *target);
    }
    battleChar->Attack();
    if (BattleUtilManager::IsArrowDefender(info->SORT)) {
        SoundManager::Instance().PlayOnce(SOUND_EFFECT_SORT::BOW, UnitPos(m_Processor));
    }
    // The attack has already been ordered by now, so a character without an animator only misses
    // the blend value.
    if (animator != nullptr) {
        animator->SetFloat("AttackBlend", bAttackMove ? kAttackBlendMove : 0.0f);
    }
}

// Keeps the unit turned to its target during the swing and picks one way out once it ends: the
// step back first, then the walk home, then the common idle or move choice. Each way out returns
// at once, so no later choice can override it.
void StateAttack::OnUpdate() {
    BATTLE_DEFENDER_INFO* info = m_Processor->DEFENDER_INFO();
    BattleCharUser* battleChar = m_Processor->BATTLE_CHAR();
    unitstate::FaceTarget(battleChar, info->ATTACK_TARGET());
    if (!unitstate::SwingEnded<DefenderSide>(m_Processor, m_bMoveTartget)) {
        return;
    }
    if (unitstate::BackStepCheck<DefenderSide>(m_Processor)) {
        return;
    }
    // The limit itself counts: at exactly 5.0 from the tile the unit walks home, at 4.9 it goes on
    // to IdleOrMove. Rows without the flag skip the distance check altogether.
    if (m_Processor->IsAttackReturnTile() && m_Processor->GetOwnTileDistanceXZ() >= kReturnTileDistance) {
        m_Processor->ChangeState(DEFENDER_STATE::MOVE, false);
        return;
    }
    IdleOrMove(m_Processor);
}

}  // namespace Defender_State

// ---- DefenderProcessor: hits, death, push, sounds and flags ----

bool DefenderSide::CanBeHit(const DefenderProcessor& processor) {
    // The dead are ruled out so that further hits on a fallen unit don't count, and the record has
    // to exist because damage handling works on it.
    return processor.CURRENT_STATE() != DEFENDER_STATE::DIE && processor.DEFENDER_INFO() != nullptr;
}

void DefenderSide::OnHitTaken(const DefenderProcessor& processor, glm::vec3 v3Position) {
    SoundManager::Instance().PlayOnce(processor.GetAttackedSound(), v3Position);
}

// The two checks are independent, so a unit that tips over can also be the one whose death ends
// the stage. Without a record neither happens.
void DefenderSide::OnDied(DefenderProcessor& processor) {
    const BATTLE_DEFENDER_INFO* info = processor.DEFENDER_INFO();
    if (info != nullptr && IsTippingSort(info->SORT)) {
        processor.BATTLE_CHAR()->RotateXObj(kTipOverAngle);
    }
    // The king is recognised by his kind number, not by his sort.
    if (info != nullptr && info->i64KIND == DefineManager::Instance().KING_SOL_KIND) {
        BattleUtilManager::Instance().OnStageEnd(STAGE_RESULT::DEFEAT);
    }
}

// Without a record there is no block, and the draw isn't made at all.
bool DefenderProcessor::BlockAttackCheck() const {
    return m_DefenderInfo.has_value() && unitstate::DrawBlock(m_DefenderInfo->BLOCK_RATE);
}

namespace {

// Gives null for a missing record and for a hero alike, so callers that treat a hero differently
// from a missing row check the type themselves first.
const TableSoldierData* SoldierRow(const BATTLE_DEFENDER_INFO* info) {
    return info != nullptr && info->DEFENDER_TYPE == DEFENDER_TYPE::SOLDIER
               ? TableSoldierManager::Instance().GetSoldierData(info->i64KIND)
               : nullptr;
}

}  // namespace

// A soldier's sound comes from its table row, and a soldier without a row gets NONE. Heroes share
// the infantry sound, and so does a unit that has no record yet.
SOUND_EFFECT_SORT DefenderProcessor::GetAttackSoundSort() const {
    if (m_DefenderInfo && m_DefenderInfo->DEFENDER_TYPE == DEFENDER_TYPE::SOLDIER) {
        const TableSoldierData* row = SoldierRow(DEFENDER_INFO());
        return row != nullptr ? row->eSOUND_ATTACK : SOUND_EFFECT_SORT::NONE;
    }
    return SOUND_EFFECT_SORT::ATTACK_INFANTRY;
}

// Picks as GetAttackSoundSort does, but from the row's sound for being hit; OnHitTaken plays the
// result.
SOUND_EFFECT_SORT DefenderProcessor::GetAttackedSound() const {
    if (m_DefenderInfo && m_DefenderInfo->DEFENDER_TYPE == DEFENDER_TYPE::SOLDIER) {
        const TableSoldierData* row = SoldierRow(DEFENDER_INFO());
        return row != nullptr ? row->eSOUND_ATTACKED : SOUND_EFFECT_SORT::NONE;
    }
    return SOUND_EFFECT_SORT::ATTACKED_INFANTRY;
}

// The same choice for a blocked hit: the soldier's row first, the shared infantry sound for
// everyone else.
SOUND_EFFECT_SORT DefenderProcessor::GetAttackBlockSoundSort() const {
    if (m_DefenderInfo && m_DefenderInfo->DEFENDER_TYPE == DEFENDER_TYPE::SOLDIER) {
        const TableSoldierData* row = SoldierRow(DEFENDER_INFO());
        return row != nullptr ? row->eSOUND_ATTACK_BLOCKED : SOUND_EFFECT_SORT::NONE;
    }
    return SOUND_EFFECT_SORT::BLOCK_INFANTRY;
}

// Permission is the default: without a record or a row the unit may move. Only a row that says no
// holds it back.
bool DefenderProcessor::IsSearchMove() const {
    if (!m_DefenderInfo) {
        return true;
    }
    const RowFacts* facts = KeptRowFacts();
    return facts == nullptr || facts->bSearchMove;
}

// Also defaults to yes. StateAttack::OnEnter uses the answer for both the lunge and the animation
// blend.
bool DefenderProcessor::IsAttackMove() const {
    if (!m_DefenderInfo) {
        return true;
    }
    const RowFacts* facts = KeptRowFacts();
    return facts == nullptr || facts->bAttackMove;
}

// Unlike the two move flags this one defaults to no, so a unit without a record or a row doesn't
// step back.
bool DefenderProcessor::IsSearchBackStep() const {
    if (!m_DefenderInfo) {
        return false;
    }
    if (m_DefenderInfo->DEFENDER_TYPE == DEFENDER_TYPE::SOLDIER) {
        const TableSoldierData* row = SoldierRow(DEFENDER_INFO());
        return row != nullptr && row->bSearchBackStep;
    }
    // Heroes take the flag from their first level, whatever level they reached.
    const TableHeroData* row = TableHeroManager::Instance().GetHeroData(m_DefenderInfo->i64KIND, 1);
    return row != nullptr && row->bSearchBackStep;
}

// Defaults to no, which keeps a unit without a row from being sent home after a swing.
bool DefenderProcessor::IsAttackReturnTile() const {
    if (!m_DefenderInfo) {
        return false;
    }
    if (m_DefenderInfo->DEFENDER_TYPE == DEFENDER_TYPE::SOLDIER) {
        const TableSoldierData* row = SoldierRow(DEFENDER_INFO());
        return row != nullptr && row->bAttackReturnTile;
    }
    // Level 1 is fixed here too, so a different flag in a hero's higher level rows has no effect.
    const TableHeroData* row = TableHeroManager::Instance().GetHeroData(m_DefenderInfo->i64KIND, 1);
    return row != nullptr && row->bAttackReturnTile;
}

// The 0 returned when the character, its object, its military or the tile is missing lies below
// kReturnTileDistance, so such a unit is not sent home.
float DefenderProcessor::GetOwnTileDistanceXZ() const {
    if (m_BattleChar == nullptr || m_BattleChar->OBJECT() == nullptr) {
        return 0.0f;
    }
    // The character knows its military only by a more general type. The cast gives null for any
    // other kind of military, and the tile is then treated as missing.
    const auto* military = dynamic_cast<const BattleMilitary_Defender*>(m_BattleChar->MILITARY());
    const TileBase* tile = military != nullptr ? military->OWN_TILE() : nullptr;
    if (tile == nullptr) {
        return 0.0f;
    }
    // Height is left out, so a slope or a raised tile doesn't count as distance: an offset of (3,
    // 7, 4) gives 5.0, just enough for the walk home.
    const glm::vec3 d = m_BattleChar->OBJECT()->GetTransform().Position() - tile->GetTransform().Position();
    return std::sqrt(d.x * d.x + d.z * d.z);
}
