// The soldier slot panel and its class popups on the shipped HUD and popup layouts, the game's own tables and a
// fresh save with the king's military: slots by capacity, the popups opened and closed by taps, and what hiring and
// upgrading cost.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UITestSupport.h"
#include "battle/BattleHud.h"
#include "battle/units/BattleMilitary_Defender.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Language/LanguageManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/runtime/Format.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Services/UIBase.h"
#include "shell/Services/UIHud.h"
#include "ui/core/UIMessageBox_Custom.h"
#include "ui/core/UINotification.h"
#include "ui/hud/UIMilitarySolRoot.h"
#include "ui/hud/UISolClassPopUps.h"

namespace fen::test {
namespace {

// Plays hiring and upgrading from the king's selection to the saved soldiers. The usual path is to
// select the king, tap a slot, tap a kind in the popup that opens, answer the message box, and
// then compare gold, soldiers, popups and sounds. The managers are process-wide singletons over
// one open save, so the fixture loads them in a fixed order and Fresh rebuilds them between cases
// that would disturb each other. Slots count from 1 in the layout and from 0 in the save, and the
// tests convert between the two.
constexpr std::int64_t kKing = 1;
constexpr std::int64_t kMilitia = 3;   // 100 gold, upgrades to 4 (Footman, 180 gold)
constexpr std::int64_t kFootman = 4;   // upgrades to 5
constexpr std::int64_t kArcher = 101;  // the king's second kind
// No soldier row has this kind, so table lookups with it must come back empty; that is how the
// tests reach the gap in the class popup and the refused purchases.
constexpr std::int64_t kNoRowKind = 9999;

// The text with its first "@count@" and "@name@" filled in, as the box should show it.
std::string Filled(std::string text, const std::string& count, const std::string& name) {
    // Works through the tokens in turn: "@count@ gold for @name@" with "100" and "Militia" becomes
    // "100 gold for Militia".
    for (const auto& [token, value] : {std::pair<std::string, std::string>{"@count@", count}, {"@name@", name}}) {
        // A text without the token stays as it is; replacing at npos would throw
        // std::out_of_range.
        if (const std::size_t at = text.find(token); at != std::string::npos) {
            text.replace(at, token.size(), value);
        }
    }
    return text;
}

// Holds the loaded game for one test, plus helpers that keep the layout's paths in one place.
// Tests speak in slot numbers and kinds, and a renamed child in the layout is mostly a change to
// these helpers.
class SolPanelTest : public UIScreenTest {
  protected:
    void SetUp() override {
        // The base comes first because the engine and registry used below belong to it.
        UIScreenTest::SetUp();
        fen::NavigationSystem::Install(*engine);
        fen::PhysicsSystem::Install(*engine);
        LanguageManager::Instance().Init();
        // The tables load before the save and the HUD. A failed assertion here ends SetUp and
        // prints the manager's own error, which says more than the null lookups that would follow.
        ASSERT_TRUE(DataTableManager::Instance().LoadTable()) << DataTableManager::Instance().LastError();
        ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_dir.Path()))
            << LocalDBInfoManager::Instance().LastError();
        // The soldier panel is part of the HUD, so GetInstance below has something to return once
        // this has run.
        registry->LoadMainUI(Scene::Type::GAME);
        Step();
        PlayerMilitaryManager::Instance().Init();
        panel = ui::UIMilitarySolRoot::GetInstance();
        // Tests use the panel and the king without checking them again, so a missing one has to
        // stop the set-up here.
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(King(), nullptr);
        // Enough gold for the purchases in these tests. The tests on cancelling and on refused
        // hires compare against this same 100000, so change the figures together.
        SetGold(100000);
    }
    // The database closes before the base is torn down, and Fresh deletes the data folder right
    // after this, so the save must no longer be open by then.
    void TearDown() override {
        LocalDatabase::Close();
        UIScreenTest::TearDown();
    }
    // A new game in an empty data folder, for the next case of a table.
    void Fresh() {
        // The order matters: the old game is torn down and its engine dropped, then its files go,
        // and SetUp finds an empty folder. Clearing the sounds keeps the last case's sounds out of
        // the next case's counts.
        TearDown();
        engine.reset();
        std::filesystem::remove_all(m_dir.Path());
        std::filesystem::create_directories(m_dir.Path());
        Sounds().clear();
        SetUp();
    }

