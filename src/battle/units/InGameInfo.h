#pragma once
// The roster records of a military: one per member, each owning the member's battle character. Removing a record
// from a military's map hands it back to the caller; the character's scene object goes only when someone destroys
// it.

#include <cstdint>
#include <memory>
#include <string>

#include "battle/units/BattleCharUser.h"

// What every record holds, whichever side and rank: its military and the member's character.
class InGameMemberInfo {
  public:
    std::int64_t MILITARY_ID() const { return m_i64MilitaryID; }
    void SetMILITARY_ID(std::int64_t value) { m_i64MilitaryID = value; }
    BattleCharUser* SOLDIER() const { return m_Soldier.get(); }
    void SetSOLDIER(std::unique_ptr<BattleCharUser> value) { m_Soldier = std::move(value); }

  private:
    std::int64_t m_i64MilitaryID = 0;
    std::unique_ptr<BattleCharUser> m_Soldier;
};

// A player military's commander: the king or a hero.
class INGAME_HERO_INFO : public InGameMemberInfo {
  public:
    // The hero's save-row key.
    std::string HERO_UNIQUE_ID;

    std::int64_t HERO_KIND() const { return m_i64HeroKind; }
    void SetHERO_KIND(std::int64_t value) { m_i64HeroKind = value; }

  private:
    std::int64_t m_i64HeroKind = 0;
};

// What a soldier's record holds on either side: the key of its military's soldier map and its soldier kind.
class InGameSoldierInfo : public InGameMemberInfo {
  public:
    // The player soldier's save-row key; a new GUID text per enemy member.
    std::string SOLDIER_UNIQUE_ID;

    std::int64_t SOL_KIND() const { return m_i64SolKind; }
    void SetSOL_KIND(std::int64_t value) { m_i64SolKind = value; }

  private:
    std::int64_t m_i64SolKind = 0;
};

// A player soldier; its UI slot and formation spot live in its save row.
class INGAME_SOL_INFO : public InGameSoldierInfo {};

// Any enemy member, commander or soldier.
class INGAME_ENEMY_INFO : public InGameSoldierInfo {
  public:
    // The formation spot: 0 for the commander, the troop slot for a soldier.
    std::int32_t MILITARY_POS_IDX() const { return m_iMilitaryPosIdx; }
    void SetMILITARY_POS_IDX(std::int32_t value) { m_iMilitaryPosIdx = value; }

  private:
    std::int32_t m_iMilitaryPosIdx = 0;
};
