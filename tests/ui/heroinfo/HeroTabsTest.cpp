// The relic and king-buff tabs of the hero information popup on the shipped layouts, the game's tables and a fresh
// save: the relic lines with their counts, stars, new marks and held comments, and the king-buff lines with their
// level-ups for gems and for gold.

#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "HeroTabsFixture.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/tables/TableBuffKingManager.h"
#include "gamedata/tables/TableRelicManager.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/UIEventListener.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UINotification.h"
#include "ui/heroinfo/UIHeroMilitaryInfo_KingBuff.h"
#include "ui/heroinfo/UIHeroMilitaryInfo_Relic.h"
#include "ui/scrollgrid/CustomGrid.h"

namespace fen::test {
namespace {

// Each test writes its state first, as relic copies, new marks, buff levels and balances, and then
// opens the popup with OpenInfo, so the tabs draw from a prepared save. The tabs are then reached
// through their static GetInstance handles, and LineOf or BuffLine picks the drawn line for an id.
// From there the tests press buttons or call handlers and compare labels, sprites, the save and
// the sounds. OpenInfo empties the sound record, so Played() covers what comes after the opening.
// Expected texts are mostly built from the same table rows the tabs use.
constexpr std::int64_t kKing = 1;

class HeroTabsTest : public HeroTabsFixture {
  protected:
    // The line that shows the relic, and the relic's item on it.
    static ui::UIRelicItem* LineOf(ui::UIHeroMilitaryInfo_Relic& tab, std::int32_t relic, fen::GameObject** item) {
        // The data list and the item array run in parallel, so the index of the matching table row
        // is also the index of the object that draws it.
        for (ui::UIRelicItem* line : tab.m_RelicGrid->GetComponentsInChildren<ui::UIRelicItem>()) {
            for (std::size_t k = 0; k < line->m_TableRelicDataList.size(); ++k) {
                if (line->m_TableRelicDataList[k]->iItemid == relic) {
                    *item = line->m_arrItem[k].Get();
                    return line;
                }
            }
        }
        // On a miss the item pointer is left as the caller set it, so callers assert on the
        // returned line before they use the item.
        return nullptr;
    }
    // Which star marks "1" to "3" the item shows, as "12".
    static std::string StarsOf(fen::GameObject& item) {
        std::string out;
        // Each star is asked for by itself, so a gap would show: first and third lit give "13". A
        // missing star object reads as not shown.
        for (const char* star : {"1", "2", "3"}) {
            if (ShownAt(item.GetTransform(), std::string("STAR/EXIST/") + star)) {
                out += star;
            }
        }
        return out;
    }
    static fen::GameObject& ButtonOf(fen::GameObject& item) {
        // The path is dereferenced at once, so the item passed in must have a BtnBackground child.
        return *ui::FindPath(item.GetTransform(), "BtnBackground");
    }
    // A touch on the item's button: its press listeners with true, then false on release.
    static void Press(fen::GameObject& item, bool down) {
        fen::GameObject& button = ButtonOf(item);
        // The listeners are called directly, without a pointer event. A press therefore lasts
        // until a test sends the release, and a release can be sent with no press before it.
        fen::UIEventListener::Get(button).onPress.Invoke(button, down);
    }
    static std::string LitOf(ui::UIHeroMilitaryInfo_Relic& tab) {
        std::string out;
        for (std::size_t k = 0; k < 3; ++k) {
            if (tab.m_spRelicLight[k]->GetGameObject().ActiveSelf()) {
                // The lights are indexed from 0 and the digits from 1: the light at index 1 alone
                // gives "2".
                out += std::to_string(k + 1);
            }
        }
        return out;
    }
    static std::string CommentOf(std::int32_t relic, std::int32_t star) {
        return Text(TableRelicManager::Instance().GetRelicData(relic, star)->iCommentText);
    }

