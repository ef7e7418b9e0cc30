#pragma once
// The battle's trace: with "--trace battle" one line per battle event, each starting "TRACE, ", so a seeded run's
// course can be read and compared from its log. Off, nothing is written. The lines:
//   "TRACE, battle start, stage <n>"
//   "TRACE, ship sailed, row <i>, troop <id>"            (i: the stage's spawn row, from 0)
//   "TRACE, ship landed, troop <id>, members <count>"
//   "TRACE, unit died, <PLAYER|ENEMY>, kind <kind>, military <id>"
//   "TRACE, building down, <name>"
//   "TRACE, battle end, <NONE|VICTORY|DEFEAT>, stars <n>, gold <gold>"

#include <cstdint>
#include <string>
#include <string_view>

#include "gamedata/Define/Enums.h"

class BattleTrace {
  public:
    static bool Enabled() { return ms_bEnabled; }
    static void SetEnabled(bool bEnabled);

    static void BattleStart(int iStage);
    static void ShipSailed(int iRow, std::int64_t i64Troop);
    static void ShipLanded(std::int64_t i64Troop, int iMembers);
    static void UnitDied(bool bPlayer, std::int64_t i64Kind, std::int64_t i64MilitaryID);
    static void BuildingDown(std::string_view strName);
    static void BattleEnd(STAGE_RESULT eResult, int iStars, std::int64_t i64Gold);

  private:
    static void Line(const std::string& text);

    static inline bool ms_bEnabled = false;
};
