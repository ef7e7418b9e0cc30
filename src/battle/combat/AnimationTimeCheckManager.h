#pragma once
// AnimationTimeCheckManager: the hit windows of every unit sort, in percent of the attack animation's normalised
// time. A window is open at a sample strictly inside it, and also in the frame whose advance jumped over it within
// one play (the previous sample at or below its start, the current one at or past its end), so high attack speeds
// still strike, fire and leave their attack. An empty window (the 0 to 0 of sorts without one) never opens.

#include <string_view>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"

namespace fen {
class Animator;
class ClipPlayer;
class GameObject;
}  // namespace fen

class AnimationTimeCheckManager : public Singleton<AnimationTimeCheckManager> {
    friend class Singleton<AnimationTimeCheckManager>;
    AnimationTimeCheckManager() = default;

  public:
    struct Window {
        float fMin = 0.0f;
        float fMax = 0.0f;
    };
    // The sort's window; 0 to 0 for a sort without one.
    static Window GetWindow(DEFENDER_SORT sort);
    static Window GetWindow(ENEMY_SORT sort);

    // False without the object or its animator, or when the animator is not in "Attack"; else the sort's window.
    bool IsAttackTiming(const fen::GameObject* obj, DEFENDER_SORT sort) const;
    bool IsAttackTiming(const fen::GameObject* obj, ENEMY_SORT sort) const;
    // Whether the animator's current play is inside the window (bounds excluded) or just jumped over it. The name
    // is not read.
    bool IsAniPercent(const fen::Animator* animator, std::string_view strAniName, float fCheckMin,
                      float fCheckMax) const;
    // Whether the object's animator is in the named state.
    bool IsAniPlaying(const fen::GameObject* obj, std::string_view strAniName) const;

    // Whether a legacy clip player on the object plays "Attack" / "Die"; false without one.
    bool IsAttackSoundTiming(const fen::GameObject* obj) const;
    bool IsDeadSoundTiming(const fen::GameObject* obj) const;
    // Whether the clip's time over its length, in percent, is at least fCheckPercent; false without the clip or
    // for a clip of no length.
    bool IsAniPercentExceed(const fen::ClipPlayer* anim, std::string_view strClipName, float fCheckPercent) const;

  private:
    bool IsWindowOpen(const fen::GameObject* obj, Window window) const;
};