    // The king-buff line of the buff.
    static ui::UIKingBuffItem* BuffLine(ui::UIHeroMilitaryInfo_KingBuff& tab, std::int32_t buff) {
        for (ui::UIKingBuffItem* line : tab.m_Grid->GetComponentsInChildren<ui::UIKingBuffItem>()) {
            // A line that has no row bound to it is passed over rather than read.
            if (line->m_TableBuffKingData != nullptr && line->m_TableBuffKingData->iKingBuffID == buff) {
                return line;
            }
        }
        return nullptr;
    }
    // Comment, level, value, gem price and gold price, joined by " | ".
    static std::string Shows(ui::UIKingBuffItem& line) {
        return line.m_lbBuffComment->Text() + " | " + line.m_lbBuffLevel->Text() + " | " + line.m_lbBuffValue->Text() +
               " | " + line.m_lbLevelUp_NeedGem->Text() + " | " + line.m_lbLevelUp_NeedGold->Text();
    }
    static std::int32_t SavedLevel(std::int32_t buff) {
        const DBTableKingBuffInfo* saved = LocalDBKingBuffManager::Instance().GetKingBuffInfo(buff);
        // A buff without a saved row counts as level 0, the same number its line shows as "LV 0".
        return saved != nullptr ? saved->BUFF_LEVEL : 0;
    }
    std::string Toast() const {
        auto* toast = dynamic_cast<ui::UINotification*>(registry->Get(UI_POPUP::UI_NOTI));
        // An empty string stands for no toast on screen; the cast of a null popup is null too, so
        // one check covers both.
        return toast != nullptr ? toast->m_lbContent->Text() : std::string();
    }
};

// Relics.

TEST_F(HeroTabsTest, TheRelicLinesFollowTheUIOrderWithNamesStarsAndNewMarks) {
    struct Owned {
        std::int32_t relic;
        int copies;
        bool isNew;
        const char* stars;
    };
    // The star marks add up with the copies and stop at three: one copy shows "1", two show "12",
    // and both three and five show "123". Two of the four relics are also marked as new, so the
    // mark is seen to be independent of the count.
    const Owned owned[] = {{1, 2, false, "12"}, {2, 1, true, "1"}, {3, 3, false, "123"}, {4, 5, true, "123"}};
    for (const Owned& o : owned) {
        for (int k = 0; k < o.copies; ++k) {
            ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(o.relic));
        }
        if (o.isNew) {
            UtilManager::Instance().AddNewRlicID(o.relic);
        }
    }
    ASSERT_NE(OpenInfo(kKing), nullptr);
    ui::UIHeroMilitaryInfo_Relic* tab = ui::UIHeroMilitaryInfo_Relic::GetInstance();
    ASSERT_NE(tab, nullptr);
    // The comment panel starts hidden; it takes a press on an item to show it.
    EXPECT_FALSE(tab->m_gRelicCommentRoot->ActiveSelf());

    // Sixteen relics: lines of six, six and four, in UI order.
    const std::vector<const TableRelicData*> ordered =
        TableRelicManager::Instance().GetRelicDataListByUIOrder_LEVEL_1();
    // The count belongs to the shipped relic table. Adding a relic there changes this number, the
    // three lines and the four items expected on the last one.
    ASSERT_EQ(ordered.size(), 16u);
    const ScrollGrid::DataManager* data = tab->m_RelicGrid->Data();
    ASSERT_EQ(tab->m_RelicGrid->DataCount(), 3);
    std::vector<const TableRelicData*> joined;
    for (std::int32_t line = 0; line < 3; ++line) {
        // The cast throws unless the grid holds exactly this type, and the reference reads the
        // stored line without copying it.
        const auto& rows = std::any_cast<const ui::UIRelicItem::Line&>(data->At(line));
        EXPECT_EQ(rows.size(), line < 2 ? 6u : 4u) << line;
        joined.insert(joined.end(), rows.begin(), rows.end());
    }
    // Pointers are compared, so the lines must hold the table's own rows, with none missing,
    // repeated or out of order across the line breaks.
    EXPECT_EQ(joined, ordered);

