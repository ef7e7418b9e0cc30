// The shop and its hero tab on the shipped layouts, the game's tables and a fresh save.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../UITestSupport.h"
#include "battle/buffs/BuffManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableShopManager.h"
#include "gamedata/tables/TableTextSource.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Text.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Sprite.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIGuidance.h"
#include "ui/core/UIMessageBox_Custom.h"
#include "ui/heroinfo/UIHeroMilitaryInfo.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/shop/UIHeroExplain.h"
#include "ui/shop/UIShop.h"
#include "ui/shop/UIShop_Gem.h"
#include "ui/shop/UIShop_GemItem.h"
#include "ui/shop/UIShop_Gold.h"
#include "ui/shop/UIShop_GoldItem.h"
#include "ui/shop/UIShop_Hero.h"
#include "ui/shop/UIShop_Relic.h"
#include "ui/shop/UIShop_RelicItem.h"

namespace fen::test {
namespace {

// The position in this array is the tab number that OnClickTab() and Show() work with, so TAP_GEM
// is 1 and the hero tab is 3. Tab() builds its layout path from the same index, which ties the
// order here to the order of UI_SHOP_TAP.
constexpr const char* kTabs[] = {"TAP_GOLD", "TAP_GEM", "TAP_RELIC", "TAP_HERO"};

// The fixture for the shop tests. A test writes a state into the loaded save, opens the popup with
// OpenShop(), calls a row's click handler directly, answers the message box and then reads labels,
// sounds and the save. The save, the tables and the popups are reached through singletons, so
// loops over cases have to reset by hand what one pass leaves behind.
class ShopTest : public UIScreenTest {
  protected:
    void SetUp() override {
        UIScreenTest::SetUp();
        // The table source has to be chosen before the load below, because a derived fixture
        // replaces the text the tables are read from.
        ChooseTables();
        LoadGameInEnglish();
        // A fatal assertion inside a called helper returns from that helper alone. Without this
        // check SetUp would go on to open the main UI on a game that did not load.
        if (HasFatalFailure()) {
            return;
        }
        registry->LoadMainUI(Scene::Type::GAME);
    }
    void TearDown() override {
        // The hero tab writes the slots as it goes: let it go while the save is open.
        registry->CloseAllPopUp();
        // CloseAllPopUp() leaves the destruction to later steps. They have to run here, before the
        // UI manager is taken away and the database is closed.
        Settle();
        ::UIManager::Install(nullptr);
        LocalDatabase::Close();
        UIScreenTest::TearDown();
    }
    // Where the tables come from: the engine's resources unless a test says otherwise.
    virtual void ChooseTables() {}
    // Returns the loaded row by reference, so a test sets gems or gold by plain assignment,
    // without going through the update methods.
    static DBTablePlayerInfo& Player() { return *LocalDBPlayerInfo::Instance().DB_PLAYER_INFO(); }
    static DBTableHonorInfo& Honor() { return *LocalDBHonorInfo::Instance().DB_HONOR_INFO(); }
    // Whether the object at the path is visible. It asks for activity in the hierarchy, so an
    // object under a switched-off parent counts as hidden. A path that matches nothing gives false
    // as well, so an expectation of "not shown" depends on the path being spelled right.
    static bool ShownAt(fen::Component& root, const std::string& path) {
        fen::Transform* found = root.GetTransform().Find(path);
        return found != nullptr && found->GetGameObject().ActiveInHierarchy();
    }
    // Opens the popup, switches to the tab and runs one step. It returns a value, so it cannot use
    // a fatal assertion: a failed open is recorded here and null is returned, which callers stop
    // on with their own ASSERT_NE.
    ui::UIShop* OpenShop(UI_SHOP_TAP tab) {
        auto* shop = dynamic_cast<ui::UIShop*>(registry->Open(UI_POPUP::UI_SHOP, true));
        EXPECT_NE(shop, nullptr);
        if (shop != nullptr) {
            shop->Show(tab);
            Step();
        }
        // The sounds of opening are dropped, so a later Played() starts with what the test itself
        // does.
        Sounds().clear();
        return shop;
    }
    static fen::Transform& Tab(ui::UIShop& shop, int k) {
        return *shop.GetTransform().Find(std::string("ROOT/START_POS/") + kTabs[k]);
    }
    // Finds the row widget now bound to a shop index. Rows not bound to any data are skipped, and
    // null comes back when no row shows that index. The template argument has to be the row class
    // that the tab uses.
    template <class Row>
    static Row* RowOf(ui::UIShop& shop, int tab, std::int32_t shopIdx) {
        for (Row* row : Tab(shop, tab).GetGameObject().GetComponentsInChildren<Row>()) {
            if (row->m_TableShopData != nullptr && row->m_TableShopData->iShopIdx == shopIdx) {
                return row;
            }
        }
        return nullptr;
    }
    // The same search for the hero tab, by hero kind. It gives null when the list is not showing
    // that hero at the moment; BindHeroRow() covers that case.
    static ui::UIShop_HeroItem* HeroRow(ui::UIShop& shop, std::int64_t kind) {
        for (auto* row : Tab(shop, 3).GetGameObject().GetComponentsInChildren<ui::UIShop_HeroItem>()) {
            if (row->m_TableHeroData != nullptr && row->m_TableHeroData->i64Kind == kind) {
                return row;
            }
        }
        return nullptr;
    }
    // Binds the first pooled hero row to a hero, as the grid does when the list scrolls to it.
    static ui::UIShop_HeroItem* BindHeroRow(ui::UIShop& shop, std::int64_t kind) {
        // A row that already shows the hero is used as it is, so rebinding happens just for heroes
        // outside the pooled rows.
        if (ui::UIShop_HeroItem* row = HeroRow(shop, kind)) {
            return row;
        }
        auto rows = Tab(shop, 3).GetGameObject().GetComponentsInChildren<ui::UIShop_HeroItem>();
        if (rows.empty()) {
            return nullptr;
        }
        // The arguments mimic what the grid passes: an index first, then the hero's level 1 table
        // row. The level to display is worked out by the row itself through ShownHeroData().
        const ScrollGrid::GridArgs args{std::any(0), std::any(TableHeroManager::Instance().GetHeroData(kind, 1))};
        rows.front()->SetGridData(&args);
        return rows.front();
    }
    // Which of the four hero buttons the row shows, joined by "+".
    static std::string ButtonsOf(ui::UIShop_HeroItem& row) {
        // The names come out in the order of the list below, whatever the layout's order. No
        // visible button gives "", and two at once would give "BtnBuy+BtnLimit", so comparing with
        // a single name also proves that the other buttons are hidden.
        std::string out;
        for (const char* name : {"BtnBuy", "BtnPutOn", "BtnPutOff", "BtnLimit"}) {
            if (ShownAt(row, std::string("BTN_INFO/") + name)) {
                out += (out.empty() ? "" : "+") + std::string(name);
            }
        }
        return out;
    }
    // Looks through the four shop types for the row with this index and returns null when there is
    // none. Most callers dereference the result at once, so the index has to exist in the table.
    static const TableShopData* ShopRow(std::int32_t idx) {
        for (SHOP_TYPE type : {SHOP_TYPE::GOLD, SHOP_TYPE::GEM, SHOP_TYPE::RELIC, SHOP_TYPE::RELIC_MYTH}) {
            for (const TableShopData* row : TableShopManager::Instance().GetShopDataList(type)) {
                if (row->iShopIdx == idx) {
                    return row;
                }
            }
        }
        return nullptr;
    }
    // Puts a hero into the save and gives it a slot, where -1 means employed without a slot. The
    // assertions return from this helper alone, so a test that must stop on a failed hire has to
    // check for itself.
    static void Hire(std::int64_t kind, std::int32_t slot) {
        ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(kind, kind), nullptr);
        ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateUIPosIdx(kind, slot, true));
    }
    // Lets a closed popup go and its destruction run.
    void Settle() { Step(3); }

    // The relics granted so far, every copy counted: those owned and those paid back in gold beyond the most one
    // may keep (the draws are random).
    static std::int64_t GrantedRelics() {
        // Adds the copies in the save to the copies paid back in gold. The gold part is right only
        // while the player's gold comes from such returns, so callers set USER_GOLD to 0 first.
        // With 7 copies owned and gold worth two returns, the result is 9.
        std::int64_t count = 0;
        LocalDBRelicManager::Instance().ForEachRelicInfo(
            [&](const DBTableRelicInfo& relic) { count += relic.RELIC_COUNT; });
        return count + Player().USER_GOLD / DefineManager::Instance().RELIC_SHOP_RETURN_GOLD;
    }
};