    // Looked up on each call instead of being stored, because Fresh initialises the military again
    // and a kept pointer could outlive its object.
    static BattleMilitary_Defender* King() { return PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(kKing); }
    // Sets the balance outright, so a test can place it exactly at, below or above a price.
    static void SetGold(std::int64_t gold) { LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD = gold; }
    static std::int64_t Gold() { return LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD; }
    // Reads the price from the table instead of repeating it. An upgrade costs the full employ
    // price of the new kind: militia to footman takes 180, not the difference of 80. The kind must
    // have a row, as the result is dereferenced.
    static std::int64_t Price(std::int64_t kind) {
        return TableSoldierManager::Instance().GetSoldierData(kind)->i64EmployGold;
    }
    // Saved soldiers of the king, as kinds in slot order.
    static std::vector<std::int64_t> Soldiers() {
        // Copies the kinds out, so a list taken before a purchase can be compared with the one
        // after it even if the soldiers themselves changed.
        std::vector<std::int64_t> kinds;
        for (INGAME_SOL_INFO* soldier : King()->GetMilitarySolListByIndex()) {
            kinds.push_back(soldier->SOL_KIND());
        }
        return kinds;
    }
    // Adds soldiers through the manager, past the panel and its popups, so no gold is taken and no
    // box appears. Tests use it to arrange a military and can still expect the starting gold
    // afterwards.
    static void Hire(std::int64_t kind, int count = 1) {
        for (int i = 0; i < count; ++i) {
            // Asked again on each round, since the soldier just added has used up a slot and a
            // battle spot. Four hires for a new king fill slots 0 to 3.
            const int slot = BattleUtilManager::Instance().GetEmptySolMinPosIdx(King());
            const int spot = BattleUtilManager::Instance().GetEmptySolBattlePosIdx(King());
            ASSERT_TRUE(PlayerMilitaryManager::Instance().AddNewSoldier(kKing, slot, kind, spot));
        }
    }
    // Raises the king to a level the table lacks, whose row leads `soldiers` soldiers.
    static void SetKingCapacity(int soldiers) {
        // Starts from a copy of the level 1 row so that the other columns keep usable values, then
        // changes the level and the soldier count. The table takes ownership of the new row.
        auto row = std::make_unique<TableHeroData>(*TableHeroManager::Instance().GetHeroData(kKing, 1));
        row->i32Level = 90;
        row->iSoldierCount = soldiers;
        TableHeroManager::Instance().SetData(std::move(row));
        // The row takes effect through the king's saved level; without this line he would still
        // lead the four soldiers of level 1.
        LocalDBHeroManager::Instance().GetHeroInfo(kKing)->HERO_LEVEL = 90;
    }
    // Selecting the king is what brings up the panel. The step gives the HUD a frame before a test
    // starts tapping.
    void Select() {
        King()->SetIS_SELECTED(true);
        Step();
    }

