// The map selection and the treasure storage on the shipped layouts, the game's tables and a fresh save.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../UITestSupport.h"
#include "framework/Language/LanguageManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBUserMapManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/runtime/Format.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Stage/StageChangeManager.h"
#include "shell/Treasure/TreasureStorageManager.h"
#include "ui/core/UIMessageBox_Custom.h"
#include "ui/lobby/UIMapSelect.h"
#include "ui/lobby/UITreasureStore.h"
#include "ui/scrollgrid/CustomGrid.h"

namespace fen::test {
namespace {

// Drives the two popups through their click handlers and checks three things side by side: what
// labels and buttons show, what the player row and the map ownership hold, and which sounds were
// played. SetUp loads the game and its main UI; OpenMaps and OpenStore then open a popup and empty
// the sound record, so the first Played() string begins after the opening. Played() empties the
// record too, so the next string covers just what followed. A closed popup is destroyed some
// frames later, so tests that look at that end call Settle() first.
class LobbyPopUpsTest : public UIScreenTest {
  protected:
    void SetUp() override {
        UIScreenTest::SetUp();
        LoadGameInEnglish();
        // A fatal assertion inside LoadGameInEnglish leaves only that function, so SetUp has to
        // stop here itself or it would load the UI on data that failed to load.
        if (HasFatalFailure()) {
            return;
        }
        // The game's restart into the lobby needs the HUD's stage.
        registry->LoadMainUI(Scene::Type::GAME);
    }
    // Takes the UI manager away and closes the database before the base fixture tears down the
    // rest.
    void TearDown() override {
        ::UIManager::Install(nullptr);
        LocalDatabase::Close();
        UIScreenTest::TearDown();
    }
    // Hands out a reference to the live row, so a test sets the balance or the level by plain
    // assignment and reads back what the popups wrote.
    static DBTablePlayerInfo& Row() { return *LocalDBPlayerInfo::Instance().DB_PLAYER_INFO(); }
    template <class T>
    T* Open(UI_POPUP kind) {
        // Null means either that nothing opened or that the popup is of another type. The
        // expectation below does not stop the test, so callers assert on the result before using
        // it.
        auto* popUp = dynamic_cast<T*>(registry->Open(kind, true));
        EXPECT_NE(popUp, nullptr) << EnumName(kind);
        return popUp;
    }
    // Looks at the object's own active flag, not at its parents. A path that does not exist gives
    // false just like a hidden object, so a path expected to be hidden is best also checked in a
    // state where it shows.
    static bool ShownAt(fen::Component& root, const std::string& path) {
        fen::Transform* found = root.GetTransform().Find(path);
        return found != nullptr && found->GetGameObject().ActiveSelf();
    }
    // The rows below the grid by the map they show.
    static ui::UIMapSelectItem* RowOf(ui::UIMapSelect& list, std::int32_t map) {
        // Grid rows are recycled and a row may have no data yet, so the search goes by the bound
        // data rather than by position. The result holds for as long as the row stays bound to
        // that map.
        for (ui::UIMapSelectItem* item : list.m_Grid->GetComponentsInChildren<ui::UIMapSelectItem>()) {
            if (item->m_CurrentData != nullptr && item->m_CurrentData->iMapIdx == map) {
                return item;
            }
        }
        return nullptr;
    }
    // Which of the three buttons the row shows ("BtnBuy", "BtnPutOn", "BtnPutOnIng"), joined by "+".
    static std::string ButtonsOf(ui::UIMapSelectItem& item) {
        std::string out;
        for (const char* name : {"BtnBuy", "BtnPutOn", "BtnPutOnIng"}) {
            if (ShownAt(item, std::string("BTN_INFO/") + name)) {
                // Joining the names lets one comparison catch a button too many as well as one
                // missing: two at once would read "BtnBuy+BtnPutOn", none at all "".
                out += (out.empty() ? "" : "+") + std::string(name);
            }
        }
        return out;
    }
    ui::UIMapSelect* OpenMaps() {
        auto* list = Open<ui::UIMapSelect>(UI_POPUP::UI_MAP_SELECT);
        if (list != nullptr) {
            // Init fills the list and the frame after it lets the grid run once. Clearing the
            // sounds comes last, so that neither the opening nor this frame shows up in Played().
            list->Init();
            Step();
        }
        Sounds().clear();
        return list;
    }
    ui::UITreasureStore* OpenStore() {
        auto* store = Open<ui::UITreasureStore>(UI_POPUP::UI_TREASURE_STORE);
        if (store != nullptr) {
            // The store needs no frame here: Refresh writes the level, the gifts and the price
            // directly.
            store->Refresh();
        }
        Sounds().clear();
        return store;
    }
    // Lets a closed popup go and its destruction run.
    void Settle() { Step(3); }
};

// Map selection.

TEST_F(LobbyPopUpsTest, TheMapListFollowsTheTableInUIOrderAndEachRowShowsItsState) {
    // Owning map 3 before the list opens gives the three rows three different states, with map 1
    // in use and map 2 unowned.
    ASSERT_TRUE(LocalDBUserMapManager::Instance().UpdateUserMapInfo(3));
    ui::UIMapSelect* list = OpenMaps();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->m_iStartUserMapIdx, 1);
    Step();
    const std::vector<const TableMapData*> ordered = TableMapManager::Instance().GetDataListByUIOrder();
    ASSERT_EQ(list->m_Grid->DataCount(), static_cast<std::int32_t>(ordered.size()));
    for (std::size_t k = 0; k < ordered.size(); ++k) {
        // Compares pointers, so the grid must hold the table's own entries in this order, not
        // copies. The cast needs exactly this pointer type; another stored type would throw.
        EXPECT_EQ(std::any_cast<const TableMapData*>(list->m_Grid->Data()->At(static_cast<std::int32_t>(k))),
                  ordered[k]);
    }