// The popup and its tabs.

TEST_F(ShopTest, EachTabShowsOnlyItsListAndTheBackgroundScrollsThatList) {
    // Cleared before the popup opens, so the error count below covers the opening itself.
    capture->Clear();
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_GOLD);
    ASSERT_NE(shop, nullptr);
    // Every widget the tabs and rows look for is in their layouts.
    EXPECT_EQ(capture->Count("ERROR"), 0u) << ::testing::PrintToString(capture->Texts());
    // Text table indices of the tab titles, in the order of kTabs.
    const int titles[] = {11, 12, 13, 14};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(LabelAt(*shop, std::string("ROOT/START_POS/") + kTabs[k] + "/LBTitle"), Text(titles[k])) << kTabs[k];
    }
    // The forwarder on the background hands drags to one scroll view. The loop below checks that
    // its target is exchanged with the tab, since otherwise a drag on the background would move a
    // hidden list.
    auto* back = shop->GetTransform().Find("ROOT/BoxBG")->GetGameObject().GetComponent<fen::DragForwarder>();
    ASSERT_NE(back, nullptr);
    // The first pass clicks the tab that is already open, which is expected to sound like any
    // other click. One sound is expected on every pass, which relies on Played() emptying the
    // record as it reads it.
    for (int shown = 0; shown < 4; ++shown) {
        SCOPED_TRACE(kTabs[shown]);
        shop->OnClickTab(shown);
        EXPECT_EQ(Played(), "UI_SHOP_CLICK_TAB");
        for (int k = 0; k < 4; ++k) {
            EXPECT_TRUE(Tab(*shop, k).GetGameObject().ActiveInHierarchy()) << "the tab button stays";
            // The tab's own node stays active because it carries the title and button; the list
            // hangs under its ROOT child, and that child is what is switched on and off.
            EXPECT_EQ(ShownAt(*shop, std::string("ROOT/START_POS/") + kTabs[k] + "/ROOT"), k == shown) << kTabs[k];
            // The open tab's title is marked as the hero information popup marks its open tab.
            const fen::Transform* title = Tab(*shop, k).Find("LBTitle");
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->GetGameObject().GetComponent<fen::Label>()->Color(),
                      k == shown ? ui::UIHeroMilitaryInfo::kSelectedTabColor : ui::UIHeroMilitaryInfo::kTabColor)
                << kTabs[k];
        }
        EXPECT_EQ(back->GetScrollView(),
                  Tab(*shop, shown).Find("ROOT/SCROLL_VIEW")->GetGameObject().GetComponent<fen::ScrollView>());
    }
}

TEST_F(ShopTest, TheListsFollowTheTablesWithTheMythPackFirst) {
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_GOLD);
    ASSERT_NE(shop, nullptr);
    const TableShopManager& table = TableShopManager::Instance();
    // The expected relic list is built in display order: the RELIC_MYTH rows first, then the RELIC
    // rows appended behind them.
    std::vector<const TableShopData*> relics = table.GetShopDataList(SHOP_TYPE::RELIC_MYTH);
    for (const TableShopData* row : table.GetShopDataList(SHOP_TYPE::RELIC)) {
        relics.push_back(row);
    }
    const std::vector<const TableShopData*> expected[] = {table.GetShopDataList(SHOP_TYPE::GOLD),
                                                          table.GetShopDataList(SHOP_TYPE::GEM), relics};
    // The grids are read through the tabs' GetInstance(), so all of these tabs must have
    // registered themselves although just the gold tab is shown.
    const ScrollGrid::CustomGrid* grids[] = {ui::UIShop_Gold::GetInstance()->m_Grid.Get(),
                                             ui::UIShop_Gem::GetInstance()->m_Grid.Get(),
                                             ui::UIShop_Relic::GetInstance()->m_Grid.Get()};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(kTabs[k]);
        ASSERT_NE(grids[k], nullptr);
        // A fatal check, because the loop below indexes the grid's data by the expected size.
        ASSERT_EQ(grids[k]->DataCount(), static_cast<std::int32_t>(expected[k].size()));
        for (std::size_t i = 0; i < expected[k].size(); ++i) {
            // The pointers are compared, not the contents: the grid has to hold the table's own
            // rows, in the table's order. The any_cast names the exact stored type and throws on
            // another one.
            EXPECT_EQ(std::any_cast<const TableShopData*>(grids[k]->Data()->At(static_cast<std::int32_t>(i))),
                      expected[k][i]);
        }
    }
    // Checks the first row's type on its own. If the table had no RELIC_MYTH rows, the expected
    // list would start with a RELIC row and the loop above would still pass.
    EXPECT_EQ(std::any_cast<const TableShopData*>(grids[2]->Data()->At(0))->eShopType, SHOP_TYPE::RELIC_MYTH);

    const std::vector<const TableHeroData*> heroes = TableHeroManager::Instance().GetHeroDataList();
    const ScrollGrid::CustomGrid* heroGrid = ui::UIShop_Hero::GetInstance()->m_HeroGrid.Get();
    ASSERT_NE(heroGrid, nullptr);
    ASSERT_EQ(heroGrid->DataCount(), static_cast<std::int32_t>(heroes.size()));
    for (std::size_t i = 0; i < heroes.size(); ++i) {
        EXPECT_EQ(std::any_cast<const TableHeroData*>(heroGrid->Data()->At(static_cast<std::int32_t>(i))), heroes[i]);
    }
}

TEST_F(ShopTest, ClosingRecomputesTheFieldFiresTheTutorialEventAndIgnoresLaterTaps) {
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_GOLD);
    ASSERT_NE(shop, nullptr);
    // Closed twice on purpose. The sounds checked at the end hold a single UI_CLOSE, so the second
    // call has to do nothing.
    shop->OnClose();
    shop->OnClose();
    EXPECT_TRUE(PlayerLocalInfoManager::Instance().IsScenarioTutorialPlayed(
        static_cast<int>(SCENARIO_TUTORIAL_SORT::MILITARY_SOL_EMPLOY_COMMENT)));
    // Answered: the rows take no purchase any more.
    Player().USER_GEM = 100000;
    // The popup is closed but not yet destroyed, as Settle() has not run, so its rows can still be
    // reached. The gems are plentiful, so a missing box comes from the closed state and not from a
    // short balance.
    RowOf<ui::UIShop_GoldItem>(*shop, 0, 2)->OnClickBuy();
    EXPECT_EQ(Box(), nullptr);
    Settle();
    // The tutorial's dialog opens as the shop closes.
    EXPECT_EQ(Played(), "UI_OPEN UI_CLOSE");
    EXPECT_EQ(registry->Get(UI_POPUP::UI_SHOP), nullptr);
}

// Gold and gem rows.