    // Root for the slot paths. The result is dereferenced unchecked, so the main UI must be loaded
    // and the child must exist.
    fen::Transform& Hud() const { return *registry->MainUI()->GetTransform().Find("Camera/UI_MAIN_ROOT"); }
    // An empty path gives the slot itself; SlotChild(2, "EXIST_SOL") gives the child below
    // UI_MILITARY_SOL_2. A path that is not in the layout gives null.
    fen::GameObject* SlotChild(int slot, const std::string& path) const {
        fen::Transform* found = Hud().Find("MILITARY_SOLDIER_ROOT/BTN_START_POS/UI_MILITARY_SOL_" +
                                           std::to_string(slot) + (path.empty() ? "" : "/" + path));
        return found != nullptr ? &found->GetGameObject() : nullptr;
    }
    // Asks for activity in the whole hierarchy, so a child that is switched on inside a hidden
    // slot or panel counts as not shown. A missing child counts the same.
    bool Shown(int slot, const std::string& path = "") const {
        fen::GameObject* object = SlotChild(slot, path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    // Taps slot n (1..12): its employ button when free, its soldier when filled.
    void TapSlot(int slot) {
        // The two buttons sit under different roots, and the visible root tells which one a player
        // could press.
        const char* button = Shown(slot, "EXIST_SOL") ? "EXIST_SOL/UIOwnSolBtn" : "NOT_EXIST_SOL/UINotExistSolBtn";
        const std::string path =
            "MILITARY_SOLDIER_ROOT/BTN_START_POS/UI_MILITARY_SOL_" + std::to_string(slot) + "/" + button;
        const glm::vec2 at = CentreOf(Hud(), path.c_str());
        // Checks that the button itself takes a press at this point. If something lay over it, the
        // tap would land elsewhere and later failures would be hard to read.
        EXPECT_EQ(TakerAt(at), SlotChild(slot, button)) << path;
        Tap(at);
    }
    // Looks up a popup that is already up and opens nothing. The result is null when the popup is
    // not open or is of another type.
    template <class T>
    T* Open(UI_POPUP kind) const {
        return dynamic_cast<T*>(registry->Get(kind));
    }
    // Taps a child of an open popup through the hit test.
    void TapIn(UIBase* popUp, const char* path) {
        // The assertion leaves this helper but not the calling test, so a test that goes on to use
        // the popup checks it for itself.
        ASSERT_NE(popUp, nullptr) << path;
        const glm::vec2 at = CentreOf(popUp->GetTransform(), path);
        EXPECT_EQ(TakerAt(at), &popUp->GetTransform().Find(path)->GetGameObject()) << path;
        Tap(at);
    }
    // Two frames pass after the press, so that the box and the class popup behind it are gone when
    // the test looks.
    void AnswerBox(const char* button) {
        TapIn(registry->Get(UI_POPUP::MESSAGE_BOX), button);
        Step(2);
    }
    // Counts since the sounds were last cleared, which is why tests clear them just before the
    // press they want to measure.
    int Heard(SOUND_EFFECT_SORT sort) const {
        return static_cast<int>(std::count_if(Sounds().begin(), Sounds().end(),
                                              [sort](const auto& heard) { return heard.second == sort; }));
    }
    // A missing child and a child without a label both give "<no label>", so the comparison fails
    // with a readable text instead of crashing on a null pointer.
    static std::string LabelText(fen::Transform& root, const std::string& path) {
        fen::Transform* found = root.Find(path);
        const fen::Label* label = found != nullptr ? found->GetGameObject().GetComponent<fen::Label>() : nullptr;
        return label != nullptr ? label->Text() : "<no label>";
    }

    // Borrowed from the HUD and set anew by each SetUp. Once the panel's object is destroyed this
    // pointer must not be used.
    ui::UIMilitarySolRoot* panel = nullptr;
};

// A hero column that counts its refreshes.
class CountingHeroColumn : public UIMilitaryHeroRoot {
  public:
    int refreshes = 0;
    // Replaces the real refresh, so the column needs none of its children and the count is the
    // sole effect.
    void RefreshHeroBtn() override { ++refreshes; }
};

TEST_F(SolPanelTest, TheBattleReachesTheHeroColumnThroughTheHud) {
    // Nothing here hands the column to the battle. Adding the component has to be enough for the
    // sort below to find it, and one sort must mean exactly one refresh.
    fen::GameObject& object = engine->CreateObject("HeroColumn");
    auto& column = object.AddComponent<CountingHeroColumn>();
    BattleUtilManager::Instance().SortHeroUIPosIdx();
    EXPECT_EQ(column.refreshes, 1);
}

TEST_F(SolPanelTest, ScreensWithoutTheirChildrenLogEachPathOnceAndStillAnswer) {
    // Drops what the set-up logged, because the whole list of records is compared below.
    capture->Clear();
    fen::GameObject& bare = engine->CreateObject("Bare");
    // Both screens sit on one object without children. The order in which they are added is the
    // order of the expected errors.
    auto& divide = bare.AddComponent<ui::UIDivideSolClass>();
    auto& upgrade = bare.AddComponent<ui::UISolUpgradeClass>();
    std::vector<std::string> errors;
    for (const fen::LogRecord& record : capture->Records()) {
        errors.push_back(record.text);
    }
    // Comparing the full list also catches a path logged twice and any unrelated record. The hire
    // popup looks for five buttons, the upgrade popup for one.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "ERROR, UIDivideSolClass, no child ROOT/BTN_START_POS/UIDivideSolClass_1",
                          "ERROR, UIDivideSolClass, no child ROOT/BTN_START_POS/UIDivideSolClass_2",
                          "ERROR, UIDivideSolClass, no child ROOT/BTN_START_POS/UIDivideSolClass_3",
                          "ERROR, UIDivideSolClass, no child ROOT/BTN_START_POS/UIDivideSolClass_4",
                          "ERROR, UIDivideSolClass, no child ROOT/BTN_START_POS/UIDivideSolClass_5",
                          "ERROR, UISolUpgradeClass, no child ROOT/BTN_START_POS/UISolUpgradeClass",
                      }));
    // The upgrade popup is set up from a soldier, so there has to be one. Both popups must still
    // remember position 0 although they have no button to fill.
    Hire(kMilitia);
    divide.Init(kKing, 0);
    upgrade.Init(King()->GetMilitarySolListByIndex()[0]);
    EXPECT_EQ(divide.MILITARY_SOL_POS_IDX(), 0);
    EXPECT_EQ(upgrade.MILITARY_SOL_POS_IDX(), 0);
}

