#pragma once
// StageRewardManager: books a won stage in the save: gold by stars (half on a replay), honor on the first clear,
// the stage's best star count and the player's last cleared stage.

#include <cstdint>

#include "framework/Singleton.h"

class StageRewardManager : public Singleton<StageRewardManager> {
    friend class Singleton<StageRewardManager>;
    StageRewardManager() = default;

  public:
    // Nothing for no stars. The gold granted goes to i64RewardGold (left as it is when none is granted); a stage
    // without a reward row grants nothing but its clear is still recorded.
    void OnStageEnd(int iClearStage, int iClearStarCount, std::int64_t& i64RewardGold);
};
