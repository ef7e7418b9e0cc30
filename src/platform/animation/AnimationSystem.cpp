#include "platform/animation/AnimationSystem.h"

#include <algorithm>
#include <memory>

#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"

namespace fen {

AnimationSystem& AnimationSystem::Install(Engine& engine) {
    if (AnimationSystem* existing = Find(engine)) {
        return *existing;
    }
    Resources& resources = Resources::Install(engine);
    AnimationClipAsset::RegisterKind(resources);
    AnimatorControllerAsset::RegisterKind(resources);
    ClipProperties::RegisterCore();
    ComponentRegistry::Register<Animator>("Animator");
    ComponentRegistry::Register<ClipPlayer>("ClipPlayer");
    return engine.AddModule(std::unique_ptr<AnimationSystem>(new AnimationSystem(engine)));
}

AnimationSystem* AnimationSystem::Find(const Engine& engine) {
    return engine.FindModule<AnimationSystem>();
}

AnimationSystem::AnimationSystem(Engine& engine) : m_engine(engine) {
    m_animatorHook =
        m_engine.AddHook(HookPoint::Animators, [this] { AdvanceAnimators(m_engine.GetTimeState().deltaTicks); });
    m_hook = m_engine.AddHook(HookPoint::Clips, [this] { Advance(m_engine.GetTimeState().deltaTicks); });
}

AnimationSystem::~AnimationSystem() {
    m_engine.RemoveHook(m_animatorHook);
    m_engine.RemoveHook(m_hook);
}

void AnimationSystem::Track(ClipPlayer& player) {
    player.m_tracked = true;
    m_playing.emplace_back(&player);
}

void AnimationSystem::Track(Animator& animator) {
    m_animators.emplace_back(&animator);
}

void AnimationSystem::AdvanceAnimators(std::int64_t ticks) {
    // Only those awake when the pass began: one that wakes while others pose waits for the next frame.
    const std::size_t count = m_animators.size();
    for (std::size_t i = 0; i < count; ++i) {
        Animator* animator = m_animators[i].Get();
        if (animator != nullptr && animator->IsActiveAndEnabled()) {
            animator->Advance(ticks, &m_memo);
        }
    }
    m_memo.Clear();
    std::erase_if(m_animators, [](const Ref<Animator>& animator) { return !animator; });
}

void AnimationSystem::Advance(std::int64_t ticks) {
    // Only those playing when the pass began: a player that starts while others are sampled is added behind them
    // and waits for the next frame (nothing else changes the list before the pass ends).
    const std::size_t count = m_playing.size();
    for (std::size_t i = 0; i < count; ++i) {
        ClipPlayer* player = m_playing[i].Get();
        if (player != nullptr && player->IsActiveAndEnabled()) {
            player->Advance(ticks);
        }
    }
    std::erase_if(m_playing, [](const Ref<ClipPlayer>& player) {
        if (!player) {
            return true;
        }
        if (!player->IsPlaying()) {
            player->m_tracked = false;
            return true;
        }
        return false;
    });
}

}  // namespace fen