TEST_F(SolPanelTest, APanelGoingClearsTheInstanceOnlyWhenItIsItsOwn) {
    fen::GameObject& second = engine->CreateObject("SecondPanel");
    // The panel added last becomes the instance, even while the HUD's own panel still exists.
    auto& newer = second.AddComponent<ui::UIMilitarySolRoot>();
    EXPECT_EQ(ui::UIMilitarySolRoot::GetInstance(), &newer);
    // The older panel goes first. Clearing the instance blindly on destruction would lose the
    // newer panel, which is still alive.
    fen::DestroyImmediate(&panel->GetGameObject());
    EXPECT_EQ(ui::UIMilitarySolRoot::GetInstance(), &newer);
    fen::DestroyImmediate(&second);
    EXPECT_EQ(ui::UIMilitarySolRoot::GetInstance(), nullptr);
    // Without a panel the battle's view of the HUD answers that none exists.
    EXPECT_FALSE(BattleHud::Instance().IsMilitarySolRootExist());
}

TEST_F(SolPanelTest, TheSlotsShownFollowTheCommandersCapacityAndItsSoldiers) {
    // The soldier slots are counted from 0 as in the save, while shown is the number of slots
    // visible from the left.
    struct Case {
        const char* what;
        int capacity;  // 0: the king's level-1 row (4)
        std::vector<int> soldierSlots;
        int shown;
    };
    // The layout has twelve slots, so a capacity of 15 shows 12. Saved slot 12 would be the
    // thirteenth on screen; it has no place and must be passed over without disturbing the others.
    const std::vector<Case> cases = {
        {"level 1 leads four", 0, {}, 4},
        {"two soldiers in the first two slots", 0, {0, 1}, 4},
        {"a raised capacity shows more slots", 9, {0}, 9},
        {"twelve slots at most", 15, {0, 1, 2}, 12},
        {"a soldier past the twelfth slot is skipped", 15, {0, 12}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Soldiers and a raised level from one case would otherwise carry over into the next.
        Fresh();
        if (c.capacity > 0) {
            SetKingCapacity(c.capacity);
        }
        for (std::size_t i = 0; i < c.soldierSlots.size(); ++i) {
            // Names the slot directly, since Hire would pick the first free one and could not
            // place a soldier in slot 12. The index serves as a battle spot of its own for each
            // soldier.
            ASSERT_TRUE(PlayerMilitaryManager::Instance().AddNewSoldier(kKing, c.soldierSlots[i], kMilitia,
                                                                        static_cast<int>(i)));
        }
        // Selected after the arranging, so that the panel is filled from the finished military.
        Select();
        EXPECT_TRUE(panel->GetGameObject().ActiveSelf());
        for (int slot = 1; slot <= 12; ++slot) {
            // Screen slot 1 is saved slot 0. A soldier in saved slot 12 matches no slot of this
            // loop.
            const bool filled =
                std::find(c.soldierSlots.begin(), c.soldierSlots.end(), slot - 1) != c.soldierSlots.end();
            EXPECT_EQ(Shown(slot), slot <= c.shown) << slot;
            // Looks at the child's own switch, because slots beyond the capacity are hidden as a
            // whole. Slot 5 at level 1 is not shown, yet its empty side must still be the one
            // switched on.
            EXPECT_EQ(SlotChild(slot, "EXIST_SOL")->ActiveSelf(), filled) << slot;
            EXPECT_EQ(SlotChild(slot, "NOT_EXIST_SOL")->ActiveSelf(), !filled) << slot;
            if (filled) {
                EXPECT_EQ(LabelText(SlotChild(slot, "")->GetTransform(), "EXIST_SOL/UIOwnSolBtn/LBTitle"),
                          Text(TableSoldierManager::Instance().GetSoldierData(kMilitia)->iNameTxtIdx));
                EXPECT_EQ(
                    SlotChild(slot, "EXIST_SOL/UIOwnSolBtn/SPPortrait")->GetComponent<fen::Sprite>()->SpriteName(),
                    "Portrait_Sol_003");
            }
        }
    }
}

TEST_F(SolPanelTest, TheBattleHidesThePanelAndADeselectionClosesIt) {
    Select();
    TapSlot(1);
    ASSERT_TRUE(registry->IsShow(UI_POPUP::UI_DIVIDE_SOL_CLASS));
    // In battle the panel only hides: the popup stays until the battle start closes it itself.
    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::STAGE_ING);
    // The king is already selected, so this repeats the selection under the new battle state. The
    // panel has to hide within the call, as no frame passes before the check.
    King()->SetIS_SELECTED(true);
    EXPECT_FALSE(panel->GetGameObject().ActiveSelf());
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_DIVIDE_SOL_CLASS));
    // Back out of the battle state, or the next selection would hide the panel again.
    BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::NONE);
    Select();
    EXPECT_TRUE(panel->GetGameObject().ActiveSelf());
    TapSlot(2);
    // Leaves just the sounds of the deselection to be counted.
    Sounds().clear();
    King()->SetIS_SELECTED(false);
    EXPECT_FALSE(panel->GetGameObject().ActiveSelf());
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_DIVIDE_SOL_CLASS));
    // A popup that closes because its panel went away stays silent; the close sound belongs to a
    // press on the popup's own slot.
    EXPECT_EQ(Heard(SOUND_EFFECT_SORT::UI_CLOSE), 0);
}

