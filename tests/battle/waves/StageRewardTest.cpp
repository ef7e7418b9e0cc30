// The stage reward: gold by stars, halved on a replay; honor on the first clear, queued for its popup; the clear
// recorded, also without a reward row; nothing at all for no stars.

#include <gtest/gtest.h>

#include "battle/waves/StageRewardManager.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "shell/Relic/HonorDirectionManager.h"
#include "support/EngineHarness.h"

namespace {

// A fresh save and the reward rows of stages 1, 5 and 8 (stage 2 has none).
class RewardSave {
  public:
    // Process state is reset before the harness starts and the save is loaded from its data
    // directory, so one case's clears, gold and queued honor do not reach the next.
    RewardSave() {
        fen::ProcessState::ResetAll();
        m_h.Start();
        EXPECT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_h.DataDir()));
        for (int stage : {1, 5, 8}) {
            auto row = std::make_unique<TableStageRewardData>();
            row->iStageID = stage;
            row->i64RewardGold_Star_1 = 100;
            // Odd amounts make the rounding of a replay visible: 301 halves to 150 and 1001 to
            // 500.
            row->i64RewardGold_Star_2 = 301;
            row->i64RewardGold_Star_3 = 1001;
            TableStageRewardManager::Instance().SetData(std::move(row));
        }
    }

    fen::ScopedLogCapture& Log() { return m_log; }
    static std::int64_t Gold() { return LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD; }
    static std::int64_t Honor() { return LocalDBHonorInfo::Instance().DB_HONOR_INFO()->USER_HONOR; }
    static int Stars(int stage) {
        const DBTableStageInfo* info = LocalDBStageInfo::Instance().GetClearStageInfo(stage);
        return info != nullptr ? info->CLAER_STAR : 0;
    }

  private:
    // Declared before the harness, so it is constructed first and destroyed last.
    fen::ScopedLogCapture m_log;
    fen::test::EngineHarness m_h;
};

}  // namespace

TEST(StageRewardTest, GoldHonorAndTheClearByStarsAndEarlierClears) {
    struct Case {
        const char* what;
        int earlierStars;  // 0: never cleared
        int stage;
        int stars;
        std::int64_t gold;
        // Twice the three-star gold whatever the stars earned, 2 * 1001 = 2002, and paid on a
        // first clear alone.
        std::int64_t honor;
        // The larger of earlier and new stars: 3 then 2 stays 3, 1 then 3 becomes 3, 2 then -1
        // stays 2.
        int storedStars;
    };
    const Case cases[] = {
        {"first clear, 3 stars", 0, 1, 3, 1001, 2002, 3},
        {"first clear, 1 star: honor of the three-star gold", 0, 1, 1, 100, 2002, 1},
        {"replay, 3 stars: half, toward zero", 3, 1, 3, 500, 0, 3},
        {"replay with fewer stars keeps the best", 3, 1, 2, 150, 0, 3},
        {"replay with more stars raises it", 1, 1, 3, 500, 0, 3},
        {"no stars books nothing", 0, 1, 0, 0, 0, 0},
        {"negative stars book nothing", 2, 1, -1, 0, 0, 2},
        {"no reward row: the clear alone", 0, 2, 3, 0, 0, 3},
    };
    for (const Case& c : cases) {
        RewardSave save;
        if (c.earlierStars > 0) {
            // Written straight to the stage info, so the earlier clear pays nothing and leaves
            // LAST_CLEAR_STAGE at 0, which the negative-stars case below expects.
            LocalDBStageInfo::Instance().UpdateClearStageInfo(c.stage, c.earlierStars);
        }
        // Balances are compared by difference, so the check does not depend on what a fresh save
        // starts with.
        const std::int64_t goldBefore = RewardSave::Gold();
        const std::int64_t honorBefore = RewardSave::Honor();
        std::int64_t reward = 0;
        save.Log()->Clear();
        StageRewardManager::Instance().OnStageEnd(c.stage, c.stars, reward);
        EXPECT_EQ(reward, c.gold) << c.what;
        EXPECT_EQ(RewardSave::Gold() - goldBefore, c.gold) << c.what;
        EXPECT_EQ(RewardSave::Honor() - honorBefore, c.honor) << c.what;
        EXPECT_EQ(RewardSave::Stars(c.stage), c.storedStars) << c.what;
        const std::vector<std::int64_t>* queued = HonorDirectionManager::Instance().DirectionDataList();
        if (c.honor > 0) {
            // The list is null until something is added, so this must stop the test before the
            // dereference.
            ASSERT_NE(queued, nullptr) << c.what;
            EXPECT_EQ(*queued, std::vector<std::int64_t>{c.honor}) << c.what;
        } else {
            EXPECT_EQ(HonorDirectionManager::Instance().GetDirCount(), 0) << c.what;
        }
        // Both errors must appear for stage 2 and be absent for the other cases, the ones without
        // stars included.
        const bool bNoRow = c.stage == 2;
        EXPECT_EQ(save.Log()->Has("ERROR, GetStageRewardData(), i64StageID is null : 2"), bNoRow) << c.what;
        EXPECT_EQ(save.Log()->Has("ERROR, OnStageEnd(), rewardData is null"), bNoRow) << c.what;
        // The stage counts as last cleared even without a reward row; with zero or negative stars
        // the value stays 0.
        EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->LAST_CLEAR_STAGE, c.stars > 0 ? c.stage : 0)
            << c.what;
    }
}

TEST(StageRewardTest, ALowerStageLeavesTheLastClearedStage) {
    RewardSave save;
    const std::int64_t honorBefore = RewardSave::Honor();
    std::int64_t reward = 0;
    StageRewardManager::Instance().OnStageEnd(8, 1, reward);
    // Stage 5 comes second and with more stars, yet 8 stays: the highest stage is kept, not the
    // latest.
    StageRewardManager::Instance().OnStageEnd(5, 3, reward);
    EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->LAST_CLEAR_STAGE, 8);
    EXPECT_EQ(RewardSave::Stars(5), 3);
    EXPECT_EQ(RewardSave::Stars(8), 1);
    // The second first clear's honor replaced the first one's in the queue.
    EXPECT_EQ(*HonorDirectionManager::Instance().DirectionDataList(), std::vector<std::int64_t>{2002});
    // Both first clears are paid, 4004 together, although the queue holds just the second amount.
    EXPECT_EQ(RewardSave::Honor() - honorBefore, 2 * 2002);
}

TEST(HonorDirectionTest, AddReplacesThePendingAmountsWithACopy) {
    fen::ProcessState::ResetAll();
    HonorDirectionManager& queue = HonorDirectionManager::Instance();
    EXPECT_EQ(queue.GetDirCount(), 0);
    EXPECT_EQ(queue.DirectionDataList(), nullptr);
    std::vector<std::int64_t> amounts{10, 20, 30};
    queue.Add(amounts);
    // Growing the caller's list after Add leaves the count at 3, as the queue holds its own copy.
    amounts.push_back(40);
    EXPECT_EQ(queue.GetDirCount(), 3);
    queue.Add({7});
    EXPECT_EQ(*queue.DirectionDataList(), std::vector<std::int64_t>{7});
    // An empty list replaces too, so it drops the pending 7.
    queue.Add({});
    EXPECT_EQ(queue.GetDirCount(), 0);
}