    for (const TableRelicData* relic : ordered) {
        SCOPED_TRACE(relic->iItemid);
        fen::GameObject* item = nullptr;
        ASSERT_NE(LineOf(*tab, relic->iItemid, &item), nullptr);
        ASSERT_TRUE(item->ActiveSelf());
        fen::Transform& at = item->GetTransform();
        EXPECT_EQ(LabelAt(at, "LBTitle"), Text(relic->iNameTxt));
        EXPECT_EQ(ui::FindComponent<fen::Label>(at, "LBTitle")->Color(),
                  UtilManager::Instance().GetRelicColor(relic->eGrade));
        EXPECT_EQ(ui::FindComponent<fen::Button>(at, "BtnBackground")->PressedColor(),
                  UtilManager::Instance().GetRelicColor(relic->eGrade));
        EXPECT_EQ(SpriteAt(at, "SPPortrait"), relic->strUIPortrait.View());
        const Owned* mine = nullptr;
        for (const Owned& o : owned) {
            // Keeps the entry found so far when this one does not match. For a relic outside the
            // list it stays null, which means no stars and no new mark below.
            mine = o.relic == relic->iItemid ? &o : mine;
        }
        EXPECT_EQ(StarsOf(*item), mine != nullptr ? mine->stars : "");
        EXPECT_EQ(ShownAt(at, "LBNew"), mine != nullptr && mine->isNew);
    }
    // The last line shows four items and hides two.
    fen::GameObject* last = nullptr;
    ui::UIRelicItem* lastLine = LineOf(*tab, ordered.back()->iItemid, &last);
    ASSERT_NE(lastLine, nullptr);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(lastLine->m_arrItem[k]->ActiveSelf(), k < 4) << k;
    }
}

TEST_F(HeroTabsTest, HoldingARelicShowsItsThreeCommentsWithTheOwnedStarLit) {
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(1));
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(1));
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(3));
    ui::UIHeroMilitaryInfo* info = OpenInfo(kKing);
    ASSERT_NE(info, nullptr);
    ui::UIHeroMilitaryInfo_Relic* tab = ui::UIHeroMilitaryInfo_Relic::GetInstance();
    ASSERT_NE(tab, nullptr);
    const struct {
        std::int32_t relic;
        // Only the star of the owned count is lit here, unlike the marks on the item: two copies
        // of relic 1 give "2", not "12". Relic 5 has no copy, so its comments show with no light.
        const char* lit;
    } cases[] = {{1, "2"}, {3, "1"}, {5, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.relic);
        fen::GameObject* item = nullptr;
        ASSERT_NE(LineOf(*tab, c.relic, &item), nullptr);
        ASSERT_TRUE(registry->Open(UI_POPUP::UI_ARROW, true) != nullptr);
        // Drops what opening the arrow played, so the single "UI_CLOSE" expected after the release
        // covers the whole press and release.
        Sounds().clear();
        Press(*item, true);
        EXPECT_TRUE(tab->m_gRelicCommentRoot->ActiveSelf());
        for (std::int32_t star = 1; star <= 3; ++star) {
            // Stars count from 1 in the table and from 0 in the label array.
            EXPECT_EQ(tab->m_lbRelicComment[star - 1]->Text(), CommentOf(c.relic, star)) << star;
        }
        EXPECT_EQ(LitOf(*tab), c.lit);
        // The panel covers the stat panel.
        EXPECT_EQ(tab->m_gRelicCommentRoot->GetTransform().Parent(), &info->HERO_INFO_ROOT()->GetTransform());
        // The position is local to the new parent, so zero puts the panel on that root's own
        // origin wherever the root stands.
        EXPECT_EQ(tab->m_gRelicCommentRoot->GetTransform().LocalPosition(), glm::vec3(0.0f));
        // The press leaves the arrow open; it is the release below that closes it.
        EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_ARROW));

        Press(*item, false);
        EXPECT_FALSE(tab->m_gRelicCommentRoot->ActiveSelf());
        EXPECT_EQ(LitOf(*tab), "");
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ARROW));
        EXPECT_EQ(Played(), "UI_CLOSE");
        Step();
    }
}

TEST_F(HeroTabsTest, ANewMarkGoesAtTheFirstTouchAndStaysGoneWhenTheLineIsDrawnAgain) {
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(2));
    UtilManager::Instance().AddNewRlicID(2);
    // Relic 6 is marked without owning a copy, so the mark is seen to depend on the id list alone.
    UtilManager::Instance().AddNewRlicID(6);
    ASSERT_NE(OpenInfo(kKing), nullptr);
    ui::UIHeroMilitaryInfo_Relic* tab = ui::UIHeroMilitaryInfo_Relic::GetInstance();
    ASSERT_NE(tab, nullptr);
    // A press takes the mark, and so does a release that comes first.
    for (const auto& [relic, down] : {std::pair{2, true}, std::pair{6, false}}) {
        SCOPED_TRACE(relic);
        fen::GameObject* item = nullptr;
        ui::UIRelicItem* line = LineOf(*tab, relic, &item);
        ASSERT_NE(line, nullptr);
        ASSERT_TRUE(ShownAt(item->GetTransform(), "LBNew"));
        Press(*item, down);
        EXPECT_FALSE(ShownAt(item->GetTransform(), "LBNew"));
        // The id must leave the list as well as the label going dark, as a redraw asks the list
        // again.
        EXPECT_FALSE(UtilManager::Instance().IsNewRelic(relic));
        Press(*item, false);
        // Draws the line anew from its stored rows. Had the touch hidden just the label, the mark
        // would come back here.
        line->Refresh();
        EXPECT_FALSE(ShownAt(item->GetTransform(), "LBNew"));
    }
}