TEST_F(SolPanelTest, ASecondPressOnTheSameSlotClosesItsPopupAnotherSlotMovesIt) {
    Select();
    // Taken before the popup opens, as the point its position is measured from.
    const glm::vec3 slot2 = SlotChild(2, "NOT_EXIST_SOL/UINotExistSolBtn")->GetTransform().Position();
    TapSlot(2);
    auto* popUp = Open<ui::UIDivideSolClass>(UI_POPUP::UI_DIVIDE_SOL_CLASS);
    ASSERT_NE(popUp, nullptr);
    // Tapping screen slot 2 gives position 1, the count used by the save.
    EXPECT_EQ(popUp->MILITARY_SOL_POS_IDX(), 1);
    EXPECT_EQ(popUp->m_i64TargetMilitaryID, kKing);
    const glm::vec3 at = popUp->GetTransform().Position();
    EXPECT_NEAR(at.x, slot2.x, 1e-3f);
    // The popup stands 110 units above the slot's button and shares its x. The small tolerance
    // absorbs float rounding in the transforms.
    EXPECT_NEAR(at.y, slot2.y + 110.0f, 1e-3f);
    EXPECT_TRUE(BattleUtilManager::Instance().IsSolPosUpgradeUIOpen(1));

    // Another slot: the open one closes silently and the new one opens over the new slot.
    Sounds().clear();
    TapSlot(4);
    auto* moved = Open<ui::UIDivideSolClass>(UI_POPUP::UI_DIVIDE_SOL_CLASS);
    ASSERT_NE(moved, nullptr);
    // Moving to another slot makes a new popup instead of shifting the old one, so pointers to the
    // first must not be used from here on.
    EXPECT_NE(moved, popUp);
    EXPECT_EQ(moved->MILITARY_SOL_POS_IDX(), 3);
    EXPECT_NEAR(moved->GetTransform().Position().x,
                SlotChild(4, "NOT_EXIST_SOL/UINotExistSolBtn")->GetTransform().Position().x, 1e-3f);
    EXPECT_EQ(Heard(SOUND_EFFECT_SORT::UI_CLOSE), 0);
    EXPECT_EQ(Heard(SOUND_EFFECT_SORT::UI_OPEN), 1);

    // The same slot again: closed, with the close sound.
    Sounds().clear();
    TapSlot(4);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_DIVIDE_SOL_CLASS));
    EXPECT_EQ(Heard(SOUND_EFFECT_SORT::UI_CLOSE), 1);
    EXPECT_EQ(Heard(SOUND_EFFECT_SORT::UI_OPEN), 0);

    // A soldier's slot twice: the upgrade popup opens over it, then closes.
    // The re-sort after a hire refreshes the panel through the battle's view of the HUD.
    Hire(kMilitia);
    BattleUtilManager::Instance().SortSoldierUIPosIdx(King());
    EXPECT_TRUE(Shown(1, "EXIST_SOL"));
    TapSlot(1);
    auto* upgrade = Open<ui::UISolUpgradeClass>(UI_POPUP::UI_UPGRADE_SOL_CLASS);
    ASSERT_NE(upgrade, nullptr);
    EXPECT_EQ(upgrade->MILITARY_SOL_POS_IDX(), 0);
    // Removes the opening sound, so the second tap on the slot is measured alone.
    Sounds().clear();
    TapSlot(1);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_UPGRADE_SOL_CLASS));
    EXPECT_EQ(Heard(SOUND_EFFECT_SORT::UI_CLOSE), 1);
}

