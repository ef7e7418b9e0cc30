#pragma once
// The player unit's fighting states: the approach to an attack position, the swing, and the step back from a foe
// within reach. They follow the enemy's, with the player's search, the walk home after a swing far from the tile,
// the bow sound and the attack blend.

#include <glm/vec3.hpp>

#include "battle/ai/DefenderProcessor.h"

namespace Defender_State {

class StateMoveAttackPos : public StateBase {
  public:
    using StateBase::StateBase;
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;

    // A point on the circle of two thirds of the reach around an enemy unit at the current yaw; anything else
    // gives its own position.
    glm::vec3 GetRandomAttackPosByTargt(fen::GameObject* target) const;
    float RandPosValue() const { return m_fRandPosValue; }
    float TargetRefreshAccumTime() const { return m_fTargetRefresh_AccumTime; }

  private:
    void MoveAttackPos();

    glm::vec3 m_v3AttackTargetPos{0.0f};
    float m_fTargetRangeCheck_Interval = 1.0f;
    float m_fTargetRangeCheck_AccumTime = 0.0f;
    float m_fRandPosValue = 0.0f;
    float m_fTargetRefresh_Interval = 1.0f;
    // Never reset: once a second has passed here over all visits, the retarget runs every frame.
    float m_fTargetRefresh_AccumTime = 0.0f;
};

class StateAttack : public StateBase {
  public:
    using StateBase::StateBase;
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override {}

    bool MoveTarget() const { return m_bMoveTartget; }

  private:
    bool BackStepCheck();

    bool m_bMoveTartget = true;
};

class StateBackStep : public StateBase {
  public:
    using StateBase::StateBase;
    void OnEnter() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    void OnExit() override;

    glm::vec3 MoveDir() const { return m_v3MoveDir; }

  private:
    glm::vec3 m_v3MoveDir{0.0f};
};

}  // namespace Defender_State