    struct Expect {
        std::int32_t map;
        const char* buttons;
    };
    // Map 1 is in use, map 3 owned, map 2 for sale.
    for (const Expect& e : {Expect{1, "BtnPutOnIng"}, Expect{2, "BtnBuy"}, Expect{3, "BtnPutOn"}}) {
        SCOPED_TRACE(e.map);
        ui::UIMapSelectItem* row = RowOf(*list, e.map);
        ASSERT_NE(row, nullptr);
        const TableMapData& data = *TableMapManager::Instance().GetData(e.map);
        EXPECT_EQ(ButtonsOf(*row), e.buttons);
        EXPECT_EQ(LabelAt(*row, "MAP_NAME_ROOT/LBMapName"), Text(data.iMapTxtIdx));
        EXPECT_EQ(row->m_spMap->SpriteName(), std::string(data.strMapSpriteName.View()));
        EXPECT_EQ(LabelAt(*row, "BUFF_INFO/LBTitle"), Text(88));
        // A text index of 0 means no buff, and the row then shows a dash. Map 1 takes this branch.
        EXPECT_EQ(LabelAt(*row, "BUFF_INFO/LBContent"), data.iMapBuffTxtIdx > 0 ? Text(data.iMapBuffTxtIdx) : " - ");
        EXPECT_EQ(LabelAt(*row, "BTN_INFO/BtnPutOn/ROOT/LBComent"), Text(84));
        EXPECT_EQ(LabelAt(*row, "BTN_INFO/BtnPutOnIng/ROOT/LBComent"), Text(85));
    }
    EXPECT_EQ(LabelAt(*RowOf(*list, 2), "BTN_INFO/BtnBuy/ROOT/LBPrice"), "3,000");
    // The first map has no buff text.
    EXPECT_EQ(TableMapManager::Instance().GetData(1)->iMapBuffTxtIdx, 0);