TEST_F(ShopTest, GoldAndGemRowsShowTheirAmountsPricesAndEventBoxes) {
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_GOLD);
    ASSERT_NE(shop, nullptr);
    // One row to look at: its tab number, its shop index, the layout group that holds its amount,
    // and whether the event box is expected.
    struct Case {
        int tab;
        std::int32_t idx;
        const char* info;
        bool event;
    };
    for (const Case& c : {Case{0, 1, "GOLD_INFO", false}, Case{0, 4, "GOLD_INFO", false},
                          Case{1, 10, "GEM_INFO", false}, Case{1, 13, "GEM_INFO", true}}) {
        SCOPED_TRACE(c.idx);
        shop->Show(static_cast<UI_SHOP_TAP>(c.tab));
        // Both row classes are handled through their common base. One branch needs the cast,
        // because the conditional operator does not find a shared base for two unrelated pointer
        // types.
        ui::UIShop_CurrencyItem* row =
            c.tab == 0 ? static_cast<ui::UIShop_CurrencyItem*>(RowOf<ui::UIShop_GoldItem>(*shop, c.tab, c.idx))
                       : RowOf<ui::UIShop_GemItem>(*shop, c.tab, c.idx);
        ASSERT_NE(row, nullptr);
        const TableShopData& data = *row->m_TableShopData;
        EXPECT_EQ(row->m_spSell->SpriteName(), std::string(data.strUISpriteName.View()));
        // The normal amount also while the event amount is the one granted.
        EXPECT_EQ(LabelAt(*row, std::string(c.info) + "/LBValue"), fen::Format("{0:n0}", data.i64Reward));
        // A gold row shows its price in gems as a number. A gem row has no gem price to show, so
        // its button carries the fixed text 45.
        EXPECT_EQ(LabelAt(*row, "BTN_INFO/BtnBuy/ROOT/LBPrice"),
                  c.tab == 0 ? fen::Format("{0:n0}", data.iNeedGem) : Text(45));
        EXPECT_EQ(ShownAt(*row, "EVENT_INFO"), c.event);
        if (c.event) {
            EXPECT_EQ(LabelAt(*row, "EVENT_INFO/LBEventValue"), fen::Format("{0:n0}", data.i64EventReward));
        }
    }
    // A row bound again to a row without an event amount hides the box; a bad binding keeps the row.
    ui::UIShop_GemItem* row = RowOf<ui::UIShop_GemItem>(*shop, 1, 13);
    // A grid binding made by hand: the list index and the table row. Row 10 has no event amount,
    // so the box that row 13 had switched on must be switched off again.
    const ScrollGrid::GridArgs plain{std::any(0), std::any(ShopRow(10))};
    row->SetGridData(&plain);
    EXPECT_FALSE(ShownAt(*row, "EVENT_INFO"));
    capture->Clear();
    // Too few arguments here, and no arguments at all two lines on. Each logs the error once,
    // which makes the count of 2, and both must return before touching m_TableShopData.
    const ScrollGrid::GridArgs one{std::any(0)};
    row->SetGridData(&one);
    row->SetGridData(nullptr);
    EXPECT_EQ(capture->Count("ERROR, UISearchPopUpListItem Stage Param is null"), 2u);
    EXPECT_EQ(row->m_TableShopData, ShopRow(10));
}

TEST_F(ShopTest, BuyingGoldAsksForTheAmountAndItsOKChecksTheGemsAgain) {
    const TableShopData& row = *ShopRow(2);
    // The granted amount is taken from FinalReward() and not from i64Reward, because an event
    // amount can take the place of the normal one.
    const std::int64_t final = row.FinalReward();
    // The gems are given twice, once for the press and once for the OK, since the balance is
    // checked at both moments. With exactly the price at both, the player ends on 0 gems and gains
    // the final reward; with one gem less at the OK, the box still appears but nothing changes
    // hands.
    struct Case {
        const char* what;
        std::int64_t gems;      // when the buy button is pressed
        std::int64_t gemsAtOK;  // when OK is pressed
        bool asks;              // OK and Cancel with the amount, else the single-OK notice
        std::int64_t gemsAfter;
        std::int64_t goldAdded;
        const char* sounds;  // from the press to the OK
        bool saveFails = false;
    };
    const Case cases[] = {
        {"short by one", row.iNeedGem - 1, row.iNeedGem - 1, false, row.iNeedGem - 1, 0,
         "UI_SHOP_NO_PURCHASE UI_OPEN UI_BTN_CLICK UI_OPEN"},
        {"exactly the price", row.iNeedGem, row.iNeedGem, true, 0, final,
         "UI_OPEN UI_BTN_CLICK UI_SHOP_OK_GOLD UI_OPEN"},
        {"spent meanwhile", row.iNeedGem, row.iNeedGem - 1, true, row.iNeedGem - 1, 0, "UI_OPEN UI_BTN_CLICK UI_OPEN"},
        // The save cannot take it: nothing changes on screen, and no success Sounds().
        {"the save refuses", row.iNeedGem, row.iNeedGem, true, row.iNeedGem, 0, "UI_OPEN UI_BTN_CLICK UI_OPEN", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_GOLD);
        ASSERT_NE(shop, nullptr);
        // Set after the shop is open and before the press, so this is the balance the buy button
        // sees.
        Player().USER_GEM = c.gems;
        const std::int64_t gold = Player().USER_GOLD;
        RowOf<ui::UIShop_GoldItem>(*shop, 0, 2)->OnClickBuy();
        ui::UIMessageBox_Custom* box = Box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_lbTitle->Text(), Text(25));
        EXPECT_EQ(box->m_lbContent->Text(),
                  c.asks ? fen::ReplacePlaceholder(Text(26), fen::Placeholder::Count, fen::Format("{0:n0}", final))
                         : Text(8));
        EXPECT_EQ(box->m_btnCancel->ActiveSelf(), c.asks);
        if (c.saveFails) {
            // Armed after the box has opened, so the commit that fails is the one made by the OK.
            LocalDatabase::Current()->FailNextCommits(1);
        }
        // Changes the balance behind the open box. In the "spent meanwhile" case this leaves one
        // gem too few, and the OK has to notice it.
        Player().USER_GEM = c.gemsAtOK;
        box->OnOK();
        // A second tap on the answered box pays nothing.
        box->OnOK();
        // The expected strings hold one UI_BTN_CLICK although OnOK() was called twice, so the
        // second call must be silent as well as free.
        EXPECT_EQ(Played(), c.sounds);
        EXPECT_EQ(Player().USER_GEM, c.gemsAfter);
        EXPECT_EQ(Player().USER_GOLD, gold + c.goldAdded);
        // The shop and the box are closed and destroyed before the next case, which opens its own.
        registry->CloseAllPopUp();
        Settle();
    }
}

TEST_F(ShopTest, TheFirstGoldRowEndsItsTutorialStepOnEveryPressEvenWhenShort) {
    AddRoot();
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_GOLD);
    ASSERT_NE(shop, nullptr);
    // With no gems, both presses below end in the notice, which shows that the tutorial step does
    // not depend on a purchase.
    Player().USER_GEM = 0;
    // The step's end starts the next one a frame later: the row under the box's OK; the chain stops after it.
    PlayerLocalInfoManager& played = PlayerLocalInfoManager::Instance();
    const auto next = static_cast<int>(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_GOLD_1000_BUY);
    played.SetScenarioTutorialPlayed(next + 1);
    // Row 2 is the counter-check. If it ended the step as well, the next step would be marked as
    // played after the Step() below.
    RowOf<ui::UIShop_GoldItem>(*shop, 0, 2)->OnClickBuy();
    Step();
    EXPECT_FALSE(played.IsScenarioTutorialPlayed(next));
    ASSERT_NE(Box(), nullptr);
    // The notice for row 2 is answered first, so the press on row 1 meets no open box.
    Box()->OnOK();
    Step();
    RowOf<ui::UIShop_GoldItem>(*shop, 0, 1)->OnClickBuy();
    Step();
    EXPECT_TRUE(played.IsScenarioTutorialPlayed(next));
}

TEST_F(ShopTest, OffersAreGrantedWhenChosenWithoutTakingGems) {
    // What one offer grants: gems for the rows of the gem tab, or a number of myth packs for the
    // relic tab.
    struct Case {
        std::int32_t idx;
        int tab;
        std::int64_t gemsAdded;
        std::size_t mythPacks;
    };
    for (const Case& c : {Case{10, 1, 1200, 0}, Case{13, 1, 18000, 0}, Case{30, 2, 0, 1}}) {
        SCOPED_TRACE(c.idx);
        // GrantedRelics() turns gold into returned relics, so gold left from an earlier pass would
        // be counted as relics.
        Player().USER_GOLD = 0;
        const std::int64_t owned = GrantedRelics();
        ui::UIShop* shop = OpenShop(static_cast<UI_SHOP_TAP>(c.tab));
        ASSERT_NE(shop, nullptr);
        // Starts at 0, so the balance after the OK is the granted amount itself. It also shows
        // that these offers open their question box without any gems.
        Player().USER_GEM = 0;
        const TableShopData& data = *ShopRow(c.idx);
        if (c.tab == 1) {
            RowOf<ui::UIShop_GemItem>(*shop, 1, c.idx)->OnClickBuy();
        } else {
            // A myth pack is bought through the other button handler of the relic row, the one
            // without a gem price.
            RowOf<ui::UIShop_RelicItem>(*shop, 2, c.idx)->OnClickBuyByDollar();
        }
        ui::UIMessageBox_Custom* box = Box();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->m_btnCancel->ActiveSelf());
        if (c.tab == 1) {
            EXPECT_EQ(box->m_lbTitle->Text(), Text(27));
            EXPECT_EQ(box->m_lbContent->Text(),
                      fen::ReplacePlaceholder(Text(28), fen::Placeholder::Count, fen::Format("{0:n0}", c.gemsAdded)));
        } else {
            EXPECT_EQ(box->m_lbTitle->Text(), Text(53));
            EXPECT_EQ(box->m_lbContent->Text(),
                      fen::ReplacePlaceholder(Text(52), fen::Placeholder::Comment, Text(data.iProductTitle_Txt)));
        }
        // Nothing is granted before the answer.
        EXPECT_EQ(Player().USER_GEM, 0);
        EXPECT_EQ(GrantedRelics(), owned);
        box->OnOK();
        // The second answer must grant nothing: row 10 has to end on 1200 gems, not on 2400.
        box->OnOK();
        EXPECT_EQ(Player().USER_GEM, c.gemsAdded);
        // A myth pack grants its row's relics.
        EXPECT_EQ(GrantedRelics(), owned + static_cast<std::int64_t>(c.mythPacks) * data.iParameter);
        registry->CloseAllPopUp();
        Settle();
    }
}

