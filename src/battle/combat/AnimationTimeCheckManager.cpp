/*
 * Tells whether a unit's attack animation has reached its moment to strike. The overloads for
 * player and enemy sorts take a start and end percent from fixed tables; the shared path then
 * finds the object's animator, checks that it is in the attack state and compares its normalised
 * time with the window. The sound checks and the percent check at the end read legacy clip players
 * and use no window. Nothing is remembered here, so a caller that wants one strike per window must
 * keep track of that itself.
 */
#include "battle/combat/AnimationTimeCheckManager.h"

#include "gamedata/Define/DefineManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/GameObject.h"

// The bounds are percent of the play, not seconds: an archer's 24.5 to 40 lies between 0.245 and
// 0.40 of the normalised time, whatever the attack speed.
AnimationTimeCheckManager::Window AnimationTimeCheckManager::GetWindow(DEFENDER_SORT sort) {
    switch (sort) {
        case DEFENDER_SORT::ARCHER:
            return {24.5f, 40.0f};
        case DEFENDER_SORT::CROSSBOW:
            return {32.5f, 40.0f};
        case DEFENDER_SORT::INFANTRY:
        case DEFENDER_SORT::SHIELD_INFANTRY:
            return {30.0f, 45.0f};
        case DEFENDER_SORT::POLEARM:
            return {32.5f, 40.0f};
        case DEFENDER_SORT::SPEAR:
        case DEFENDER_SORT::STAFF:
        case DEFENDER_SORT::TWOHANDED:
            return {30.0f, 45.0f};
        case DEFENDER_SORT::CAVALRY:
            return {28.0f, 50.0f};
        case DEFENDER_SORT::CAVALRY_SPEAR:
            return {26.0f, 62.0f};
        case DEFENDER_SORT::HERO_NAILLIA:
        case DEFENDER_SORT::HERO_GUIDON:
            return {25.0f, 52.0f};
        case DEFENDER_SORT::HERO_LYUI:
            return {35.0f, 70.0f};
        case DEFENDER_SORT::HERO_lAITO:
            return {53.0f, 60.0f};
        case DEFENDER_SORT::HERO_HIRO:
            return {45.0f, 75.0f};
        case DEFENDER_SORT::HERO_GYEONSEUBDAEJANG:
            return {35.0f, 50.0f};
        case DEFENDER_SORT::HERO_SUBIDAEJANG:
            return {19.0f, 30.0f};
        case DEFENDER_SORT::HERO_GONGGYEOGDAEJANG:
            return {17.0f, 77.0f};
        case DEFENDER_SORT::HERO_GAICHYEO:
            return {47.0f, 60.0f};
        case DEFENDER_SORT::HERO_KEULLEMO:
            return {55.0f, 65.0f};
        case DEFENDER_SORT::HERO_YOMI:
            return {49.0f, 60.0f};
        case DEFENDER_SORT::HERO_PENTAD:
            return {40.0f, 80.0f};
        case DEFENDER_SORT::HERO_GOLLUMAN:
            return {36.0f, 50.0f};
        case DEFENDER_SORT::NONE:
            break;
    }
    // NONE and a value without a case both end here with the member defaults, 0 to 0, which
    // IsAniPercent refuses.
    return {};
}

AnimationTimeCheckManager::Window AnimationTimeCheckManager::GetWindow(ENEMY_SORT sort) {
    switch (sort) {
        case ENEMY_SORT::ARCHER:
            return {25.5f, 38.0f};
        case ENEMY_SORT::INFANTRY:
            return {32.0f, 42.0f};
        case ENEMY_SORT::SPEAR:
            return {28.0f, 42.0f};
        case ENEMY_SORT::CAVALRY:
            return {24.0f, 40.0f};
        case ENEMY_SORT::CATAPULTA:
            return {6.5f, 15.0f};
        case ENEMY_SORT::NONE:
            break;
    }
    return {};
}

