// The MILITARY tab of the hero information popup: the twelve formation spots with the commander's soldiers, moving,
// swapping and dismissing them, and the relic and promotion explorations started and finished through their
// managers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeroInfoFixture.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/widgets/Button.h"
#include "ui/heroinfo/UIHeroMilitaryInfo_Military.h"

namespace fen::test {
namespace {

// The tests hire soldiers or place a hero, open the popup with OpenTab and tap real widgets found
// by their layout path. Results are compared in several places: the widgets, the rows in the save
// and the sounds played. Formation tests look at the spot stored with each soldier, and loops call
// Fresh() to start the next case anew. Exploration tests follow one round: confirm in the box,
// which closes the popup, reopen it, clear stages to count the turns down, then tap once more to
// finish.
constexpr std::int64_t kMilitia = 3;
constexpr std::int64_t kArcher = 101;
// Object names as they stand in the layout; the other paths of these tests are built on this one.
constexpr const char* kTab = "ROOT/TAP/MILITARY";

class MilitaryTabTest : public HeroInfoTest {
  protected:
    // Opens the popup on its MILITARY tab.
    ui::UIHeroMilitaryInfo* OpenTab(std::int64_t kind) {
        // A null popup is handed on, so that the test's own assertion stops it.
        ui::UIHeroMilitaryInfo* info = Open(kind);
        if (info != nullptr) {
            TapAt(*info, kTab);
        }
        // Drops the sounds of opening and of switching tabs, so Played() starts with the test's
        // first tap.
        Sounds().clear();
        return info;
    }
    static std::string Slot(int spot, const std::string& path = "") {
        // Spots count from 0 in the layout, although their labels start at 1. Slot(2, "SOL_INFO")
        // gives "ROOT/TAP/MILITARY/ROOT/GRID/2/SOL_INFO", and without a path the spot itself, with
        // no slash at the end.
        return std::string(kTab) + "/ROOT/GRID/" + std::to_string(spot) + (path.empty() ? "" : "/" + path);
    }
    // Taps the spot: its soldier when one stands there, the empty slot otherwise.
    void TapSpot(ui::UIHeroMilitaryInfo& info, int spot) {
        // The target is chosen at the moment of the tap, so in a row of taps each one follows the
        // soldiers where the tap before left them.
        TapAt(info,
              ShownAt(info, Slot(spot, "SOL_INFO")) ? Slot(spot, "SOL_INFO/UIOwnSolBtn") : Slot(spot, "background"));
    }
    // Hires a soldier of the kind for the king onto the formation spot; its unique id.
    static std::string Hire(std::int64_t kind, int spot) {
        BattleMilitary_Defender* king = Military(kKing);
        // Two positions are in play: the first free index in the king's military, and the
        // formation spot on the grid that the caller asks for.
        const int slot = BattleUtilManager::Instance().GetEmptySolMinPosIdx(king);
        EXPECT_TRUE(PlayerMilitaryManager::Instance().AddNewSoldier(kKing, slot, kind, spot));
        // Adding reports just success, so the new soldier is looked up by its spot. That works
        // while the spot was empty before; with two soldiers on it the first found would be
        // returned.
        for (INGAME_SOL_INFO* soldier : king->GetMilitarySolListByIndex()) {
            const DBTableSoldierInfo* row =
                LocalDBSoldierManager::Instance().GetDBSoldierInfo(soldier->SOLDIER_UNIQUE_ID);
            if (row != nullptr && row->MILITARY_BATTLE_POS_IDX == spot) {
                return row->SOLDIER_UNIQUE_ID;
            }
        }
        return {};
    }
    static int SpotOf(const std::string& id) {
        const DBTableSoldierInfo* row = LocalDBSoldierManager::Instance().GetDBSoldierInfo(id);
        // Read from the save and not from the grid. -1 stands for a soldier without a row and
        // cannot be mistaken for a spot, as those run from 0 to 11.
        return row != nullptr ? row->MILITARY_BATTLE_POS_IDX : -1;
    }
    // The spots that show a soldier, and the one whose marker shows (-1 for none).
    static std::vector<int> Occupied(ui::UIHeroMilitaryInfo& info) {
        std::vector<int> spots;
        // Walks the spots upwards, so expected lists have to be in ascending order.
        for (int i = 0; i < 12; ++i) {
            if (ShownAt(info, Slot(i, "SOL_INFO"))) {
                spots.push_back(i);
            }
        }
        return spots;
    }
    static int Marked(ui::UIHeroMilitaryInfo& info) {
        int marked = -1;
        for (int i = 0; i < 12; ++i) {
            if (ShownAt(info, Slot(i, "SPSelected"))) {
                marked = marked < 0 ? i : -2;
            }
        }
        return marked;
    }
    static ui::UIHeroMilitaryInfo_Military* TabOf(ui::UIHeroMilitaryInfo& info) {
        return At(info, kTab)->GetComponent<ui::UIHeroMilitaryInfo_Military>();
    }
    static std::string Panel(const char* panel, const char* button, const std::string& path = "") {
        // Panel("RELIC_EXPLORE", "BtnRelicExplore") gives the button itself; a further path
        // reaches the gauge sprites and the title inside it.
        return std::string(kTab) + "/ROOT/" + panel + "/" + button + (path.empty() ? "" : "/" + path);
    }
    static float Gauge(ui::UIHeroMilitaryInfo& info, const char* panel, const char* button) {
        // The fill is the share of turns still to go: full at the start, a third with one of three
        // left, and empty both before the start and at the end.
        return At(info, Panel(panel, button, "Background/SPFront"))->GetComponent<fen::Sprite>()->FillAmount();
    }
    static glm::vec4 BackColor(ui::UIHeroMilitaryInfo& info, const char* panel, const char* button) {
        return At(info, Panel(panel, button, "Background/SPBack"))->GetComponent<fen::Sprite>()->Color();
    }
    static glm::vec4 ButtonColor(ui::UIHeroMilitaryInfo& info, const char* panel, const char* button) {
        return At(info, Panel(panel, button))->GetComponent<fen::Button>()->NormalColor();
    }
    // First clears of stages not cleared before: each takes a turn off every running exploration.
    static void ClearNewStages(int from, int count) {
        // Both managers hear of every stage, so the helper serves either kind of exploration.
        // Calls within a test must go on with unused numbers: stages 1 and 2, then 3.
        for (int stage = from; stage < from + count; ++stage) {
            RelicExploreManager::Instance().OnStageEnd_Victory(stage);
            PromotionExploreManager::Instance().OnStageEnd_Victory(stage);
        }
    }
};

TEST_F(MilitaryTabTest, TheGridNumbersItsSpotsAndShowsEachSoldierOnItsOwnSpot) {
    Hire(kMilitia, 2);
    Hire(kArcher, 7);
    ui::UIHeroMilitaryInfo* info = OpenTab(kKing);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(LabelAt(*info, std::string(kTab) + "/ROOT/TITLE/LBTitle"), Text(69));
    EXPECT_EQ(LabelAt(*info, std::string(kTab) + "/ROOT/FIRE/BtnFire/Background/LBTitle"), Text(71));
    EXPECT_EQ(LabelAt(*info, std::string(kTab) + "/ROOT/LBFront"), Text(98));
    EXPECT_EQ(At(*info, std::string(kTab) + "/ROOT/POTRAIT/SPPortrait")->GetComponent<fen::Sprite>()->SpriteName(),
              "Portrait_Hero_01");
    for (int i = 0; i < 12; ++i) {
        // The label is one above the index, so the spot at index 11 reads "12".
        EXPECT_EQ(LabelAt(*info, Slot(i, "LBTitle")), std::to_string(i + 1));
    }
    // The outer parentheses keep the comma in the braces from splitting the macro's arguments.
    EXPECT_EQ(Occupied(*info), (std::vector<int>{2, 7}));
    EXPECT_EQ(Marked(*info), -1);
    for (const auto& [spot, kind] : {std::pair{2, kMilitia}, std::pair{7, kArcher}}) {
        const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(kind);
        EXPECT_EQ(LabelAt(*info, Slot(spot, "SOL_INFO/UIOwnSolBtn/LBTitle")), Text(row->iNameTxtIdx));
        EXPECT_EQ(At(*info, Slot(spot, "SOL_INFO/UIOwnSolBtn/SPPortrait"))->GetComponent<fen::Sprite>()->SpriteName(),
                  row->strSolPortrait.str());
    }
    // The king's tab has no exploration buttons; a hero's has both.
    EXPECT_FALSE(ShownAt(*info, Panel("RELIC_EXPLORE", "BtnRelicExplore")));
    EXPECT_FALSE(ShownAt(*info, Panel("PROMOTION_EXPLORE", "BtnExplore")));
    PlaceHero(kApprentice);
    // Opening for the hero gives a new popup, so the pointer is taken again before anything is
    // read.
    info = OpenTab(kApprentice);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(ShownAt(*info, Panel("RELIC_EXPLORE", "BtnRelicExplore")));
    EXPECT_TRUE(ShownAt(*info, Panel("PROMOTION_EXPLORE", "BtnExplore")));
    EXPECT_EQ(LabelAt(*info, Panel("RELIC_EXPLORE", "BtnRelicExplore", "Background/LBTitle")), Text(73));
    EXPECT_EQ(LabelAt(*info, Panel("PROMOTION_EXPLORE", "BtnExplore", "Background/LBTitle")), Text(78));
    // The king's two soldiers do not show here; the grid holds the soldiers of its own commander.
    EXPECT_EQ(Occupied(*info), std::vector<int>{});
}

TEST_F(MilitaryTabTest, ClicksSelectMoveAndSwapSoldiersAndSaveAtOnce) {
    struct Case {
        const char* what;
        // Taps are made in order. With {2, 7}, A is picked up and changes places with B. With {7,
        // 0, 2}, B moves to spot 0 and the move ends the selection, so the tap on 2 selects A
        // instead of moving anyone.
        std::vector<int> taps;
        // Where A and B stand after the last tap, in the grid's own numbering from 0.
        int spotA, spotB;
        int marked;
        // A second tap on the selected soldier adds no sound, and neither does an empty slot with
        // nothing selected.
        std::string sounds;
    };
    // Soldier A stands on spot 2 and soldier B on spot 7.
    const Case cases[] = {
        {"select", {2}, 2, 7, 2, "UI_HERO_SOL_SLOT_CLICK"},
        {"deselect", {2, 2}, 2, 7, -1, "UI_HERO_SOL_SLOT_CLICK"},
        {"swap", {2, 7}, 7, 2, -1, "UI_HERO_SOL_SLOT_CLICK UI_HERO_SOL_SLOT_MOVE"},
        {"move to slot 12", {2, 11}, 11, 7, -1, "UI_HERO_SOL_SLOT_CLICK UI_HERO_SOL_SLOT_MOVE"},
        {"empty slot unselected", {5}, 2, 7, -1, ""},
        {"move then the selection is gone",
         {7, 0, 2},
         2,
         0,
         2,
         "UI_HERO_SOL_SLOT_CLICK UI_HERO_SOL_SLOT_MOVE "
         "UI_HERO_SOL_SLOT_CLICK"},
    };
    for (const Case& c : cases) {
        const std::string a = Hire(kMilitia, 2);
        const std::string b = Hire(kArcher, 7);
        ui::UIHeroMilitaryInfo* info = OpenTab(kKing);
        ASSERT_NE(info, nullptr);
        for (int spot : c.taps) {
            TapSpot(*info, spot);
        }
        Step();
        EXPECT_EQ(SpotOf(a), c.spotA) << c.what;
        EXPECT_EQ(SpotOf(b), c.spotB) << c.what;
        // Sorted because the grid is read upwards: after the swap A is on 7 and B on 2, yet the
        // list is {2, 7}. Which soldier stands where is settled by the two checks above.
        EXPECT_EQ(Occupied(*info), (std::vector<int>{std::min(c.spotA, c.spotB), std::max(c.spotA, c.spotB)}))
            << c.what;
        EXPECT_EQ(Marked(*info), c.marked) << c.what;
        EXPECT_EQ(Played(), c.sounds) << c.what;
        // Written to the save at once: a fresh read of the database has the same spots.
        LocalDatabase::Close();
        // The popup has not been closed by now, so a tab that saved its moves on closing would
        // still have the old spots here.
        ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_dir.Path()));
        EXPECT_EQ(SpotOf(a), c.spotA) << c.what;
        EXPECT_EQ(SpotOf(b), c.spotB) << c.what;
        Fresh();
    }
}