// Relic rows.

TEST_F(ShopTest, RelicRowsOfferTheButtonsTheirRowsHave) {
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_RELIC);
    ASSERT_NE(shop, nullptr);
    // Which of the two buy buttons a relic row is expected to show. Row 30 is an offer, rows 20
    // and 21 are priced in gems.
    struct Case {
        std::int32_t idx;
        bool gems;
        bool offer;
    };
    for (const Case& c : {Case{30, false, true}, Case{20, true, false}, Case{21, true, false}}) {
        SCOPED_TRACE(c.idx);
        ui::UIShop_RelicItem* row = RowOf<ui::UIShop_RelicItem>(*shop, 2, c.idx);
        ASSERT_NE(row, nullptr);
        const TableShopData& data = *row->m_TableShopData;
        EXPECT_EQ(row->m_spSell->SpriteName(), std::string(data.strUISpriteName.View()));
        EXPECT_EQ(LabelAt(*row, "RELIC_INFO/LBTitle"), Text(data.iProductTitle_Txt));
        EXPECT_EQ(LabelAt(*row, "RELIC_INFO/LBComment"), Text(data.iProductComment_Txt));
        EXPECT_EQ(ShownAt(*row, "BTN_INFO/BtnBuy_Gem"), c.gems);
        EXPECT_EQ(ShownAt(*row, "BTN_INFO/BtnBuy_Dollar"), c.offer);
        if (c.gems) {
            EXPECT_EQ(LabelAt(*row, "BTN_INFO/BtnBuy_Gem/ROOT/LBPrice"), fen::Format("{0:n0}", data.iNeedGem));
        }
    }
    // A row with neither price offers nothing.
    TableShopData none = *ShopRow(20);
    none.iNeedGem = 0;
    none.fNeedInAppPurchase = 0.0f;
    ui::UIShop_RelicItem* row = RowOf<ui::UIShop_RelicItem>(*shop, 2, 20);
    // The cast matters because std::any keeps the exact type. Without it a TableShopData* would be
    // stored, and a cast back to const TableShopData* would not match.
    const ScrollGrid::GridArgs args{std::any(0), std::any(static_cast<const TableShopData*>(&none))};
    row->SetGridData(&args);
    EXPECT_FALSE(ShownAt(*row, "BTN_INFO/BtnBuy_Gem"));
    EXPECT_FALSE(ShownAt(*row, "BTN_INFO/BtnBuy_Dollar"));
    // The copy lives on this function's stack, while the popup lives until TearDown(). The pointer
    // is taken back so that the row does not keep the address of a dead object.
    row->m_TableShopData = nullptr;
}

TEST_F(ShopTest, ARelicPurchaseCallsTheRelicShopOnceAndOnlyWithTheGems) {
    const TableShopData& data = *ShopRow(21);
    // As for gold, the balance is given for the press and for the OK. The field calls is read
    // below just as zero or not zero, and a purchase counts as made when it is not zero and saved
    // is true.
    struct Case {
        const char* what;
        std::int64_t gems;
        std::int64_t gemsAtOK;
        bool asks;
        std::size_t calls;
        const char* sounds;
        bool saved = true;  // the save takes the purchase
    };
    const Case cases[] = {
        {"short", data.iNeedGem - 1, data.iNeedGem - 1, false, 0, "UI_SHOP_NO_PURCHASE UI_OPEN UI_BTN_CLICK UI_OPEN"},
        {"exactly", data.iNeedGem, data.iNeedGem, true, 1, "UI_OPEN UI_BTN_CLICK UI_SHOP_OK_RELIC UI_OPEN"},
        {"spent meanwhile", data.iNeedGem, 0, true, 0, "UI_OPEN UI_BTN_CLICK UI_OPEN"},
        // A purchase the save refused sounds no success.
        {"refused by the save", data.iNeedGem, data.iNeedGem, true, 1, "UI_OPEN UI_BTN_CLICK UI_OPEN", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Zeroed before the relics are counted, because GrantedRelics() reads gold as returned
        // relics.
        Player().USER_GOLD = 0;
        const std::int64_t owned = GrantedRelics();
        ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_RELIC);
        ASSERT_NE(shop, nullptr);
        Player().USER_GEM = c.gems;
        RowOf<ui::UIShop_RelicItem>(*shop, 2, 21)->OnClickBuyByGem();
        ui::UIMessageBox_Custom* box = Box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_lbTitle->Text(), c.asks ? Text(53) : Text(25));
        EXPECT_EQ(box->m_lbContent->Text(),
                  c.asks ? fen::ReplacePlaceholder(Text(52), fen::Placeholder::Comment, Text(data.iProductTitle_Txt))
                         : Text(8));
        Player().USER_GEM = c.gemsAtOK;
        // Armed between the box and its OK, so the failing commit belongs to the purchase.
        if (!c.saved) {
            LocalDatabase::Current()->FailNextCommits(1);
        }
        box->OnOK();
        box->OnOK();
        EXPECT_EQ(Played(), c.sounds);
        // The relic manager takes the gems and grants the row's relics, both or neither.
        const bool bought = c.calls > 0 && c.saved;
        EXPECT_EQ(GrantedRelics(), owned + (bought ? data.iParameter : 0));
        // The balance is compared with the one set before the OK. When the save refuses, it stays
        // at the full price; in the "spent meanwhile" case it stays at 0.
        EXPECT_EQ(Player().USER_GEM, c.gemsAtOK - (bought ? data.iNeedGem : 0));
        registry->CloseAllPopUp();
        Settle();
    }
}

// The hero tab.