TEST_F(SolPanelTest, ClassPopupsShowTheKindsThatHaveRowsInTheirPlaces) {
    struct Case {
        const char* what;
        // A case with its own list overwrites the king's row in the table, and there is no Fresh
        // in this test. The case with the empty list therefore has to stay first.
        std::vector<std::int32_t> kinds;  // empty: the king's own list
        std::vector<std::int64_t> shown;  // per button, 0 hidden
    };
    // In the second case kind 201 stays on the third button instead of sliding into the gap. In
    // the third, seven kinds meet five buttons, so 8 and 101 are dropped.
    const std::vector<Case> cases = {
        {"the king leads three kinds", {}, {3, 101, 201, 0, 0}},
        {"a kind without a row leaves a gap", {3, kNoRowKind, 201}, {3, 0, 201, 0, 0}},
        {"five buttons for a longer list", {3, 4, 5, 6, 7, 8, 101}, {3, 4, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.kinds.empty()) {
            // The table hands out constant rows, so the cast is needed to edit one in place. Level
            // 1 is the row a king in a new save uses.
            const_cast<TableHeroData*>(TableHeroManager::Instance().GetHeroData(kKing, 1))->iMilitarySolTypeList =
                c.kinds;
        }
        Select();
        TapSlot(1);
        auto* popUp = Open<ui::UIDivideSolClass>(UI_POPUP::UI_DIVIDE_SOL_CLASS);
        ASSERT_NE(popUp, nullptr);
        for (std::size_t k = 0; k < 5; ++k) {
            const std::string button = "ROOT/BTN_START_POS/UIDivideSolClass_" + std::to_string(k + 1);
            fen::GameObject& object = popUp->GetTransform().Find(button)->GetGameObject();
            // A hidden button is not checked further, since a kind of 0 has no row to compare
            // with.
            EXPECT_EQ(object.ActiveSelf(), c.shown[k] != 0) << button;
            if (c.shown[k] == 0) {
                continue;
            }
            const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(c.shown[k]);
            EXPECT_EQ(LabelText(popUp->GetTransform(), button + "/LBTitle"), Text(row->iNameTxtIdx));
            // Prices are shown with thousands separators and no decimals, so 1500 would read
            // "1,500".
            EXPECT_EQ(LabelText(popUp->GetTransform(), button + "/PRICE_ROOT/LBValue"),
                      fen::Format("{0:n0}", row->i64EmployGold));
            EXPECT_EQ(popUp->GetTransform()
                          .Find(button + "/SPPortrait")
                          ->GetGameObject()
                          .GetComponent<fen::Sprite>()
                          ->SpriteName(),
                      row->strSolPortrait.View());
        }
        // Close it again for the next case.
        TapSlot(1);
    }
}

TEST_F(SolPanelTest, TheUpgradePopupOffersTheUpgradeKindAndASoldierWithoutOneOpensNothing) {
    // The order decides the slots: the footman lands in slot 1 and the militia in slot 2.
    Hire(kFootman);
    Hire(kMilitia);
    Select();
    // Footman upgrades to 5.
    TapSlot(1);
    auto* popUp = Open<ui::UISolUpgradeClass>(UI_POPUP::UI_UPGRADE_SOL_CLASS);
    ASSERT_NE(popUp, nullptr);
    const TableSoldierData* target = TableSoldierManager::Instance().GetSoldierData(5);
    EXPECT_EQ(LabelText(popUp->GetTransform(), "ROOT/BTN_START_POS/UISolUpgradeClass/LBTitle"),
              Text(target->iNameTxtIdx));
    EXPECT_EQ(LabelText(popUp->GetTransform(), "ROOT/BTN_START_POS/UISolUpgradeClass/PRICE_ROOT/LBValue"),
              fen::Format("{0:n0}", target->i64EmployGold));
    // A kind without an upgrade: the open popup closes silently and nothing opens.
    const_cast<TableSoldierData*>(TableSoldierManager::Instance().GetSoldierData(kMilitia))->i64UpgradeKind = 0;
    Sounds().clear();
    TapSlot(2);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_UPGRADE_SOL_CLASS));
    // A filled slot without an upgrade must not fall back to the list for hiring.
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_DIVIDE_SOL_CLASS));
    EXPECT_EQ(Heard(SOUND_EFFECT_SORT::UI_CLOSE), 0);
}