bool AnimationTimeCheckManager::IsAttackTiming(const fen::GameObject* obj, DEFENDER_SORT sort) const {
    return IsWindowOpen(obj, GetWindow(sort));
}

bool AnimationTimeCheckManager::IsAttackTiming(const fen::GameObject* obj, ENEMY_SORT sort) const {
    return IsWindowOpen(obj, GetWindow(sort));
}

bool AnimationTimeCheckManager::IsWindowOpen(const fen::GameObject* obj, Window window) const {
    if (obj == nullptr) {
        return false;
    }
    const fen::Animator* animator = obj->GetComponent<fen::Animator>();
    // The state is checked before the time because the normalised time belongs to whatever state
    // the animator is in, and 30 percent of another animation must not pass as a strike.
    // IsAniPercent does not read the name it is given, so nothing later repeats this check.
    if (animator == nullptr || animator->CurrentStateName() != DefineManager::Instance().CHAR_ANI_ATTACK) {
        return false;
    }
    return IsAniPercent(animator, DefineManager::Instance().CHAR_ANI_ATTACK, window.fMin, window.fMax);
}

bool AnimationTimeCheckManager::IsAniPercent(const fen::Animator* animator, std::string_view /*strAniName*/,
                                             float fCheckMin, float fCheckMax) const {
    // An empty window would otherwise count as jumped over by every advance.
    if (animator == nullptr || !(fCheckMin < fCheckMax)) {
        // The negated compare turns down equal and reversed bounds, and NaN as well.
        return false;
    }
    const float fPercent = animator->NormalizedTime() * 100.0f;
    if (fCheckMin < fPercent && fPercent < fCheckMax) {
        return true;
    }
    // The previous sample belongs to the same play (0 right after an entry), so a jump never spans two plays.
    const float fPrevPercent = animator->PreviousNormalizedTime() * 100.0f;
    // With a window of 24.5 to 40, samples at 20 and then 45 count although neither is inside; 30
    // and then 45 do not, as the sample at 30 was already inside. The bounds belong to this test
    // because the one above excludes them: 24.5 followed by 45 still counts.
    return fPrevPercent <= fCheckMin && fPercent >= fCheckMax;
}

bool AnimationTimeCheckManager::IsAniPlaying(const fen::GameObject* obj, std::string_view strAniName) const {
    const fen::Animator* animator = obj != nullptr ? obj->GetComponent<fen::Animator>() : nullptr;
    return animator != nullptr && animator->Controller() != nullptr && animator->CurrentStateName() == strAniName;
}

bool AnimationTimeCheckManager::IsAttackSoundTiming(const fen::GameObject* obj) const {
    const fen::ClipPlayer* anim = obj != nullptr ? obj->GetComponent<fen::ClipPlayer>() : nullptr;
    // True for as long as the clip plays, not at one instant, so the caller has to limit how often
    // it sounds.
    return anim != nullptr && anim->IsPlaying(DefineManager::Instance().CHAR_ANI_ATTACK);
}

bool AnimationTimeCheckManager::IsDeadSoundTiming(const fen::GameObject* obj) const {
    const fen::ClipPlayer* anim = obj != nullptr ? obj->GetComponent<fen::ClipPlayer>() : nullptr;
    return anim != nullptr && anim->IsPlaying(DefineManager::Instance().CHAR_ANI_DEAD);
}

bool AnimationTimeCheckManager::IsAniPercentExceed(const fen::ClipPlayer* anim, std::string_view strClipName,
                                                   float fCheckPercent) const {
    const fen::ClipState* state = anim != nullptr ? anim->GetState(strClipName) : nullptr;
    // Keeps the division below from a zero length.
    if (state == nullptr || !(state->Length() > 0.0f)) {
        return false;
    }
    // The bound itself counts: 1.5 seconds of a 2 second clip is 75 percent and meets a check for
    // 75.
    return state->Time() / state->Length() * 100.0f >= fCheckPercent;
}