TEST_F(ShopTest, HeroRowsShowTheShownLevelsStatsAndTheBonusesBuffsAdd) {
    // A hero with a hero-wide buff on the field, and the king at its last level.
    Hire(12, 0);
    // Climbs until the table has no next level, which works as long as the levels run without a
    // gap. With rows for levels 1 to 5 the loop ends on 5.
    std::int32_t last = 1;
    while (TableHeroManager::Instance().GetHeroData(2, last + 1) != nullptr) {
        ++last;
    }
    Hire(2, 1);
    ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateLevel(2, last));
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_HERO);
    ASSERT_NE(shop, nullptr);
    const BuffManager& buffs = BuffManager::Instance();
    bool anyBonus = false;
    // Three situations: kind 2 is hired and at its last level, kind 3 is not hired, and kind 12 is
    // hired at level 1 and brings the buff.
    for (std::int64_t kind : {std::int64_t{2}, std::int64_t{3}, std::int64_t{12}}) {
        SCOPED_TRACE(kind);
        ui::UIShop_HeroItem* row = BindHeroRow(*shop, kind);
        ASSERT_NE(row, nullptr);
        // The row decides which level it shows. The hired king uses the level in the save; the
        // other two show level 1.
        const TableHeroData& shown = *row->ShownHeroData();
        EXPECT_EQ(shown.i32Level, kind == 2 ? last : 1);
        EXPECT_EQ(row->m_spPortrait->SpriteName(), std::string(shown.strUIPortrait.View()));
        EXPECT_EQ(LabelAt(*row, "POTRAIT/LBName"), Text(shown.iNameTxtIdx));
        EXPECT_EQ(LabelAt(*row, "LEVEL_INFO/LBLevel_Info"), std::to_string(shown.i32Level));
        const TableHeroData* next = TableHeroManager::Instance().GetHeroData(kind, shown.i32Level + 1);
        // At the last level there is no next row to take a price from, so the label reads MAX. The
        // label is checked although its button is hidden here.
        EXPECT_EQ(LabelAt(*row, "LEVEL_INFO/BtnLevelUp/ROOT/LBPrice"),
                  next != nullptr ? std::to_string(next->iUpgradeNeedGem) : "MAX");
        EXPECT_FALSE(ShownAt(*row, "LEVEL_INFO/BtnLevelUp"));

        // The expected texts of the stat block: the layout name, the text index of the title, and
        // the value. Whole numbers are printed as they are, while fractional values go through
        // FormatValue().
        const struct Stat {
            const char* name;
            int title;
            std::string value;
        } stats[] = {
            {"HP", 15, std::to_string(shown.i64HP)},
            {"BLOCK", 91, fen::FormatValue(shown.fBlockRate)},
            {"ATTACK", 16, std::to_string(shown.i64Attack)},
            {"ATTACK_SPEED", 17, fen::FormatValue(shown.fAttackSpeed)},
            {"ATTACK_RANGE", 18, fen::FormatValue(shown.fAttackRange)},
            {"MOVE_SPEED", 19, fen::FormatValue(shown.fMoveSpeed)},
            {"KNOCK_BACK", 20, fen::FormatValue(shown.fAttackKnockBack)},
            {"SOL_COUNT", 21, std::to_string(shown.iSoldierCount)},
        };
        for (const Stat& s : stats) {
            EXPECT_EQ(LabelAt(*row, std::string("STAT_INFO/TITLE/") + s.name), Text(s.title)) << s.name;
            EXPECT_EQ(LabelAt(*row, std::string("STAT_INFO/VALUE/") + s.name), s.value) << s.name;
        }
        EXPECT_EQ(LabelAt(*row, "STAT_INFO/TITLE/EXPLAIN"), Text(96));

        // The bonus is the buffed value minus the plain one. If 100 became 110, the label would
        // read "+10"; a difference of 0 must leave it empty, not show "+0".
        const std::int64_t hpBonus =
            buffs.GetHPValueByBuff(shown.i64HP, DEFENDER_TYPE::HERO, HERO_TYPE::HERO, shown.sortType, kind) -
            shown.i64HP;
        const std::int64_t attackBonus =
            buffs.GetAttackValueByBuff(shown.i64Attack, DEFENDER_TYPE::HERO, HERO_TYPE::HERO, shown.sortType, kind) -
            shown.i64Attack;
        EXPECT_EQ(LabelAt(*row, "BUFF_INFO/VALUE/HP"), hpBonus > 0 ? "+" + std::to_string(hpBonus) : "");
        EXPECT_EQ(LabelAt(*row, "BUFF_INFO/VALUE/ATTACK"), attackBonus > 0 ? "+" + std::to_string(attackBonus) : "");
        anyBonus = anyBonus || hpBonus > 0;
    }
    // Without this the loop could pass with empty labels throughout, and nothing would show that a
    // buff reaches the rows.
    EXPECT_TRUE(anyBonus) << "the hired hero's buff shows on the rows";

    // Bound again once the buff is gone: every bonus label is empty.
    registry->CloseAllPopUp();
    Settle();
    for (std::int64_t kind : {std::int64_t{2}, std::int64_t{12}}) {
        // Both heroes lose their employment and their slot, so neither of them can contribute a
        // buff when the shop is opened again.
        LocalDBHeroManager::Instance().InitEmploy(kind, true);
        LocalDBHeroManager::Instance().UpdateUIPosIdx(kind, -1, true);
    }
    shop = OpenShop(UI_SHOP_TAP::TAP_HERO);
    ui::UIShop_HeroItem* row = BindHeroRow(*shop, 3);
    ASSERT_NE(row, nullptr);
    for (const char* name : {"HP", "BLOCK", "ATTACK", "ATTACK_SPEED", "ATTACK_RANGE", "MOVE_SPEED", "KNOCK_BACK"}) {
        EXPECT_EQ(LabelAt(*row, std::string("BUFF_INFO/VALUE/") + name), "") << name;
    }
}

TEST_F(ShopTest, EachHeroRowShowsTheOneButtonItsStateCallsFor) {
    Hire(2, 0);
    Hire(3, -1);
    // No stage is cleared, so unlock stages are not met. Heroes 2 and 3 are employed already and
    // must not show BtnLimit, which shows that employment is looked at before the unlock stage.
    LocalDBPlayerInfo::Instance().UpdateClearStage(0);
    struct Case {
        std::int32_t selected;  // the hero slot an empty card asked for
        std::int64_t kind;
        const char* buttons;
    };
    for (const Case& c : {
             Case{-1, 2, "BtnPutOff"},                          // employed with a slot
             Case{-1, 3, ""},                                   // employed without a slot, opened from the shop button
             Case{1, 3, "BtnPutOn"},                            // the same, opened from an empty card
             Case{1, 2, "BtnPutOff"}, Case{-1, 4, "BtnLimit"},  // its unlock stage not cleared yet
         }) {
        SCOPED_TRACE(c.kind);
        // The asked slot is static and is read by the hero tab, so it is set before the shop
        // opens. It has to be set on each pass, because it falls back to -1 when the shop goes.
        ui::UIShop_Hero::SetSELECTED_HERO_UI_POS_IDX(c.selected);
        ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_HERO);
        ASSERT_NE(shop, nullptr);
        ui::UIShop_HeroItem* row = BindHeroRow(*shop, c.kind);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(ButtonsOf(*row), c.buttons);
        registry->CloseAllPopUp();
        Settle();
    }
    // Kind 5's unlock stage cleared: it can be employed for its price.
    const TableHeroData& fifth = *TableHeroManager::Instance().GetHeroData(5, 1);
    // Proves that the hero really has an unlock stage. With a limit of 0, the BtnBuy below would
    // say nothing about clearing one.
    ASSERT_GT(fifth.i32LimitHeroStage, 0);
    LocalDBPlayerInfo::Instance().UpdateClearStage(fifth.i32LimitHeroStage);
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_HERO);
    ui::UIShop_HeroItem* row = BindHeroRow(*shop, 5);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(ButtonsOf(*row), "BtnBuy");
    EXPECT_EQ(LabelAt(*row, "BTN_INFO/BtnBuy/ROOT/LBPrice"), fen::Format("{0:n0}", fifth.i64EmployHonorPoint));
    // These labels belong to buttons that are hidden at this moment; their texts are filled
    // whichever button is shown.
    EXPECT_EQ(LabelAt(*row, "BTN_INFO/BtnPutOn/ROOT/LBComent"), Text(23));
    EXPECT_EQ(LabelAt(*row, "BTN_INFO/BtnPutOff/ROOT/LBComent"), Text(24));
    EXPECT_EQ(LabelAt(*row, "BTN_INFO/BtnLimit/ROOT/LBComent"), Text(2023));
}

TEST_F(ShopTest, EmployingTakesTheHonorOnlyWhenItSufficesAtTheAnswer) {
    const std::int64_t price = TableHeroManager::Instance().GetHeroData(2, 1)->i64EmployHonorPoint;
    // The honor points are given for the press and for the OK, as both moments check them. The
    // outcome is whether the hero ends up employed.
    struct Case {
        const char* what;
        std::int64_t honor;
        std::int64_t honorAtOK;
        bool asks;
        bool employed;
        const char* sounds;  // from the press to the OK
    };
    // The successful case has to stay last. It leaves hero 2 employed in the save, and the check
    // for BtnBuy at the start of a pass would fail after it.
    const Case cases[] = {
        {"one short", price - 1, price - 1, false, false, "UI_SHOP_NO_PURCHASE UI_OPEN UI_BTN_CLICK UI_OPEN"},
        {"spent meanwhile", price, price - 1, true, false, "UI_OPEN UI_BTN_CLICK UI_OPEN"},
        {"exactly the price", price, price, true, true,
         "UI_OPEN UI_BTN_CLICK UI_HERO_PUT_ON UI_CLOSE UI_SHOP_OK_HERO UI_OPEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_HERO);
        ASSERT_NE(shop, nullptr);
        Honor().USER_HONOR = c.honor;
        ui::UIShop_HeroItem* row = HeroRow(*shop, 2);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(ButtonsOf(*row), "BtnBuy");
        row->OnClickHero_Employ();
        ui::UIMessageBox_Custom* box = Box();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->m_lbTitle->Text(), Text(9));
        // Text 10 is the question with OK and Cancel; text 97 is the notice for too little honor.
        EXPECT_EQ(box->m_lbContent->Text(), Text(c.asks ? 10 : 97));
        EXPECT_EQ(box->m_btnCancel->ActiveSelf(), c.asks);
        Honor().USER_HONOR = c.honorAtOK;
        box->OnOK();
        box->OnOK();
        EXPECT_EQ(Played(), c.sounds);
        const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(2);
        // The hero has no row in the save until it is first employed, so null counts as not
        // employed.
        EXPECT_EQ(hero != nullptr && hero->IS_EMPLOYED, c.employed);
        EXPECT_EQ(Honor().USER_HONOR, c.employed ? 0 : c.honorAtOK);
        // A free slot exists: the new hero takes it and the visit ends.
        EXPECT_EQ(registry->IsShow(UI_POPUP::UI_SHOP), !c.employed);
        if (c.employed) {
            EXPECT_GE(hero->HERO_UI_POS_IDX, 0);
        }
        registry->CloseAllPopUp();
        Settle();
        // The asked slot is back at -1 after the shop is destroyed, so one visit's choice does not
        // reach the next.
        EXPECT_EQ(ui::UIShop_Hero::SELECTED_HERO_UI_POS_IDX(), -1);
    }
}

