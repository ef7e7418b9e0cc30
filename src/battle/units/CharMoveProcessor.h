#pragma once
// CharMoveProcessor: walks one battle character over the navigation mesh. A personal walk goes to a point in two
// legs (stopping 5 short of the target, then onto the final spot); a military walk follows the commander in
// formation and peels off to the member's own spot once the commander is under 5 from its goal. The unit
// processors give the orders and watch CURRENT_MOVE_STATE fall back to NONE.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "gamedata/Define/Enums.h"
#include "platform/core/Ref.h"

namespace fen {
class LineRenderer;
class NavMeshAgent;
}  // namespace fen

class BattleCharUser;

class CharMoveProcessor {
  public:
    explicit CharMoveProcessor(BattleCharUser* battleCharUser);

    // The object's agent, or null.
    fen::NavMeshAgent* NAV_MESH_AGENT() const { return m_NavMeshAgent.Get(); }
    CHAR_MOVE_STATE CURRENT_MOVE_STATE() const { return m_CurrentMoveState; }
    CHAR_MOVE_SORT CURRENT_MOVE_SORT() const { return m_CharMoveSort; }
    void ChangeMoveSort(CHAR_MOVE_SORT sort) { m_CharMoveSort = sort; }
    float SPEED_BALANCE() const { return m_fSpeedBalance; }
    void SetSPEED_BALANCE(float value) { m_fSpeedBalance = value; }
    glm::vec3 FINAL_CHAR_POS() const { return m_v3FinalCharPos; }
    bool IS_MOVE_MILITARY() const { return m_bMoveMilitary; }

    // Stores the walking speed and line colour and sets up the agent and the (hidden) path line; a missing agent
    // is logged once.
    void Init(float fSpeed, glm::vec4 moveLineColor);
    // Runs the current state's step, then sets the agent's speed.
    void Update();
    // A personal walk towards v3TargetPos that ends on v3FinalPos; with bMoveMilitary the members follow once the
    // path is found. Ignored for a dead character.
    void OnMoveTarget(glm::vec3 v3TargetPos, glm::vec3 v3FinalPos, bool bDrawPath, bool bMoveMilitary);
    // A military walk behind the commander that ends on v3FinalPos. Ignored for a dead character.
    void OnFollowCommander(glm::vec3 v3FinalPos);
    // Stops the agent; state NONE.
    void Stop();
    // Personal: own speed times the balance; military: the squad's speed; both times the game's time scale.
    void RefreshSpeed();
    // Obstacle avoidance of good quality, or none.
    void EnableNavMeshColl(bool bEnable);
    void ChangeState(CHAR_MOVE_STATE state);
    float GetCharSpeed() const { return m_fSpeed * m_fSpeedBalance; }

  private:
    void OnFindPathUpdate();
    void OnMoveFollowCommanderUpdate();
    void OnMoveUpdate();
    void OnFinalPosUpdate();
    // Running pose, walking direction, path bookkeeping and facing, shared by every walking state.
    void CommonMoveStep();
    bool IsDead() const;
    // Hides the path line and gives it the line colour.
    void ResetMoveLine();

    BattleCharUser* m_battleCharUser;
    fen::Ref<fen::NavMeshAgent> m_NavMeshAgent;
    CHAR_MOVE_STATE m_CurrentMoveState = CHAR_MOVE_STATE::NONE;
    CHAR_MOVE_SORT m_CharMoveSort = CHAR_MOVE_SORT::PERSONAL;
    glm::vec3 m_v3PrevCharPos{0.0f};
    float m_fSpeed = 1.0f;
    float m_fSpeedBalance = 1.0f;
    float m_fMoveStopDistance = 5.0f;
    float m_fFinalStopDistance = 0.0f;
    bool m_bDrawedPath = false;
    glm::vec4 m_MoveLineColor{1.0f};
    glm::vec3 m_v3FinalCharPos{0.0f};
    bool m_bMoveMilitary = false;
    fen::Ref<fen::LineRenderer> m_MoveLine;
};
