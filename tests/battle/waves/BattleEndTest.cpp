// The battle's start and end on the sea front: the start begins the stage's waves, each result opens its own screen
// (or none), a victory books its stars' gold, and every end clears the enemies and the ships at sea in the caller's
// frame; the trace tells the course.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WaveFixture.h"
#include "battle/BattleHud.h"
#include "battle/BattleTrace.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "shell/Services/UIManager.h"
#include "shell/Stage/StageChangeManager.h"
#include "shell/Util/UtilManager.h"

namespace wave_test {
namespace {

// Records the popups opened; opens nothing.
class OpenLog : public ::UIManager {
  public:
    std::vector<UI_POPUP> opened;
    // Always hands back null. The battle end passes on what Open returned, which is why VictoryHud
    // expects a null popup, and why nothing may depend on a real screen here.
    UIBase* Open(UI_POPUP ePopUp, bool bAddPopUP) override {
        EXPECT_TRUE(bAddPopUP);
        opened.push_back(ePopUp);
        return nullptr;
    }
};

struct VictoryInit {
    int stars = 0;
    std::int64_t gold = 0;
};

class VictoryHud : public BattleHud {
  public:
    std::vector<VictoryInit> inits;
    // Keeps the arguments of each call instead of filling a screen, so a test can count the calls
    // as well as read the stars and gold.
    void InitResultVictory(UIBase* popUp, int iStars, std::int64_t i64Gold) override {
        EXPECT_EQ(popUp, nullptr);
        inits.push_back({iStars, i64Gold});
    }
};

// Stage 1: one ship of troop 7 (a commander and two soldiers) after 1 s on a 10 long route; its reward row. The
// castle is the map's only building, so a victory has one star.
class BattleFront {
  public:
    BattleFront() {
        AddSpawnRow(1, 1.0f, 7);
        AddTroop(7, 2);
        auto reward = std::make_unique<TableStageRewardData>();
        reward->iStageID = 1;
        // The three amounts differ so that the booked gold tells which star's column was read: one
        // star must give 100, and 301 or 1001 would show a wrong pick.
        reward->i64RewardGold_Star_1 = 100;
        reward->i64RewardGold_Star_2 = 301;
        reward->i64RewardGold_Star_3 = 1001;
        TableStageRewardManager::Instance().SetData(std::move(reward));
        ::UIManager::Install(ui);
        BattleHud::Install(hud);
        BattleTrace::SetEnabled(true);
    }
    // The screen manager, the HUD and the trace switch outlive a front, so they are reset here
    // before the members go. Tests that build one front per case rely on this.
    ~BattleFront() {
        BattleTrace::SetEnabled(false);
        BattleHud::Install(nullptr);
        ::UIManager::Install(nullptr);
    }

    // Starts stage 1 and runs until its ship has landed.
    void StartAndLand() {
        f.InFrame([] { BattleUtilManager::Instance().OnStageStart(1); });
        // The bound of 300 steps only keeps a failing run from looping for ever; a good run leaves
        // at the first step that shows troop 7. On a front used again, the previous end must have
        // removed the troop, or the loop would stop before the new ship lands.
        for (int i = 0; i < 300 && WaveField::Landed(7) == nullptr; ++i) {
            f.Step();
        }
        ASSERT_NE(WaveField::Landed(7), nullptr);
    }
    // Keeps the trace lines in log order and cuts off whatever precedes the tag, so whole lines
    // can be compared without the log's own prefix.
    std::vector<std::string> Trace() {
        std::vector<std::string> lines;
        for (const std::string& line : f.Log()->Texts()) {
            if (line.find("TRACE, ") != std::string::npos) {
                lines.push_back(line.substr(line.find("TRACE, ")));
            }
        }
        return lines;
    }