TEST_F(ShopTest, EmployingWithEveryHeroSlotTakenKeepsTheShopOpenWithoutASlot) {
    // The number of slots comes from the game itself, so the test follows it. With 3 slots, heroes
    // 2, 3 and 4 would fill slots 0, 1 and 2, and hero 5 would be the one to employ.
    const int slots = UtilManager::Instance().GetTotalKingHeroCount();
    ASSERT_GT(slots, 0);
    // Every slot a king may lead is in use.
    for (int k = 0; k < slots; ++k) {
        Hire(2 + k, k);
    }
    const std::int64_t kind = 2 + slots;
    const TableHeroData& hero = *TableHeroManager::Instance().GetHeroData(kind, 1);
    // The hero's unlock stage is marked as cleared, otherwise the row would offer BtnLimit and not
    // the purchase.
    LocalDBPlayerInfo::Instance().UpdateClearStage(hero.i32LimitHeroStage);
    // Once opened from the shop button (-1) and once from a card that asked for slot 0, which is
    // taken.
    for (std::int32_t selected : {-1, 0}) {
        SCOPED_TRACE(selected);
        // The first pass leaves the hero employed, so the second one has to undo that before it
        // can employ the hero again.
        LocalDBHeroManager::Instance().InitEmploy(kind, true);
        ui::UIShop_Hero::SetSELECTED_HERO_UI_POS_IDX(selected);
        ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_HERO);
        ASSERT_NE(shop, nullptr);
        ui::UIShop_HeroItem* row = BindHeroRow(*shop, kind);
        ASSERT_NE(row, nullptr);
        Honor().USER_HONOR = hero.i64EmployHonorPoint;
        row->OnClickHero_Employ();
        ASSERT_NE(Box(), nullptr);
        Box()->OnOK();
        EXPECT_EQ(Played(), "UI_OPEN UI_BTN_CLICK UI_SHOP_OK_HERO UI_OPEN");
        EXPECT_TRUE(LocalDBHeroManager::Instance().GetHeroInfo(kind)->IS_EMPLOYED);
        EXPECT_EQ(LocalDBHeroManager::Instance().GetHeroInfo(kind)->HERO_UI_POS_IDX, -1);
        EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_SHOP));
        // The asked slot 0 is not handed over by employing. The hero stays without a slot in both
        // passes, and just the visit with an asked slot goes on to offer putting the hero on.
        EXPECT_EQ(ButtonsOf(*row), selected >= 0 ? "BtnPutOn" : "");
        registry->CloseAllPopUp();
        Settle();
    }
}

TEST_F(ShopTest, PuttingAHeroOnFillsTheAskedSlotAndEndsTheVisit) {
    // Hero 2 stands in slot 0, hero 3 is employed without a slot, and hero 4 holds slot 1.
    Hire(2, 0);
    Hire(3, -1);
    Hire(4, 1);
    // The empty card asked for slot 1, which hero 4 holds: hero 4 makes way.
    ui::UIShop_Hero::SetSELECTED_HERO_UI_POS_IDX(1);
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_HERO);
    ASSERT_NE(shop, nullptr);
    ui::UIShop_HeroItem* row = BindHeroRow(*shop, 3);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(ButtonsOf(*row), "BtnPutOn");
    row->OnClickHero_PutOn();
    EXPECT_EQ(Played(), "UI_HERO_PUT_ON UI_CLOSE");
    EXPECT_EQ(LocalDBHeroManager::Instance().GetHeroInfo(3)->HERO_UI_POS_IDX, 1);
    EXPECT_EQ(LocalDBHeroManager::Instance().GetHeroInfo(4)->HERO_UI_POS_IDX, -1);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_SHOP));
    // A second put-on in the same visit changes nothing.
    ui::UIShop_HeroItem* other = BindHeroRow(*shop, 4);
    ASSERT_NE(other, nullptr);
    other->OnClickHero_PutOn();
    EXPECT_EQ(LocalDBHeroManager::Instance().GetHeroInfo(4)->HERO_UI_POS_IDX, -1);
    Settle();
    EXPECT_EQ(registry->Get(UI_POPUP::UI_SHOP), nullptr);
    EXPECT_EQ(ui::UIShop_Hero::SELECTED_HERO_UI_POS_IDX(), -1);
    // The tab clears its instance pointer when it is destroyed, so a later lookup cannot reach a
    // dead tab.
    EXPECT_EQ(ui::UIShop_Hero::GetInstance(), nullptr);
}

TEST_F(ShopTest, WhenTheShopGoesTheHeroSlotsCloseUpAndTheAskedSlotIsForgotten) {
    Hire(2, 0);
    Hire(3, 1);
    Hire(4, 2);
    // The asked slot is 3, the one after the three taken slots. Putting a hero off does not use
    // it; the test needs a value other than -1 to see it forgotten.
    ui::UIShop_Hero::SetSELECTED_HERO_UI_POS_IDX(3);
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_HERO);
    ASSERT_NE(shop, nullptr);
    ui::UIShop_HeroItem* row = HeroRow(*shop, 2);
    ASSERT_NE(row, nullptr);
    row->OnClickHero_PutOff();
    // Taking hero 2 out leaves slot 0 empty for now. The others do not move while the shop is
    // open.
    EXPECT_EQ(LocalDBHeroManager::Instance().GetHeroInfo(3)->HERO_UI_POS_IDX, 1);
    shop->OnClose();
    // The slots close up during the destruction, so the steps have to run before the save is read.
    // Heroes 2, 3 and 4 go from slots 0, 1 and 2 to -1, 0 and 1.
    Settle();
    EXPECT_EQ(LocalDBHeroManager::Instance().GetHeroInfo(2)->HERO_UI_POS_IDX, -1);
    EXPECT_EQ(LocalDBHeroManager::Instance().GetHeroInfo(3)->HERO_UI_POS_IDX, 0);
    EXPECT_EQ(LocalDBHeroManager::Instance().GetHeroInfo(4)->HERO_UI_POS_IDX, 1);
    EXPECT_EQ(ui::UIShop_Hero::SELECTED_HERO_UI_POS_IDX(), -1);
}

