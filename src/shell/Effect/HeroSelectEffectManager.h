#pragma once
// The marker above the commander of the selected military: shown exactly while a player military is selected,
// following its commander every frame.

#include <glm/vec3.hpp>

#include "framework/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class HeroSelectEffectManager : public Singleton<HeroSelectEffectManager> {
    friend class Singleton<HeroSelectEffectManager>;
    HeroSelectEffectManager() = default;

  public:
    static constexpr const char* MarkerPath = "Effect/PowerupIconShield";
    // How far above the commander's position the marker floats.
    static constexpr glm::vec3 MarkerOffset{0.0f, 2.75f, 0.0f};

    // Makes the marker from its template (a marker made before goes first).
    void Init();
    // Per frame: the marker active exactly while a military is selected, above its commander.
    void Update();
    // Destroys the marker and forgets it.
    void Clear();

  private:
    fen::Ref<fen::GameObject> m_gEffect;
};
