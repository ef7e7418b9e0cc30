#pragma once
// BATTLE_DEFENDER_INFO: a player unit's fighting numbers (from its soldier or hero row) and its current move and
// attack targets.

#include <cstdint>

#include <glm/vec3.hpp>

#include "gamedata/Define/Enums.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class BATTLE_DEFENDER_INFO {
  public:
    ::DEFENDER_TYPE DEFENDER_TYPE = ::DEFENDER_TYPE::SOLDIER;
    DEFENDER_SORT SORT = DEFENDER_SORT::INFANTRY;
    std::int64_t i64KIND = 0;
    std::int64_t i64HP = 0;
    std::int64_t i64MaxHP = 0;
    std::int64_t ATTACK = 0;
    float ATTACK_SPEED = 0.0f;
    float SEARCH_RANGE = 0.0f;
    float ATTACK_RANGE = 0.0f;
    float ATTACK_KNOCK_BACK = 0.0f;
    float MOVE_SPEED = 0.0f;
    float BLOCK_RATE = 0.0f;
    std::int64_t i64MilitaryHeroKind = 0;

    // Fills the numbers from the soldier row of the kind, or the hero row at the hero's saved level; the targets
    // are kept. A missing row leaves the numbers as they were.
    void Init(::DEFENDER_TYPE type, std::int64_t i64Kind, std::int64_t i64ParamMilitaryHeroKind);
    // Fills again with the record's own type and kinds: hit points back to full.
    void Refresh() { Init(DEFENDER_TYPE, i64KIND, i64MilitaryHeroKind); }

    glm::vec3 MOVE_TARGET() const { return m_v3MoveTarget; }
    void SetMOVE_TARGET(glm::vec3 value) { m_v3MoveTarget = value; }
    glm::vec3 ATTACK_MOVE_POS() const { return m_v3AttackMovePos; }
    void SetATTACK_MOVE_POS(glm::vec3 value) { m_v3AttackMovePos = value; }
    // The foe's object, or null (also once it is gone).
    fen::GameObject* ATTACK_TARGET() const { return m_gAttackTarget.Get(); }
    void SetATTACK_TARGET(fen::GameObject* value) { m_gAttackTarget = value; }

  private:
    glm::vec3 m_v3MoveTarget{0.0f};
    glm::vec3 m_v3AttackMovePos{0.0f};
    fen::Ref<fen::GameObject> m_gAttackTarget;
};