TEST_F(ShopTest, PuttingOffAnExploringHeroAsksAndCancelsTheExplorationOnOK) {
    // One way of taking hero 2 out: which exploration is running, how the box is answered, the
    // text it shows, and whether the hero leaves the slot.
    struct Case {
        const char* what;
        bool relic;
        bool promotion;
        bool answerOK;
        int content;  // 0: no box
        bool off;
        const char* sounds;
    };
    const Case cases[] = {
        {"not exploring", false, false, true, 0, true, "UI_HERO_PUT_OFF"},
        {"relic exploration, OK", true, false, true, 75, true, "UI_OPEN UI_BTN_CLICK UI_OPEN"},
        {"relic exploration, Cancel", true, false, false, 75, false, "UI_OPEN UI_BTN_CLICK UI_OPEN"},
        {"promotion exploration, OK", false, true, true, 77, true, "UI_OPEN UI_BTN_CLICK UI_OPEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The earlier passes mostly took the hero out, so the hero is hired into slot 0 again each
        // time.
        Hire(2, 0);
        LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
        // Both explorations are reset first. The Cancel case leaves the relic exploration running,
        // and the promotion case after it would otherwise start with two.
        heroes.InitRelicExplore(2, true);
        heroes.InitPromotionExplore(2, true);
        if (c.relic) {
            ASSERT_TRUE(heroes.OnRelicExplore(2));
        }
        if (c.promotion) {
            ASSERT_TRUE(heroes.OnPromotionExplore(2));
        }
        ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_HERO);
        ASSERT_NE(shop, nullptr);
        ui::UIShop_HeroItem* row = HeroRow(*shop, 2);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(ButtonsOf(*row), "BtnPutOff");
        row->OnClickHero_PutOff();
        ui::UIMessageBox_Custom* box = Box();
        // Ties the box to the case in both directions: it must appear when a text is expected and
        // must not appear when content is 0.
        ASSERT_EQ(box != nullptr, c.content != 0);
        if (box != nullptr) {
            EXPECT_EQ(box->m_lbTitle->Text(), "");
            EXPECT_EQ(box->m_lbContent->Text(), Text(c.content));
            EXPECT_TRUE(box->m_btnCancel->ActiveSelf());
            c.answerOK ? box->OnOK() : box->OnCancel();
        }
        EXPECT_EQ(Played(), c.sounds);
        const DBTableHeroInfo& hero = *heroes.GetHeroInfo(2);
        EXPECT_EQ(hero.HERO_UI_POS_IDX, c.off ? -1 : 0);
        // An exploration survives only if the hero stays in the slot. After an OK both flags must
        // be off, and after Cancel the running one must still be on.
        EXPECT_EQ(hero.IS_RELIC_EXPLORE, c.relic && !c.off);
        EXPECT_EQ(hero.IS_PROMOTION_EXPLORE, c.promotion && !c.off);
        EXPECT_TRUE(hero.IS_EMPLOYED);
        EXPECT_EQ(ButtonsOf(*row), c.off ? "" : "BtnPutOff");
        // Taking a hero out keeps the shop open.
        EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_SHOP));
        registry->CloseAllPopUp();
        Settle();
    }
}

TEST_F(ShopTest, ThePressPopupsOpenAtTheRowWhilePressedAndCloseOnRelease) {
    Hire(2, 0);
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_HERO);
    ASSERT_NE(shop, nullptr);

    ui::UIShop_HeroItem* hired = HeroRow(*shop, 2);
    ASSERT_NE(hired, nullptr);
    // The argument is the pressed state: true opens the popup, false closes it.
    hired->OnPressHeroExplain(true);
    auto* explain = dynamic_cast<ui::UIHeroExplain*>(registry->Get(UI_POPUP::UI_HERO_EXPLAIN));
    ASSERT_NE(explain, nullptr);
    EXPECT_EQ(explain->GetTransform().Position(), hired->GetTransform().Position());
    const TableHeroData& hero = *hired->ShownHeroData();
    EXPECT_EQ(LabelAt(*explain, "ROOT/COMMENT/LBTitle_Military"), Text(79));
    EXPECT_EQ(LabelAt(*explain, "ROOT/COMMENT/LBValue_Military"), Text(hero.iMilitaryTxtIdx));
    EXPECT_EQ(LabelAt(*explain, "ROOT/COMMENT/LBTitle_Buff"), Text(22));
    EXPECT_EQ(LabelAt(*explain, "ROOT/COMMENT/LBValue_Buff"), Text(hero.iBuffTxtIdx));
    hired->OnPressHeroExplain(false);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_HERO_EXPLAIN));

    // Hero 3 is not hired, and with no stage cleared the row shows it as locked, which the popup
    // below needs.
    LocalDBPlayerInfo::Instance().UpdateClearStage(0);
    ui::UIShop_HeroItem* locked = BindHeroRow(*shop, 3);
    ASSERT_NE(locked, nullptr);
    ASSERT_EQ(ButtonsOf(*locked), "BtnLimit");
    locked->OnPressLimitComment(true);
    auto* limit = dynamic_cast<ui::UILimitHeroExplain*>(registry->Get(UI_POPUP::UI_LIMIT_HERO_EXPLAIN));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->GetTransform().Position(), locked->GetTransform().Position());
    // The table packs three things into one text, split at "+": the sprite name, the text index of
    // the comment and the text index of the limit. "Icon_Lock+10203+10303" would give the sprite
    // Icon_Lock and the texts 10203 and 10303.
    const std::vector<std::string> parts = fen::Split(locked->m_TableHeroData->strLimitHeroComment.View(), '+');
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(LabelAt(*limit, "ROOT/LBComment"), Text(std::stoi(parts[1])));
    EXPECT_EQ(LabelAt(*limit, "ROOT/LBLimit"), Text(std::stoi(parts[2])));
    EXPECT_EQ(limit->GetTransform().Find("ROOT/SPLimit")->GetGameObject().GetComponent<fen::Sprite>()->SpriteName(),
              parts[0]);
    locked->OnPressLimitComment(false);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_LIMIT_HERO_EXPLAIN));
    // Two popups, each opened and closed once by the direct calls. Played() is read before the
    // touch below, so that part adds nothing here.
    EXPECT_EQ(Played(), "UI_OPEN UI_CLOSE UI_OPEN UI_CLOSE");

    // Held with a finger: the popup shows over the row while the touch lasts and goes with its release.
    Settle();
    // From here the press goes through the input system and not through a direct call, which also
    // checks that the layout passes a touch on this label to the row.
    const glm::vec2 at = CentreOf(hired->GetTransform(), "STAT_INFO/VALUE/EXPLAIN");
    engine->GetInput().BeginTouch(0, at);
    Step(3);
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_HERO_EXPLAIN));
    engine->GetInput().EndTouch(0, at);
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_HERO_EXPLAIN));
}

TEST_F(ShopTest, ALimitTextNotOfThreePartsWithNumbersLeavesThePopupUnfilled) {
    auto* limit = dynamic_cast<ui::UILimitHeroExplain*>(registry->Open(UI_POPUP::UI_LIMIT_HERO_EXPLAIN, true));
    ASSERT_NE(limit, nullptr);
    // A copy of the table row, so its comment can be replaced without changing the shared table.
    TableHeroData hero = *TableHeroManager::Instance().GetHeroData(3, 1);
    // The texts have two parts, a middle part that is no number, four parts, and none. Neither
    // label may be filled, even when one of the numbers is good, as 10303 in the second text.
    for (const char* text : {"Icon_Lock+10203", "Icon_Lock+x+10303", "Icon_Lock+10203+10303+1", ""}) {
        SCOPED_TRACE(text);
        hero.strLimitHeroComment = RowText(std::string_view(text));
        limit->Init(&hero);
        EXPECT_EQ(LabelAt(*limit, "ROOT/LBComment"), "");
        EXPECT_EQ(LabelAt(*limit, "ROOT/LBLimit"), "");
    }
    // A null hero is accepted too; the test needs nothing more than the call returning.
    limit->Init(nullptr);
}

