#pragma once
// Makes a stage's enemy soldiers, the combat sounds and the block effect ready under the fog before the battle
// starts, so landings and first clashes load nothing mid-fight; what the battle reads later (its ships, commanders,
// arrows, the ships' fade, the sail and popup sounds, the result popups) is read ahead there too.

#include "framework/Singleton.h"
#include "platform/core/Routine.h"

class BattleOptimizeManager : public Singleton<BattleOptimizeManager> {
    friend class Singleton<BattleOptimizeManager>;
    BattleOptimizeManager() = default;

  public:
    // First step: the three preloads and the battle's read-ahead; then a frame's wait, and the routine ends.
    fen::Routine PreLoadStage(int iTargetStage);
    // One pooled copy per soldier-list entry of every ship of the stage (repeats included; commanders and empty
    // entries none); the ships, the commanders and the arrows of those who shoot are read ahead.
    void PreLoadEnemy(int iTargetStage);
    // Six passes over the eleven combat sounds, then the victory and defeat sounds once.
    void PreLoadSound();
    void PreLoadEffect();
    // Queues the reading of what every battle loads when it first needs it (the ships' fade, the sail and popup
    // sounds, the result popups) on the read-ahead threads: nothing is made and nothing is logged here (a missing or
    // damaged file is told at its first use, as without it).
    void ReadAheadBattle();
};
