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
    m_addresses.push_back(&animator);
    m_resting.push_back(0);
    m_hot.emplace_back();
}

void AnimationSystem::Unrest(const Animator& animator) {
    // Every entry of the address: a gone animator's may match too, which only costs it a look.
    for (std::size_t i = 0; i < m_addresses.size(); ++i) {
        if (m_addresses[i] == &animator) {
            m_resting[i] = 0;
        }
    }
}

void AnimationSystem::AdvanceAnimators(std::int64_t ticks) {
    // Only those awake when the pass began: one that wakes while others pose waits for the next frame.
    const std::size_t count = m_animators.size();
    constexpr std::size_t kAhead = 4;
    constexpr std::size_t kNear = 2;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + kAhead < count && m_resting[i + kAhead] == 0) {
            // The animators lie all over memory: the fields an advance reads are asked for a few turns ahead (a
            // gone one's address only costs the look).
            const char* next = reinterpret_cast<const char*>(m_addresses[i + kAhead]);
            for (std::size_t line = 0; line < sizeof(Animator); line += 64) {
                __builtin_prefetch(next + line);
            }
        }
        if (i + kNear < count && m_resting[i + kNear] == 0) {
            // And what lies beyond each, where its last advance left it: its object, its binding, its bones.
            const HotLines& hot = m_hot[i + kNear];
            for (std::size_t line = 0; line < hot.count; ++line) {
                __builtin_prefetch(hot.at[line]);
            }
        }
        if (m_resting[i] != 0) {
            continue;
        }
        Animator* animator = m_animators[i].Get();
        if (animator != nullptr && animator->IsActiveAndEnabled()) {
            animator->Advance(ticks);
            // Asked again: a property's setter may have removed it.
            HotLines& hot = m_hot[i];
            if (const Animator* advanced = m_animators[i].Get()) {
                // Written again only when they may have moved.
                if (!hot.written || hot.layout != advanced->HotLayout() || hot.removed != Object::RemovedCount()) {
                    hot.count = advanced->HotLines(hot.at);
                    hot.layout = advanced->HotLayout();
                    hot.removed = Object::RemovedCount();
                    hot.written = true;
                }
            } else {
                hot.count = 0;
                hot.written = false;
            }
        } else {
            m_resting[i] = 1;
        }
    }
    // Gone entries leave only when something was removed since they last did.
    if (m_removedSeen != Object::RemovedCount()) {
        m_removedSeen = Object::RemovedCount();
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_animators.size(); ++i) {
            if (!m_animators[i]) {
                continue;
            }
            if (kept != i) {
                m_animators[kept] = std::move(m_animators[i]);
                m_addresses[kept] = m_addresses[i];
                m_resting[kept] = m_resting[i];
                m_hot[kept] = m_hot[i];
            }
            ++kept;
        }
        m_animators.resize(kept);
        m_addresses.resize(kept);
        m_resting.resize(kept);
        m_hot.resize(kept);
    }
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
