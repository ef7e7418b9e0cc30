/*
 * Runs an enemy unit from standing idle through its march and approach to its swings. Idle
 * searches for a target first; when there is none, a commander stores a building's position in its
 * own record and marches, and its soldiers read that position from the commander's record to
 * follow. The attack target in the unit's record links search, approach and swing, and each step
 * treats a player unit differently from a building. The march and the swing switch the mover's nav
 * mesh collision back on in OnExit, so they have to be left through a state change.
 */
#include "battle/ai/EnemyState.h"

#include "battle/ai/DefenderProcessor.h"
#include "battle/ai/UnitStateCommon.h"
#include "battle/map/BuildingBase.h"
#include "battle/map/MapManager.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitaryBase.h"
#include "battle/waves/BattleUtilManager.h"
#include "platform/core/GameObject.h"

namespace EnemyState {

namespace {

// Tells a player unit by its DefenderProcessor component; null counts as no player unit.
bool IsDefender(const fen::GameObject* obj) {
    return obj != nullptr && obj->GetComponent<DefenderProcessor>() != nullptr;
}

// Null means either no object or an object that is no building, so one check covers both.
BuildingBase* BuildingOf(fen::GameObject* obj) {
    return obj != nullptr ? obj->GetComponent<BuildingBase>() : nullptr;
}

// Needs a processor whose character is already set.
CharMoveProcessor* MoveOf(AIProcessor* processor) {
    return processor->BATTLE_CHAR()->GetCharMoveProcessor();
}

glm::vec3 UnitPos(AIProcessor* processor) {
    return unitstate::PositionOf(processor->BATTLE_CHAR()->OBJECT());
}

void IdleOrMove(AIProcessor* processor) {
    unitstate::IdleOrMove<EnemySide>(processor);
}

}  // namespace

// ---- IDLE ----

void StateIdle::OnEnter() {
    // The old target is dropped on entry, so the search in OnUpdate starts from nothing.
    m_Processor->ENEMY_INFO()->SetATTACK_TARGET(nullptr);
    m_Processor->BATTLE_CHAR()->GetAniProcessor()->PlayIdle();
    MoveOf(m_Processor)->Stop();
}

void StateIdle::OnUpdate() {
    if (m_Processor->TARGET_SEARCH_PROCESSOR()->SearchAttackTarget()) {
        return;
    }
    // Soldiers wait for their commander's march.
    if (!m_Processor->IsCommander()) {
        return;
    }
    const MapManager& map = MapManager::Instance();
    glm::vec3 point(0.0f);
    if (m_bFirstBuildingTarget) {
        // When no building can be picked the flag stays up, so the next update tries a random pick
        // again instead of moving on to the nearest one.
        if (!map.GetAttackPossibleBuildPosRand(point)) {
            return;
        }
        m_bFirstBuildingTarget = false;
    } else if (!map.GetAttackPossibleNearBuildPos(point, UnitPos(m_Processor))) {
        return;
    }
    // The position has to be stored before the change of state, because StateMove::OnEnter reads
    // it from the record, for the commander and for its followers.
    m_Processor->ENEMY_INFO()->SetMOVE_TARGET(point);
    m_Processor->ChangeState(ENEMY_STATE::MOVE, false);
}

// ---- MOVE ----

void StateMove::OnEnter() {
    BattleCharUser* battleChar = m_Processor->BATTLE_CHAR();
    CharMoveProcessor* move = battleChar->GetCharMoveProcessor();
    if (m_Processor->IsCommander()) {
        const glm::vec3 target = m_Processor->ENEMY_INFO()->MOVE_TARGET();
        move->OnMoveTarget(target, target, true, true);
        move->EnableNavMeshColl(false);
    } else if (BattleMilitaryBase* military = battleChar->MILITARY()) {
        BattleCharUser* commander = military->GetCommanderBattleChar();
        fen::GameObject* commanderObj = commander != nullptr ? commander->OBJECT() : nullptr;
        const AIProcessor* lead = commanderObj != nullptr ? commanderObj->GetComponent<AIProcessor>() : nullptr;
        // A soldier whose commander or commander's record is missing gets no walking order. If its
        // mover then stands at NONE, the next update sends it back to idle.
        if (lead != nullptr && lead->ENEMY_INFO() != nullptr) {
            move->OnFollowCommander(lead->ENEMY_INFO()->MOVE_TARGET());
        }
    }
    // Stays off for the whole march, for leader and followers alike, until OnExit turns it on
    // again.
    move->EnableNavMeshColl(false);
}

void StateMove::OnUpdate() {
    if (MoveOf(m_Processor)->CURRENT_MOVE_STATE() == CHAR_MOVE_STATE::NONE) {
        m_Processor->ChangeState(ENEMY_STATE::IDLE, false);
    }
    // The search goes on during the march, so a foe met on the way can become the target before
    // the building is reached.
    m_Processor->TARGET_SEARCH_PROCESSOR()->SearchAttackTarget();
}

void StateMove::OnExit() {
    MoveOf(m_Processor)->EnableNavMeshColl(true);
}

// ---- MOVE_ATTACK_POS ----

void StateMoveAttackPos::OnApproachStart() {
    if (BuildingOf(m_Processor->ENEMY_INFO()->ATTACK_TARGET()) != nullptr) {
        MoveOf(m_Processor)->EnableNavMeshColl(false);
    }
}

glm::vec3 StateMoveAttackPos::GetRandomAttackPosByTargt(fen::GameObject* target) const {
    if (target == nullptr) {
        return glm::vec3(0.0f);
    }
    // Buildings are asked about first because the map supplies their approach point; the object's
    // own position is not used for them.
    if (BuildingOf(target) != nullptr) {
        return MapManager::Instance().GetBuildingMovePos(target);
    }
    const glm::vec3 targetPos = target->GetTransform().Position();
    return IsDefender(target) ? PointAroundTarget(targetPos) : targetPos;
}

void StateMoveAttackPos::RefreshTarget(float fDeltaTime) {
    BATTLE_ENEMY_INFO* info = m_Processor->ENEMY_INFO();
    // Time spent approaching a building doesn't count towards the interval, and a building target
    // is never swapped here.
    if (!IsDefender(info->ATTACK_TARGET())) {
        return;
    }
    m_fTargetRefresh_AccumTime += fDeltaTime;
    if (m_fTargetRefresh_AccumTime >= m_fTargetRefresh_Interval) {
        fen::GameObject* self = m_Processor->BATTLE_CHAR()->OBJECT();
        // An empty result keeps the present target.
        if (fen::GameObject* found = BattleUtilManager::Instance().FindEnemyMilitaryAttackTarget(self, false)) {
            info->SetATTACK_TARGET(found);
        }
    }
}

// ---- ATTACK ----

void StateAttack::OnEnter() {
    m_bMoveTartget = true;
    BattleCharUser* battleChar = m_Processor->BATTLE_CHAR();
    fen::GameObject* target = m_Processor->ENEMY_INFO()->ATTACK_TARGET();
    // Only a player unit is lunged at. For a building the collision goes off instead, and OnExit
    // restores it.
    if (IsDefender(target) && m_Processor->IsAttackMove()) {
        unitstate::StartLunge(battleChar, *target);
    } else if (BuildingOf(target) != nullptr) {
        battleChar->GetCharMoveProcessor()->EnableNavMeshColl(false);
    }
    battleChar->Attack();
}

void StateAttack::OnUpdate() {
    BATTLE_ENEMY_INFO* info = m_Processor->ENEMY_INFO();
    BattleCharUser* battleChar = m_Processor->BATTLE_CHAR();
    unitstate::FaceTarget(battleChar, info->ATTACK_TARGET());

    // Looked up once: the target stays the same below unless it is dropped.
    BuildingBase* building = BuildingOf(info->ATTACK_TARGET());
    if (building != nullptr && !building->IsAlive()) {
        info->SetATTACK_TARGET(nullptr);
    }
    // A target that is gone, or a fallen building, leaves nothing to swing at.
    if (info->ATTACK_TARGET() == nullptr) {
        m_Processor->ChangeState(ENEMY_STATE::IDLE, false);
        return;
    }
    // The building still stands at this point, since a fallen one was dropped above and ended the
    // update.
    if (building != nullptr) {
        // A player unit in sight takes precedence over the building. It is stored as the target
        // before the change, so the approach begins with the new foe.
        if (fen::GameObject* seen =
                BattleUtilManager::Instance().GetMilitaryTargetNearDefender(battleChar->OBJECT(), false)) {
            info->SetATTACK_TARGET(seen);
            m_Processor->ChangeState(ENEMY_STATE::MOVE_ATTACK_POS, false);
            return;
        }
        // Swing after swing at the building without leaving the state.
        battleChar->Attack();
        return;
    }
    if (!IsDefender(info->ATTACK_TARGET())) {
        return;
    }

    // Only swings at a player unit get this far; those at a building are repeated above without
    // waiting here for their end.
    if (!unitstate::SwingEnded<EnemySide>(m_Processor, m_bMoveTartget)) {
        return;
    }
    // The step back is tried before the common choice, and a true answer ends the update so that
    // IdleOrMove can't replace it.
    if (unitstate::BackStepCheck<EnemySide>(m_Processor)) {
        return;
    }
    IdleOrMove(m_Processor);
}

// Runs after every swing, including those at player units that never switched the collision off.
void StateAttack::OnExit() {
    MoveOf(m_Processor)->EnableNavMeshColl(true);
}

}  // namespace EnemyState

// Buildings answer false here, which is how the shared states tell them from a foe that can move.
bool EnemySide::IsUnitFoe(const fen::GameObject* target) {
    return EnemyState::IsDefender(target);
}
