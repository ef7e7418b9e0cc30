// The soldier catalogue above the hero information popup: its 27 lines of soldier kinds, each stat the table value
// in white and the bonus of the commander's military in red, its title, its panels and its close.

#include <gtest/gtest.h>

#include <any>
#include <array>
#include <string>
#include <vector>

#include "HeroTabsFixture.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Panel.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/UIScrollViewEx.h"

namespace fen::test {
namespace {

// These names are path parts in an item's layout, and their order is also the order of the titles,
// values and bonuses arrays in the tests below, which are read by the same index. Moving an entry
// here means moving it there too.
constexpr const char* kStats[] = {"HP", "BLOCK", "KNOCKBACK", "ATTACK", "ATTACK_SPEED", "ATTACK_RANGE"};

class CatalogueTest : public HeroTabsFixture {
  protected:
    // A line of the grid drawn with the catalogue's line at idx.
    static ui::UISolIllustrationItem& Draw(ui::UISolIllustration& catalogue, std::int32_t idx,
                                           const ui::UISolIllustration::Line& line) {
        // The grid's first item is reused for whichever line is asked for, so a second call
        // overwrites what the first one drew, and references from both calls lead to the same
        // item. The grid must hold at least one item by then.
        ui::UISolIllustrationItem& item = *catalogue.m_Grid->GetComponentsInChildren<ui::UISolIllustrationItem>()[0];
        // std::any keeps the exact type it was given, so the index has to go in as std::int32_t
        // and the line as Line for a cast back to those types to succeed.
        const ScrollGrid::GridArgs args = {std::any(idx), std::any(line)};
        item.SetGridData(&args);
        return item;
    }
    // The place is "1" for the first soldier and "2" for the second, so "1" with "HP" reads the
    // label at 1/STAT/HP/VALUE/LBTitle.
    static std::string ValueOf(ui::UISolIllustrationItem& item, const char* place, const std::string& stat) {
        return LabelAt(item.GetTransform(), std::string(place) + "/STAT/" + stat + "/VALUE/LBTitle");
    }
};

TEST_F(CatalogueTest, TheCatalogueListsItsTwentySevenLinesOfOneOrTwoSoldiers) {
    ASSERT_NE(OpenInfo(1), nullptr);
    ui::UISolIllustration* catalogue = OpenCatalogue();
    ASSERT_NE(catalogue, nullptr);
    // Each pair is the first and second soldier kind of a line, and a second kind of 0 means the
    // line has one soldier. The three groups of nine give the 27 lines, and their order is checked
    // too.
    const std::vector<ui::UISolIllustration::Line> expected = {
        {3, 101},   {4, 102},   {5, 103},   {6, 104},   {7, 301},   {8, 302},   {9, 303},   {10, 304},  {11, 305},
        {201, 401}, {202, 402}, {203, 403}, {204, 404}, {205, 405}, {206, 406}, {207, 407}, {208, 408}, {209, 409},
        {501, 0},   {502, 0},   {503, 0},   {504, 0},   {505, 0},   {506, 0},   {507, 0},   {508, 0},   {509, 0},
    };
    ASSERT_EQ(catalogue->m_Grid->DataCount(), 27);
    for (std::int32_t idx = 0; idx < 27; ++idx) {
        SCOPED_TRACE(idx + 1);
        // The cast to a reference throws when the grid holds another type, so a change of the
        // data's type fails here and not in the comparison.
        const auto& line = std::any_cast<const ui::UISolIllustration::Line&>(catalogue->m_Grid->Data()->At(idx));
        EXPECT_EQ(line, expected[static_cast<std::size_t>(idx)]);
        ui::UISolIllustrationItem& item = Draw(*catalogue, idx, line);
        EXPECT_EQ(item.m_iFirstSolIdx, line[0]);
        EXPECT_EQ(item.m_iSecondSolIdx, line[1]);
        // Lines 19 to 27 hold one soldier.
        EXPECT_EQ(item.m_tSecondSolRoot->ActiveSelf(), idx < 18);
        for (std::size_t place = 0; place < 2; ++place) {
            // 0 is no soldier kind, so it must not reach the table lookup, whose result is
            // dereferenced at once.
            if (line[place] == 0) {
                continue;
            }
            const TableSoldierData& row = *TableSoldierManager::Instance().GetSoldierData(line[place]);
            fen::Transform& at = (place == 0 ? item.m_tFirstSolRoot : item.m_tSecondSolRoot)->GetTransform();
            EXPECT_TRUE(at.GetGameObject().ActiveSelf());
            EXPECT_EQ(LabelAt(at, "TITLE/LBTitle"), Text(row.iNameTxtIdx));
            EXPECT_EQ(SpriteAt(at, "TITLE/SPPortrait"), row.strSolPortrait.View());
        }
    }
    // The stat titles, in the order of the entries.
    ui::UISolIllustrationItem& item = Draw(*catalogue, 0, expected[0]);
    // Text numbers in the order of kStats: HP pairs with 15, BLOCK with 91, ATTACK_RANGE with 18.
    const int titles[] = {15, 91, 20, 16, 17, 18};
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(LabelAt(item.GetTransform(), std::string("1/STAT/") + kStats[k] + "/TITLE/LBTitle"), Text(titles[k]))
            << kStats[k];
    }
}

TEST_F(CatalogueTest, EachStatShowsTheTableValueInWhiteAndTheBonusOfTheCommandersMilitaryInRed) {
    // Shieldbearer (kind 6): HP 210, block 29.5, knock-back 36, attack 13, attack speed 0.96, range 1.6. The king's
    // buff (every unit's HP +1%) counts in every military; a hero's own-military buffs only where that hero commands.
    // Hit points are whole numbers: 212.1 shows 212.
    const struct {
        const char* what;
        std::int64_t hired;  // 0 for none
        std::int32_t level;
        // The hero whose popup is opened, which need not be the hired one: with Garrison hired the
        // HP bonus is 2.0 under the king and 23.0 under Garrison.
        std::int64_t commander;
        // In the order of kStats, with one decimal, and a bonus of nothing is still written as
        // 0.0. For Garrison, 10% and the king's 1% on 210 come to a little over 233, shown as 233,
        // hence 23.0; at level 2 the total passes 237, hence 27.0. Windarcher's 0.05 rounds to
        // 0.1.
        std::array<const char*, 6> bonuses;
    } cases[] = {
        {"the king: every unit's HP +1%", 0, 1, 1, {"2.0", "0.0", "0.0", "0.0", "0.0", "0.0"}},
        {"the king with Garrison hired", 3, 1, 1, {"2.0", "0.0", "0.0", "0.0", "0.0", "0.0"}},
        {"Garrison: own soldiers' HP +10%, then the king's", 3, 1, 3, {"23.0", "0.0", "0.0", "0.0", "0.0", "0.0"}},
        {"Garrison at level 2: HP +12%", 3, 2, 3, {"27.0", "0.0", "0.0", "0.0", "0.0", "0.0"}},
        {"Shield Lord: block +3", 13, 1, 13, {"2.0", "3.0", "0.0", "0.0", "0.0", "0.0"}},
        {"Stonebreaker: knock-back +20", 8, 1, 8, {"2.0", "0.0", "20.0", "0.0", "0.0", "0.0"}},
        {"Windarcher: attack speed +0.05", 5, 1, 5, {"2.0", "0.0", "0.0", "0.0", "0.1", "0.0"}},
    };
    // The table values stay the same in every case, because bonuses are shown beside them and not
    // added in.
    const char* values[] = {"210", "29.5", "36", "13", "0.96", "1.6"};
    // The save is not reset between cases, so Garrison is still hired in the last three. Their HP
    // bonus of 2.0 shows that a hired hero who does not command adds nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hired != 0) {
            ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(c.hired, c.hired), nullptr);
            // The level is set in each case with a hired hero, since Garrison appears several
            // times and would otherwise keep the level of the case before.
            ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateLevel(c.hired, c.level));
        }
        ASSERT_NE(OpenInfo(c.commander), nullptr);
        ui::UISolIllustration* catalogue = OpenCatalogue();
        ASSERT_NE(catalogue, nullptr);
        ui::UISolIllustrationItem& item = Draw(*catalogue, 3, {6, 104});
        for (std::size_t k = 0; k < 6; ++k) {
            // The whole label is compared, colour codes and the two spaces before the plus sign
            // included: [FFFFFF]210[-][FF0000]  +23.0[-].
            EXPECT_EQ(ValueOf(item, "1", kStats[k]),
                      std::string("[FFFFFF]") + values[k] + "[-][FF0000]  +" + c.bonuses[k] + "[-]")
                << kStats[k];
        }
        registry->CloseAllPopUp();
        Step(2);
    }
}

