/*
 * Tracks a character's base state and the attack laid over it, and passes state names to the
 * animator. Orders to idle, run or attack are refused while the base state is DIE; Init and
 * Refresh write the base state directly and so lead out of it. Update must run once per character
 * update, as it counts frames and finds the end of an attack by asking the animator what it is
 * playing. Animator access goes through GetAnimator, which keeps the last look-up.
 */
#include "battle/units/CharAnimationProcessor.h"

#include "battle/ai/TargetSearchIndex.h"
#include "battle/units/BattleCharUser.h"
#include "gamedata/Define/DefineManager.h"
#include "platform/animation/Animator.h"

CharAnimationProcessor::CharAnimationProcessor(BattleCharUser* battleCharUser) : m_battleCharUser(battleCharUser) {
    const DefineManager& define = DefineManager::Instance();
    // The names are copied here, so the death name OnDie plays is the one defined at construction,
    // while the idle, run and attack getters read DefineManager at each call.
    m_BaseAniDic = {{CHAR_BASE_ANI::IDLE, define.CHAR_ANI_IDLE},
                    {CHAR_BASE_ANI::RUN, define.CHAR_ANI_RUN},
                    {CHAR_BASE_ANI::DIE, define.CHAR_ANI_DEAD}};
    m_SubAniDic = {{CHAR_SUB_ANI::ATTACK, define.CHAR_ANI_ATTACK}};
}

void CharAnimationProcessor::Init() {
    // Set before PlayIdle, which would return at once for a dead character. The world change is
    // reported by hand, since SetBaseAniState will then see IDLE follow IDLE and stay silent.
    m_CurrentBaseAni = CHAR_BASE_ANI::IDLE;
    TargetSearchIndex::OnWorldChanged();
    m_CurrentSubAni = CHAR_SUB_ANI::NONE;
    PlayIdle();
}

void CharAnimationProcessor::Update() {
    ++m_iOnAndAfter_SubAniChanged_Frame;
    // Cleared at each update, so the end of an attack can be read until the next one and no
    // longer.
    m_SubAniEndSort = CHAR_SUB_ANI::NONE;
    // A base change sets the counter to 0 and the next update makes it 1, so the attack can end at
    // the second update at the earliest. In DIE this branch is closed, so the invincibility given
    // by OnDie is not lifted here.
    if (m_CurrentBaseAni != CHAR_BASE_ANI::DIE && m_CurrentSubAni == CHAR_SUB_ANI::ATTACK &&
        m_iOnAndAfter_SubAniChanged_Frame >= 2 && !IsAniPlaying(GetAttackAni())) {
        m_CurrentSubAni = CHAR_SUB_ANI::NONE;
        m_SubAniEndSort = CHAR_SUB_ANI::ATTACK;
    }
    if (m_SubAniEndSort != CHAR_SUB_ANI::NONE) {
        m_battleCharUser->SetInvincible(false);
    }
}

void CharAnimationProcessor::PlayIdle() {
    // Only the revival stands a dead character up.
    if (m_CurrentBaseAni == CHAR_BASE_ANI::DIE) {
        return;
    }
    SetBaseAniState(CHAR_BASE_ANI::IDLE);
    PlayAni(GetIdleAni());
    SetIsRun(false);
}

void CharAnimationProcessor::PlayRun() {
    if (m_CurrentBaseAni == CHAR_BASE_ANI::DIE) {
        return;
    }
    SetBaseAniState(CHAR_BASE_ANI::RUN);
    SetIsRun(true);
}

void CharAnimationProcessor::OnDie() {
    // A second death report changes nothing: neither the counter nor the animation starts again.
    if (m_CurrentBaseAni == CHAR_BASE_ANI::DIE) {
        return;
    }
    m_battleCharUser->SetInvincible(true);
    SetBaseAniState(CHAR_BASE_ANI::DIE);
    PlayAni(m_BaseAniDic[CHAR_BASE_ANI::DIE]);
}