TEST_F(MilitaryTabTest, DismissingASoldierNeedsTheConfirmation) {
    for (const bool confirm : {true, false}) {
        const std::string a = Hire(kMilitia, 2);
        Hire(kArcher, 7);
        ui::UIHeroMilitaryInfo* info = OpenTab(kKing);
        ASSERT_NE(info, nullptr);
        // Nothing selected: no box.
        TapAt(*info, std::string(kTab) + "/ROOT/FIRE/BtnFire");
        EXPECT_EQ(Box(), nullptr);
        EXPECT_EQ(Played(), "");
        TapSpot(*info, 2);
        // Called for its side effect: it empties the record, so the selection's sound is not
        // counted with the box's.
        Played();
        TapAt(*info, std::string(kTab) + "/ROOT/FIRE/BtnFire");
        ASSERT_NE(Box(), nullptr);
        EXPECT_EQ(Box()->m_lbTitle->Text(), "");
        EXPECT_EQ(Box()->m_lbContent->Text(), Text(72));
        EXPECT_EQ(Box()->m_lbContent->Color(), glm::vec4(1.0f));
        EXPECT_EQ(Box()->m_lbOK->Text(), Text(2));
        EXPECT_EQ(Box()->m_lbCancel->Text(), Text(3));
        EXPECT_EQ(Played(), "UI_OPEN UI_OPEN");
        // Kept to show that a dismissal neither costs nor returns gold.
        const std::int64_t gold = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD;
        if (confirm) {
            Box()->OnOK();
            // The dismissed soldier's button before the grid is redrawn: its row is gone, so nothing happens.
            At(*info, Slot(2, "SOL_INFO/UIOwnSolBtn"))->GetComponent<fen::Button>()->OnClick().Invoke();
            // The click on the stale button must not select a soldier whose row no longer exists.
            EXPECT_EQ(TabOf(*info)->PrevSelectSolDBInfo(), nullptr);
        } else {
            Box()->OnCancel();
        }
        // The grid is read after these steps, since the dismissal does not redraw it on the spot.
        Step(2);
        // Comparing with the flag checks both ways: the row is gone after OK and still there after
        // Cancel.
        EXPECT_EQ(LocalDBSoldierManager::Instance().GetDBSoldierInfo(a) == nullptr, confirm);
        EXPECT_EQ(Military(kKing)->GetMilitarySolListByIndex().size(), confirm ? 1U : 2U);
        EXPECT_EQ(Occupied(*info), confirm ? std::vector<int>{7} : (std::vector<int>{2, 7}));
        EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD, gold);
        const std::string played = Played();
        // Searched for and not compared whole, because other sounds may be played around it.
        EXPECT_EQ(played.find("UI_SOL_FIRE_YES") != std::string::npos, confirm) << played;
        Fresh();
    }
}

