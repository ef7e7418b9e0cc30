#pragma once
// UnitRecord: what both sides' combat records hold alike: the fighting numbers from the unit's row, where it is
// walking to and what it attacks.

#include <cstdint>

#include <glm/vec3.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class UnitRecord {
  public:
    std::int64_t i64HP = 0;
    std::int64_t ATTACK = 0;
    float ATTACK_SPEED = 0.0f;
    float SEARCH_RANGE = 0.0f;
    float ATTACK_RANGE = 0.0f;
    float ATTACK_KNOCK_BACK = 0.0f;
    float MOVE_SPEED = 0.0f;

    glm::vec3 MOVE_TARGET() const { return m_v3MoveTarget; }
    void SetMOVE_TARGET(glm::vec3 value) { m_v3MoveTarget = value; }
    glm::vec3 ATTACK_MOVE_POS() const { return m_v3AttackMovePos; }
    void SetATTACK_MOVE_POS(glm::vec3 value) { m_v3AttackMovePos = value; }
    // The foe's object (a unit of the other side, or for an enemy a building), or null (also once it is gone).
    fen::GameObject* ATTACK_TARGET() const { return m_gAttackTarget.Get(); }
    void SetATTACK_TARGET(fen::GameObject* value) { m_gAttackTarget = value; }

  private:
    glm::vec3 m_v3MoveTarget{0.0f};
    glm::vec3 m_v3AttackMovePos{0.0f};
    fen::Ref<fen::GameObject> m_gAttackTarget;
};