void CharAnimationProcessor::PlayAttack_Punch() {
    // The animator is asked as well, because StopSubAni can clear the sub-state while the attack
    // still plays; PlayAni would then skip the state already current and the new attack would not
    // start over.
    if (m_CurrentBaseAni == CHAR_BASE_ANI::DIE || m_CurrentSubAni != CHAR_SUB_ANI::NONE ||
        IsAniPlaying(GetAttackAni())) {
        return;
    }
    m_CurrentSubAni = CHAR_SUB_ANI::ATTACK;
    PlayAni(GetAttackAni());
}

void CharAnimationProcessor::SetBaseAniState(CHAR_BASE_ANI eBaseAni) {
    // Deaths and revivals change who sees and who is seen; a walk or a halt does not.
    if (eBaseAni != m_CurrentBaseAni && (eBaseAni == CHAR_BASE_ANI::DIE || m_CurrentBaseAni == CHAR_BASE_ANI::DIE)) {
        TargetSearchIndex::OnWorldChanged();
    }
    m_CurrentBaseAni = eBaseAni;
    // Restarted even when the base state is the same, so repeated idle or run calls put off the
    // end of an attack.
    m_iOnAndAfter_SubAniChanged_Frame = 0;
}

void CharAnimationProcessor::Refresh() {
    // Written past SetBaseAniState, so the world change is reported on each call, and the frame
    // counter runs on.
    m_CurrentBaseAni = CHAR_BASE_ANI::IDLE;
    TargetSearchIndex::OnWorldChanged();
    m_CurrentSubAni = CHAR_SUB_ANI::NONE;
    PlayAni(GetIdleAni());
}

void CharAnimationProcessor::PlayAni(const std::string& strAniName, bool /*bIsStopPlay*/) {
    fen::Animator* animator = GetAnimator();
    if (strAniName.empty() || animator == nullptr || animator->CurrentStateName() == strAniName) {
        return;
    }
    animator->Play(strAniName);
}

bool CharAnimationProcessor::IsAniPlaying(const std::string& strAniName) const {
    const fen::Animator* animator = GetAnimator();
    return animator != nullptr && animator->CurrentStateName() == strAniName;
}

void CharAnimationProcessor::SetIsRun(bool bIsRun) {
    fen::Animator* animator = GetAnimator();
    if (animator == nullptr) {
        return;
    }
    // The index holds for one controller only, so it is looked up again when the animator carries
    // another.
    if (animator->Controller() != m_runController) {
        m_runController = animator->Controller();
        m_iRunIndex = animator->BoolIndex(kIsRun);
    }
    if (m_iRunIndex >= 0) {
        animator->SetBoolAt(m_iRunIndex, bIsRun);
    } else {
        animator->SetBool(kIsRun, bIsRun);
    }
}

fen::Animator* CharAnimationProcessor::GetAnimator() const {
    fen::GameObject* obj = m_battleCharUser->OBJECT();
    if (obj == nullptr) {
        return nullptr;
    }
    // The kept animator serves the same object only. If the removal count stood at 7 and still
    // does, it is returned at once; at 8 the handle is asked, and if it still resolves, 8 is
    // stored so that the next call is short again. A dead handle falls through to a new look-up.
    if (obj == m_animatorOwner && m_animatorKept != nullptr) {
        const std::uint64_t removed = fen::Object::RemovedCount();
        if (removed == m_animatorRemoved) {
            return m_animatorKept;
        }
        if (m_animator.Get() != nullptr) {
            m_animatorRemoved = removed;
            return m_animatorKept;
        }
    }
    // None is not kept: an animator added later must be found.
    fen::Animator* found = obj->GetComponent<fen::Animator>();
    m_animatorOwner = obj;
    m_animator = found;
    m_animatorKept = found;
    m_animatorRemoved = fen::Object::RemovedCount();
    return found;
}

const std::string& CharAnimationProcessor::GetIdleAni() const {
    return DefineManager::Instance().CHAR_ANI_IDLE;
}

const std::string& CharAnimationProcessor::GetRunAni() const {
    return DefineManager::Instance().CHAR_ANI_RUN;
}

const std::string& CharAnimationProcessor::GetAttackAni() const {
    return DefineManager::Instance().CHAR_ANI_ATTACK;
}