TEST_F(MilitaryTabTest, ACommanderWithoutAMilitaryOnTheFieldShowsEmptySpotsThatDoNothing) {
    // Hired but never put on the field.
    ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(kApprentice, kApprentice), nullptr);
    ui::UIHeroMilitaryInfo* info = OpenTab(kApprentice);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Occupied(*info), std::vector<int>{});
    // The first and the last spot stand for the whole grid.
    for (int spot : {0, 11}) {
        TapSpot(*info, spot);
    }
    TapAt(*info, std::string(kTab) + "/ROOT/FIRE/BtnFire");
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(Played(), "");
    EXPECT_EQ(TabOf(*info)->PrevSelectSolDBInfo(), nullptr);
}

TEST_F(MilitaryTabTest, ARelicExplorationStartsAfterTheBoxAndFinishesOnceItsStagesAreCleared) {
    PlaceHero(kApprentice);
    ui::UIHeroMilitaryInfo* info = OpenTab(kApprentice);
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(Gauge(*info, "RELIC_EXPLORE", "BtnRelicExplore"), 0.0f);
    OpenArrow();
    TapAt(*info, Panel("RELIC_EXPLORE", "BtnRelicExplore"));
    // The tap that opens the box also closes the tutorial arrow.
    EXPECT_EQ(registry->Get(UI_POPUP::UI_ARROW), nullptr);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->m_lbContent->Text(), Text(74));
    // Cancel sends nobody.
    Box()->OnCancel();
    Step();
    EXPECT_FALSE(LocalDBHeroManager::Instance().GetHeroInfo(kApprentice)->IS_RELIC_EXPLORE);
    // The cancelled box left the popup open, so the same button can be tapped again.
    TapAt(*info, Panel("RELIC_EXPLORE", "BtnRelicExplore"));
    ASSERT_NE(Box(), nullptr);
    Played();
    Box()->OnOK();
    Step(2);
    // Looked up after OK, so the flag and the count are read from the row as it now stands.
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(kApprentice);
    EXPECT_TRUE(hero->IS_RELIC_EXPLORE);
    EXPECT_EQ(hero->RELIC_EXPLORE_REMAIN_COUNT, 3);
    // Sending the hero off closes the popup, which is why the tab is opened again below.
    EXPECT_EQ(Info(), nullptr);
    EXPECT_NE(Played().find("UI_CLOSE"), std::string::npos);

    info = OpenTab(kApprentice);
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(Gauge(*info, "RELIC_EXPLORE", "BtnRelicExplore"), 1.0f);
    EXPECT_EQ(BackColor(*info, "RELIC_EXPLORE", "BtnRelicExplore"), glm::vec4(1.0f));
    // Not over yet: the click only Sounds(), and closes an open tutorial arrow.
    OpenArrow();
    TapAt(*info, Panel("RELIC_EXPLORE", "BtnRelicExplore"));
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(Played(), "UI_OPEN UI_CLOSE");
    EXPECT_EQ(registry->Get(UI_POPUP::UI_ARROW), nullptr);
    EXPECT_EQ(Info(), info);
    ClearNewStages(1, 2);
    Step();
    // Two of the three turns are used up, which leaves one third of the bar.
    EXPECT_FLOAT_EQ(Gauge(*info, "RELIC_EXPLORE", "BtnRelicExplore"), 1.0f / 3.0f);
    ClearNewStages(3, 1);
    Step();
    const glm::vec4 green{0.0f, 1.0f, 60.0f / 255.0f, 1.0f};
    EXPECT_FLOAT_EQ(Gauge(*info, "RELIC_EXPLORE", "BtnRelicExplore"), 0.0f);
    // At zero turns the empty bar, the button's normal colour and the button's sprite all turn
    // green, so the finished state is checked in three places.
    EXPECT_EQ(BackColor(*info, "RELIC_EXPLORE", "BtnRelicExplore"), green);
    EXPECT_EQ(ButtonColor(*info, "RELIC_EXPLORE", "BtnRelicExplore"), green);
    EXPECT_EQ(At(*info, Panel("RELIC_EXPLORE", "BtnRelicExplore"))->GetComponent<fen::Sprite>()->Color(), green);
    // With no turns left the same button ends the exploration: the hero's flag is cleared and the
    // popup closes without a box.
    TapAt(*info, Panel("RELIC_EXPLORE", "BtnRelicExplore"));
    Step();
    EXPECT_FALSE(LocalDBHeroManager::Instance().GetHeroInfo(kApprentice)->IS_RELIC_EXPLORE);
    EXPECT_EQ(Info(), nullptr);
}

