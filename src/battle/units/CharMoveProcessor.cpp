/*
 * Walks a character over the navigation mesh with a small state machine. A move of its own goes
 * through FIND_PATH, MOVE and FINAL_POS to NONE; a soldier behind its commander goes from
 * MOVE_FOLLOW_COMMANDER to FINAL_POS and NONE. The two meet when a commander's path is ready:
 * OnFindPathUpdate calls the squad, whose soldiers then follow. Init has to come first, as it
 * finds the agent and the line. Whether the character is dead or busy with an attack is read from
 * its animation processor.
 */
#include "battle/units/CharMoveProcessor.h"

#include <string>

#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitaryBase.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/render/Renderer.h"
#include "shell/Util/UtilManager.h"

CharMoveProcessor::CharMoveProcessor(BattleCharUser* battleCharUser) : m_battleCharUser(battleCharUser) {}

void CharMoveProcessor::Init(float fSpeed, glm::vec4 moveLineColor) {
    // Speed and colour are stored before the object is looked for, so they hold even when there is
    // none yet.
    m_fSpeed = fSpeed;
    m_MoveLineColor = moveLineColor;
    fen::GameObject* obj = m_battleCharUser->OBJECT();
    if (obj == nullptr) {
        return;
    }
    m_NavMeshAgent = obj->GetComponent<fen::NavMeshAgent>();
    if (fen::NavMeshAgent* agent = m_NavMeshAgent.Get()) {
        // Re-enabled so the agent snaps onto the mesh where the character already stands.
        agent->SetEnabled(false);
        agent->SetEnabled(true);
        agent->SetSpeed(GetCharSpeed());
        // The agent does not turn the character; CommonMoveStep does, through RotateObj.
        agent->SetAngularSpeed(0.0f);
        agent->SetAcceleration(50.0f);
        agent->SetStoppingDistance(0.0f);
        agent->SetAutoBraking(true);
        agent->SetAvoidanceType(fen::ObstacleAvoidanceType::Good);
    } else {
        fen::Log::Error("ERROR, NavMeshAgent is null : " + obj->Name());
    }
    // A line left by an earlier Init is used again, so repeated calls do not pile up renderers.
    fen::LineRenderer* line = obj->GetComponent<fen::LineRenderer>();
    if (line == nullptr) {
        line = &obj->AddComponent<fen::LineRenderer>();
        line->SetSharedMaterial(fen::LoadMaterial("Material/MoveLineMaterial"));
    }
    m_MoveLine = line;
    ResetMoveLine();
}

void CharMoveProcessor::Update() {
    // One handler runs per update; a state it changes to is first handled in the next one.
    switch (m_CurrentMoveState) {
        case CHAR_MOVE_STATE::FIND_PATH:
            OnFindPathUpdate();
            break;
        case CHAR_MOVE_STATE::MOVE_FOLLOW_COMMANDER:
            OnMoveFollowCommanderUpdate();
            break;
        case CHAR_MOVE_STATE::MOVE:
            OnMoveUpdate();
            break;
        case CHAR_MOVE_STATE::FINAL_POS:
            OnFinalPosUpdate();
            break;
        case CHAR_MOVE_STATE::NONE:
            break;
    }
    // Runs in each state, NONE included, so a change of time scale reaches the agent at the next
    // update.
    RefreshSpeed();
}

// The walk has two legs: first to v3TargetPos, then from OnMoveUpdate to v3FinalPos. A new order
// replaces a running one, and a dead character ignores it.
void CharMoveProcessor::OnMoveTarget(glm::vec3 v3TargetPos, glm::vec3 v3FinalPos, bool bDrawPath, bool bMoveMilitary) {
    if (IsDead()) {
        return;
    }
    ChangeState(CHAR_MOVE_STATE::FIND_PATH);
    ResetMoveLine();
    m_bDrawedPath = bDrawPath;
    m_v3FinalCharPos = v3FinalPos;
    m_bMoveMilitary = bMoveMilitary;
    // An attack under way is dropped, because CommonMoveStep starts the run only when no
    // sub-animation is set.
    m_battleCharUser->GetAniProcessor()->StopSubAni();
    if (fen::NavMeshAgent* agent = NAV_MESH_AGENT()) {
        agent->SetEnabled(true);
        agent->SetStoppingDistance(m_fMoveStopDistance);
        agent->SetDestination(v3TargetPos);
        agent->SetIsStopped(false);
    }
    ChangeMoveSort(CHAR_MOVE_SORT::PERSONAL);
}

