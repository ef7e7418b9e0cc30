#pragma once
// BattleCharUser: one figure on the battlefield. It ties its scene object to its military and three processors
// (body and animation rates, animation, movement) and makes no decisions: the unit processor on the same object
// orders it, the military updates it once per frame. Without a scene object every operation does nothing.

#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "battle/units/CharAnimationProcessor.h"
#include "battle/units/CharInitProcessor.h"
#include "battle/units/CharMoveProcessor.h"
#include "battle/units/ObjectBase.h"

class BattleMilitaryBase;

class BattleCharUser : public ObjectBase {
  public:
    BattleCharUser();
    ~BattleCharUser() override;

    BattleMilitaryBase* MILITARY() const { return m_BelongMilitary; }
    CharMoveProcessor* GetCharMoveProcessor() const { return &m_CharMoveProcessor; }
    CharAnimationProcessor* GetAniProcessor() const { return &m_AniProcessor; }
    CharInitProcessor* GetCharInitProcessor() const { return &m_CharInitProcessor; }

    // Takes the template's object, stands it at the spawn position facing +z, idle, with its agent set up and a
    // touch back-reference.
    void InitChar(BattleMilitaryBase* military, const std::string& strCharPath, glm::vec3 v3SpawnPos, float fMoveSpeed,
                  glm::vec4 moveLineColor);
    // Once per frame, from the military.
    void Update();
    // Idles unless dead or attacking.
    void IDLE();
    // Starts a swing unless dead or one runs.
    void Attack();
    // Collider off, walk stopped, agent off, "Die" plays; once.
    void OnDie();
    // The revival: upright, collider and agent on, avoidance on, stopped, idle.
    void Refresh();
    void Clear() { DestroyObj(); }
    // Hook for the hit rules: true at death, false when a sub-animation ends.
    void SetInvincible(bool /*bInvincible*/) {}

  private:
    void EnableCollider(bool bEnable);

    BattleMilitaryBase* m_BelongMilitary = nullptr;
    // Held in the character itself, not apart: every unit's update reads all three, every frame. Handed out as
    // pointers the callers may change, as the character's own parts.
    mutable CharInitProcessor m_CharInitProcessor;
    mutable CharMoveProcessor m_CharMoveProcessor;
    mutable CharAnimationProcessor m_AniProcessor;
};
