#pragma once
// The states both sides run the same way, written once over the side. Side (DefenderSide, EnemySide) names the
// brain, its state base, its states and its combat record, and tells a foe unit from a building.

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "battle/ai/UnitStateCommon.h"
#include "battle/combat/AnimationTimeCheckManager.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/CharMoveProcessor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/runtime/Random.h"

namespace unitstate {

// Anything in squad sight decides between another look around and the march.
template <class Side>
void IdleOrMove(typename Side::Processor* processor) {
    processor->ChangeState(processor->TARGET_SEARCH_PROCESSOR()->IsTargetInSearchRange() ? Side::kIdle : Side::kMove,
                           false);
}

// The swing once it has begun: the unit lunges on (when its row walks to the target) until the hit window opens,
// then stands. True once the window has passed, with the swing's sub animation stopped.
template <class Side>
bool SwingEnded(typename Side::Processor* processor, bool& bMoveTarget) {
    const auto* info = Side::InfoOf(*processor);
    BattleCharUser* battleChar = processor->BATTLE_CHAR();
    const AnimationTimeCheckManager& timing = AnimationTimeCheckManager::Instance();
    if (bMoveTarget) {
        if (timing.IsAttackTiming(battleChar->OBJECT(), info->SORT)) {
            battleChar->GetCharMoveProcessor()->Stop();
            bMoveTarget = false;
        } else if (info->ATTACK_TARGET() != nullptr && processor->IsAttackMove()) {
            LungeToward(battleChar, info->ATTACK_TARGET(), info->ATTACK_RANGE);
        }
    }
    if (bMoveTarget || timing.IsAttackTiming(battleChar->OBJECT(), info->SORT)) {
        return false;
    }
    battleChar->GetAniProcessor()->StopSubAni();
    return true;
}

// The step back from a foe within reach: a fast walk away from the target while facing it, then idle or march.
template <class Side>
class BackStepState : public Side::StateBase {
  public:
    explicit BackStepState(typename Side::Processor* processor) : Side::StateBase(processor) {
        this->m_bLateStep = true;
    }

    void OnEnter() override {
        CharMoveProcessor* move = this->Processor()->BATTLE_CHAR()->GetCharMoveProcessor();
        move->EnableNavMeshColl(false);
        move->SetSPEED_BALANCE(kBackStepSpeedBalance);
        move->RefreshSpeed();
        fen::GameObject* target = Side::InfoOf(*this->Processor())->ATTACK_TARGET();
        if (target == nullptr) {
            return;
        }
        const glm::vec3 position = PositionOf(this->Processor()->BATTLE_CHAR()->OBJECT());
        m_v3MoveDir = fen::Math::Normalized(position - target->GetTransform().Position());
        const glm::vec3 point = BackStepPoint(position, m_v3MoveDir);
        move->OnMoveTarget(point, point, true, false);
    }
    void OnUpdate() override {
        if (this->Processor()->BATTLE_CHAR()->GetCharMoveProcessor()->CURRENT_MOVE_STATE() == CHAR_MOVE_STATE::NONE) {
            IdleOrMove<Side>(this->Processor());
        }
    }
    void OnLateUpdate() override {
        // Backing away while facing the foe.
        this->Processor()->BATTLE_CHAR()->RotateObj(glm::vec2(-m_v3MoveDir.x, -m_v3MoveDir.z), 0.0f);
    }
    void OnExit() override {
        BattleCharUser* battleChar = this->Processor()->BATTLE_CHAR();
        CharMoveProcessor* move = battleChar->GetCharMoveProcessor();
        move->SetSPEED_BALANCE(1.0f);
        move->RefreshSpeed();
        battleChar->SetLAST_MOVE_DIR(glm::vec2(-m_v3MoveDir.x, -m_v3MoveDir.z));
        battleChar->RotateObj(battleChar->LAST_MOVE_DIR(), 0.0f);
    }

    glm::vec3 MoveDir() const { return m_v3MoveDir; }

  private:
    static constexpr float kBackStepSpeedBalance = 2.5f;

    glm::vec3 m_v3MoveDir{0.0f};
};

// The approach to an attack position: the walk to a fresh point when the target has moved, the swing once there or
// in reach, the retarget and the walk on once the target is out of sight. Where the point lies, how the target is
// refreshed and what the entry does first are the side's.
template <class Side>
class AttackPosStateBase : public Side::StateBase {
  public:
    using Side::StateBase::StateBase;