TEST_F(ShopTest, TheTutorialArrowFollowsTheFirstGoldRowAndTheFirstHeroUntilTheirStepsArePlayed) {
    struct Case {
        UI_SHOP_TAP tab;
        SCENARIO_TUTORIAL_SORT step;  // played, the arrow stops following
        bool played;
    };
    for (const Case& c :
         {Case{UI_SHOP_TAP::TAP_GOLD, SCENARIO_TUTORIAL_SORT::SHOW_ARROW_GOLD_1000_BUY, false},
          Case{UI_SHOP_TAP::TAP_GOLD, SCENARIO_TUTORIAL_SORT::SHOW_ARROW_GOLD_1000_BUY, true},
          Case{UI_SHOP_TAP::TAP_HERO, SCENARIO_TUTORIAL_SORT::SHOW_ARROW_HERO_UI_GYUN_SUB_1_OK, false},
          Case{UI_SHOP_TAP::TAP_HERO, SCENARIO_TUTORIAL_SORT::SHOW_ARROW_HERO_UI_GYUN_SUB_1_OK, true}}) {
        SCOPED_TRACE(std::string(EnumName(c.step)) + (c.played ? " played" : ""));
        // The played marks are not tied to one popup and would carry over from the pass before, so
        // they are cleared before the case sets its own.
        PlayerLocalInfoManager::Instance().ClearScenarioTutorialInfo(100);
        if (c.played) {
            PlayerLocalInfoManager::Instance().SetScenarioTutorialPlayed(static_cast<int>(c.step));
        }
        ui::UIShop* shop = OpenShop(c.tab);
        ASSERT_NE(shop, nullptr);
        // The button the arrow is meant to follow: the buy button of the first gold row, or the
        // employ button of hero 2.
        fen::GameObject* button = c.tab == UI_SHOP_TAP::TAP_GOLD
                                      ? RowOf<ui::UIShop_GoldItem>(*shop, 0, 1)->m_btnBuy.Get()
                                      : HeroRow(*shop, 2)->m_btnHeroItem[ui::UIShop_HeroItem::EMPLOY].Get();
        ASSERT_NE(button, nullptr);
        auto* arrow = dynamic_cast<ui::UIArrow*>(registry->Open(UI_POPUP::UI_ARROW, true));
        ASSERT_NE(arrow, nullptr);
        arrow->Init(SCENARIO_TUTORIAL_SORT::MILITARY_MOVE_COMMENT, false);
        Step();
        fen::Transform& sprite = arrow->m_spArrow->GetTransform();
        // Remembers where the arrow stands, because the sprite is moved next to find out where it
        // should stand.
        const glm::vec3 shown = sprite.LocalPosition();
        // Where the arrow stands beside the button.
        sprite.SetPosition(button->GetTransform().Position());
        // The sprite was put on the button in world space, so its local position is now the
        // button's place in the arrow's own space. The expected place is 75 units to the left: a
        // button at local x 200 gives 125.
        const glm::vec3 beside = sprite.LocalPosition() + glm::vec3(-75.0f, 0.0f, 0.0f);
        // Puts the sprite back after the measurement, so the popup goes on as it was.
        sprite.SetLocalPosition(shown);
        // Equal in the cases where the step is still to be played, and required to differ once it
        // is played.
        EXPECT_EQ(shown == beside, !c.played);
        registry->CloseAllPopUp();
        Settle();
    }
}

TEST_F(ShopTest, ATabOutsideTheFourIsRefusedAndTheShownTabStays) {
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_GEM);
    ASSERT_NE(shop, nullptr);
    // The values -1 and 4 lie directly outside the range 0 to 3, and 99 lies far off.
    for (const int tab : {-1, 4, 99}) {
        capture->Clear();
        shop->Show(static_cast<UI_SHOP_TAP>(tab));
        EXPECT_TRUE(capture->Has("ERROR, UIShop, Show(), no tab " + std::to_string(tab))) << tab;
        for (int k = 0; k < 4; ++k) {
            // The shop was opened on the gem tab, number 1, and that list has to stay the visible
            // one after a refused call.
            EXPECT_EQ(ShownAt(*shop, std::string("ROOT/START_POS/") + kTabs[k] + "/ROOT"), k == 1) << tab << " " << k;
        }
    }
}

TEST_F(ShopTest, AnEmployedHeroWhoseSavedRowWentShowsNoButtonAndSaysSo) {
    Hire(2, 0);
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_HERO);
    ASSERT_NE(shop, nullptr);
    ui::UIShop_HeroItem* row = BindHeroRow(*shop, 2);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(ButtonsOf(*row), "BtnPutOff");
    // Empties the hero table behind the open shop, so the row still believes in an employment that
    // the save no longer has.
    ASSERT_TRUE(LocalDBHeroManager::Instance().DeleteTableData());
    capture->Clear();
    // Refreshes the buttons by a direct call, since deleting the data does not redraw the row.
    row->UpdateHeroBtnInfo();
    EXPECT_EQ(capture->Count("ERROR, UpdateHeroBtnInfo(), dbHeroInfo is null"), 1u);
    EXPECT_EQ(ButtonsOf(*row), "");
    // Told once: from then on the row shows the hero as one never employed.
    row->UpdateHeroBtnInfo();
    EXPECT_EQ(capture->Count("ERROR, UpdateHeroBtnInfo(), dbHeroInfo is null"), 1u);
    EXPECT_EQ(ButtonsOf(*row), "BtnBuy");
}

// The shipped tables with the rows of one kind left out: the tab that lists them says so and stays empty, the others
// list theirs.
struct MissingRows {
    const char* table;  // its resource path ends so
    int column;         // of the kind, from 0
    const char* kind;   // rows of this kind are left out
    const char* line;   // logged once
    int emptyTab;       // 0 gold, 1 gem, 3 heroes
};

// Runs the same check on tables from which one kind of row has been removed. It changes just the
// table source; the rest of the setup is inherited.
class ShopWithRowsMissingTest : public ShopTest, public ::testing::WithParamInterface<MissingRows> {
  protected:
    // Called from SetUp() before the game loads. The new source wraps the shipped one and passes
    // other tables on untouched.
    void ChooseTables() override {
        const MissingRows rows = GetParam();
        // The parameters and the shipped source are captured by value, because the function is
        // kept by the table manager and called after this method has returned.
        DataTableManager::Instance().SetTextSource(
            [rows, shipped = MakeDirectoryTextSource(SourceAssetsDir())](const std::string& path) {
                DataTableManager::SourceText text = shipped(path);
                if (!text || !path.ends_with(rows.table)) {
                    return text;
                }
                std::istringstream in(*text);
                std::string kept;
                for (std::string line; std::getline(in, line);) {
                    std::istringstream cells(line);
                    std::string cell;
                    // Reads cell after cell and leaves the wanted one in cell; the body is empty
                    // on purpose. For column 2 it reads three cells, so a line whose third cell is
                    // GOLD ends with "GOLD" and is dropped.
                    for (int i = 0; i <= rows.column && std::getline(cells, cell, '\t'); ++i) {
                    }
                    if (cell != rows.kind) {
                        // getline() removes the line end, so it is added again to keep the rows
                        // apart.
                        kept += line + "\n";
                    }
                }
                return DataTableManager::SourceText(kept);
            });
    }
};

TEST_P(ShopWithRowsMissingTest, TheTabWithoutRowsSaysSoAndTheOthersListTheirs) {
    const MissingRows rows = GetParam();
    // The log is emptied after the load, so what is collected below comes from opening the shop.
    capture->Clear();
    ui::UIShop* shop = OpenShop(UI_SHOP_TAP::TAP_GOLD);
    ASSERT_NE(shop, nullptr);
    std::vector<std::string> errors;
    for (const fen::LogRecord& record : capture->Records()) {
        if (record.level == fen::LogLevel::Error) {
            errors.push_back(record.text);
        }
    }
    // Comparing the whole list checks the text and the number at once: the expected line has to be
    // logged one time, with no other error beside it.
    EXPECT_EQ(errors, std::vector<std::string>{rows.line});
    const ScrollGrid::CustomGrid* grids[] = {
        ui::UIShop_Gold::GetInstance()->m_Grid.Get(), ui::UIShop_Gem::GetInstance()->m_Grid.Get(),
        ui::UIShop_Relic::GetInstance()->m_Grid.Get(), ui::UIShop_Hero::GetInstance()->m_HeroGrid.Get()};
    for (int k = 0; k < 4; ++k) {
        ASSERT_NE(grids[k], nullptr) << kTabs[k];
        // Holds in both directions: the tab named by the case must be empty, and the other three
        // must list something.
        EXPECT_EQ(grids[k]->DataCount() == 0, k == rows.emptyTab) << kTabs[k] << " lists " << grids[k]->DataCount();
    }
}

INSTANTIATE_TEST_SUITE_P(
    ShippedTables, ShopWithRowsMissingTest,
    ::testing::Values(MissingRows{"table_shop", 2, "GOLD", "ERROR, InitDataList(), dataList is null", 0},
                      MissingRows{"table_shop", 2, "GEM", "ERROR, InitDataList(), dataList is null", 1},
                      MissingRows{"table_hero", 4, "HERO", "ERROR, InitHeroDataList(), heroDataList is null", 3}),
    [](const ::testing::TestParamInfo<MissingRows>& rows) {
        // Builds the test name from the parameters. Cutting the 6 characters of "table_" turns
        // "table_shop" and "GOLD" into "shop_without_GOLD". The names have to be unique and made
        // of letters, digits and underscores.
        return std::string(rows.param.table).substr(6) + "_without_" + rows.param.kind;
    });

}  // namespace
}  // namespace fen::test
