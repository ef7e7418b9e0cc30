#pragma once
// ArrowCommonProcessor: a projectile (an arrow or a catapult stone) on its object. Fired, it flies its arc in game
// time at every physics step, ends its flight at its first contact, then stays briefly or bounces off a block. It
// destroys itself after 10 game seconds of flight, 0.5 after a hit, 3 of bouncing.

#include <string>

#include <glm/vec3.hpp>

#include "battle/ai/UnitRecord.h"
#include "battle/combat/CombatCommon.h"
#include "gamedata/Define/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"

class ArrowCommonProcessor : public fen::Component {
  public:
    static constexpr float FLY_TOTAL_TIME = 0.37f;
    static constexpr float FLY_HEIGHT = 3.0f;
    static constexpr float FLY_TIME_MAX = 10.0f;
    static constexpr float COL_TIME_MAX = 0.5f;
    static constexpr float BLOCKED_TOTAL_TIME = 1.8f;
    static constexpr float BLOCKED_TIME_MAX = 3.0f;

    // What the flight's contact does, by the projectile's side.
    virtual void OnCollisionTarget(fen::Component& other) { (void)other; }
    // Launch from v3StartPos at the target object, for the attacker's root object.
    virtual void OnFire(fen::GameObject* gAttacker, glm::vec3 v3StartPos, fen::GameObject* gTarget) {
        (void)gAttacker;
        (void)v3StartPos;
        (void)gTarget;
    }

    // Sets the state when it differs.
    void ChangeState(ARROW_STATE eState);
    // Bounces off a block: a new arc from here, 5 down and up to 3 aside.
    void OnBlocked();

    ARROW_STATE CURRENT_ARROW_STATE() const { return m_CurrentArrowState; }
    glm::vec3 START_POS() const { return m_v3StartPos; }
    glm::vec3 TARGET_POS() const { return m_v3TargetPos; }
    glm::vec3 START_POS_BLOCKED() const { return m_v3StartPos_Blocked; }
    glm::vec3 TARGET_POS_BLOCKED() const { return m_v3TargetPos_Blocked; }
    float HEIGHT_BLOCKED() const { return m_fHeight_Blocked; }
    float ACCUM_FLY_TIME() const { return m_fAccumFlyTime; }
    float ACCUM_COL_TIME() const { return m_fAccumColTime; }
    float ACCUM_FLY_TIME_BLOCKED() const { return m_fAccumFlyTime_Blocked; }

  protected:
    void FixedUpdate() override;
    // One contact ends the flight: collider and detection off, COL, then the side's rule.
    void OnTriggerStay(fen::Component& other) override;

    void OnFlyProcessor();
    void OnColProcessor();
    void OnBlockedProcessor();
    // Half the shots hit the aim point exactly, the others up to 3 off on each horizontal axis.
    static glm::vec3 TargetPosRandRate(glm::vec3 v3TargetPos);
    // Turns the forward axis towards the move since the previous position, by at most 1 radian.
    void LookMoveDir();
    // Turned towards the arc's point at t = 0.1.
    void InitLookDir(glm::vec3 v3Start, glm::vec3 v3Target, float fHeight);
    // Layer, place, scale 1, the arc to the aim point and FLY.
    void Launch(const std::string& strLayer, glm::vec3 v3StartPos, glm::vec3 v3AimPos);
    // Scaled game time of one physics step.
    static float StepTime();
    // Strikes a unit of the other side where the flight met it: the hit along the line from the start, the
    // launcher's attack sound at its place, and the bounce off a block. The hit's answer.
    template <class Unit, class Launcher>
    ATTACK_RESULT StrikeUnit(Unit& unit, Launcher& launcher, const UnitRecord& info, const fen::GameObject& touched) {
        const glm::vec3 dir = fen::Math::Normalized(touched.GetTransform().Position() - m_v3StartPos);
        const ATTACK_RESULT result = unit.OnAttacked(&launcher, info.ATTACK, dir, info.ATTACK_KNOCK_BACK);
        combat::PlayAttackSound(launcher.GetAttackSoundSort(), launcher.GetTransform().Position());
        if (result == ATTACK_RESULT::BLOCKED) {
            OnBlocked();
        }
        return result;
    }

    glm::vec3 m_v3PrevPos{0.0f};
    ARROW_STATE m_CurrentArrowState = ARROW_STATE::NONE;
    glm::vec3 m_v3StartPos{0.0f};
    glm::vec3 m_v3TargetPos{0.0f};
    float m_fFlyTotalTime = FLY_TOTAL_TIME;
    float m_fHeight = FLY_HEIGHT;
    float m_fAccumFlyTime = 0.0f;
    float m_fAccumColTime = 0.0f;
    glm::vec3 m_v3StartPos_Blocked{0.0f};
    glm::vec3 m_v3TargetPos_Blocked{0.0f};
    float m_fFlyTotalTime_Blocked = BLOCKED_TOTAL_TIME;
    float m_fHeight_Blocked = 4.0f;
    float m_fAccumFlyTime_Blocked = 0.0f;
};