TEST_F(SolPanelTest, HiringAndUpgradingPayOnlyWhatTheGoldCovers) {
    enum class Buy { Hire, Upgrade };
    struct Case {
        const char* what;
        Buy buy;
        // Relative to the price, so the cases hold if the table changes. With a militia at 100
        // gold, -1 means a balance of 99.
        std::int64_t goldOver;  // gold minus the price
        bool bought;
    };
    // One gold short and the exact price sit on either side of the limit, which shows that a
    // balance equal to the price is enough.
    const std::vector<Case> cases = {
        {"hire, one gold short", Buy::Hire, -1, false},        {"hire, exactly the price", Buy::Hire, 0, true},
        {"hire, more than enough", Buy::Hire, 500, true},      {"upgrade, one gold short", Buy::Upgrade, -1, false},
        {"upgrade, exactly the price", Buy::Upgrade, 0, true}, {"upgrade, more than enough", Buy::Upgrade, 500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        const bool hire = c.buy == Buy::Hire;
        // An upgrade needs a soldier in slot 1. Hire takes no gold, so it does not affect the
        // balance set below.
        if (!hire) {
            Hire(kMilitia);
        }
        const std::int64_t price = hire ? Price(kMilitia) : Price(kFootman);
        SetGold(price + c.goldOver);
        Select();
        TapSlot(1);
        UIBase* popUp =
            hire ? registry->Get(UI_POPUP::UI_DIVIDE_SOL_CLASS) : registry->Get(UI_POPUP::UI_UPGRADE_SOL_CLASS);
        // Militia is the first kind in the king's list and so sits on the first button; the
        // upgrade popup has a single button.
        TapIn(popUp, hire ? "ROOT/BTN_START_POS/UIDivideSolClass_1" : "ROOT/BTN_START_POS/UISolUpgradeClass");
        auto* box = dynamic_cast<ui::UIMessageBox_Custom*>(registry->Get(UI_POPUP::MESSAGE_BOX));
        ASSERT_NE(box, nullptr);
        const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(hire ? kMilitia : kFootman);
        EXPECT_EQ(box->m_lbTitle->Text(), Text(65));
        // The box names the price and the kind that will be bought, for an upgrade the new kind
        // and not the present one.
        EXPECT_EQ(box->m_lbContent->Text(), Filled(Text(66), fen::Format("{0:n0}", price), Text(row->iNameTxtIdx)));
        // Clears the opening sounds of the popup and the box, so the counts below cover the answer
        // alone.
        Sounds().clear();
        AnswerBox("ROOT/Btn_OK");
        // A purchase takes exactly the price: 680 gold less 180 for a footman leaves 500. A
        // refused one leaves the balance untouched, such as 179.
        EXPECT_EQ(Gold(), c.bought ? c.goldOver : price + c.goldOver);
        const std::int64_t kept = c.bought ? (hire ? kMilitia : kFootman) : kMilitia;
        // An upgrade changes the soldier where he stands, so there is one soldier before and
        // after. A refused hire leaves none.
        EXPECT_EQ(Soldiers(), (hire && !c.bought) ? std::vector<std::int64_t>{} : std::vector<std::int64_t>{kept});
        auto* toast = dynamic_cast<ui::UINotification*>(registry->Get(UI_POPUP::UI_NOTI));
        EXPECT_EQ(toast != nullptr, !c.bought);
        if (toast != nullptr) {
            EXPECT_EQ(toast->m_lbContent->Text(), Text(67));
        }
        // The sound for too little gold is expected for a refused upgrade; a refused hire shows
        // the same toast without it.
        EXPECT_EQ(Heard(SOUND_EFFECT_SORT::UI_GOLD_LESS_NOTI), !c.bought && !hire ? 1 : 0);
        // Answered either way: the class popup closes, silently.
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_DIVIDE_SOL_CLASS));
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_UPGRADE_SOL_CLASS));
        EXPECT_EQ(Heard(SOUND_EFFECT_SORT::UI_CLOSE), 1);  // the box's own
        // The panel shows what the military now holds.
        EXPECT_EQ(Shown(1, "EXIST_SOL"), hire ? c.bought : true);
    }
}

