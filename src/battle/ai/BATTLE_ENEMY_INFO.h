#pragma once
// BATTLE_ENEMY_INFO: an enemy unit's fighting numbers (its enemy soldier row, unbuffed) and its current move and
// attack targets.

#include <cstdint>

#include <glm/vec3.hpp>

#include "gamedata/Define/Enums.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class BATTLE_ENEMY_INFO {
  public:
    ENEMY_SORT SORT = ENEMY_SORT::INFANTRY;
    std::int64_t i64Kind = 0;
    std::int64_t i64HP = 0;
    std::int64_t ATTACK = 0;
    float ATTACK_SPEED = 0.0f;
    float SEARCH_RANGE = 0.0f;
    float ATTACK_RANGE = 0.0f;
    float ATTACK_KNOCK_BACK = 0.0f;
    float MOVE_SPEED = 0.0f;

    // Fills the numbers from the enemy soldier row of the kind; the targets are kept. A missing row leaves them.
    void Init(std::int64_t i64ParamKind);

    glm::vec3 MOVE_TARGET() const { return m_v3MoveTarget; }
    void SetMOVE_TARGET(glm::vec3 value) { m_v3MoveTarget = value; }
    glm::vec3 ATTACK_MOVE_POS() const { return m_v3AttackMovePos; }
    void SetATTACK_MOVE_POS(glm::vec3 value) { m_v3AttackMovePos = value; }
    // A player character's or a building's object, or null (also once it is gone).
    fen::GameObject* ATTACK_TARGET() const { return m_gAttackTarget.Get(); }
    void SetATTACK_TARGET(fen::GameObject* value) { m_gAttackTarget = value; }

  private:
    glm::vec3 m_v3MoveTarget{0.0f};
    glm::vec3 m_v3AttackMovePos{0.0f};
    fen::Ref<fen::GameObject> m_gAttackTarget;
};