TEST_F(HeroTabsTest, ALineOfMoreThanSixRelicsIsLoggedAndLeftAsItWas) {
    ASSERT_NE(OpenInfo(kKing), nullptr);
    ui::UIHeroMilitaryInfo_Relic* tab = ui::UIHeroMilitaryInfo_Relic::GetInstance();
    ASSERT_NE(tab, nullptr);
    fen::GameObject* item = nullptr;
    ui::UIRelicItem* line = LineOf(*tab, 1, &item);
    ASSERT_NE(line, nullptr);
    // The title is kept from before the call, so a line that was partly filled before the size
    // check would show as a difference.
    const std::string before = LabelAt(item->GetTransform(), "LBTitle");
    const std::vector<const TableRelicData*> ordered =
        TableRelicManager::Instance().GetRelicDataListByUIOrder_LEVEL_1();
    // The last seven rows of the table, one more than a line can hold.
    const ui::UIRelicItem::Line seven(ordered.end() - 7, ordered.end());
    // The line's data is the second entry. It is held by exact type, so the vector has to be a
    // UIRelicItem::Line as in the grid's own data.
    const ScrollGrid::GridArgs args = {std::any(0), std::any(seven)};
    line->SetGridData(&args);
    EXPECT_TRUE(capture->Contains("ERROR, Data is Exceed. RELIC_ITEM_COUNT_PER_LINE : 6, 유물 데이터 갯수 : 7"));
    EXPECT_EQ(LabelAt(item->GetTransform(), "LBTitle"), before);
    EXPECT_TRUE(item->ActiveSelf());
}

// King buffs.

TEST_F(HeroTabsTest, TheKingBuffLinesFollowTheUIOrderAndShowTheirSavedLevel) {
    // Buff 2 gets its level before the popup opens, while buff 1 is left without a row to stand
    // for the never bought case.
    ASSERT_TRUE(LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(2, 3));
    ASSERT_NE(OpenInfo(kKing), nullptr);
    ui::UIHeroMilitaryInfo_KingBuff* tab = ui::UIHeroMilitaryInfo_KingBuff::GetInstance();
    ASSERT_NE(tab, nullptr);
    const std::vector<const TableBuffKingData*> ordered =
        TableBuffKingManager::Instance().GetDataListByUIOrder_LEVEL_1();
    ASSERT_EQ(tab->m_Grid->DataCount(), static_cast<std::int32_t>(ordered.size()));
    for (std::size_t k = 0; k < ordered.size(); ++k) {
        // The stored type is the pointer to const; a cast that left out the const would throw.
        EXPECT_EQ(std::any_cast<const TableBuffKingData*>(tab->m_Grid->Data()->At(static_cast<std::int32_t>(k))),
                  ordered[k]);
    }
    const TableBuffKingManager& table = TableBuffKingManager::Instance();
    // Never bought: level and value 0, the prices of level 1. Bought to level 3: its value and level 4's prices.
    const struct {
        // The prices shown are those of the next level, while the value is that of the current
        // one. At level 3, buff 2 shows the value of row 3 and the prices of row 4.
        std::int32_t buff;
        std::string shows;
    } cases[] = {
        {1, Text(table.GetData(1, 1)->iBufftxt) + " | LV 0 | +0 | 150 | 2250"},
        {2, Text(table.GetData(2, 1)->iBufftxt) + " | LV 3 | +" +
                std::to_string(static_cast<int>(table.GetData(2, 3)->GetBuffValue())) + " | " +
                std::to_string(table.GetData(2, 4)->i64UpgradeNeedGem) + " | " +
                std::to_string(table.GetData(2, 4)->i64UpgradeNeedGold)},
    };
    for (const auto& c : cases) {
        ui::UIKingBuffItem* line = BuffLine(*tab, c.buff);
        ASSERT_NE(line, nullptr) << c.buff;
        EXPECT_EQ(Shows(*line), c.shows) << c.buff;
    }
}