    // A bad binding keeps the row as it was.
    ui::UIMapSelectItem* row = RowOf(*list, 2);
    // Emptied first, so the count of 2 comes from the two bad bindings alone: one with a lone 0 as
    // its arguments, one with null.
    capture->Clear();
    const ScrollGrid::GridArgs one{0};
    row->SetGridData(&one);
    row->SetGridData(nullptr);
    EXPECT_EQ(capture->Count("ERROR, UISearchPopUpListItem Stage Param is null"), 2u);
    EXPECT_EQ(row->m_CurrentData->iMapIdx, 2);
}

TEST_F(LobbyPopUpsTest, BuyingAMapWithoutEnoughGemsShowsTheNoticeAndBuysNothing) {
    // One gem below the price of 3,000, the nearest balance that must be refused.
    Row().USER_GEM = 2999;
    ui::UIMapSelect* list = OpenMaps();
    ASSERT_NE(list, nullptr);
    Step();
    RowOf(*list, 2)->OnClick_MapBuy();
    // The press, the refusal, then the notice opening.
    EXPECT_EQ(Played(), "UI_OPEN UI_SHOP_NO_PURCHASE UI_OPEN");
    ui::UIMessageBox_Custom* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_lbTitle->Text(), "");
    EXPECT_EQ(box->m_lbContent->Text(), Text(8));
    // A notice has the single centre button; a question, as in the next test, has OK and cancel.
    EXPECT_TRUE(box->m_btnOkCenter->ActiveSelf());
    EXPECT_FALSE(box->m_btnCancel->ActiveSelf());
    // Accepting the notice must not count as agreeing to a purchase, so ownership and balance are
    // checked after it.
    box->OnOK();
    EXPECT_FALSE(LocalDBUserMapManager::Instance().IsOwnMap(2));
    EXPECT_EQ(Row().USER_GEM, 2999);
}

TEST_F(LobbyPopUpsTest, BuyingAMapWithExactlyItsPriceOwnsItWithoutPuttingItOn) {
    // The balance equals the price, so the check has to let equality through: 3000 - 3000 leaves
    // 0.
    Row().USER_GEM = 3000;
    ui::UIMapSelect* list = OpenMaps();
    ASSERT_NE(list, nullptr);
    Step();
    RowOf(*list, 2)->OnClick_MapBuy();
    // The press, then the question opening. The refusal sound of the previous test is absent.
    EXPECT_EQ(Played(), "UI_OPEN UI_OPEN");
    ui::UIMessageBox_Custom* box = Box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_lbTitle->Text(), Text(90));
    EXPECT_EQ(box->m_lbContent->Text(), fen::ReplacePlaceholder(Text(89), fen::Placeholder::Count, "3,000"));
    EXPECT_TRUE(box->m_btnOK->ActiveSelf());
    EXPECT_TRUE(box->m_btnCancel->ActiveSelf());
    box->OnOK();
    EXPECT_TRUE(LocalDBUserMapManager::Instance().IsOwnMap(2));
    EXPECT_EQ(Row().USER_GEM, 0);
    // Owning and wearing are separate: the map in use stays 1, and the row goes from "BtnBuy" to
    // "BtnPutOn", not to "BtnPutOnIng".
    EXPECT_EQ(Row().USER_MAP_IDX, 1);
    EXPECT_EQ(ButtonsOf(*RowOf(*list, 2)), "BtnPutOn");
    // The buy itself plays nothing: only the box's own answer and closing.
    Settle();
    EXPECT_EQ(Played(), "UI_BTN_CLICK UI_OPEN UI_CLOSE");

    // The answer checks the balance again: gems spent meanwhile buy nothing.
    Row().USER_GEM = 8000;
    // 8000 has to cover the price of map 3. With less, the press would bring up the notice and the
    // second balance check would not be reached.
    RowOf(*list, 3)->OnClick_MapBuy();
    Row().USER_GEM = 100;
    // Fetches the box anew, since the first one was closed and went away during Settle().
    Box()->OnOK();
    EXPECT_FALSE(LocalDBUserMapManager::Instance().IsOwnMap(3));
    EXPECT_EQ(Row().USER_GEM, 100);

    // A purchase alone is no change of map, so closing the list afterwards must not start a stage
    // change.
    list->OnClose();
    Settle();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_MAP_SELECT));
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
}

