#pragma once
// Makes a stage's enemy soldiers, the combat sounds and the block effect ready under the fog before the battle
// starts, so landings and first clashes load nothing mid-fight.

#include "framework/Singleton.h"
#include "platform/core/Routine.h"

class BattleOptimizeManager : public Singleton<BattleOptimizeManager> {
    friend class Singleton<BattleOptimizeManager>;
    BattleOptimizeManager() = default;

  public:
    // First step: the three preloads; then a frame's wait, and the routine ends.
    fen::Routine PreLoadStage(int iTargetStage);
    // One pooled copy per soldier-list entry of every ship of the stage (repeats included; commanders and empty
    // entries none).
    void PreLoadEnemy(int iTargetStage);
    // Six passes over the eleven combat sounds, then the victory and defeat sounds once.
    void PreLoadSound();
    void PreLoadEffect();
};
