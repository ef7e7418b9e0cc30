#pragma once
// BuildingBase: a building of the map (the castle and the two others): its hit points, its fire and the defeat when
// the castle falls.

#include <cstdint>

#include "gamedata/Define/Enums.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace fen {
class GameObject;
}

class BuildingBase : public fen::Component {
  public:
    static constexpr std::int64_t BaseHP = 100;
    // The fire burns below this many hit points, whatever the buffed maximum is.
    static constexpr std::int64_t FireHP = 50;

    bool IsAlive() const { return m_i64HP > 0; }
    // One hit of an enemy; NONE and nothing changed outside a battle or on a destroyed building, else ATTACK. The
    // hit that takes the castle to 0 or below ends the battle as a defeat.
    ATTACK_RESULT OnAttacked(std::int64_t i64Damage);
    // Hit points back to the buffed maximum, logged, and the fire updated.
    void Refresh();
    // The fire shows exactly while the hit points are below 50.
    void ActiveFireEffect();

    std::int64_t HP() const { return m_i64HP; }
    // The fire object, or null when the building has none.
    fen::GameObject* FireEffect() const { return m_gBuildingFire.Get(); }

  protected:
    void Awake() override;
    void Update() override;

  private:
    std::int64_t m_i64HP = BaseHP;
    fen::Ref<fen::GameObject> m_gBuildingFire;
};