    // Declared first, so the field is built before the two recorders and destroyed after them.
    WaveField f;
    std::shared_ptr<OpenLog> ui = std::make_shared<OpenLog>();
    std::shared_ptr<VictoryHud> hud = std::make_shared<VictoryHud>();
};

TEST(BattleEnd, TheStartBeginsTheStagesWaves) {
    BattleFront front;
    WaveField& f = front.f;
    StageSpawnManager& waves = StageSpawnManager::Instance();
    f.InFrame([] { BattleUtilManager::Instance().OnStageStart(1); });
    EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::STAGE_ING);
    EXPECT_EQ(waves.CURRENT_STAGE(), 1);
    EXPECT_TRUE(waves.IS_START_WAVE());
    EXPECT_NE(f.StepUntilSailed(1, 60), -1);
    // The whole course is compared, not just searched: a second sailing or an early landing would
    // add a line and fail.
    EXPECT_EQ(front.Trace(),
              (std::vector<std::string>{"TRACE, battle start, stage 1", "TRACE, ship sailed, row 0, troop 7"}));
}

TEST(BattleEnd, EachResultOpensItsScreenAndBooksOnlyAVictory) {
    struct Case {
        const char* what;
        STAGE_RESULT result;
        std::vector<UI_POPUP> opened;
        int inits;
        std::int64_t gold;
        const char* endLine;
    };
    // clang-format off
    const Case cases[] = {
        {"victory: the castle alone, one star", STAGE_RESULT::VICTORY, {UI_POPUP::UI_RESULT_VICTORY}, 1, 100,
         "TRACE, battle end, VICTORY, stars 1, gold 100"},
        {"defeat: its popup, nothing booked", STAGE_RESULT::DEFEAT, {UI_POPUP::UI_RESULT_DEFEAT}, 0, 0,
         "TRACE, battle end, DEFEAT, stars 0, gold 0"},
        {"retreat: no popup, the fog of the way back", STAGE_RESULT::NONE, {UI_POPUP::UI_FOG}, 0, 0,
         "TRACE, battle end, NONE, stars 0, gold 0"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new front for each case. The victory runs first, yet defeat and retreat expect stage 1
        // not to be cleared, so no case may inherit the save of the one before.
        BattleFront front;
        WaveField& f = front.f;
        front.StartAndLand();
        // Gold and battle count are taken just before the end, so the checks below measure only
        // what the end itself adds: 100 gold for the victory, 0 for the others.
        const std::int64_t goldBefore = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD;
        const int countBefore = PlayerLocalInfoManager::Instance().GetStageProgressCount();
        // Any value but 1.0 would do: the end must keep it as the battle speed while it puts the
        // game speed back to 1.0, and equal values could not tell the two apart.
        UtilManager::Instance().SetGAME_SPEED(1.5f);
        f.InFrame([&c] { BattleUtilManager::Instance().OnStageEnd(c.result); });

        EXPECT_EQ(front.ui->opened, c.opened);
        // Fatal on a mismatch, because the first entry is read right after it.
        ASSERT_EQ(front.hud->inits.size(), static_cast<std::size_t>(c.inits));
        if (c.inits == 1) {
            EXPECT_EQ(front.hud->inits[0].stars, 1);
            EXPECT_EQ(front.hud->inits[0].gold, c.gold);
        }
        EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD, goldBefore + c.gold);
        EXPECT_EQ(LocalDBStageInfo::Instance().IsClearStage(1), c.result == STAGE_RESULT::VICTORY);
        EXPECT_EQ(StageChangeManager::Instance().IsChanging(), c.result == STAGE_RESULT::NONE);
        // The end's line must also be the last one traced, so nothing may sail or land after it.
        EXPECT_EQ(front.Trace().back(), c.endLine);
        // Every end: enemies gone, waves stopped, state and speeds back, the battle counted.
        EXPECT_TRUE(EnemyMilitaryManager::Instance().Militaries().Empty());
        EXPECT_FALSE(StageSpawnManager::Instance().IS_START_WAVE());
        EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::NONE);
        EXPECT_EQ(UtilManager::Instance().BATTLE_SPEED(), 1.5f);
        EXPECT_EQ(UtilManager::Instance().GAME_SPEED(), 1.0f);
        EXPECT_EQ(PlayerLocalInfoManager::Instance().GetStageProgressCount(), countBefore + 1);
        // The next battle runs at the speed this one ended at.
        f.InFrame([] { BattleUtilManager::Instance().OnStageStart(1); });
        EXPECT_EQ(UtilManager::Instance().GAME_SPEED(), 1.5f);
    }
}

