#pragma once
// DefenderWeaponAttackChecker: a player unit's melee weapon. While the weapon's trigger touches the unit's current
// target inside the hit window, it strikes once per swing; the next "Attack" arms it again.

#include <cstdint>

#include "battle/combat/DefenderWeaponAttackCheckerBase.h"
#include "gamedata/Define/Enums.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

class DefenderProcessor;

class DefenderWeaponAttackChecker : public DefenderWeaponAttackCheckerBase {
  public:
    // The unit's root object.
    void Init(fen::GameObject* gRoot) { m_gRoot = gRoot; }

    fen::GameObject* ROOT() const { return m_gRoot.Get(); }
    // This swing has hit.
    bool IS_ATTACK() const { return m_bAttack; }

  protected:
    // Weapon layer, kinematic body, trigger box.
    void Awake() override;
    // The weapon stays on its bone; a new swing re-arms.
    void Update() override;
    void OnTriggerStay(fen::Component& other) override;

  private:
    ATTACK_RESULT OnAttack(fen::GameObject& target) const;
    // The root's first DefenderProcessor, kept between contacts (a unit keeps the one it was made with; a removed one
    // is looked up again), so a contact each physics step does not search the root's components.
    DefenderProcessor* Processor(fen::GameObject& root) const;

    fen::Ref<fen::GameObject> m_gRoot;
    mutable fen::Ref<DefenderProcessor> m_processor;
    bool m_bAttack = false;
    std::int64_t m_i64HitPlayCount = -1;
};
