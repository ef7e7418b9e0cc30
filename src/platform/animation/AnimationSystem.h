#pragma once
// AnimationSystem: the animation module of one engine. Installing it makes .anim files loadable as
// AnimationClipAsset, registers the transform and active clip properties and the "ClipPlayer" component, and runs
// the players that play in the legacy-clip pass of the animation phase by that frame's game ticks.

#include <cstdint>
#include <vector>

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

    // Runs every player that plays on by ticks, then forgets those that stopped or went.
    void Advance(std::int64_t ticks);

  private:
    friend class ClipPlayer;
    explicit AnimationSystem(Engine& engine);
    // A player began to play.
    void Track(ClipPlayer& player);

    Engine& m_engine;
    int m_hook = 0;
    std::vector<Ref<ClipPlayer>> m_playing;
};

}  // namespace fen
