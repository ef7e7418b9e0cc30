/*
 * Moves a projectile along a parabola and ends its life. Launch sets the arc and the flying state,
 * after which each physics step advances the clock of the current state, and a contact switches
 * from flying to the short stay. The derived class decides what the contact does, and a blocked
 * hit starts a second arc with its own start, target, height and clock. An object in no state
 * neither moves nor ages.
 */
#include "battle/combat/ArrowCommonProcessor.h"

#include "battle/combat/MathParabola.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/runtime/Random.h"
#include "shell/Util/UtilManager.h"

void ArrowCommonProcessor::FixedUpdate() {
    switch (m_CurrentArrowState) {
        case ARROW_STATE::FLY:
            OnFlyProcessor();
            break;
        case ARROW_STATE::COL:
            OnColProcessor();
            break;
        case ARROW_STATE::BLOCKED:
            OnBlockedProcessor();
            break;
        default:
            break;
    }
}

void ArrowCommonProcessor::OnTriggerStay(fen::Component& other) {
    if (m_CurrentArrowState != ARROW_STATE::FLY) {
        return;
    }
    if (fen::BoxCollider* box = GetComponent<fen::BoxCollider>()) {
        box->SetEnabled(false);
    }
    if (fen::Rigidbody* body = GetComponent<fen::Rigidbody>()) {
        body->SetDetectCollisions(false);
    }
    // The state changes before the derived rule runs, since that rule may call OnBlocked; set
    // afterwards, COL would overwrite BLOCKED and the bounce would be lost.
    ChangeState(ARROW_STATE::COL);
    OnCollisionTarget(other);
}

void ArrowCommonProcessor::ChangeState(ARROW_STATE eState) {
    if (m_CurrentArrowState != eState) {
        m_CurrentArrowState = eState;
    }
}

void ArrowCommonProcessor::OnBlocked() {
    m_fAccumFlyTime_Blocked = 0.0f;
    ChangeState(ARROW_STATE::BLOCKED);
    m_v3StartPos_Blocked = GetTransform().Position();
    fen::Random& random = fen::Random::Default();
    m_fHeight_Blocked = random.Range(3.0f, 4.5f);
    const float x = random.Range(-3.0f, 3.0f);
    const float z = random.Range(-3.0f, 3.0f);
    m_v3TargetPos_Blocked = m_v3StartPos_Blocked + glm::vec3(x, -5.0f, z);
    // Needs the new arc's start, target and height, so it comes last.
    InitLookDir(m_v3StartPos_Blocked, m_v3TargetPos_Blocked, m_fHeight_Blocked);
}

void ArrowCommonProcessor::OnFlyProcessor() {
    m_fAccumFlyTime += StepTime();
    // The ratio is not capped here: it is 1 after 0.37 seconds and 2 after 0.74, as a projectile
    // that touches nothing stays in flight until FLY_TIME_MAX.
    const glm::vec3 pos =
        MathParabola::Parabola(m_v3StartPos, m_v3TargetPos, m_fHeight, m_fAccumFlyTime / m_fFlyTotalTime);
    GetTransform().SetPosition(pos);
    LookMoveDir();
    if (m_fAccumFlyTime > FLY_TIME_MAX) {
        GetEngine().Destroy(&GetGameObject());
    }
    // Kept only after LookMoveDir has used the old value; earlier, the move would be zero and the
    // heading would never follow the arc.
    m_v3PrevPos = pos;
}

void ArrowCommonProcessor::OnColProcessor() {
    m_fAccumColTime += StepTime();
    if (m_fAccumColTime > COL_TIME_MAX) {
        GetEngine().Destroy(&GetGameObject());
    }
}

void ArrowCommonProcessor::OnBlockedProcessor() {
    m_fAccumFlyTime_Blocked += StepTime();
    GetTransform().SetPosition(MathParabola::Parabola(m_v3StartPos_Blocked, m_v3TargetPos_Blocked, m_fHeight_Blocked,
                                                      m_fAccumFlyTime_Blocked / m_fFlyTotalTime_Blocked));
    LookMoveDir();
    if (m_fAccumFlyTime_Blocked > BLOCKED_TIME_MAX) {
        GetEngine().Destroy(&GetGameObject());
    }
}

glm::vec3 ArrowCommonProcessor::TargetPosRandRate(glm::vec3 v3TargetPos) {
    fen::Random& random = fen::Random::Default();
    // Draws of 0 to 49 keep the exact aim; the scatter below leaves the height alone.
    if (random.Range(0, 100) < 50) {
        return v3TargetPos;
    }
    const float x = random.Range(-3.0f, 3.0f);
    const float z = random.Range(-3.0f, 3.0f);
    return v3TargetPos + glm::vec3(x, 0.0f, z);
}

void ArrowCommonProcessor::LookMoveDir() {
    fen::Transform& t = GetTransform();
    const glm::vec3 dir = fen::Math::Normalized(t.Position() - m_v3PrevPos);
    // No move, no heading: the projectile keeps the one it has.
    if (dir == glm::vec3(0.0f)) {
        return;
    }
    const glm::vec3 forward = fen::Math::RotateTowards(t.Forward(), dir, 1.0f, 0.0f);
    t.SetLocalRotation(fen::Math::LookRotation(forward));
}

void ArrowCommonProcessor::InitLookDir(glm::vec3 v3Start, glm::vec3 v3Target, float fHeight) {
    const glm::vec3 next = MathParabola::Parabola(v3Start, v3Target, fHeight, 0.1f);
    // Mirrors the arc's point through the current position, so that LookMoveDir sees a move
    // towards it: at 0 with the next point at 2, the previous becomes -2 and the move is +2.
    m_v3PrevPos = 2.0f * GetTransform().Position() - next;
    LookMoveDir();
}

// Meant for one launch per object: neither the flight clock nor a collider switched off by a
// contact is set back here. The position must be set before InitLookDir, which reads it from the
// transform.
void ArrowCommonProcessor::Launch(const std::string& strLayer, glm::vec3 v3StartPos, glm::vec3 v3AimPos) {
    GetGameObject().SetLayer(fen::Layers::NameToLayer(strLayer));
    fen::Transform& t = GetTransform();
    t.SetPosition(v3StartPos);
    t.SetLocalScale(glm::vec3(1.0f));
    m_v3StartPos = v3StartPos;
    m_v3TargetPos = TargetPosRandRate(v3AimPos);
    InitLookDir(m_v3StartPos, m_v3TargetPos, m_fHeight);
    ChangeState(ARROW_STATE::FLY);
}

float ArrowCommonProcessor::StepTime() {
    return fen::Time::FixedDeltaTime() * UtilManager::Instance().TIME_SCALE();
}