TEST_F(LobbyPopUpsTest, AMapWhoseOwnershipCannotBeStoredCostsNothing) {
    Row().USER_GEM = 3000;
    ui::UIMapSelect* list = OpenMaps();
    ASSERT_NE(list, nullptr);
    Step();
    RowOf(*list, 2)->OnClick_MapBuy();
    // Set between the press and the answer, so the one failing write is the ownership record that
    // the answer tries to store. Set earlier, it could be used up by another write to that table.
    LocalDatabase::Current()->FailNextWrites(1, "DBTableUserMapInfo");
    Box()->OnOK();
    EXPECT_FALSE(LocalDBUserMapManager::Instance().IsOwnMap(2));
    // Gems may be taken only once the ownership is stored; otherwise a failed write would cost
    // 3000 and give nothing. The row still offers the map for sale.
    EXPECT_EQ(Row().USER_GEM, 3000);
    EXPECT_EQ(ButtonsOf(*RowOf(*list, 2)), "BtnBuy");
}

TEST_F(LobbyPopUpsTest, PuttingOnAnotherMapClosesTheListAndRestartsIntoTheLobby) {
    ASSERT_TRUE(LocalDBUserMapManager::Instance().UpdateUserMapInfo(3));
    ui::UIMapSelect* list = OpenMaps();
    ASSERT_NE(list, nullptr);
    Step();
    // Pressing the button of the map already in use makes the click sound and leaves the list
    // open.
    RowOf(*list, 1)->OnClick_MapPutOnIng();
    EXPECT_EQ(Played(), "UI_OPEN");
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_MAP_SELECT));

    RowOf(*list, 3)->OnClick_MapPutOn();
    // The press, then the list's closing.
    EXPECT_EQ(Played(), "UI_OPEN UI_CLOSE");
    EXPECT_EQ(Row().USER_MAP_IDX, 3);
    // The closed list still exists until frames run, so its rows can be read here. Both have been
    // redrawn: map 3 is now in use and map 1 is merely owned.
    EXPECT_EQ(ButtonsOf(*RowOf(*list, 3)), "BtnPutOnIng");
    EXPECT_EQ(ButtonsOf(*RowOf(*list, 1)), "BtnPutOn");
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_MAP_SELECT));
    // One visit puts on one map: the list is on its way out.
    RowOf(*list, 1)->OnClick_MapPutOn();
    EXPECT_EQ(Row().USER_MAP_IDX, 3);
    // The new map is stored at once, but the restart waits until the popup is gone. That is why
    // the same question is asked before and after Settle().
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
    Settle();
    EXPECT_TRUE(StageChangeManager::Instance().IsChanging());
}

TEST_F(LobbyPopUpsTest, ClosingTheListWithoutAChangeRestartsNothing) {
    ui::UIMapSelect* list = OpenMaps();
    ASSERT_NE(list, nullptr);
    Step();
    // The counterpart of the test above: the map in use is the same at opening and closing, so the
    // list goes without a restart.
    list->OnClose();
    Settle();
    EXPECT_EQ(Played(), "UI_OPEN UI_CLOSE");
    // The popup is destroyed by now, so the list pointer must not be used past this point.
    EXPECT_EQ(registry->Get(UI_POPUP::UI_MAP_SELECT), nullptr);
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
}

// Treasure storage.

