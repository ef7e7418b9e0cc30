/*
 * Gives a character its physics body and keeps two animator parameters at its attack and walk
 * rates. RefreshAniSpeed stores the rates, Update multiplies them by the time scale, and both
 * write through WriteRates, which skips values already in place. InitBattleChar has to run first,
 * because it sets the parameter names.
 */
#include "battle/units/CharInitProcessor.h"

#include <cstring>

#include "battle/units/BattleCharUser.h"
#include "platform/animation/Animator.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Rigidbody.h"
#include "shell/Util/UtilManager.h"

void CharInitProcessor::InitBattleChar() {
    fen::GameObject* obj = m_battleCharUser->OBJECT();
    if (obj != nullptr && obj->GetComponent<fen::Rigidbody>() == nullptr) {
        // Knock-backs push it over the ground only: no gravity, no climbing, no tumbling.
        fen::Rigidbody& body = obj->AddComponent<fen::Rigidbody>();
        body.SetMass(3.0f);
        body.SetDrag(8.0f);
        body.SetIsKinematic(false);
        body.SetFreezePositionY(true);
        body.SetFreezeRotation(true);
    }
    m_strAttackSpeedKey = "AttackSpeed";
    m_strMoveSpeedKey = "MoveAniSpeed";
    // Forgetting the controller and the animator makes the next WriteRates look the indexes up
    // again and write even unchanged rates.
    m_rateController = nullptr;
    m_iAttackSpeedIndex = -1;
    m_iMoveSpeedIndex = -1;
    m_ratesAnimator = nullptr;
}

void CharInitProcessor::RefreshAniSpeed(float fAttackAniSpeed, float fMoveAniSpeed) {
    m_fOrigin_AttackAniSpeed = fAttackAniSpeed;
    m_fOrigin_MoveAniSpeed = fMoveAniSpeed;
    // Written even to an inactive animator, and unscaled until the next Update.
    WriteRates(fAttackAniSpeed, fMoveAniSpeed, false);
}

void CharInitProcessor::Update() {
    const float scale = UtilManager::Instance().TIME_SCALE();
    // Scaled from the stored rates, so nothing accumulates: 1.5 at scale 0.5 gives 0.75 at each
    // update, and 1.5 again at scale 1.
    WriteRates(m_fOrigin_AttackAniSpeed * scale, m_fOrigin_MoveAniSpeed * scale, true);
}

void CharInitProcessor::WriteRates(float fAttack, float fMove, bool bOnlyActive) {
    fen::Animator* animator = m_battleCharUser->GetAniProcessor()->GetAnimator();
    if (animator == nullptr) {
        return;
    }
    // Only these write the two rates: unless the animator's parameters were reset, they hold what was written.
    if (animator == m_ratesAnimator && m_uRatesResets == fen::Animator::ParameterResets() &&
        std::memcmp(&fAttack, &m_fRatesAttack, sizeof(float)) == 0 &&
        std::memcmp(&fMove, &m_fRatesMove, sizeof(float)) == 0) {
        return;
    }
    // Leaves before anything is remembered, so the rates are written once the animator is active
    // again.
    if (bOnlyActive && !animator->IsActiveAndEnabled()) {
        return;
    }
    if (animator->Controller() != m_rateController) {
        m_rateController = animator->Controller();
        m_iAttackSpeedIndex = animator->FloatIndex(m_strAttackSpeedKey);
        m_iMoveSpeedIndex = animator->FloatIndex(m_strMoveSpeedKey);
    }
    auto write = [animator](int index, const std::string& key, float value) {
        if (index >= 0) {
            animator->SetFloatAt(index, value);
        } else {
            animator->SetFloat(key, value);
        }
    };
    write(m_iAttackSpeedIndex, m_strAttackSpeedKey, fAttack);
    write(m_iMoveSpeedIndex, m_strMoveSpeedKey, fMove);
    m_ratesAnimator = animator;
    m_uRatesResets = fen::Animator::ParameterResets();
    m_fRatesAttack = fAttack;
    m_fRatesMove = fMove;
}
