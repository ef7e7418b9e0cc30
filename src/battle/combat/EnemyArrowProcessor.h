#pragma once
// EnemyArrowProcessor: an enemy arrow or catapult stone. It aims at a player unit's body or a building, hurts a
// living player unit or a standing building it touches, and a catapult's stone bursts on impact, hurting every
// other player unit within 2 of the one it struck.

#include "battle/combat/ArrowCommonProcessor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class EnemyArrowProcessor : public ArrowCommonProcessor {
  public:
    static constexpr float CATAPULTA_SPLASH_RANGE = 2.0f;

    void OnCollisionTarget(fen::Component& other) override;
    void OnFire(fen::GameObject* gAttacker, glm::vec3 v3StartPos, fen::GameObject* gTarget) override;

    fen::GameObject* ATTACKER() const { return m_gAttacker.Get(); }

  private:
    // The stone's burst; nothing unless the launcher still is a catapult. gStruck: the unit hit, or null.
    void OnCollisionCatapulta(fen::GameObject* gStruck);

    fen::Ref<fen::GameObject> m_gAttacker;
};