TEST_F(MilitaryTabTest, WhileOnAPromotionExplorationTheRelicPanelOnlySounds) {
    PlaceHero(kApprentice);
    ui::UIHeroMilitaryInfo* info = OpenTab(kApprentice);
    ASSERT_NE(info, nullptr);
    TapAt(*info, Panel("PROMOTION_EXPLORE", "BtnExplore"));
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->m_lbContent->Text(), Text(76));
    Box()->OnOK();
    Step(2);
    EXPECT_TRUE(LocalDBHeroManager::Instance().GetHeroInfo(kApprentice)->IS_PROMOTION_EXPLORE);
    // A promotion exploration takes five turns, against three for a relic one, so the two clear
    // calls of the relic test would not be enough to finish it.
    EXPECT_EQ(LocalDBHeroManager::Instance().GetHeroInfo(kApprentice)->PROMOTION_EXPLORE_REMAIN_COUNT, 5);
    EXPECT_EQ(Info(), nullptr);

    info = OpenTab(kApprentice);
    ASSERT_NE(info, nullptr);
    EXPECT_FLOAT_EQ(Gauge(*info, "PROMOTION_EXPLORE", "BtnExplore"), 1.0f);
    EXPECT_FLOAT_EQ(Gauge(*info, "RELIC_EXPLORE", "BtnRelicExplore"), 0.0f);
    // Neither panel does more than sound: not the running one before its end, not the other one at all.
    OpenArrow();
    for (const auto& [panel, button] :
         {std::pair{"PROMOTION_EXPLORE", "BtnExplore"}, std::pair{"RELIC_EXPLORE", "BtnRelicExplore"}}) {
        TapAt(*info, Panel(panel, button));
        EXPECT_EQ(Box(), nullptr) << panel;
        EXPECT_EQ(Played(), "UI_OPEN") << panel;
        // The arrow was opened once before the loop and must outlast both taps. A relic
        // exploration that is itself running closes it on a tap, so the two cases differ here.
        EXPECT_NE(registry->Get(UI_POPUP::UI_ARROW), nullptr) << panel;
        EXPECT_EQ(Info(), info);
    }
    ClearNewStages(1, 5);
    Step();
    // The promotion panel has its own colour for the finished state, apart from the relic panel's
    // green.
    const glm::vec4 gold{254.0f / 255.0f, 185.0f / 255.0f, 2.0f / 255.0f, 1.0f};
    EXPECT_EQ(BackColor(*info, "PROMOTION_EXPLORE", "BtnExplore"), gold);
    // The idle relic panel keeps its white back: the end of one exploration does not colour the
    // other.
    EXPECT_EQ(BackColor(*info, "RELIC_EXPLORE", "BtnRelicExplore"), glm::vec4(1.0f));
    // Once the turns are used up, the tap that just sounded before now ends the exploration and
    // closes the popup.
    TapAt(*info, Panel("PROMOTION_EXPLORE", "BtnExplore"));
    Step();
    EXPECT_FALSE(LocalDBHeroManager::Instance().GetHeroInfo(kApprentice)->IS_PROMOTION_EXPLORE);
    EXPECT_EQ(Info(), nullptr);
}

}  // namespace
}  // namespace fen::test
