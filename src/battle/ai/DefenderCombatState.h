#pragma once
// The player unit's fighting states: the approach to an attack position, the swing, and the step back from a foe
// within reach. The back step and the approach's walk are the enemy's (SharedStates.h); the player's search, the
// walk home after a swing far from the tile, the bow sound and the attack blend are its own.

#include <glm/vec3.hpp>

#include "battle/ai/DefenderProcessor.h"
#include "battle/ai/SharedStates.h"

namespace Defender_State {

class StateMoveAttackPos : public unitstate::AttackPosStateBase<DefenderSide> {
  public:
    using AttackPosStateBase::AttackPosStateBase;

    // A point on the circle of two thirds of the reach around an enemy unit at the current yaw; anything else
    // gives its own position.
    glm::vec3 GetRandomAttackPosByTargt(fen::GameObject* target) const override;

  protected:
    // Once a second has passed here, the nearest seen foe becomes the target.
    void RefreshTarget(float fDeltaTime) override;
};

class StateAttack : public StateBase {
  public:
    using StateBase::StateBase;
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override {}

    bool MoveTarget() const { return m_bMoveTartget; }

  private:
    bool m_bMoveTartget = true;
};

using StateBackStep = unitstate::BackStepState<DefenderSide>;

}  // namespace Defender_State
