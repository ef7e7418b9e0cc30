#pragma once
// What the game data and the saves ask of the game utilities. UtilManager above forwards to these.

#include <cstdint>
#include <string>

class TableHeroData;

namespace GameUtil {

// False: the game never runs inside the engine's editor, so editor-only logs stay silent.
inline bool IsEditorMode() {
    return false;
}

// The gems and honor of a new save.
inline std::int64_t GetDefaultGem() {
    return 1500;
}
inline std::int64_t GetDefaultHonor() {
    return 400;
}

// How many heroes the king may lead: the system constant plus the extra-hero buffs.
int GetTotalKingHeroCount();
// The soldier slots of a hero's military: its table count plus the king's or the heroes' extra-soldier buffs;
// 0 for no hero.
int GetTotalHeroSoldierCount(const TableHeroData* heroData);

// The leaderboard the accumulated honor is reported to.
const std::string& GetLeaderBoardID();
// Reports the accumulated honor to the leaderboard when the player is signed in.
void ReportScore();

}  // namespace GameUtil
