/*
 * Carries one character from creation to destruction by passing each step on to its
 * initialisation, animation and movement processors. InitChar has to run first, because it obtains
 * the scene object the others work on; Update then steps the three processors and falls back to
 * idling when nothing moves. OnDie and Refresh are counterparts that switch the collider, agent
 * and avoidance off and on again. The current base and sub-animation double as the character's
 * state and decide whether idling, a swing or a death may start.
 */
#include "battle/units/BattleCharUser.h"

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/ai/TargetSearchIndex.h"
#include "battle/units/TouchBattleCharInfo.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"

BattleCharUser::BattleCharUser() : m_CharInitProcessor(this), m_CharMoveProcessor(this), m_AniProcessor(this) {}

BattleCharUser::~BattleCharUser() {
    // Its record left a roster.
    TargetSearchIndex::OnWorldChanged();
    // The object may outlive its character (destruction waits for the frame's end); its back-references must not.
    if (fen::GameObject* obj = OBJECT()) {
        for (TouchBattleCharInfo* info : obj->GetComponents<TouchBattleCharInfo>()) {
            // An entry that already points at another character keeps its link; only links to this
            // one are cut.
            if (info->BATTLE_CHAR() == this) {
                info->SetBattleCharUser(nullptr);
            }
        }
        if (DefenderProcessor* processor = obj->GetComponent<DefenderProcessor>()) {
            processor->ForgetBattleChar(this);
        }
        if (AIProcessor* processor = obj->GetComponent<AIProcessor>()) {
            processor->ForgetBattleChar(this);
        }
    }
}

void BattleCharUser::InitChar(BattleMilitaryBase* military, const std::string& strCharPath, glm::vec3 v3SpawnPos,
                              float fMoveSpeed, glm::vec4 moveLineColor) {
    m_BelongMilitary = military;
    ObjectBase::Init(strCharPath, v3SpawnPos);
    m_CharInitProcessor.InitBattleChar();
    UpdateObjectPosition(v3SpawnPos);
    m_AniProcessor.Init();
    m_CharMoveProcessor.Init(fMoveSpeed, moveLineColor);
    if (fen::GameObject* obj = OBJECT()) {
        obj->AddComponent<TouchBattleCharInfo>().SetBattleCharUser(this);
    }
}

void BattleCharUser::Update() {
    if (OBJECT() == nullptr) {
        return;
    }
    m_CharInitProcessor.Update();
    m_AniProcessor.Update();
    m_CharMoveProcessor.Update();
    // IDLE is asked for on every frame without movement, so its own guard is what keeps a running
    // swing or a death from being cut short.
    if (m_CharMoveProcessor.CURRENT_MOVE_STATE() == CHAR_MOVE_STATE::NONE) {
        IDLE();
    }
}

void BattleCharUser::IDLE() {
    if (m_AniProcessor.GetCurrentBaseAni() == CHAR_BASE_ANI::DIE ||
        m_AniProcessor.GetCurrentSubAni() != CHAR_SUB_ANI::NONE) {
        return;
    }
    m_AniProcessor.PlayIdle();
}

void BattleCharUser::Attack() {
    if (m_AniProcessor.GetCurrentBaseAni() == CHAR_BASE_ANI::DIE ||
        m_AniProcessor.GetCurrentSubAni() != CHAR_SUB_ANI::NONE) {
        return;
    }
    m_AniProcessor.PlayAttack_Punch();
}

void BattleCharUser::OnDie() {
    // Repeated calls end here. A commander's death calls this on every soldier, including those
    // that fell earlier.
    if (m_AniProcessor.GetCurrentBaseAni() == CHAR_BASE_ANI::DIE) {
        return;
    }
    EnableCollider(false);
    m_CharMoveProcessor.EnableNavMeshColl(false);
    m_CharMoveProcessor.Stop();
    if (fen::NavMeshAgent* agent = m_CharMoveProcessor.NAV_MESH_AGENT()) {
        agent->SetEnabled(false);
    }
    m_AniProcessor.OnDie();
}

void BattleCharUser::Refresh() {
    RotateObj(LAST_MOVE_DIR(), 0.0f);
    EnableCollider(true);
    // The agent comes on before avoidance is restored and the walk is stopped, whereas OnDie turns
    // it off after those two steps.
    if (fen::NavMeshAgent* agent = m_CharMoveProcessor.NAV_MESH_AGENT()) {
        agent->SetEnabled(true);
    }
    m_CharMoveProcessor.EnableNavMeshColl(true);
    m_CharMoveProcessor.Stop();
    m_AniProcessor.Refresh();
}

void BattleCharUser::EnableCollider(bool bEnable) {
    if (fen::GameObject* obj = OBJECT()) {
        if (fen::BoxCollider* collider = obj->GetComponent<fen::BoxCollider>()) {
            collider->SetEnabled(bEnable);
        }
    }
}
