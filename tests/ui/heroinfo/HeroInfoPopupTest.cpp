// The hero information popup and its stat panel: the tabs and their labels, the stats at the saved level with the
// buffs' bonuses in their number forms, the gem-priced level-up, the ways the popup closes, and the HUD's cards
// opening it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "HeroInfoFixture.h"
#include "battle/ai/DefenderProcessor.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "platform/runtime/Text.h"
#include "shell/Services/UIHud.h"
#include "ui/heroinfo/UIHeroMilitaryItem.h"
#include "ui/hud/HudMilitaries.h"

namespace fen::test {
namespace {

using Tap_ = UI_HERO_MILITARY_TAP;

// The index in this array is the tab number used throughout these tests: 0 relic, 1 military, 2
// king's buff.
constexpr const char* kTabs[] = {"ROOT/TAP/RELIC", "ROOT/TAP/MILITARY", "ROOT/TAP/KING_BUFF"};
// The same names exist under STAT_INFO/VALUE and BUFF_INFO/VALUE, and their order is that of the
// values and bonuses in the stat panel test.
constexpr const char* kStats[] = {"HP",         "BLOCK",      "ATTACK",    "ATTACK_SPEED", "ATTACK_RANGE",
                                  "MOVE_SPEED", "KNOCK_BACK", "SOL_COUNT", "HERO_COUNT"};
// A hero kind of our own whose buffs reach the king: block +0.04, knock-back +0.3, one more hero, two more
// soldiers for the king and one more for each hero.
constexpr std::int64_t kBuffHero = 900;

class HeroInfoPopupTest : public HeroInfoTest {
  protected:
    static std::string Panel(const std::string& path) { return "ROOT/HERO_INFO/" + path; }
    // The tab whose page shows; -1 when none or more than one.
    static int SelectedTab(ui::UIHeroMilitaryInfo& info) {
        int shown = -1;
        for (int i = 0; i < 3; ++i) {
            // The page is the ROOT child of the tab itself. ShownAt asks for activity in the whole
            // hierarchy, so a page under a hidden parent does not count as shown.
            if (ShownAt(info, std::string(kTabs[i]) + "/ROOT")) {
                shown = shown < 0 ? i : -2;
            }
        }
        return shown < 0 ? -1 : shown;
    }
    static glm::vec4 TabLabelColor(ui::UIHeroMilitaryInfo& info, int tab) {
        fen::GameObject* label = At(info, std::string(kTabs[tab]) + "/Background/LBTitle");
        // A missing label gives a colour with negative parts, which equals none of the expected
        // ones, so the comparison fails instead of the test crashing.
        return label != nullptr ? label->GetComponent<fen::Label>()->Color() : glm::vec4(-1.0f);
    }
    static std::string Title(std::int64_t kind) {
        // Text 50 is a pattern with the placeholder @name@, filled here with the name from the
        // hero's level-1 row.
        return fen::Replace(Text(50), "@name@", Text(TableHeroManager::Instance().GetHeroData(kind, 1)->iNameTxtIdx));
    }
    static void AddBuffHero() {
        // Copying the apprentice's row gives the new kind a complete set of base stats, so only
        // the kind and the buffs have to be set.
        auto row = std::make_unique<TableHeroData>(*TableHeroManager::Instance().GetHeroData(kApprentice, 1));
        row->i64Kind = kBuffHero;
        // The copied buffs are dropped first, so that the apprentice's own cannot mix into the
        // expected bonuses.
        row->buffDic = BuffDic();
        row->buffDic.TryAdd(static_cast<int>(BUFF_SORT::KING_BLOCKRATE_PLUS_VALUE), 0.04f);
        row->buffDic.TryAdd(static_cast<int>(BUFF_SORT::KING_KNOCKBACK_PLUS_VALUE), 0.3f);
        row->buffDic.TryAdd(static_cast<int>(BUFF_SORT::KING_HERO_PLUS), 1.0f);
        row->buffDic.TryAdd(static_cast<int>(BUFF_SORT::KING_SOLDIER_PLUS), 2.0f);
        row->buffDic.TryAdd(static_cast<int>(BUFF_SORT::HERO_SOLDIER_PLUS), 1.0f);
        // The row has to be in the table before PlaceHero hires the kind and refreshes the
        // military. The table takes ownership, so row is empty after this.
        TableHeroManager::Instance().SetData(std::move(row));
        PlaceHero(kBuffHero);
    }
    // Reaches the commander's live battle record through its object on the field. The result is
    // null when the kind has no commander object or the object has no processor.
    BATTLE_DEFENDER_INFO* CommanderRecord(std::int64_t kind) const {
        fen::GameObject* commander = ui::HudMilitaries::Instance().CommanderObject(kind);
        auto* processor = commander != nullptr ? commander->GetComponent<DefenderProcessor>() : nullptr;
        return processor != nullptr ? processor->DEFENDER_INFO() : nullptr;
    }
    static fen::Transform& Hud() { return ::UIMainRoot::GetInstance()->GetTransform(); }
};

TEST_F(HeroInfoPopupTest, OpeningSelectsTheRelicTabAndEachTabClickSwitchesWithItsSound) {
    ui::UIHeroMilitaryInfo* info = Open(kKing);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(ui::UIHeroMilitaryInfo::GetInstance(), info);
    EXPECT_EQ(info->HERO_KIND(), kKing);
    EXPECT_EQ(info->TITLE(), Title(kKing));
    EXPECT_EQ(LabelAt(*info, "ROOT/BtnClose/Background/LBTitle"), Text(49));
    EXPECT_EQ(LabelAt(*info, "ROOT/TAP/BtnSolIllustration/Background/LBTitle"), Text(2047));
    const int tabTexts[] = {51, 70, 2031};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(LabelAt(*info, std::string(kTabs[i]) + "/Background/LBTitle"), Text(tabTexts[i]));
    }
    EXPECT_EQ(SelectedTab(*info), 0);
    // The selected colour is written out as 255, 228, 150 so that its value is checked once; the
    // loop below compares with the popup's constant.
    EXPECT_EQ(TabLabelColor(*info, 0), glm::vec4(1.0f, 228.0f / 255.0f, 150.0f / 255.0f, 1.0f));
    EXPECT_EQ(TabLabelColor(*info, 1), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(TabLabelColor(*info, 2), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

    struct Case {
        std::vector<int> taps;
        int selected;
    };
    // The popup stays open across the cases, so each starts on the tab the last one left. {1, 1}
    // therefore taps the military tab while it is already selected: it stays selected and the
    // click still sounds.
    for (const Case& c : {Case{{1}, 1}, Case{{1, 1}, 1}, Case{{2, 0}, 0}, Case{{2}, 2}}) {
        // An open tutorial arrow goes with the first tab click.
        OpenArrow();
        std::string expected;
        for (std::size_t k = 0; k < c.taps.size(); ++k) {
            TapAt(*info, kTabs[c.taps[k]]);
            // The first tap also closes the arrow, which adds UI_CLOSE. For {2, 0} the expected
            // log is UI_HERO_INFO_TAP_CLICK UI_CLOSE UI_HERO_INFO_TAP_CLICK.
            expected += std::string(k == 0 ? "UI_HERO_INFO_TAP_CLICK UI_CLOSE" : " UI_HERO_INFO_TAP_CLICK");
        }
        // The check for silence at the end of the test needs this read to leave nothing in the
        // log.
        EXPECT_EQ(Played(), expected) << c.taps.size();
        EXPECT_EQ(registry->Get(UI_POPUP::UI_ARROW), nullptr);
        EXPECT_EQ(SelectedTab(*info), c.selected);
        for (int i = 0; i < 3; ++i) {
            // Checks both directions: the selected tab has the highlight colour and the two others
            // do not.
            EXPECT_EQ(TabLabelColor(*info, i) == ui::UIHeroMilitaryInfo::kSelectedTabColor, i == c.selected) << i;
        }
    }
    // Show switches without a sound.
    info->Show(static_cast<int>(Tap_::MILITARY));
    Step();
    EXPECT_EQ(SelectedTab(*info), 1);
    EXPECT_EQ(Played(), "");
}

TEST_F(HeroInfoPopupTest, TheStatPanelShowsTheSavedLevelsRowAndOnlyBonusesAboveZero) {
    // The apprentice is hired first so that the save holds a level for both kinds; without that
    // the panel would fall back to the level-1 row.
    PlaceHero(kApprentice);
    // Taken from the constants table, so the expectation follows a change of the king's base hero
    // count.
    const std::string heroCount = std::to_string(SystemConstantTableManager::Instance().KING_BASE_HERO_COUNT);
    struct Case {
        std::int64_t kind;
        std::vector<std::string> values;
        // An empty string means a blank label, not "+0". The HP entries are the 1%: 4 of the
        // king's 400 and 3 of the apprentice's 300.
        std::vector<std::string> bonuses;
        bool heroCountTitle;
    };
    // The fresh save's only buff: the king's own hit points +1% for every unit.
    const Case cases[] = {
        {kKing,
         {"400", "20", "18", "1", "2", "4", "120", "4", heroCount},
         {"+4", "", "+1", "", "", "", "", "", ""},
         true},
        {kApprentice,
         {"300", "15", "14", "1", "2", "4", "120", "3", ""},
         {"+3", "", "+1", "", "", "", "", "", ""},
         false},
    };
    for (const Case& c : cases) {
        ui::UIHeroMilitaryInfo* info = Open(c.kind);
        ASSERT_NE(info, nullptr);
        const TableHeroData* row = TableHeroManager::Instance().GetHeroData(c.kind, 1);
        EXPECT_EQ(LabelAt(*info, Panel("POTRAIT/LBName")), Text(row->iNameTxtIdx));
        EXPECT_EQ(At(*info, Panel("POTRAIT/SPPortrait"))->GetComponent<fen::Sprite>()->SpriteName(),
                  row->strUIPortrait.str());
        EXPECT_EQ(LabelAt(*info, Panel("LEVEL_INFO/LBLevel_Info")), "1");
        // The price to leave a level is stored in the row of the next one, so a hero at level 1
        // shows the gems of its level-2 row, 100 for the apprentice.
        EXPECT_EQ(LabelAt(*info, Panel("LEVEL_INFO/BtnLevelUp/ROOT/LBPrice")),
                  std::to_string(TableHeroManager::Instance().GetHeroData(c.kind, 2)->iUpgradeNeedGem));
        EXPECT_EQ(LabelAt(*info, Panel("STAT_INFO/TITLE/EXPLAIN")), Text(96));
        for (std::size_t i = 0; i < std::size(kStats); ++i) {
            const std::string stat = kStats[i];
            EXPECT_EQ(LabelAt(*info, Panel("STAT_INFO/VALUE/" + stat)), c.values[i]) << c.kind << " " << stat;
            EXPECT_EQ(LabelAt(*info, Panel("BUFF_INFO/VALUE/" + stat)), c.bonuses[i]) << c.kind << " " << stat;
        }
        EXPECT_EQ(ShownAt(*info, Panel("STAT_INFO/TITLE/HERO_COUNT")), c.heroCountTitle) << c.kind;
        // The text is expected for the apprentice as well: the title is hidden by deactivating it,
        // and its text stays.
        EXPECT_EQ(LabelAt(*info, Panel("STAT_INFO/TITLE/HERO_COUNT")), Text(68));
        EXPECT_EQ(LabelAt(*info, Panel("STAT_INFO/TITLE/BLOCK")), Text(91));
    }
}

TEST_F(HeroInfoPopupTest, BonusesShowInTheirNumberForms) {
    AddBuffHero();
    ui::UIHeroMilitaryInfo* info = Open(kKing);
    ASSERT_NE(info, nullptr);
    // A block bonus of 0.04 rounds to one decimal; the knock-back bonus keeps every digit of the float difference.
    EXPECT_EQ(LabelAt(*info, Panel("BUFF_INFO/VALUE/BLOCK")), "+0.0");
    // Near 120 a float moves in steps of about 0.0000076, so 120 + 0.3 is stored as about
    // 120.3000031, and taking 120 away again leaves 0.3000031. Computing the bonus in another
    // order or type would change this text.
    EXPECT_EQ(LabelAt(*info, Panel("BUFF_INFO/VALUE/KNOCK_BACK")), "+0.3000031");
    // The two soldiers come from KING_SOLDIER_PLUS alone; HERO_SOLDIER_PLUS does not count for the
    // king, or this would be +3.
    EXPECT_EQ(LabelAt(*info, Panel("BUFF_INFO/VALUE/SOL_COUNT")), "+2");
    EXPECT_EQ(LabelAt(*info, Panel("BUFF_INFO/VALUE/HERO_COUNT")), "+1");
    info = Open(kBuffHero);
    ASSERT_NE(info, nullptr);
    // The king's block buff does not reach the hero that carries it. The label is blank here,
    // while the king's 0.04 showed "+0.0", so blank means no bonus and not one rounded to zero.
    EXPECT_EQ(LabelAt(*info, Panel("BUFF_INFO/VALUE/BLOCK")), "");
    EXPECT_EQ(LabelAt(*info, Panel("BUFF_INFO/VALUE/SOL_COUNT")), "+1");
    EXPECT_EQ(LabelAt(*info, Panel("BUFF_INFO/VALUE/HERO_COUNT")), "");

    struct Form {
        std::string shown;
        std::string expected;
    };
    // FormatDecimal drops trailing zeros, FormatBonusN1 keeps exactly one decimal and groups
    // thousands, and FormatBonus writes a whole number; the last two put the plus sign in front.
    for (const Form& f : {Form{ui::UIHeroMilitaryItem::FormatDecimal(2.0f), "2"},
                          Form{ui::UIHeroMilitaryItem::FormatDecimal(1.5f), "1.5"},
                          Form{ui::UIHeroMilitaryItem::FormatDecimal(0.25f), "0.25"},
                          Form{ui::UIHeroMilitaryItem::FormatBonusN1(0.5f), "+0.5"},
                          Form{ui::UIHeroMilitaryItem::FormatBonusN1(1234.5f), "+1,234.5"},
                          Form{ui::UIHeroMilitaryItem::FormatBonus(12), "+12"}}) {
        EXPECT_EQ(f.shown, f.expected);
    }
}

TEST_F(HeroInfoPopupTest, ALevelUpChargesTheShownPriceOrShowsTheToastWhenShort) {
    PlaceHero(kApprentice);
    struct Case {
        std::int64_t gems;
        bool levelled;
    };
    // Both sides of the limit: 100 gems pay the price of 100 exactly and leave 0, while 99 are one
    // short and stay untouched.
    for (const Case& c : {Case{100, true}, Case{99, false}}) {
        // The first case leaves the hero at level 2. The level has to go back before the popup
        // opens, because the panel draws the saved level.
        LocalDBHeroManager::Instance().UpdateLevel(kApprentice, 1);
        ui::UIHeroMilitaryInfo* info = Open(kApprentice);
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(LabelAt(*info, Panel("LEVEL_INFO/BtnLevelUp/ROOT/LBPrice")), "100");
        OpenArrow();
        SetGem(c.gems);
        TapAt(*info, Panel("LEVEL_INFO/BtnLevelUp"));
        EXPECT_EQ(Gem(), c.levelled ? 0 : c.gems) << c.gems;
        EXPECT_EQ(LocalDBHeroManager::Instance().GetHeroInfo(kApprentice)->HERO_LEVEL, c.levelled ? 2 : 1);
        EXPECT_EQ(LabelAt(*info, Panel("LEVEL_INFO/LBLevel_Info")), c.levelled ? "2" : "1");
        // After the level-up the button already shows the price of level 3.
        EXPECT_EQ(LabelAt(*info, Panel("LEVEL_INFO/BtnLevelUp/ROOT/LBPrice")), c.levelled ? "200" : "100");
        EXPECT_EQ(LabelAt(*info, Panel("STAT_INFO/VALUE/HP")), c.levelled ? "345" : "300");
        EXPECT_EQ(Toast(), c.levelled ? "<no toast>" : Text(8));
        // The arrow goes only when the level-up succeeds, so a tutorial step is not passed by a
        // tap that was refused.
        EXPECT_EQ(registry->Get(UI_POPUP::UI_ARROW) == nullptr, c.levelled);
        // The second sound tells the outcomes apart: UI_CLOSE is the arrow going, UI_OPEN the
        // toast appearing.
        EXPECT_EQ(Played(), c.levelled ? "UI_HERO_LEVEL_BTN_CLICK UI_CLOSE" : "UI_HERO_LEVEL_BTN_CLICK UI_OPEN");
        registry->CloseAllPopUp();
        Step();
    }
}

TEST_F(HeroInfoPopupTest, TheTopLevelShowsMaxAndAHeroNotHiredGetsTheBox) {
    // The king at the table's last level.
    int top = 1;
    // Walks up to the first level without a row, so the test follows the table when levels are
    // added.
    while (TableHeroManager::Instance().GetHeroData(kKing, top + 1) != nullptr) {
        ++top;
    }
    LocalDBHeroManager::Instance().UpdateLevel(kKing, top);
    // Far more than any price tested here, so a refused level-up cannot be put down to a lack of
    // gems.
    SetGem(1000000);
    ui::UIHeroMilitaryInfo* info = Open(kKing);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(LabelAt(*info, Panel("LEVEL_INFO/BtnLevelUp/ROOT/LBPrice")), "MAX");
    TapAt(*info, Panel("LEVEL_INFO/BtnLevelUp"));
    // The click sounds, but nothing opens after it: no toast and no box.
    EXPECT_EQ(Played(), "UI_HERO_LEVEL_BTN_CLICK");
    EXPECT_EQ(Gem(), 1000000);
    EXPECT_EQ(Box(), nullptr);
    registry->CloseAllPopUp();
    Step();

    // A hero the save does not hold: its level-1 row, and the box instead of a level-up.
    info = Open(kApprentice);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(LabelAt(*info, Panel("STAT_INFO/VALUE/HP")), "300");
    TapAt(*info, Panel("LEVEL_INFO/BtnLevelUp"));
    ASSERT_NE(Box(), nullptr);
    EXPECT_EQ(Box()->m_lbTitle->Text(), Text(7));
    EXPECT_EQ(Box()->m_lbContent->Text(), Text(6));
    EXPECT_EQ(Box()->m_lbCancel->Text(), Text(3));
    // The box replaces the purchase, so the gems are the same as before the tap.
    EXPECT_EQ(Gem(), 1000000);
}

TEST_F(HeroInfoPopupTest, TheBonusColumnKeepsItsTextUntilThePopupOpensAgain) {
    SetGem(1000);
    ui::UIHeroMilitaryInfo* info = Open(kKing);
    ASSERT_NE(info, nullptr);
    // 1% of the king's 400 hit points at level 1.
    ASSERT_EQ(LabelAt(*info, Panel("BUFF_INFO/VALUE/HP")), "+4");
    TapAt(*info, Panel("LEVEL_INFO/BtnLevelUp"));
    ASSERT_EQ(LabelAt(*info, Panel("STAT_INFO/VALUE/HP")), "500");
    // King's vigor: the king's hit points +5%.
    ASSERT_TRUE(LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(5, 1));
    Step();
    // The level-up redraws the stat column, but the bonus column still shows the 4 from before,
    // although both the base value and the buffs have changed.
    EXPECT_EQ(LabelAt(*info, Panel("BUFF_INFO/VALUE/HP")), "+4");
    info = Open(kKing);
    ASSERT_NE(info, nullptr);
    // Opening again computes the bonus anew from the level-2 value: 1% and 5% of 500 are 5 and 25.
    EXPECT_EQ(LabelAt(*info, Panel("BUFF_INFO/VALUE/HP")), "+30");
}

// Both ways of closing pack the soldiers' slots and redraw the hero card. Only the close button
// recomputes the battle stats, which the commander's hit points reveal.
TEST_F(HeroInfoPopupTest, TheCloseButtonRecomputesBattleStatsAndTheBackKeyDoesNot) {
    for (const bool closeButton : {true, false}) {
        PlaceHero(kApprentice);
        // Two soldiers with a gap between their UI slots, and the hero card not redrawn yet.
        ASSERT_TRUE(PlayerMilitaryManager::Instance().AddNewSoldier(kKing, 0, 3, 0));
        ASSERT_TRUE(PlayerMilitaryManager::Instance().AddNewSoldier(kKing, 2, 3, 1));
        const std::string card = "MILITARY_HERO_ROOT/BTN_START_POS/UIHeroInfo_1/EXIST";
        // PlaceHero does not redraw the HUD, so the card is still hidden here. Without this check,
        // finding it shown at the end would not prove that closing redrew it.
        ASSERT_FALSE(Hud().Find(card)->GetGameObject().ActiveInHierarchy());
        ui::UIHeroMilitaryInfo* info = Open(kKing);
        ASSERT_NE(info, nullptr);
        BATTLE_DEFENDER_INFO* record = CommanderRecord(kKing);
        ASSERT_NE(record, nullptr);
        const std::int64_t full = record->i64MaxHP;
        // A hit point value of 1 serves as a mark: recomputing the stats puts it back to the
        // maximum, and anything else leaves it at 1.
        record->i64HP = 1;
        if (closeButton) {
            TapAt(*info, "ROOT/BtnClose");
        } else {
            EXPECT_TRUE(registry->CloseLastPopUp());
        }
        Step(2);
        EXPECT_EQ(Info(), nullptr);
        EXPECT_EQ(ui::UIHeroMilitaryInfo::GetInstance(), nullptr);
        // The record is looked up again, since the earlier pointer need not be the current one
        // after the popup has closed.
        EXPECT_EQ(CommanderRecord(kKing)->i64HP, closeButton ? full : 1) << closeButton;
        std::vector<int> slots;
        for (INGAME_SOL_INFO* soldier : Military(kKing)->GetMilitarySolListByIndex()) {
            slots.push_back(
                LocalDBSoldierManager::Instance().GetDBSoldierInfo(soldier->SOLDIER_UNIQUE_ID)->MILITARY_POS_IDX);
        }
        // The slots are read from the save and not from the field, so this shows that the packed
        // positions 0 and 1 were written back.
        EXPECT_EQ(slots, (std::vector<int>{0, 1})) << closeButton;
        EXPECT_TRUE(Hud().Find(card)->GetGameObject().ActiveInHierarchy()) << closeButton;
        // The next pass hires the same hero and fills the same slots, so it needs an empty save.
        // Pointers taken in this pass are invalid from here on.
        Fresh();
    }
}

TEST_F(HeroInfoPopupTest, TheCatalogueOpensAboveThePopupAndTheExplanationShowsWhilePressed) {
    ui::UIHeroMilitaryInfo* info = Open(kKing);
    ASSERT_NE(info, nullptr);
    TapAt(*info, "ROOT/TAP/BtnSolIllustration");
    EXPECT_NE(registry->Get(UI_POPUP::UI_SOL_ILLUSTRATION), nullptr);
    EXPECT_EQ(Info(), info);
    registry->Close(UI_POPUP::UI_SOL_ILLUSTRATION, false);
    Step();

    OpenArrow();
    const glm::vec2 at = CentreOf(info->GetTransform(), "ROOT/HERO_INFO/STAT_INFO/VALUE/EXPLAIN");
    // The touch is begun and ended by hand, because a tap would release it before the explanation
    // could be looked at.
    engine->GetInput().BeginTouch(0, at);
    Step();
    UIBase* explain = registry->Get(UI_POPUP::UI_HERO_EXPLAIN);
    ASSERT_NE(explain, nullptr);
    // The explanation takes the local position of the stat panel, so it opens over the panel
    // wherever the layout puts it.
    EXPECT_EQ(explain->GetTransform().LocalPosition(), info->HERO_INFO_ROOT()->GetTransform().LocalPosition());
    // The arrow outlasts the press and goes on release, together with the explanation.
    EXPECT_NE(registry->Get(UI_POPUP::UI_ARROW), nullptr);
    engine->GetInput().EndTouch(0, at);
    Step();
    EXPECT_EQ(registry->Get(UI_POPUP::UI_HERO_EXPLAIN), nullptr);
    EXPECT_EQ(registry->Get(UI_POPUP::UI_ARROW), nullptr);
}

TEST_F(HeroInfoPopupTest, AKindWithoutATableRowLogsAndStillSwitchesTabsAndCloses) {
    ui::UIHeroMilitaryInfo* info = Open(9999);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(capture->Has("ERROR, heroData is null"));
    EXPECT_EQ(SelectedTab(*info), 0);
    // The panel's root stays null when the kind has no table row, so whoever uses HERO_INFO_ROOT
    // must allow for null.
    EXPECT_EQ(info->HERO_INFO_ROOT(), nullptr);
    EXPECT_EQ(LabelAt(*info, Panel("STAT_INFO/VALUE/HP")), "");
    // Tabs and close button do not depend on the hero's row, so the player can still leave the
    // popup.
    TapAt(*info, kTabs[1]);
    EXPECT_EQ(SelectedTab(*info), 1);
    TapAt(*info, "ROOT/BtnClose");
    Step();
    EXPECT_EQ(Info(), nullptr);
}

TEST_F(HeroInfoPopupTest, APopupThatGoesLeavesTheInstanceOfTheOneThatReplacedIt) {
    ui::UIHeroMilitaryInfo* first = Open(kKing);
    // The first popup is still open here, so this call replaces it. Afterwards first serves only
    // as an address to compare and must not be dereferenced.
    ui::UIHeroMilitaryInfo* second = Open(kKing);
    ASSERT_NE(first, second);
    // Gives the replaced popup time to be destroyed. Its cleanup may clear the instance only while
    // that is still itself; otherwise it would wipe out the second popup's entry.
    Step();
    EXPECT_EQ(ui::UIHeroMilitaryInfo::GetInstance(), second);
    EXPECT_EQ(Info(), second);
}

TEST_F(HeroInfoPopupTest, TheKingCardAndAHeroCardOpenThePopupForTheirCommander) {
    // PlaceHero uses slot index 0, which is the card UIHeroInfo_1 below. The card appears only
    // after the hero buttons are refreshed.
    PlaceHero(kApprentice);
    ::UIMilitaryHeroRoot::GetInstance()->RefreshHeroBtn();
    Step();
    struct Case {
        std::string button;
        std::int64_t kind;
    };
    for (const Case& c :
         {Case{"TOP_LEFT/KING_INFO/BTN_INFO/BtnHero", kKing},
          Case{"MILITARY_HERO_ROOT/BTN_START_POS/UIHeroInfo_1/EXIST/HERO_INFO/BTN_INFO/BtnHeroInfo", kApprentice}}) {
        Tap(CentreOf(Hud(), c.button.c_str()));
        // The popup is fetched and not opened here, so it exists only if the tap on the card
        // opened it.
        ui::UIHeroMilitaryInfo* info = Info();
        ASSERT_NE(info, nullptr) << c.button;
        EXPECT_EQ(info->HERO_KIND(), c.kind);
        EXPECT_EQ(info->TITLE(), Title(c.kind));
        EXPECT_EQ(LabelAt(*info, Panel("STAT_INFO/VALUE/HP")),
                  std::to_string(TableHeroManager::Instance().GetHeroData(c.kind, 1)->i64HP));
        // The popup lies over the HUD, so it has to go before the next card can be tapped.
        registry->CloseAllPopUp();
        Step();
    }
}

}  // namespace
}  // namespace fen::test