TEST_F(LobbyPopUpsTest, TheStoreShowsItsLevelsAndAtTheLastLevelHidesTheLevelUp) {
    const TableTreasureStoargeManager& table = TableTreasureStoargeManager::Instance();
    ui::UITreasureStore* store = OpenStore();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(LabelAt(*store, "ROOT/LBTitle"), Text(41));
    EXPECT_EQ(LabelAt(*store, "ROOT/LEVEL/TITLE_INFO/LBTitle"), Text(42));
    EXPECT_EQ(LabelAt(*store, "ROOT/GIVE/LBTitle"), Text(43));
    EXPECT_EQ(LabelAt(*store, "ROOT/ACCUM/TITLE_INFO/LBTitle"), Text(44));
    EXPECT_EQ(LabelAt(*store, "ROOT/ACCUM/BtnAcquire/ROOT/LBValue"), Text(45));
    EXPECT_EQ(LabelAt(*store, "ROOT/LEVEL/TITLE_INFO/LBValue"), "1");
    EXPECT_EQ(LabelAt(*store, "ROOT/GIVE/LBValue"), fen::Format("{0:n0}", table.GetTreasureStoargeData(1)->i64GiveGem));
    EXPECT_EQ(LabelAt(*store, "ROOT/GIVE/NEXT/LBValue"),
              fen::Format("{0:n0}", table.GetTreasureStoargeData(2)->i64GiveGem));
    // A price is kept with the level it leads to: at level 1 the button shows the upgrade price in
    // the entry of level 2.
    EXPECT_EQ(LabelAt(*store, "ROOT/LEVEL/BTN_INFO/BtnLevelUp/ROOT/LBPrice"),
              fen::Format("{0:n0}", table.GetTreasureStoargeData(2)->i64UpgradeNeedGem));
    EXPECT_TRUE(ShownAt(*store, "ROOT/GIVE/NEXT"));
    EXPECT_TRUE(ShownAt(*store, "ROOT/LEVEL/BTN_INFO"));

    // The waiting gems and the countdown follow every frame.
    Row().TREASURE_STORAGE_ACCUM_GEM = 12345;
    // No Refresh here: a plain frame has to bring the changed amount to the label.
    Step();
    EXPECT_EQ(LabelAt(*store, "ROOT/ACCUM/REWARD_INFO/LBValue"), "12,345");
    // The remaining time depends on the clock, so the expected text goes through the same
    // formatter. The format itself is pinned down by the next test.
    EXPECT_EQ(LabelAt(*store, "ROOT/TIME/LBValue"),
              ui::UITreasureStore::FormatRemainTime(TreasureStorageManager::Instance().GetRemainGiveTime()));

    std::int32_t last = 1;
    // Walks up until the table has no next level, so the test follows the table when levels are
    // added, provided they are numbered without gaps.
    while (table.GetTreasureStoargeData(last + 1) != nullptr) {
        ++last;
    }
    Row().TREASURE_STORAGE_LEVEL = last;
    // Unlike the waiting gems, the level is redrawn on Refresh, so the assignment needs this call.
    store->Refresh();
    EXPECT_EQ(LabelAt(*store, "ROOT/LEVEL/TITLE_INFO/LBValue"), std::to_string(last) + "\n(MAX)");
    EXPECT_FALSE(ShownAt(*store, "ROOT/GIVE/NEXT"));
    EXPECT_FALSE(ShownAt(*store, "ROOT/LEVEL/BTN_INFO"));
    // The button is hidden, yet the handler can still be called. It has to stop by itself, as
    // there is no next entry to take a price from.
    store->OnClickLevelUp();
    EXPECT_EQ(Box(), nullptr);
}

TEST_F(LobbyPopUpsTest, TheCountdownShowsMinutesAndSecondsWithoutLeadingZeros) {
    struct Case {
        std::int64_t seconds;
        const char* shown;
    };
    // Minutes are seconds / 60 and are not split into hours, so 7200 gives "120:0". The rest is
    // not padded: 125 is 2 * 60 + 5, shown as "2:5".
    for (const Case& c : {Case{59, "0:59"}, Case{60, "1:0"}, Case{125, "2:5"}, Case{605, "10:5"}, Case{0, "0:0"},
                          Case{7200, "120:0"}}) {
        EXPECT_EQ(ui::UITreasureStore::FormatRemainTime(c.seconds), c.shown) << c.seconds;
    }
}