    void OnEnter() override {
        auto* info = Side::InfoOf(*this->Processor());
        CharMoveProcessor* move = this->Processor()->BATTLE_CHAR()->GetCharMoveProcessor();
        info->SetATTACK_MOVE_POS(glm::vec3(0.0f));
        m_v3AttackTargetPos = glm::vec3(0.0f);
        m_fTargetRangeCheck_Interval = 1.0f;
        m_fTargetRangeCheck_AccumTime = 0.0f;
        OnApproachStart();
        // The walk ordered here still uses the yaw drawn at the previous entry.
        if (this->Processor()->IsSearchMove()) {
            MoveAttackPos();
        }
        move->EnableNavMeshColl(false);
        m_fRandPosValue = fen::Random::Default().Range(0.0f, 360.0f);
    }
    void OnUpdate() override {
        auto* processor = this->Processor();
        auto* info = Side::InfoOf(*processor);
        auto* search = processor->TARGET_SEARCH_PROCESSOR();
        const bool bSearchMove = processor->IsSearchMove();
        if (bSearchMove && Side::IsUnitFoe(info->ATTACK_TARGET())) {
            SetAgentDestination(processor->BATTLE_CHAR(), GetRandomAttackPosByTargt(info->ATTACK_TARGET()));
        }
        if ((bSearchMove &&
             processor->BATTLE_CHAR()->GetCharMoveProcessor()->CURRENT_MOVE_STATE() == CHAR_MOVE_STATE::NONE) ||
            search->IsTargetInAttackRange()) {
            processor->ChangeState(Side::kAttack, false);
        }
        const float dt = fen::Time::DeltaTime();
        RefreshTarget(dt);
        m_fTargetRangeCheck_AccumTime += dt;
        if (m_fTargetRangeCheck_AccumTime >= m_fTargetRangeCheck_Interval && !search->IsCurrentTargetInSearchRange()) {
            // Lost from sight: the unit walks on (the player's home, the enemy's march).
            info->SetATTACK_TARGET(nullptr);
            processor->ChangeState(Side::kMove, false);
        }
    }
    void OnExit() override { this->Processor()->BATTLE_CHAR()->GetCharMoveProcessor()->EnableNavMeshColl(true); }

    // Where the unit goes to strike the target.
    virtual glm::vec3 GetRandomAttackPosByTargt(fen::GameObject* target) const = 0;
    float RandPosValue() const { return m_fRandPosValue; }
    float TargetRefreshAccumTime() const { return m_fTargetRefresh_AccumTime; }
    float TargetRangeCheckAccumTime() const { return m_fTargetRangeCheck_AccumTime; }

  protected:
    // The side's first step of an entry, before the walk is ordered.
    virtual void OnApproachStart() {}
    // The side's retarget on each update, given the frame's time.
    virtual void RefreshTarget(float fDeltaTime) = 0;

    // A new walk to the attack point, unless the target still stands where the last one was ordered from.
    void MoveAttackPos() {
        auto* info = Side::InfoOf(*this->Processor());
        fen::GameObject* target = info->ATTACK_TARGET();
        if (target == nullptr) {
            return;
        }
        const glm::vec3 targetPos = target->GetTransform().Position();
        const glm::vec3 d = targetPos - m_v3AttackTargetPos;
        if (glm::dot(d, d) < kSameTargetPosSq) {
            return;
        }
        const glm::vec3 point = GetRandomAttackPosByTargt(target);
        m_v3AttackTargetPos = targetPos;
        info->SetATTACK_MOVE_POS(point);
        this->Processor()->BATTLE_CHAR()->GetCharMoveProcessor()->OnMoveTarget(point, point, true, false);
    }
    // Inside the reach, on the circle of two thirds of it around the target at the current yaw.
    glm::vec3 PointAroundTarget(glm::vec3 v3TargetPos) const {
        const float radius = Side::InfoOf(*this->Processor())->ATTACK_RANGE / 3.0f * 2.0f;
        const float yaw = glm::radians(m_fRandPosValue);
        return v3TargetPos + glm::vec3(radius * std::sin(yaw), 0.0f, radius * std::cos(yaw));
    }

    // Squared distance under which an approach walk already heads for the target's position.
    static constexpr float kSameTargetPosSq = 1e-10f;

    glm::vec3 m_v3AttackTargetPos{0.0f};
    float m_fTargetRangeCheck_Interval = 1.0f;
    float m_fTargetRangeCheck_AccumTime = 0.0f;
    float m_fRandPosValue = 0.0f;
    float m_fTargetRefresh_Interval = 1.0f;
    // Never reset: once a second has passed here over all visits, the retarget runs every frame.
    float m_fTargetRefresh_AccumTime = 0.0f;
};

// The end of a swing for a row that steps back: a foe unit within the squad's attack ranges becomes the target and
// the unit steps back from it. Whether it does.
template <class Side>
bool BackStepCheck(typename Side::Processor* processor) {
    if (!processor->IsSearchBackStep()) {
        return false;
    }
    fen::GameObject* foe = processor->TARGET_SEARCH_PROCESSOR()->GetNearEnemyByAttackRange();
    if (!Side::IsUnitFoe(foe)) {
        return false;
    }
    Side::InfoOf(*processor)->SetATTACK_TARGET(foe);
    processor->ChangeState(Side::kBackStep, false);
    return true;
}

}  // namespace unitstate