TEST_F(HeroTabsTest, AKingBuffLevelUpTakesTheNextLevelsPriceOrShowsTheToast) {
    const TableBuffKingManager& table = TableBuffKingManager::Instance();
    const TableBuffKingData& one = *table.GetData(1, 1);
    const TableBuffKingData& two = *table.GetData(1, 2);
    const std::string comment = Text(one.iBufftxt);
    // After one purchase the value comes from level 1 and both prices from level 2.
    const std::string levelOne = comment + " | LV 1 | +3 | " + std::to_string(two.i64UpgradeNeedGem) + " | " +
                                 std::to_string(two.i64UpgradeNeedGold);
    const std::string levelZero = comment + " | LV 0 | +0 | 150 | 2250";
    const struct {
        const char* what;
        bool gem;
        // Level 1 costs 150 gems or 2250 gold: 1000 gems leave 850, 150 leave 0, and 5000 gold
        // leave 2750. With 149 gems or 2249 gold nothing is taken, even though the other currency
        // stands at 99999, so one is not used in place of the other.
        std::int64_t gems, gold;
        std::int64_t gemsAfter, goldAfter;
        std::int32_t level;
        std::string shows;
        std::string toast;
        const char* sound;  // a short balance only opens the toast, with its opening sound
    } cases[] = {
        {"gems to spare", true, 1000, 0, 850, 0, 1, levelOne, "", "UI_SHOP_OK_GEM"},
        {"the exact gems", true, 150, 0, 0, 0, 1, levelOne, "", "UI_SHOP_OK_GEM"},
        {"one gem short", true, 149, 99999, 149, 99999, 0, levelZero, Text(8), "UI_OPEN"},
        {"gold to spare", false, 0, 5000, 0, 2750, 1, levelOne, "", "UI_SHOP_OK_GOLD"},
        {"one gold short", false, 99999, 2249, 99999, 2249, 0, levelZero, Text(67), "UI_OPEN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the level bought by an earlier case, so that every case starts at level 0. The
        // balances are also set before the popup opens.
        ASSERT_TRUE(LocalDBKingBuffManager::Instance().DeleteTableData());
        Player().USER_GEM = c.gems;
        Player().USER_GOLD = c.gold;
        ASSERT_NE(OpenInfo(kKing), nullptr);
        ui::UIKingBuffItem* line = BuffLine(*ui::UIHeroMilitaryInfo_KingBuff::GetInstance(), 1);
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(Shows(*line), levelZero);
        fen::GameObject* button = (c.gem ? line->m_BtnLevelUP_Gem : line->m_BtnLevelUP_Gold).Get();
        button->GetComponent<fen::Button>()->OnClick().Invoke();
        EXPECT_EQ(Player().USER_GEM, c.gemsAfter);
        EXPECT_EQ(Player().USER_GOLD, c.goldAfter);
        EXPECT_EQ(SavedLevel(1), c.level);
        // The same line is read without reopening the popup, so the purchase itself has to redraw
        // it.
        EXPECT_EQ(Shows(*line), c.shows);
        EXPECT_EQ(Toast(), c.toast);
        EXPECT_EQ(Played(), c.sound);
        // Closes the toast along with the popup; left open, it would be read as the next case's
        // toast.
        registry->CloseAllPopUp();
        Step(2);
    }
}

TEST_F(HeroTabsTest, ABuffAtItsTopLevelShowsMaxTwiceAndBuysNothing) {
    std::int32_t top = 1;
    // Climbs until the next row is missing, so the test follows the table's length. It relies on
    // levels that run from 1 without a gap.
    while (TableBuffKingManager::Instance().GetData(1, top + 1) != nullptr) {
        ++top;
    }
    ASSERT_TRUE(LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(1, top));
    // Both balances are high, so a refusal can be put down to the missing next level and not to a
    // lack of money.
    Player().USER_GEM = 1000000;
    Player().USER_GOLD = 1000000;
    ASSERT_NE(OpenInfo(kKing), nullptr);
    ui::UIKingBuffItem* line = BuffLine(*ui::UIHeroMilitaryInfo_KingBuff::GetInstance(), 1);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GetNextLevelData(), nullptr);
    EXPECT_EQ(line->m_lbLevelUp_NeedGem->Text(), "MAX");
    EXPECT_EQ(line->m_lbLevelUp_NeedGold->Text(), "MAX");
    // The handlers are called directly, so they themselves must refuse, whatever state the buttons
    // are in.
    line->OnClickLevelUP_GEM();
    line->OnClickLevelUP_GOLD();
    EXPECT_EQ(SavedLevel(1), top);
    EXPECT_EQ(Player().USER_GEM, 1000000);
    EXPECT_EQ(Player().USER_GOLD, 1000000);
    // Silence and no toast set this apart from a short balance, which plays "UI_OPEN" and shows a
    // message.
    EXPECT_EQ(Played(), "");
    EXPECT_EQ(Toast(), "");
}