TEST_F(LobbyPopUpsTest, ALevelUpAsksForItsPriceAndPlaysItsSoundOnlyWhenItHappens) {
    const std::int64_t price = TableTreasureStoargeManager::Instance().GetTreasureStoargeData(2)->i64UpgradeNeedGem;
    ui::UITreasureStore* store = OpenStore();
    ASSERT_NE(store, nullptr);

    // One gem short gives the notice, the exact price further down gives the question; together
    // they fix the boundary.
    Row().USER_GEM = price - 1;
    store->OnClickLevelUp();
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->m_lbTitle->Text(), Text(46));
    EXPECT_EQ(Box()->m_lbContent->Text(), Text(8));
    EXPECT_TRUE(Box()->m_btnOkCenter->ActiveSelf());
    EXPECT_EQ(Played(), "UI_OPEN");  // the box opening only
    Box()->OnOK();
    // Lets the notice go, so that the next Box() finds the question.
    Settle();
    EXPECT_EQ(Row().TREASURE_STORAGE_LEVEL, 1);

    Row().USER_GEM = price;
    store->OnClickLevelUp();
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->m_lbContent->Text(),
              fen::ReplacePlaceholder(Text(47), fen::Placeholder::Count, fen::Format("{0:n0}", price)));
    EXPECT_TRUE(Box()->m_btnCancel->ActiveSelf());
    // Drops the sounds of the notice closing and the question opening, so the string below holds
    // the answer alone.
    Played();
    Box()->OnOK();
    EXPECT_EQ(Row().TREASURE_STORAGE_LEVEL, 2);
    EXPECT_EQ(Row().USER_GEM, 0);
    // The level-up sound comes between the box's click and its closing sequence. UI_CLOSE is not
    // there yet because no frame has run since the answer.
    EXPECT_EQ(Played(), "UI_BTN_CLICK UI_GEM_LEVEL_UP UI_OPEN");
    EXPECT_EQ(LabelAt(*store, "ROOT/LEVEL/TITLE_INFO/LBValue"), "2");
    Settle();

    // Gems gone between the question and the answer: no level, no sound.
    const std::int64_t next = TableTreasureStoargeManager::Instance().GetTreasureStoargeData(3)->i64UpgradeNeedGem;
    Row().USER_GEM = next;
    store->OnClickLevelUp();
    // The question was asked with enough gems; the answer now finds one too few and must check
    // again rather than rely on the first look.
    Row().USER_GEM = next - 1;
    Played();
    Box()->OnOK();
    EXPECT_EQ(Row().TREASURE_STORAGE_LEVEL, 2);
    EXPECT_EQ(Played(), "UI_BTN_CLICK UI_OPEN");
}

TEST_F(LobbyPopUpsTest, CollectingMovesTheWaitingGemsShowsThemAndCloses) {
    ui::UITreasureStore* store = OpenStore();
    ASSERT_NE(store, nullptr);
    Row().USER_GEM = 10;
    // With nothing waiting, the handler does nothing at all: no box, no sound, and the store stays
    // open.
    store->OnClickAcquire();
    EXPECT_EQ(Box(), nullptr);
    EXPECT_EQ(Played(), "");
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_TREASURE_STORE));

    Row().TREASURE_STORAGE_ACCUM_GEM = 1500;
    store->OnClickAcquire();
    // 10 + 1500 = 1510. The waiting amount drops to 0 in the same call, so a second press could
    // not pay it out again.
    EXPECT_EQ(Row().USER_GEM, 1510);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 0);
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->m_lbTitle->Text(), Text(41));
    EXPECT_EQ(Box()->m_lbContent->Text(), fen::ReplacePlaceholder(Text(48), fen::Placeholder::Count, "1,500"));
    EXPECT_TRUE(Box()->m_btnOkCenter->ActiveSelf());
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_TREASURE_STORE));
    EXPECT_EQ(Played(), "UI_OPEN UI_GEM_ACQUIRE_OK UI_CLOSE");
    Settle();
    // The box reporting the gems has to outlive the store that opened it, so it must not go down
    // with the store's objects.
    EXPECT_NE(Box(), nullptr);
    EXPECT_EQ(registry->Get(UI_POPUP::UI_TREASURE_STORE), nullptr);
}

}  // namespace
}  // namespace fen::test
