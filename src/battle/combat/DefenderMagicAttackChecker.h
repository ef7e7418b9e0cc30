#pragma once
// DefenderMagicAttackChecker: the mage hero's staff. Each hit window of an attack strikes every living enemy within 3
// of the target once, under the spell's effect; the window or the attack ending arms it again.

#include "battle/combat/DefenderWeaponAttackCheckerBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class DefenderProcessor;

class DefenderMagicAttackChecker : public DefenderWeaponAttackCheckerBase {
  public:
    static constexpr float MAGIC_RANGE = 3.0f;
    static constexpr float MAGIC_EFFECT_HEIGHT = 10.0f;

    // The unit's root object and its processor.
    void Init(fen::GameObject* gRoot);

    fen::GameObject* ROOT() const { return m_gRoot.Get(); }
    // This window has cast.
    bool IS_ATTACK() const { return m_bAttack; }

  protected:
    void Update() override;

  private:
    void OnCast(fen::GameObject& target);

    fen::Ref<fen::GameObject> m_gRoot;
    fen::Ref<DefenderProcessor> m_dProcessor;
    bool m_bAttack = false;
};