// No destination is set here; OnMoveFollowCommanderUpdate sets it at each update from where the
// commander then stands. In a MILITARY move v3FinalPos is replaced before the last leg.
void CharMoveProcessor::OnFollowCommander(glm::vec3 v3FinalPos) {
    if (IsDead()) {
        return;
    }
    m_v3FinalCharPos = v3FinalPos;
    m_bDrawedPath = true;
    if (fen::NavMeshAgent* agent = NAV_MESH_AGENT()) {
        agent->SetEnabled(true);
        agent->SetStoppingDistance(m_fFinalStopDistance);
    }
    m_battleCharUser->GetAniProcessor()->StopSubAni();
    ChangeMoveSort(CHAR_MOVE_SORT::MILITARY);
    ChangeState(CHAR_MOVE_STATE::MOVE_FOLLOW_COMMANDER);
}

void CharMoveProcessor::Stop() {
    fen::NavMeshAgent* agent = NAV_MESH_AGENT();
    if (agent != nullptr && agent->IsActiveAndEnabled()) {
        agent->SetIsStopped(true);
    }
    // The state is cleared even when the agent is missing or disabled, so no handler sets it
    // walking again.
    ChangeState(CHAR_MOVE_STATE::NONE);
}

void CharMoveProcessor::RefreshSpeed() {
    fen::NavMeshAgent* agent = NAV_MESH_AGENT();
    if (agent == nullptr) {
        return;
    }
    float speed = GetCharSpeed();
    // In a squad move the squad decides the speed, so that its members can be matched to each
    // other; without a squad the character's own m_fSpeed is used. The time scale comes last: 3.5
    // at scale 2 gives 7, and at scale 0 the agent stands still.
    if (m_CharMoveSort == CHAR_MOVE_SORT::MILITARY) {
        BattleMilitaryBase* military = m_battleCharUser->MILITARY();
        speed = military != nullptr ? military->GetSpeed(m_battleCharUser) : m_fSpeed;
    }
    agent->SetSpeed(speed * UtilManager::Instance().TIME_SCALE());
}

void CharMoveProcessor::EnableNavMeshColl(bool bEnable) {
    if (fen::NavMeshAgent* agent = NAV_MESH_AGENT()) {
        agent->SetAvoidanceType(bEnable ? fen::ObstacleAvoidanceType::Good : fen::ObstacleAvoidanceType::None);
    }
}

void CharMoveProcessor::ChangeState(CHAR_MOVE_STATE state) {
    if (m_CurrentMoveState != state) {
        m_CurrentMoveState = state;
    }
}

void CharMoveProcessor::OnFindPathUpdate() {
    fen::NavMeshAgent* agent = NAV_MESH_AGENT();
    // Stays in FIND_PATH and tries again at the next update for as long as the path is pending.
    if (agent == nullptr || agent->PathPending()) {
        return;
    }
    BattleMilitaryBase* military = m_battleCharUser->MILITARY();
    // The soldiers are called only now, with the commander's path known, and only when the order
    // was for the whole squad. A soldier moving alone calls nobody.
    if (military != nullptr && m_bMoveMilitary && military->IsCommander(m_battleCharUser)) {
        military->OnSoldierFollowCommander();
    }
    ChangeState(CHAR_MOVE_STATE::MOVE);
}

void CharMoveProcessor::OnMoveUpdate() {
    CommonMoveStep();
    fen::NavMeshAgent* agent = NAV_MESH_AGENT();
    if (agent == nullptr) {
        return;
    }
    // The distance counts only once the path is no longer pending. Arriving within the first leg's
    // stopping distance starts the second leg, with its own stopping distance.
    if (!agent->PathPending() && agent->RemainingDistance() <= agent->StoppingDistance()) {
        agent->SetStoppingDistance(m_fFinalStopDistance);
        agent->SetDestination(m_v3FinalCharPos);
        ChangeState(CHAR_MOVE_STATE::FINAL_POS);
    }
}