// Heroes 2 to 5 on explorations: promotion with 2 and 0 to go, relic with 2 and 1 to go.
void SaveExplorers() {
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    struct Explorer {
        std::int64_t kind;
        bool relic;
        std::int32_t remain;
    };
    for (const Explorer& e :
         {Explorer{2, false, 2}, Explorer{3, false, 0}, Explorer{4, true, 2}, Explorer{5, true, 1}}) {
        // Fatal gtest assertions need a function that returns void, so the rows are saved here and
        // read by a separate function.
        ASSERT_NE(heroes.InsertHeroInfo(e.kind, e.kind), nullptr);
        DBTableHeroInfo row = *heroes.GetHeroInfo(e.kind);
        (e.relic ? row.IS_RELIC_EXPLORE : row.IS_PROMOTION_EXPLORE) = true;
        (e.relic ? row.RELIC_EXPLORE_REMAIN_COUNT : row.PROMOTION_EXPLORE_REMAIN_COUNT) = e.remain;
        // The changed copy goes to the database first and then into the row in memory, so both
        // hold the same counts before the first battle.
        ASSERT_TRUE(heroes.UpdateTable(&row));
        *heroes.GetHeroInfo(e.kind) = row;
    }
}

// Heroes 2 to 5 in that order, promotion counts for the first two and relic counts for the last
// two; the expected lists below use the same order.
std::vector<std::int32_t> ExploreCounts() {
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    return {heroes.GetHeroInfo(2)->PROMOTION_EXPLORE_REMAIN_COUNT,
            heroes.GetHeroInfo(3)->PROMOTION_EXPLORE_REMAIN_COUNT, heroes.GetHeroInfo(4)->RELIC_EXPLORE_REMAIN_COUNT,
            heroes.GetHeroInfo(5)->RELIC_EXPLORE_REMAIN_COUNT};
}

TEST(BattleEnd, OnlyAFirstClearCountsTheExplorationsDownAndTheSaveKeepsIt) {
    struct Battle {
        const char* what;
        STAGE_RESULT result;
        std::vector<std::int32_t> counts;
    };
    // clang-format off
    const Battle battles[] = {
        {"a defeat counts nothing", STAGE_RESULT::DEFEAT, {2, 0, 2, 1}},
        {"the first clear: one off each, 0 stays 0", STAGE_RESULT::VICTORY, {1, 0, 1, 0}},
        {"a replay counts nothing", STAGE_RESULT::VICTORY, {1, 0, 1, 0}},
    };
    // clang-format on
    BattleFront front;
    // One front serves all three battles, so the clear carries over and their order matters: the
    // defeat must leave 2, 0, 2, 1, the first victory makes it 1, 0, 1, 0, and the second finds
    // the stage already cleared and changes nothing.
    WaveField& f = front.f;
    SaveExplorers();
    for (const Battle& b : battles) {
        SCOPED_TRACE(b.what);
        front.StartAndLand();
        f.InFrame([&b] { BattleUtilManager::Instance().OnStageEnd(b.result); });
        EXPECT_EQ(ExploreCounts(), b.counts);
        // The rows were written: the counts read back from the database.
        ASSERT_NO_THROW(LocalDBHeroManager::Instance().LoadDBTable());
        EXPECT_EQ(ExploreCounts(), b.counts);
        // A count of 0 does not end the exploration: hero 3 keeps its flag through every battle
        // and reload.
        EXPECT_TRUE(LocalDBHeroManager::Instance().GetHeroInfo(3)->IS_PROMOTION_EXPLORE);
    }
}

TEST(BattleEnd, TheEndSinksTheShipsStillAtSeaInTheCallersFrame) {
    BattleFront front;
    WaveField& f = front.f;
    f.InFrame([] { BattleUtilManager::Instance().OnStageStart(1); });
    // Stops as soon as the ship has sailed, so the end comes while it is still on its route.
    ASSERT_NE(f.StepUntilSailed(1, 60), -1);
    ASSERT_EQ(WaveField::ShipsAtSea(), 1u);
    // A reference that turns false once the ship is destroyed, so it can be tested after the end
    // without touching a dead object.
    fen::Ref<ShipEnemySpawn> ship((*StageSpawnManager::Instance().SHIP_LIST())[0]);
    bool listEmptyInFrame = false;
    f.InFrame([&listEmptyInFrame] {
        BattleUtilManager::Instance().OnStageEnd(STAGE_RESULT::DEFEAT);
        // Read inside the same frame as the end: the list must be empty at once, not only when the
        // frame is over. The ship object itself is checked after the frame.
        listEmptyInFrame = WaveField::ShipsAtSea() == 0;
    });
    EXPECT_TRUE(listEmptyInFrame);
    EXPECT_FALSE(ship);
    // The ship never lands: no troop after the end.
    f.Step(120);
    EXPECT_EQ(WaveField::Landed(7), nullptr);
}

}  // namespace
}  // namespace wave_test