TEST_F(SolPanelTest, CancelKeepsTheClassPopupAndADoubleOkHiresOnce) {
    Select();
    TapSlot(1);
    auto* popUp = Open<ui::UIDivideSolClass>(UI_POPUP::UI_DIVIDE_SOL_CLASS);
    // The second button is the king's second kind, the archer.
    TapIn(popUp, "ROOT/BTN_START_POS/UIDivideSolClass_2");
    AnswerBox("ROOT/Btn_Cancel");
    EXPECT_EQ(Gold(), 100000);
    EXPECT_TRUE(Soldiers().empty());
    // The same object as before, so cancelling did not close the popup and open another.
    EXPECT_EQ(Open<ui::UIDivideSolClass>(UI_POPUP::UI_DIVIDE_SOL_CLASS), popUp);

    // OK tapped, then both answers given again before the popups go: one soldier, one price.
    TapIn(popUp, "ROOT/BTN_START_POS/UIDivideSolClass_2");
    auto* box = dynamic_cast<ui::UIMessageBox_Custom*>(registry->Get(UI_POPUP::MESSAGE_BOX));
    ASSERT_NE(box, nullptr);
    // These handles turn false when their object is destroyed, which a raw pointer cannot tell.
    const fen::Ref<ui::UIMessageBox_Custom> boxAlive(box);
    const fen::Ref<ui::UIDivideSolClass> popUpAlive(popUp);
    // Tapped without AnswerBox, whose two frames would already have removed both popups.
    Tap(CentreOf(box->GetTransform(), "ROOT/Btn_OK"));
    ASSERT_TRUE(boxAlive && popUpAlive);
    // Repeats the answer on both sides, the box and the popup that would carry out the hire. Each
    // has to remember that it was already answered.
    box->OnOK();
    popUp->OnSolEmploy();
    Step(2);
    EXPECT_FALSE(boxAlive);
    EXPECT_FALSE(popUpAlive);
    EXPECT_EQ(Soldiers(), std::vector<std::int64_t>{kArcher});
    EXPECT_EQ(Gold(), 100000 - Price(kArcher));
}

TEST_F(SolPanelTest, AHireOrUpgradeThatCannotBeMadeCostsNothing) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<bool()> buy;
    };
    // A row made by hand with an affordable price of 10, so the refusal can come from the unknown
    // kind and not from the gold. The cases hold it by reference, and it outlives them.
    const TableSoldierData unknown = [] {
        TableSoldierData row;
        row.i64Kind = kNoRowKind;
        row.i64EmployGold = 10;
        return row;
    }();
    // The last case has four soldiers under a capacity of 2. An upgrade adds nobody, yet it is
    // refused while the military is over its limit.
    const std::vector<Case> cases = {
        {"every slot the capacity allows is taken", [] { Hire(kMilitia, 4); },
         [] {
             return ui::UIMilitarySolRoot::EmployFirstSol(kKing,
                                                          TableSoldierManager::Instance().GetSoldierData(kMilitia));
         }},
        {"a kind the table lacks", [] {},
         [&unknown] { return ui::UIMilitarySolRoot::EmployFirstSol(kKing, &unknown); }},
        {"a military that does not exist", [] {},
         [] {
             return ui::UIMilitarySolRoot::EmployFirstSol(42, TableSoldierManager::Instance().GetSoldierData(kMilitia));
         }},
        {"an upgrade kind the table lacks", [] { Hire(kMilitia); },
         [] { return ui::UIMilitarySolRoot::UpgradeSoldier(King()->GetMilitarySolListByIndex()[0], kNoRowKind); }},
        {"an upgrade over a capacity that shrank",
         [] {
             Hire(kMilitia, 4);
             SetKingCapacity(2);
         },
         [] { return ui::UIMilitarySolRoot::UpgradeSoldier(King()->GetMilitarySolListByIndex()[0], kFootman); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        c.arrange();
        // Read after the arranging, because some cases hire soldiers there.
        const std::vector<std::int64_t> before = Soldiers();
        EXPECT_FALSE(c.buy());
        // The starting gold covers these prices, so an unchanged balance shows that payment does
        // not come before the checks, or is undone.
        EXPECT_EQ(Gold(), 100000);
        EXPECT_EQ(Soldiers(), before);
        // The toast speaks of missing gold, which is not the reason for these refusals.
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_NOTI));
    }
}

}  // namespace
}  // namespace fen::test
