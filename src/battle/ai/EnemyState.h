#pragma once
// The enemy unit's states: idle (and the commander's building march), the military's march, the approach to an
// attack position, the swing, and the step back from a foe within reach. One object of each lives as long as its
// processor, so their fields carry over from one visit to the next.

#include <glm/vec3.hpp>

#include "battle/ai/AIProcessor.h"

namespace EnemyState {

class StateIdle : public StateBase {
  public:
    using StateBase::StateBase;
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override {}

    bool FirstBuildingTarget() const { return m_bFirstBuildingTarget; }

  private:
    // The commander's first march picks a building at random, later ones the nearest.
    bool m_bFirstBuildingTarget = true;
};

class StateMove : public StateBase {
  public:
    using StateBase::StateBase;
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;
};

class StateMoveAttackPos : public StateBase {
  public:
    using StateBase::StateBase;
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;

    // Where the unit goes to strike the target: a building's approach point, a point on the circle of two thirds
    // of the reach around a player unit at the current yaw, or the target's own position.
    glm::vec3 GetRandomAttackPosByTargt(fen::GameObject* target) const;
    float RandPosValue() const { return m_fRandPosValue; }
    float TargetRefreshAccumTime() const { return m_fTargetRefresh_AccumTime; }
    float TargetRangeCheckAccumTime() const { return m_fTargetRangeCheck_AccumTime; }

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
    void OnExit() override;

    bool MoveTarget() const { return m_bMoveTartget; }

  private:
    bool BackStepCheck();

    // The swing is still before its hit window: the unit may still chase its target.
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

}  // namespace EnemyState
