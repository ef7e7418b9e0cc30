#pragma once
// CharAnimationProcessor: which animation a battle character plays. The base state (idle, run, die) and the
// sub-animation over it (attack) are tracked here; the character template's animator plays them. An attack ends
// at the first update after the animator has left "Attack", never within two updates of a base change.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "gamedata/Define/Enums.h"
#include "platform/core/Ref.h"

namespace fen {
class Animator;
class AnimatorController;
class GameObject;
}  // namespace fen

class BattleCharUser;

class CharAnimationProcessor {
  public:
    explicit CharAnimationProcessor(BattleCharUser* battleCharUser);

    // Base IDLE, sub NONE, idle playing.
    void Init();
    // Once per character update: counts frames and ends a finished attack.
    void Update();
    // Base IDLE and "Idle" playing; nothing for a dead character.
    void PlayIdle();
    // Base RUN; the controller's own transition leads to "Run". Nothing for a dead character.
    void PlayRun();
    void OnDie();
    void PlayAttack_Punch();
    void StopSubAni() { m_CurrentSubAni = CHAR_SUB_ANI::NONE; }
    void SetSubAni(CHAR_SUB_ANI eSubAni) { m_CurrentSubAni = eSubAni; }
    void SetSubAniState(CHAR_SUB_ANI eSubAni) { m_CurrentSubAni = eSubAni; }
    void SetBaseAniState(CHAR_BASE_ANI eBaseAni);
    // The revival: base IDLE, sub NONE, idle playing ("IsRun" kept).
    void Refresh();
    // Plays the state from its start unless it already is the animator's state; nothing without an animator.
    void PlayAni(const std::string& strAniName, bool bIsStopPlay = false);
    // Whether the animator's current state has that name.
    bool IsAniPlaying(const std::string& strAniName) const;

    CHAR_BASE_ANI GetCurrentBaseAni() const { return m_CurrentBaseAni; }
    CHAR_SUB_ANI GetCurrentSubAni() const { return m_CurrentSubAni; }
    // The sub-animation that ended in this update, or NONE.
    CHAR_SUB_ANI GetSubAniEndSort() const { return m_SubAniEndSort; }
    // Updates since the base state was last set.
    int GetSubAniChangedFrame() const { return m_iOnAndAfter_SubAniChanged_Frame; }
    const std::string& GetIdleAni() const;
    const std::string& GetRunAni() const;
    const std::string& GetAttackAni() const;
    // The object's animator, or null.
    fen::Animator* GetAnimator() const;

  private:
    void SetIsRun(bool bIsRun);

    BattleCharUser* m_battleCharUser;
    CHAR_BASE_ANI m_CurrentBaseAni = CHAR_BASE_ANI::IDLE;
    std::map<CHAR_BASE_ANI, std::string> m_BaseAniDic;
    CHAR_SUB_ANI m_CurrentSubAni = CHAR_SUB_ANI::NONE;
    std::map<CHAR_SUB_ANI, std::string> m_SubAniDic;
    CHAR_SUB_ANI m_SubAniEndSort = CHAR_SUB_ANI::NONE;
    int m_iOnAndAfter_SubAniChanged_Frame = 0;
    // The animator the object's look-up gave last, asked for several times in every update. Components are only
    // ever added after the others, so a found animator stays the first one while it lives; while no object at all
    // has been removed since, it is known to live without asking its handle.
    mutable fen::GameObject* m_animatorOwner = nullptr;
    mutable fen::Ref<fen::Animator> m_animator;
    mutable fen::Animator* m_animatorKept = nullptr;
    mutable std::uint64_t m_animatorRemoved = 0;
    // "IsRun", written at every idle update: its index in the controller it was found in (held, so that no other
    // controller takes its address); -1 when it has none, and the name is written, as it logs.
    static constexpr const char* kIsRun = "IsRun";
    std::shared_ptr<const fen::AnimatorController> m_runController;
    int m_iRunIndex = -1;
};
