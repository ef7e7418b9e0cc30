#pragma once
// The enemy unit's states: idle (and the commander's building march), the military's march, the approach to an
// attack position, the swing, and the step back from a foe within reach. One object of each lives as long as its
// processor, so their fields carry over from one visit to the next.

#include <glm/vec3.hpp>

#include "battle/ai/AIProcessor.h"
#include "battle/ai/SharedStates.h"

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

class StateMoveAttackPos : public unitstate::AttackPosStateBase<EnemySide> {
  public:
    using AttackPosStateBase::AttackPosStateBase;

    // Where the unit goes to strike the target: a building's approach point, a point on the circle of two thirds
    // of the reach around a player unit at the current yaw, or the target's own position.
    glm::vec3 GetRandomAttackPosByTargt(fen::GameObject* target) const override;

  protected:
    // Avoidance goes off at once for a building.
    void OnApproachStart() override;
    // While the target is a player unit: once a second has passed here, the nearest seen foe becomes the target.
    void RefreshTarget(float fDeltaTime) override;
};

class StateAttack : public StateBase {
  public:
    using StateBase::StateBase;
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;

    bool MoveTarget() const { return m_bMoveTartget; }

  private:
    // The swing is still before its hit window: the unit may still chase its target.
    bool m_bMoveTartget = true;
};

using StateBackStep = unitstate::BackStepState<EnemySide>;

}  // namespace EnemyState