TEST_F(HeroTabsTest, ABuffValueIsCutTowardsZero) {
    auto row = std::make_unique<TableBuffKingData>();
    row->iKingBuffID = 90;
    row->iBuffLevel = 1;
    // The fraction is close to the next whole number, so rounding would give "+3" where cutting
    // gives "+2".
    row->buffDic.TryAdd(28, 2.9f);
    // Taken before the row is moved into the table manager, which leaves the object where it is.
    // The const also matters: the grid data is held as a pointer to const, and std::any matches
    // types exactly.
    const TableBuffKingData* fraction = row.get();
    TableBuffKingManager::Instance().SetData(std::move(row));
    // For a buff with no saved row, -1 ends at level 1, as the level label below shows.
    ASSERT_TRUE(LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(90, -1));
    ASSERT_NE(OpenInfo(kKing), nullptr);
    ui::UIKingBuffItem* line = BuffLine(*ui::UIHeroMilitaryInfo_KingBuff::GetInstance(), 1);
    ASSERT_NE(line, nullptr);
    const ScrollGrid::GridArgs args = {std::any(0), std::any(fraction)};
    // Borrows buff 1's line and binds it to the made-up row.
    line->SetGridData(&args);
    EXPECT_EQ(line->m_lbBuffValue->Text(), "+2");
    EXPECT_EQ(line->m_lbBuffLevel->Text(), "LV 1");
}

// The tabs' handles.

TEST_F(HeroTabsTest, AReplacedPopupsTabsLeaveTheHandlesToTheNewOnes) {
    ASSERT_NE(OpenInfo(kKing), nullptr);
    // The first handles are kept for comparing addresses; they are not dereferenced after the
    // second opening, when their objects may be gone.
    ui::UIHeroMilitaryInfo_Relic* firstRelic = ui::UIHeroMilitaryInfo_Relic::GetInstance();
    ui::UIHeroMilitaryInfo_KingBuff* firstBuff = ui::UIHeroMilitaryInfo_KingBuff::GetInstance();
    ASSERT_NE(firstRelic, nullptr);
    ASSERT_NE(firstBuff, nullptr);
    // A second opening replaces the popup; the old one goes after the new one woke.
    ASSERT_NE(OpenInfo(kKing), nullptr);
    // Runs the old popup's destruction. Tabs that cleared the handles without checking whose they
    // were would null the new ones here.
    Step(2);
    ui::UIHeroMilitaryInfo_Relic* relic = ui::UIHeroMilitaryInfo_Relic::GetInstance();
    ui::UIHeroMilitaryInfo_KingBuff* buff = ui::UIHeroMilitaryInfo_KingBuff::GetInstance();
    ASSERT_NE(relic, nullptr);
    ASSERT_NE(buff, nullptr);
    EXPECT_NE(relic, firstRelic);
    EXPECT_NE(buff, firstBuff);
    EXPECT_TRUE(relic->IsAlive());
    registry->Close(UI_POPUP::UI_HERO_MILITARY_INFO, false);
    Step(2);
    // With no newer popup to take over, the tabs clear their own handles as they go.
    EXPECT_EQ(ui::UIHeroMilitaryInfo_Relic::GetInstance(), nullptr);
    EXPECT_EQ(ui::UIHeroMilitaryInfo_KingBuff::GetInstance(), nullptr);
}

}  // namespace
}  // namespace fen::test
