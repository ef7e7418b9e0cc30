#pragma once
// TouchBattleCharInfo: leads a touched or hit scene object back to its battle character.

#include "platform/core/Component.h"

class BattleCharUser;

class TouchBattleCharInfo : public fen::Component {
  public:
    // The character, or null; it outlives its object only until its roster record drops it.
    BattleCharUser* BATTLE_CHAR() const { return m_BattleCharUser; }
    void SetBattleCharUser(BattleCharUser* battleCharUser) { m_BattleCharUser = battleCharUser; }

  private:
    BattleCharUser* m_BattleCharUser = nullptr;
};
