/*
 * Pays out a cleared stage and then records it. Gold depends on the stars and on whether the stage
 * was cleared before, honor only on the latter, so the earlier state is read before the save data
 * changes. A missing reward row skips the payment but not the record.
 */
#include "battle/waves/StageRewardManager.h"

#include <vector>

#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "platform/core/Log.h"
#include "shell/Relic/HonorDirectionManager.h"

// i64RewardGold is written only when a reward row exists; with no stars or no row the caller's
// value stays.
void StageRewardManager::OnStageEnd(int iClearStage, int iClearStarCount, std::int64_t& i64RewardGold) {
    if (iClearStarCount <= 0) {
        return;
    }
    const TableStageRewardData* rewardData = TableStageRewardManager::Instance().GetStageRewardData(iClearStage);
    // Asked before this clear is recorded: a first clear pays in full and earns honor.
    const bool bClearedBefore = LocalDBStageInfo::Instance().IsClearStage(iClearStage);
    if (rewardData != nullptr) {
        std::int64_t i64Gold = 0;
        switch (iClearStarCount) {
            case 3:
                i64Gold = rewardData->i64RewardGold_Star_3;
                break;
            case 2:
                i64Gold = rewardData->i64RewardGold_Star_2;
                break;
            case 1:
                i64Gold = rewardData->i64RewardGold_Star_1;
                break;
            default:
                break;
        }
        if (bClearedBefore) {
            // Whole-number division drops the remainder: 75 pays 37.
            i64Gold /= 2;
        }
        LocalDBPlayerInfo::Instance().UpdateGold(i64Gold);
        i64RewardGold = i64Gold;
    } else {
        fen::Log::Error("ERROR, OnStageEnd(), rewardData is null");
    }
    if (!bClearedBefore && rewardData != nullptr) {
        // Based on the three-star gold whatever the stars earned: a row with 100 there gives 200
        // honor even for one star.
        const std::int64_t i64Honor = 2 * rewardData->i64RewardGold_Star_3;
        LocalDBHonorInfo::Instance().UpdateHonor(i64Honor);
        HonorDirectionManager::Instance().Add(std::vector<std::int64_t>{i64Honor});
    }
    LocalDBStageInfo::Instance().UpdateClearStageInfo(iClearStage, iClearStarCount);
    LocalDBPlayerInfo::Instance().UpdateClearStage(iClearStage);
}
