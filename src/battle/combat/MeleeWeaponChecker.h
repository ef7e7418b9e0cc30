#pragma once
// What both sides' melee weapons share. While the weapon's trigger touches the unit's current target inside the
// hit window, it strikes once per swing; the next "Attack" arms it again. Side names the checker's base, the
// unit's brain (whose side gives its combat record) and the weapon's layer; the side's checker strikes (OnAttack).

#include <cstdint>

#include "gamedata/Define/Enums.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

template <class Side>
class MeleeWeaponChecker : public Side::Base {
  public:
    using Brain = typename Side::Brain;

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

    // Strikes the target; NONE when it is nothing this side strikes.
    virtual ATTACK_RESULT OnAttack(fen::GameObject& target) const = 0;
    // The root's first brain, kept between contacts (a unit keeps the one it was made with; a removed one is looked
    // up again), so a contact each physics step does not search the root's components.
    Brain* Processor(fen::GameObject& root) const;

    fen::Ref<fen::GameObject> m_gRoot;

  private:
    mutable fen::Ref<Brain> m_processor;
    bool m_bAttack = false;
    std::int64_t m_i64HitPlayCount = -1;
};
