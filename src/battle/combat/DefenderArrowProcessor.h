#pragma once
// DefenderArrowProcessor: a player arrow. It aims at the target enemy's body and hurts a living enemy it touches.

#include "battle/combat/ArrowCommonProcessor.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class DefenderArrowProcessor : public ArrowCommonProcessor {
  public:
    void OnCollisionTarget(fen::Component& other) override;
    void OnFire(fen::GameObject* gAttacker, glm::vec3 v3StartPos, fen::GameObject* gTarget) override;

    fen::GameObject* ATTACKER() const { return m_gAttacker.Get(); }

  private:
    fen::Ref<fen::GameObject> m_gAttacker;
};