void CharMoveProcessor::OnMoveFollowCommanderUpdate() {
    CommonMoveStep();
    BattleMilitaryBase* military = m_battleCharUser->MILITARY();
    BattleCharUser* commander = military != nullptr ? military->GetCommanderBattleChar() : nullptr;
    fen::NavMeshAgent* agent = NAV_MESH_AGENT();
    if (commander == nullptr || agent == nullptr) {
        return;
    }
    // Aimed anew at each update, since the soldier's spot moves along with the commander.
    agent->SetDestination(military->GetFollowCommadnerMilitaryPos(m_battleCharUser));

    CharMoveProcessor* leader = commander->GetCharMoveProcessor();
    fen::NavMeshAgent* leaderAgent = leader->NAV_MESH_AGENT();
    // While the leader still seeks its path, its remaining distance says nothing about the new
    // route, and the soldier could take the march for finished before it began.
    if (leaderAgent == nullptr || !leaderAgent->IsActiveAndEnabled() ||
        leader->CURRENT_MOVE_STATE() == CHAR_MOVE_STATE::FIND_PATH) {
        return;
    }
    // The leader is nearly there, so the soldier stops trailing it and heads for a fixed spot. A
    // MILITARY move asks the squad for that spot at this moment, not when the order was given.
    if (leaderAgent->RemainingDistance() < m_fMoveStopDistance) {
        if (m_CharMoveSort == CHAR_MOVE_SORT::MILITARY) {
            m_v3FinalCharPos = military->GetSolLastTilePos(m_battleCharUser);
        }
        agent->SetStoppingDistance(m_fFinalStopDistance);
        agent->SetDestination(m_v3FinalCharPos);
        ChangeState(CHAR_MOVE_STATE::FINAL_POS);
    }
}

void CharMoveProcessor::OnFinalPosUpdate() {
    CommonMoveStep();
    fen::NavMeshAgent* agent = NAV_MESH_AGENT();
    if (agent == nullptr) {
        return;
    }
    // Without a path nothing is left to walk, so the distance (a whole straight path) is asked only then.
    if (!agent->PathPending() && !agent->HasPath() && agent->RemainingDistance() <= agent->StoppingDistance() &&
        agent->Velocity() == glm::vec3(0.0f)) {
        ChangeState(CHAR_MOVE_STATE::NONE);
        ResetMoveLine();
    }
}

// The part shared by the three walking states. It frees or halts the agent, starts the run, and
// keeps the facing in step with the ground actually covered, not with the path.
void CharMoveProcessor::CommonMoveStep() {
    fen::GameObject* obj = m_battleCharUser->OBJECT();
    fen::NavMeshAgent* agent = NAV_MESH_AGENT();
    CharAnimationProcessor* ani = m_battleCharUser->GetAniProcessor();
    const bool dead = IsDead();
    if (obj != nullptr && !dead) {
        if (agent != nullptr) {
            agent->SetIsStopped(false);
        }
        // The run waits while a sub-animation is set, so it does not cut into an attack.
        if (ani->GetCurrentSubAni() == CHAR_SUB_ANI::NONE) {
            ani->PlayRun();
        }
    } else if (agent != nullptr) {
        agent->SetIsStopped(true);
    }

    if (obj != nullptr && !dead && ani->GetCurrentSubAni() == CHAR_SUB_ANI::NONE) {
        const glm::vec3 pos = obj->GetTransform().Position();
        // Standing still keeps the last direction and avoids normalizing a zero vector. Height is
        // dropped: a step of (3, 1, 4) gives the direction (0.6, 0.8). During a sub-animation the
        // previous position is kept too, so the first step afterwards covers the whole shift.
        if (!fen::Math::Equal(pos, m_v3PrevCharPos)) {
            const glm::vec3 dir = fen::Math::Normalized(pos - m_v3PrevCharPos);
            m_battleCharUser->SetLAST_MOVE_DIR(fen::Math::Normalized(glm::vec2(dir.x, dir.z)));
            m_v3PrevCharPos = pos;
        }
    }

    if (agent != nullptr && !agent->PathPending()) {
        m_bDrawedPath = true;
    }
    m_battleCharUser->RotateObj(m_battleCharUser->LAST_MOVE_DIR(), 0.0f);
}

bool CharMoveProcessor::IsDead() const {
    // The base animation state is the only mark of death read here, so the processor's Refresh or
    // Init makes the character movable again.
    return m_battleCharUser->GetAniProcessor()->GetCurrentBaseAni() == CHAR_BASE_ANI::DIE;
}

void CharMoveProcessor::ResetMoveLine() {
    // Does nothing before Init has found or added the line.
    if (fen::LineRenderer* line = m_MoveLine.Get()) {
        line->SetEnabled(false);
        if (std::shared_ptr<fen::Material> material = line->GetMaterial()) {
            material->SetColor(m_MoveLineColor);
        }
    }
}
