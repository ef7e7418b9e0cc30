#pragma once
// AnimationSystem: the animation module of one engine. Installing it makes .anim files loadable as
// AnimationClipAsset and .controller files as AnimatorControllerAsset, registers the transform and active clip
// properties and the "Animator" and "ClipPlayer" components, and by that frame's game ticks runs every animator in
// the animators' pass of the animation phase (in the order they woke), then the players that play in the
// legacy-clip pass.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Engine.h"

namespace fen {

class AnimationSystem : public EngineModule {
  public:
    // Installs resources when they are not yet, then the module (once; a second call gives the first).
    static AnimationSystem& Install(Engine& engine);
    // The engine's animation module, or null.
    static AnimationSystem* Find(const Engine& engine);

    ~AnimationSystem() override;
    AnimationSystem(const AnimationSystem&) = delete;
    AnimationSystem& operator=(const AnimationSystem&) = delete;

    // Runs every animator enabled on an active object on by ticks, then forgets those that went.
    void AdvanceAnimators(std::int64_t ticks);
    // Runs every player that plays on by ticks, then forgets those that stopped or went.
    void Advance(std::int64_t ticks);

  private:
    friend class Animator;
    friend class ClipPlayer;
    explicit AnimationSystem(Engine& engine);
    // A player began to play.
    void Track(ClipPlayer& player);
    // An animator woke.
    void Track(Animator& animator);
    // An animator was enabled on an active object: the pass stops passing it by.
    void Unrest(const Animator& animator);

    Engine& m_engine;
    int m_hook = 0;
    int m_animatorHook = 0;
    std::vector<Ref<Animator>> m_animators;
    // By entry of m_animators: its address, and whether a pass found it gone, disabled or on an inactive object and
    // nothing enabled it since. Pooled units lie inactive by the score: the pass passes these by without touching
    // their memory.
    std::vector<const Animator*> m_addresses;
    std::vector<std::uint8_t> m_resting;
    // By entry: where its last advance said the next will read, asked for a little ahead of it.
    struct HotLines {
        std::array<const void*, Animator::kHotLines> at{};
        std::size_t count = 0;
        // What they were written after: the animator's layout and the objects removed in the process.
        std::uint32_t layout = 0;
        std::uint64_t removed = 0;
        bool written = false;
    };
    std::vector<HotLines> m_hot;
    // Objects removed in the process when the list last let its gone entries go.
    std::uint64_t m_removedSeen = 0;
    std::vector<Ref<ClipPlayer>> m_playing;
};

}  // namespace fen