TEST_F(CatalogueTest, AKindTheTableLacksLeavesItsPlaceShownAsItWas) {
    ASSERT_NE(OpenInfo(1), nullptr);
    ui::UISolIllustration* catalogue = OpenCatalogue();
    ASSERT_NE(catalogue, nullptr);
    // A valid line goes first, so that the second place has a known name and HP to keep.
    ui::UISolIllustrationItem& item = Draw(*catalogue, 0, {3, 101});
    const std::string name = LabelAt(item.m_tSecondSolRoot->GetTransform(), "TITLE/LBTitle");
    const std::string hp = ValueOf(item, "2", "HP");
    // 99999 has no table row, but it is not 0 either, so the place is not hidden and keeps the
    // texts of kind 101. The item's index still takes the new kind, so index and labels differ
    // afterwards.
    Draw(*catalogue, 0, {3, 99999});
    EXPECT_TRUE(item.m_tSecondSolRoot->ActiveSelf());
    EXPECT_EQ(LabelAt(item.m_tSecondSolRoot->GetTransform(), "TITLE/LBTitle"), name);
    EXPECT_EQ(ValueOf(item, "2", "HP"), hp);
    EXPECT_EQ(item.m_iSecondSolIdx, 99999);
}

TEST_F(CatalogueTest, TheCatalogueTakesThePopupsTitleDrawsInItsOwnDepthAndClosesAlone) {
    for (const std::int64_t commander : {1, 3}) {
        SCOPED_TRACE(commander);
        // Garrison is hired in both passes, so the second insert meets a hero already in the save
        // and must still return a record.
        ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(3, 3), nullptr);
        ui::UIHeroMilitaryInfo* info = OpenInfo(commander);
        ASSERT_NE(info, nullptr);
        ui::UISolIllustration* catalogue = OpenCatalogue();
        ASSERT_NE(catalogue, nullptr);
        // Without this check, two empty titles would pass the comparison that follows.
        EXPECT_FALSE(info->TITLE().empty());
        EXPECT_EQ(catalogue->m_lbTitle->Text(), info->TITLE());
        EXPECT_EQ(LabelAt(catalogue->GetTransform(), "ROOT/BtnClose/Background/LBTitle"), Text(49));

        // Both panels draw by the explicit order of the root panel's depth.
        const fen::Panel& root = *catalogue->GetComponent<fen::Panel>();
        const fen::Panel& view = *catalogue->m_ScrollView->GetComponent<fen::Panel>();
        EXPECT_EQ(root.GetRenderOrder(), fen::Panel::RenderOrder::Explicit);
        EXPECT_EQ(view.GetRenderOrder(), fen::Panel::RenderOrder::Explicit);
        EXPECT_EQ(root.ExplicitOrder(), root.Depth());
        // The scroll view is compared with the root's depth and not with its own, so both panels
        // share one order.
        EXPECT_EQ(view.ExplicitOrder(), root.Depth());

        // A second tap before it went closes nothing more.
        catalogue->m_btnClose->GetComponent<fen::Button>()->OnClick().Invoke();
        catalogue->m_btnClose->GetComponent<fen::Button>()->OnClick().Invoke();
        // Closing is not immediate: the catalogue still counts as shown until the steps below have
        // run, which is what makes a second tap possible.
        EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_SOL_ILLUSTRATION));
        Step(3);
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_SOL_ILLUSTRATION));
        EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_HERO_MILITARY_INFO));
        // Two taps leave one sound, so the second one is ignored entirely.
        EXPECT_EQ(Played(), "UI_CLOSE");
        registry->CloseAllPopUp();
        Step(2);
    }
}

}  // namespace
}  // namespace fen::test
