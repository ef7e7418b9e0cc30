#include "battle/units/CharInitProcessor.h"

#include "battle/units/BattleCharUser.h"
#include "platform/animation/Animator.h"
#include "shell/Util/UtilManager.h"

void CharInitProcessor::InitBattleChar() {
    m_strAttackSpeedKey = "AttackSpeed";
    m_strMoveSpeedKey = "MoveAniSpeed";
}

void CharInitProcessor::RefreshAniSpeed(float fAttackAniSpeed, float fMoveAniSpeed) {
    m_fOrigin_AttackAniSpeed = fAttackAniSpeed;
    m_fOrigin_MoveAniSpeed = fMoveAniSpeed;
    WriteRates(fAttackAniSpeed, fMoveAniSpeed, false);
}

void CharInitProcessor::Update() {
    const float scale = UtilManager::Instance().TIME_SCALE();
    WriteRates(m_fOrigin_AttackAniSpeed * scale, m_fOrigin_MoveAniSpeed * scale, true);
}

void CharInitProcessor::WriteRates(float fAttack, float fMove, bool bOnlyActive) {
    fen::Animator* animator = m_battleCharUser->GetAniProcessor()->GetAnimator();
    if (animator == nullptr || (bOnlyActive && !animator->IsActiveAndEnabled())) {
        return;
    }
    animator->SetFloat(m_strAttackSpeedKey, fAttack);
    animator->SetFloat(m_strMoveSpeedKey, fMove);
}
