// The stage list, page reward, result and reincarnation popups on the shipped layouts, the game's tables and a
// fresh save.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "UITestSupport.h"
#include "framework/Language/LanguageManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDBStagePageRewardInfo.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/resources/Template.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/UIBase.h"
#include "shell/Stage/StageChangeManager.h"
#include "ui/core/UIMessageBox_Custom.h"
#include "ui/popups/UIResult.h"
#include "ui/popups/UIStageWave.h"
#include "ui/shop/UIShop.h"

namespace fen::test {
namespace {

// The reincarnation gems as the battle would count them; set by each test.
class GemBattle : public BattleServices {
  public:
    // The high-class sum is twice the normal one, so a popup that mixed up the two would show a
    // wrong number. With 9876 set, it answers 19752.
    std::int64_t GetReinCarnationRewardGem(REINCARNATION_SORT eSort) const override {
        return eSort == REINCARNATION_SORT::HIGH_CLASS ? normal * 2 : normal;
    }
    // The reincarnation popup reads this when it opens, so a test sets it beforehand.
    std::int64_t normal = 0;
};

// Gives the tests a loaded game, a HUD and a battle whose gem count they control. Star records and
// the last cleared stage are set separately, which lets a test build saves where the two disagree.
class StagePopUpsTest : public UIScreenTest {
  protected:
    void SetUp() override {
        UIScreenTest::SetUp();
        LoadGameInEnglish();
        // An assertion that fails inside the loading helper leaves that helper alone, so SetUp has
        // to look for the failure and stop by itself.
        if (HasFatalFailure()) {
            return;
        }
        // The fixture keeps its own share of the battle, so a test can change the gems after it
        // was installed.
        battle = std::make_shared<GemBattle>();
        BattleServices::Install(battle);
        // The HUD carries the popups across a battle load; a stage start needs it.
        registry->LoadMainUI(Scene::Type::GAME);
    }
    void TearDown() override {
        // Takes the test's battle out of the global service, so that it does not reach the next
        // test.
        BattleServices::Install(nullptr);
        ::UIManager::Install(nullptr);
        // The save is closed while the objects of the base fixture still exist.
        LocalDatabase::Close();
        UIScreenTest::TearDown();
    }
    // Clears stages first..last with the stars.
    static void Clear(int first, int last, int stars) {
        // An empty range writes nothing: Clear(1, 0, 3) leaves a new save as it is, which the
        // stage press case after stage 0 relies on.
        for (int stage = first; stage <= last; ++stage) {
            ASSERT_TRUE(LocalDBStageInfo::Instance().UpdateClearStageInfo(stage, stars));
        }
    }
    // The list works out the next stage from this value, so 17 makes stage 18 the next one. It is
    // independent of the star records written by Clear.
    static void SetLastClear(int stage) { LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->LAST_CLEAR_STAGE = stage; }
    static std::int64_t Gems() { return LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GEM; }
    static std::int32_t LastClear() { return LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->LAST_CLEAR_STAGE; }
    // Opening creates the popup and Init fills it from the save, so the save has to be arranged
    // before this call. A fatal assertion is not allowed in a function that returns a value, so it
    // reports the failure, returns null and leaves the stopping to the caller.
    ui::UIStageWave* OpenList() {
        auto* list = dynamic_cast<ui::UIStageWave*>(registry->Open(UI_POPUP::UI_STAGE_WAVE, true));
        EXPECT_NE(list, nullptr);
        if (list != nullptr) {
            list->Init();
        }
        return list;
    }
    // Opens the popup, unlike a plain lookup. A wrong type or a failed opening is reported with
    // the popup's name and gives null.
    template <class T>
    T* Open(UI_POPUP kind) {
        auto* popUp = dynamic_cast<T*>(registry->Open(kind, true));
        EXPECT_NE(popUp, nullptr) << EnumName(kind);
        return popUp;
    }
    // Grid children are named by their place on the page, 1 to 15, and not by their stage. A place
    // that was destroyed gives null.
    static ui::UIStageWaveItem* Slot(ui::UIStageWave& list, int index) {
        fen::Transform* slot = list.GetTransform().Find("ROOT/GRID/" + std::to_string(index));
        return slot != nullptr ? slot->GetGameObject().GetComponent<ui::UIStageWaveItem>() : nullptr;
    }
    // Which of "LOCK", "UNLOCK" and "CLEAR" a stage button shows, and how many stars.
    static std::string StateOf(ui::UIStageWaveItem& item) {
        // Joins the active parts in the fixed order LOCK, UNLOCK, CLEAR, so two at once read as
        // "LOCK+UNLOCK".
        std::string out;
        for (const char* part : {"LOCK", "UNLOCK", "CLEAR"}) {
            if (item.GetTransform().Find(part)->GetGameObject().ActiveSelf()) {
                out += out.empty() ? part : std::string("+") + part;
            }
        }
        // Stars are added for a cleared stage alone, giving "CLEAR 2" but a bare "LOCK". An active
        // star counts as 1 when its bool is added to the sum.
        if (item.m_gClearRoot->ActiveSelf()) {
            int stars = 0;
            for (int k = 1; k <= 3; ++k) {
                stars += item.GetTransform().Find("CLEAR/STAR_" + std::to_string(k))->GetGameObject().ActiveSelf();
            }
            out += " " + std::to_string(stars);
        }
        return out;
    }
    static float Gauge(ui::UIStageWave& list) { return list.m_spPageClearGage->FillAmount(); }
    // Counts from the start of the test. The sounds are not cleared in these tests, so expected
    // counts grow with each step or are compared with an earlier count.
    long SoundCount(SOUND_EFFECT_SORT sort) const {
        return std::count_if(Sounds().begin(), Sounds().end(), [&](const auto& s) { return s.second == sort; });
    }
    // The whole record has to match, including its level, so a longer message with the same
    // beginning is not counted.
    long Logged(const std::string& text) {
        const auto& records = capture->Records();
        return std::count_if(records.begin(), records.end(), [&](const auto& r) { return r.text == text; });
    }
    // Taps the button at path below the popup through the real hit test.
    void TapAt(UIBase& popUp, const char* path) { Tap(CentreOf(popUp.GetTransform(), path)); }

    std::shared_ptr<GemBattle> battle;
};

TEST_F(StagePopUpsTest, ANewSaveOpensOnStageOneWhichIsBothLockedAndNext) {
    battle->normal = 0;
    ui::UIStageWave* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ui::UIStageWave::GetInstance(), list);
    EXPECT_EQ(list->CURRENT_WAVE_PAGE(), 1);
    EXPECT_EQ(list->m_lbWaveTitle->Text(), Text(44001));
    ASSERT_NE(Slot(*list, 1), nullptr);
    // The next stage is marked by UNLOCK, while LOCK stays on for a stage that has no clear yet.
    // With nothing cleared, stage 1 is both.
    EXPECT_EQ(StateOf(*Slot(*list, 1)), "LOCK+UNLOCK");
    EXPECT_EQ(LabelAt(*list, "ROOT/GRID/1/UNLOCK/LBStage"), "1");
    for (int i = 2; i <= 15; ++i) {
        EXPECT_EQ(StateOf(*Slot(*list, i)), "LOCK") << i;
        // On the first page the place and the stage number agree; on page 2, place 1 is stage 16.
        EXPECT_EQ(Slot(*list, i)->m_iCurrentStage, i);
    }
    // Exactly one of the ten page buttons is lit, the one for the page being shown.
    for (int page = 1; page <= 10; ++page) {
        fen::Transform* on = list->GetTransform().Find("ROOT/PAGE_GRID/" + std::to_string(page) + "/BgOn");
        EXPECT_EQ(on->GetGameObject().ActiveSelf(), page == 1) << page;
    }
    EXPECT_EQ(LabelAt(*list, "ROOT/REIN_CARNATION/LBTitle"), Text(36));
    EXPECT_EQ(list->m_lbReinCarnationReward->Text(), "0");
    // The reward on offer is shown before the page is complete, while the gauge is still empty.
    EXPECT_EQ(list->m_lbPageClearGem->Text(), "400");
    EXPECT_EQ(Gauge(*list), 0.0f);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_STAGE_PAGE_CLEAR));

    // The page buttons reach the list through a handle that forgets it once it is gone.
    ui::UIStagePageItem* page =
        list->GetTransform().Find("ROOT/PAGE_GRID/3")->GetGameObject().GetComponent<ui::UIStagePageItem>();
    // Closing does not destroy the list at once. It can still be read two lines below, and the
    // step after that removes it and clears the instance.
    registry->Close(UI_POPUP::UI_STAGE_WAVE, false);
    page->OnClickPage();
    EXPECT_EQ(list->CURRENT_WAVE_PAGE(), 1);
    Step();
    EXPECT_EQ(ui::UIStageWave::GetInstance(), nullptr);
}

TEST_F(StagePopUpsTest, StageButtonsShowTheirClearsStarsAndTheNextStage) {
    // The expected states are those of stages 1 and 2, written in the form StateOf gives.
    struct Case {
        int stars;
        int lastClear;
        std::string first;
        std::string second;
    };
    // After a high-class reincarnation a cleared stage can be the next one.
    const Case cases[] = {
        {1, 1, "CLEAR 1", "LOCK+UNLOCK"},
        {2, 1, "CLEAR 2", "LOCK+UNLOCK"},
        {3, 1, "CLEAR 3", "LOCK+UNLOCK"},
        {3, 0, "UNLOCK+CLEAR 3", "LOCK"},
    };
    for (const Case& c : cases) {
        // The cases share one save. Each writes stage 1 again, so they are ordered by stars that
        // do not go down.
        ASSERT_TRUE(LocalDBStageInfo::Instance().UpdateClearStageInfo(1, c.stars));
        SetLastClear(c.lastClear);
        ui::UIStageWave* list = OpenList();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(StateOf(*Slot(*list, 1)), c.first) << c.stars;
        EXPECT_EQ(StateOf(*Slot(*list, 2)), c.second) << c.stars;
        EXPECT_EQ(LabelAt(*list, "ROOT/GRID/1/CLEAR/LBStage"), "1");
        // A page has 15 stages of three stars, so one star fills 1/45 of the gauge. Both sides
        // make the same float division, which allows an exact comparison.
        EXPECT_EQ(Gauge(*list), static_cast<float>(c.stars) / 45.0f);
        registry->Close(UI_POPUP::UI_STAGE_WAVE, false);
        Step();
    }
}

TEST_F(StagePopUpsTest, AFullPageGrantsItsGemsOnceAndTheGaugeStaysFull) {
    // Fifteen stages with three stars make 45, the full count for page 1.
    Clear(1, 15, 3);
    SetLastClear(15);
    // Large enough to need two separators in the label.
    battle->normal = 1234567;
    const std::int64_t before = Gems();
    ui::UIStageWave* list = OpenList();
    ASSERT_NE(list, nullptr);
    // The next stage's page shows; the last cleared stage's page pays.
    EXPECT_EQ(list->CURRENT_WAVE_PAGE(), 2);
    EXPECT_EQ(list->m_lbReinCarnationReward->Text(), "1,234,567");
    // The grant happens while the list is being opened, before any button is pressed.
    EXPECT_EQ(Gems(), before + 400);
    EXPECT_TRUE(LocalDBStagePageRewardInfo::Instance().IsRewardGetPage(1));
    auto* notice = dynamic_cast<ui::UIStagePageClear*>(registry->Get(UI_POPUP::UI_STAGE_PAGE_CLEAR));
    ASSERT_NE(notice, nullptr);
    // The notice shows the sum that was paid, the same 400 that was added to the gems.
    EXPECT_EQ(LabelAt(*notice, "ROOT/REWARD_INFO/LBValue"), "400");
    EXPECT_EQ(LabelAt(*notice, "ROOT/LBTitle"), Text(40));
    EXPECT_EQ(LabelAt(*notice, "ROOT/BtnOK/LBValue"), Text(33));
    TapAt(*notice, "ROOT/BtnOK");
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_STAGE_PAGE_CLEAR));

    // Back on page 1 its gauge is full; opening the list again grants nothing.
    TapAt(*list, "ROOT/PAGE_GRID/1");
    EXPECT_EQ(list->CURRENT_WAVE_PAGE(), 1);
    EXPECT_EQ(StateOf(*Slot(*list, 15)), "CLEAR 3");
    EXPECT_EQ(Gauge(*list), 1.0f);
    registry->Close(UI_POPUP::UI_STAGE_WAVE, false);
    Step();
    // The page is still complete and still the last cleared one, so the saved mark for page 1 is
    // all that holds back a second 400.
    list = OpenList();
    EXPECT_EQ(Gems(), before + 400);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_STAGE_PAGE_CLEAR));
}

TEST_F(StagePopUpsTest, SwitchingToACompletePageFillsItsGaugeButGrantsNothing) {
    // Page 3 covers stages 31 to 45, since each page holds 15. It is complete although the last
    // cleared stage is set to 5.
    Clear(31, 45, 3);
    Clear(1, 5, 2);
    SetLastClear(5);
    const std::int64_t before = Gems();
    ui::UIStageWave* list = OpenList();
    ASSERT_NE(list, nullptr);
    // Five stages with two stars each give 10 of 45, so page 1 shows and is not due for a reward.
    EXPECT_NEAR(Gauge(*list), 10.0f / 45.0f, 1e-6f);
    list->RefreshPage(3);
    EXPECT_EQ(Gauge(*list), 1.0f);
    // The first call counts the stars earned on the page and the second the stars its reward asks
    // for; a full page has them equal.
    EXPECT_EQ(list->GetPageStarCount(3), 45);
    EXPECT_EQ(list->GetPageStarRewardCount(3), 45);
    // Looking at a page refreshes its gauge and must not pay. The grant belongs to the opening of
    // the list and the page of the last cleared stage.
    EXPECT_FALSE(LocalDBStagePageRewardInfo::Instance().IsRewardGetPage(3));
    EXPECT_EQ(Gems(), before);
}

TEST_F(StagePopUpsTest, APageWithoutRowsOrAGridOfAnotherSizeKeepsWhatTheListShowed) {
    ui::UIStageWave* list = OpenList();
    ASSERT_NE(list, nullptr);

    // No rows: an empty title, each count 0 and no grant.
    list->RefreshPage(11);
    EXPECT_EQ(list->m_lbWaveTitle->Text(), "");
    EXPECT_EQ(Logged("ERROR, stageRewardDataList is null"), 1);
    // Zero earned against zero required would look like a complete page, so the grant below also
    // has to notice that there is no reward row.
    EXPECT_EQ(list->GetPageStarCount(11), 0);
    EXPECT_EQ(list->GetPageStarRewardCount(11), 0);
    EXPECT_EQ(list->GetPageRewardCount(11), 0);
    // One record from each of the three counts asked for above.
    EXPECT_EQ(Logged("ERROR, Stage Clear Reward Not Exist"), 3);
    list->OnPageReward(11);
    EXPECT_FALSE(LocalDBStagePageRewardInfo::Instance().IsRewardGetPage(11));
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_STAGE_PAGE_CLEAR));
    // The gem label keeps the value from page 1, because there was nothing to replace it with.
    EXPECT_EQ(list->m_lbPageClearGem->Text(), "400");

    // A grid one slot short refreshes the title only.
    fen::DestroyImmediate(&list->GetTransform().Find("ROOT/GRID/15")->GetGameObject());
    list->RefreshPage(2);
    EXPECT_EQ(Logged("ERROR, UIStageWave Count is Not Match"), 1);
    EXPECT_EQ(list->m_lbWaveTitle->Text(), Text(44002));
    // With fourteen places left the buttons are not refilled, so place 1 keeps stage 1 instead of
    // taking stage 16.
    EXPECT_EQ(Slot(*list, 1)->m_iCurrentStage, 1);
}

TEST_F(StagePopUpsTest, WithNeitherTheLastNorTheNextStageInTheTableThePageOneShows) {
    // Neither stage 400 nor 401 has a row, so no page can be worked out from them and the list
    // falls back to the first.
    SetLastClear(400);
    ui::UIStageWave* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->CURRENT_WAVE_PAGE(), 1);
    EXPECT_EQ(list->m_lbWaveTitle->Text(), Text(44001));
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_STAGE_PAGE_CLEAR));
}

// One press on a stage button. Stage 17 is place 2 on page 2, because page 1 ends at 15, and the
// title joins the page with the full stage number: "Stage 2-17".
struct StagePress {
    int lastClear;
    int slot;
    const char* button;
    std::string title;
    int stage;
};
// GoogleTest calls this to name the case in its output, where the struct would otherwise appear as
// raw bytes.
void PrintTo(const StagePress& c, std::ostream* out) {
    *out << c.button << " after stage " << c.lastClear;
}
class StagePressTest : public StagePopUpsTest, public ::testing::WithParamInterface<StagePress> {};

TEST_P(StagePressTest, AStagePressAsksAndItsOkStartsTheBattleOnce) {
    const StagePress& c = GetParam();
    Clear(1, c.lastClear, 3);
    SetLastClear(c.lastClear);
    ui::UIStageWave* list = OpenList();
    ASSERT_NE(list, nullptr);
    // Gives the opened list a frame before it is tapped through the hit test.
    Step();
    TapAt(*list, c.button);
    auto* box = dynamic_cast<ui::UIMessageBox_Custom*>(registry->Get(UI_POPUP::MESSAGE_BOX));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_lbTitle->Text(), c.title);
    EXPECT_EQ(box->m_lbContent->Text(), Text(34));
    EXPECT_TRUE(box->m_btnOK->ActiveSelf());
    EXPECT_TRUE(box->m_btnCancel->ActiveSelf());
    EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_STAGE_START), 1);
    // Asking is not starting: the stage change has to wait for the answer.
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());

    box->OnOK();
    // The answer carries the stage that was pressed, which for a replay differs from the next
    // stage.
    EXPECT_EQ(StageChangeManager::Instance().iTargetStage, c.stage);
    EXPECT_TRUE(StageChangeManager::Instance().IsChanging());
    // The list already counts as closed within the same call, though its object still lives and
    // can be pressed once more below.
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_STAGE_WAVE));
    EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_STAGE_START_YES), 1);
    // The list is on its way out: another press asks nothing.
    Slot(*list, c.slot)->OnClickStage();
    EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_STAGE_START), 1);
}

// Replaying a cleared stage asks like the next one.
INSTANTIATE_TEST_SUITE_P(Stages, StagePressTest,
                         ::testing::Values(StagePress{0, 1, "ROOT/GRID/1/UNLOCK/BtnClick", "Stage 1-1", 1},
                                           StagePress{17, 2, "ROOT/GRID/2/CLEAR/BtnClick", "Stage 2-17", 17}));

TEST_F(StagePopUpsTest, AStageBeyondTheLastScheduledOneGetsTheNoticeAndNoBattle) {
    ui::UIStageWave* list = OpenList();
    ASSERT_NE(list, nullptr);
    ui::UIStageWaveItem* item = Slot(*list, 1);
    // Ten pages of fifteen end at stage 150, so 151 is the first one past them. Setting it on an
    // existing button saves building a page that the table does not have.
    item->Init(151);
    item->OnClickStage();
    auto* box = dynamic_cast<ui::UIMessageBox_Custom*>(registry->Get(UI_POPUP::MESSAGE_BOX));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_lbTitle->Text(), "");
    EXPECT_EQ(box->m_lbContent->Text(), Text(2003));
    // A notice has one answer, so the single centred button replaces the pair.
    EXPECT_TRUE(box->m_btnOkCenter->ActiveSelf());
    EXPECT_FALSE(box->m_btnOK->ActiveSelf());
    EXPECT_FALSE(box->m_btnCancel->ActiveSelf());
    EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_STAGE_START), 0);
    // This OK just dismisses the notice; it must not be wired to the stage start that the same box
    // confirms elsewhere.
    box->OnOK();
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_STAGE_WAVE));
}

TEST_F(StagePopUpsTest, VictoryLightsItsStarsAndItsOkReturnsToTheLobbyOnce) {
    for (int stars = 0; stars <= 3; ++stars) {
        auto* victory = Open<ui::UIResultVictory>(UI_POPUP::UI_RESULT_VICTORY);
        ASSERT_NE(victory, nullptr);
        // The number of stars and the reward come from the caller. Zero stars is a valid victory
        // and leaves all three off.
        victory->Init(stars, 12345);
        EXPECT_EQ(LabelAt(*victory, "ROOT/REWARD_INFO/LBValue"), "12,345");
        EXPECT_EQ(LabelAt(*victory, "ROOT/LBTitle"), Text(37));
        EXPECT_EQ(LabelAt(*victory, "ROOT/BtnOK/LBValue"), Text(33));
        for (int i = 1; i <= 3; ++i) {
            const std::string star = "ROOT/STAR/" + std::to_string(i);
            // ON and OFF are separate children and must be opposite: with two stars, place 3 has
            // ON hidden and OFF visible.
            EXPECT_EQ(victory->GetTransform().Find(star + "/ON")->GetGameObject().ActiveSelf(), i <= stars) << stars;
            EXPECT_EQ(victory->GetTransform().Find(star + "/OFF")->GetGameObject().ActiveSelf(), i > stars) << stars;
        }
        // Four victories are shown one after another and the sounds add up, so the count is one
        // more than the star number.
        EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_VICTORY), stars + 1);
    }
    auto* victory = dynamic_cast<ui::UIResultVictory*>(registry->Get(UI_POPUP::UI_RESULT_VICTORY));
    Step();
    TapAt(*victory, "ROOT/BtnOK");
    // A second answer in the same frame, while the popup still exists, must not start another
    // change or sound again.
    victory->OnClickOK();
    EXPECT_TRUE(StageChangeManager::Instance().IsChanging());
    EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_VICTORY_OK), 1);
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_RESULT_VICTORY));
}

// What one button of the defeat popup leads to. UI_RESULT_DEFEAT in the last field stands for
// opening nothing further.
struct DefeatAnswer {
    const char* button;
    bool returns;
    UI_POPUP opens;
};
void PrintTo(const DefeatAnswer& c, std::ostream* out) {
    *out << c.button;
}
class DefeatTest : public StagePopUpsTest, public ::testing::WithParamInterface<DefeatAnswer> {};

TEST_P(DefeatTest, EachButtonAnswersOnceAndOnlyTheReincarnationStaysInTheBattle) {
    const DefeatAnswer& c = GetParam();
    auto* defeat = Open<ui::UIResultDefeat>(UI_POPUP::UI_RESULT_DEFEAT);
    ASSERT_NE(defeat, nullptr);
    EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_LOSE), 1);
    EXPECT_EQ(LabelAt(*defeat, "ROOT/LBTitle"), Text(38));
    EXPECT_EQ(LabelAt(*defeat, "ROOT/BtnOK/LBValue"), Text(33));
    EXPECT_EQ(LabelAt(*defeat, "ROOT/BtnReinCarnation/LBValue"), Text(30));
    EXPECT_EQ(LabelAt(*defeat, "ROOT/BtnStoreGold/LBValue"), Text(39));
    Step();
    // Opening the defeat popup may already have made this sound, so the later count is taken as a
    // difference.
    const long opens = SoundCount(SOUND_EFFECT_SORT::UI_OPEN);
    // A double tap, and taps on the other buttons after it: only the first answer acts.
    TapAt(*defeat, c.button);
    // Calls the handlers directly, since the popup has already been answered. One of them repeats
    // the tapped button and the other two are rival answers that would open or start something
    // else.
    defeat->OnClickOK();
    defeat->OnClickReinCarnation();
    defeat->OnClickStoreGold();
    EXPECT_EQ(StageChangeManager::Instance().IsChanging(), c.returns);
    EXPECT_EQ(registry->IsShow(UI_POPUP::UI_REIN_CARNATION), c.opens == UI_POPUP::UI_REIN_CARNATION);
    EXPECT_EQ(registry->IsShow(UI_POPUP::UI_SHOP), c.opens == UI_POPUP::UI_SHOP);
    // The answer's own open sound, and the open sounds of the fog and of the popup it opened.
    const long expected = 1 + (c.returns ? 1 : 0) + (c.opens != UI_POPUP::UI_RESULT_DEFEAT ? 1 : 0);
    // OK gives 1 + 1 + 0 = 2 sounds, reincarnation 1 + 0 + 1 = 2 and the gold shop 1 + 1 + 1 = 3.
    EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_OPEN) - opens, expected);
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_RESULT_DEFEAT));
}

INSTANTIATE_TEST_SUITE_P(Buttons, DefeatTest,
                         ::testing::Values(DefeatAnswer{"ROOT/BtnOK", true, UI_POPUP::UI_RESULT_DEFEAT},
                                           DefeatAnswer{"ROOT/BtnReinCarnation", false, UI_POPUP::UI_REIN_CARNATION},
                                           DefeatAnswer{"ROOT/BtnStoreGold", true, UI_POPUP::UI_SHOP}));

// A registry that records what was opened and gives a shop that records its tab.
class RecordingShop : public ui::UIShop {
  public:
    // Notes the tab instead of showing it, so the shop needs no layout or contents.
    void Show(UI_SHOP_TAP tab) override { tabs.push_back(tab); }
    std::vector<UI_SHOP_TAP> tabs;
};
// Stands in for the registry, with no popups of its own. A request for the shop gets the object
// the test supplied, any other gets null, so the caller must cope with a popup that did not open.
class OpenRecorder : public ::UIManager {
  public:
    UIBase* Open(UI_POPUP eUIPopUp, bool bAddPopUP) override {
        opened.emplace_back(eUIPopUp, bAddPopUP);
        return eUIPopUp == UI_POPUP::UI_SHOP ? shop : nullptr;
    }
    std::vector<std::pair<UI_POPUP, bool>> opened;
    // Not owned here; the object belongs to the engine.
    UIBase* shop = nullptr;
};

TEST_F(StagePopUpsTest, TheGoldShopButtonShowsTheGoldTabOnlyOnAShop) {
    // The defeat popup is built straight from its layout, because the recording registry would
    // answer a request for it with null.
    auto layout = fen::Resources::Load<fen::Template>("UI/Prefab/UI_RESULT/UIResultDefeat");
    ASSERT_NE(layout, nullptr);
    struct Case {
        bool aShop;
        std::vector<UI_SHOP_TAP> tabs;
    };
    for (const Case& c : {Case{true, {UI_SHOP_TAP::TAP_GOLD}}, Case{false, {}}}) {
        auto recording = std::make_shared<OpenRecorder>();
        fen::GameObject& shopObject = engine->CreateObject("Shop");
        auto& shop = shopObject.AddComponent<RecordingShop>();
        fen::GameObject& plain = engine->CreateObject("NotAShop");
        // In the second case the registry returns a plain screen under the shop's name. The button
        // has to check the type before it asks for a tab.
        recording->shop = c.aShop ? static_cast<UIBase*>(&shop) : &plain.AddComponent<UIBase>();
        ::UIManager::Install(recording);
        auto* defeat = fen::Instantiate(*layout)->GetComponent<ui::UIResultDefeat>();
        ASSERT_NE(defeat, nullptr);
        defeat->OnClickStoreGold();
        ASSERT_FALSE(recording->opened.empty());
        // Looks at the last request, as returning to the lobby may open something of its own
        // first.
        EXPECT_EQ(recording->opened.back(), std::pair(UI_POPUP::UI_SHOP, true));
        // The recording shop exists in both cases, so an empty list shows that it was not reached
        // by some other way.
        EXPECT_EQ(shop.tabs, c.tabs);
        ::UIManager::Install(nullptr);
        Step();
    }
}

TEST_F(StagePopUpsTest, TheReincarnationPopupShowsBothRewardsReadWhenItOpens) {
    battle->normal = 9876;
    auto* popUp = Open<ui::UIReinCarnation>(UI_POPUP::UI_REIN_CARNATION);
    ASSERT_NE(popUp, nullptr);
    // Changed after the opening, so labels that read the battle again would show 1 and 2 instead
    // of the sums below.
    battle->normal = 1;
    const std::pair<const char*, std::string> labels[] = {
        {"ROOT/LBTitle", Text(30)},
        {"ROOT/NORMAL/LBContent_1", Text(31)},
        {"ROOT/NORMAL/LBContent_2", Text(32)},
        {"ROOT/NORMAL/BtnOK/ROOT/LBValue", Text(33)},
        {"ROOT/NORMAL/REWARD_INFO/LBValue", "9,876"},
        {"ROOT/HIGH_CLASS/LBContent_1", Text(2019)},
        {"ROOT/HIGH_CLASS/LBContent_2", Text(2020)},
        {"ROOT/HIGH_CLASS/REWARD_INFO/LBValue", "19,752"},
    };
    for (const auto& [path, text] : labels) {
        EXPECT_EQ(LabelAt(*popUp, path), text) << path;
    }
    Step();
    TapAt(*popUp, "ROOT/BtnClose");
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_REIN_CARNATION));
}

// The gems are the sum finally paid, already doubled for the high class. The last two fields are
// the save afterwards: the last cleared stage and the number of stages still recorded as cleared.
struct ReincarnationCase {
    bool highClass;
    int lastClear;
    std::int64_t gems;
    int lastAfter;
    std::size_t clearsAfter;
};
void PrintTo(const ReincarnationCase& c, std::ostream* out) {
    *out << (c.highClass ? "high-class" : "normal") << " after stage " << c.lastClear;
}
class ReincarnationTest : public StagePopUpsTest, public ::testing::WithParamInterface<ReincarnationCase> {};

TEST_P(ReincarnationTest, PaysOnceResetsAndRestarts) {
    const ReincarnationCase& c = GetParam();
    Clear(1, c.lastClear, 3);
    SetLastClear(c.lastClear);
    // The battle doubles the high-class sum, so the expected 1200 needs a normal value of 600.
    battle->normal = c.gems / (c.highClass ? 2 : 1);
    const std::int64_t before = Gems();
    auto* popUp = Open<ui::UIReinCarnation>(UI_POPUP::UI_REIN_CARNATION);
    ASSERT_NE(popUp, nullptr);
    Step();
    TapAt(*popUp, c.highClass ? "ROOT/HIGH_CLASS/BtnOK" : "ROOT/NORMAL/BtnOK");
    // A second tap, on either button, pays nothing more.
    popUp->OnReinCarnation_NORMAL();
    popUp->OnClickOK_HighClassReincarnation();
    // Three presses and one sound: the first answer shuts out both buttons, not just its own.
    EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_REINCARNATION_OK), 1);
    EXPECT_EQ(Gems(), before + c.gems);
    // After stage 20 the high class leaves 19 as the last cleared stage and 19 records, which
    // makes stage 20 the next to play. The normal one leaves 0 and none.
    EXPECT_EQ(LastClear(), c.lastAfter);
    EXPECT_EQ(LocalDBStageInfo::Instance().GetClearStageList().size(), c.clearsAfter);
    EXPECT_TRUE(StageChangeManager::Instance().IsChanging());
    EXPECT_NE(registry->LoadingGameUI(), nullptr);
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_REIN_CARNATION));
}

// A normal one with no stage cleared pays nothing and still resets and restarts; the high-class one keeps the
// stages below the last cleared one cleared with three stars.
INSTANTIATE_TEST_SUITE_P(Sorts, ReincarnationTest,
                         ::testing::Values(ReincarnationCase{false, 0, 0, 0, 0},
                                           ReincarnationCase{false, 20, 600, 0, 0},
                                           ReincarnationCase{true, 20, 1200, 19, 19}));

TEST_F(StagePopUpsTest, ASaveThatCannotBeWrittenGrantsNoGems) {
    // The page is complete and unpaid, so the failed write is the one thing that can hold back its
    // 400 gems.
    Clear(1, 15, 3);
    SetLastClear(15);
    battle->normal = 700;
    const std::int64_t before = Gems();

    // The page's mark fails: no gems, no notice, and the page can still pay later.
    LocalDatabase::Current()->FailNextWrites(1, "DBTableStagePageRewardInfo");
    ui::UIStageWave* list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(Gems(), before);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_STAGE_PAGE_CLEAR));
    // The mark must not stay set in memory after the failed write, or the page would count as paid
    // without having paid.
    EXPECT_FALSE(LocalDBStagePageRewardInfo::Instance().IsRewardGetPage(1));
    registry->CloseAllPopUp();
    Step();

    // The reset fails: no gems, nothing reset, no restart.
    auto* popUp = Open<ui::UIReinCarnation>(UI_POPUP::UI_REIN_CARNATION);
    ASSERT_NE(popUp, nullptr);
    // Set after the popup is open, so the single failure falls on the commit of the reset and not
    // on an earlier write.
    LocalDatabase::Current()->FailNextCommits(1);
    popUp->OnReinCarnation_NORMAL();
    // Removes any fault that was not used up, so it cannot hit a later write.
    LocalDatabase::Current()->ClearFaults();
    EXPECT_EQ(Gems(), before);
    EXPECT_EQ(LastClear(), 15);
    // The reset is undone as a whole: the last cleared stage and its fifteen records both survive.
    EXPECT_EQ(LocalDBStageInfo::Instance().GetClearStageList().size(), 15u);
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
}

TEST_F(StagePopUpsTest, AHighClassReincarnationWithoutARewardRowOnlySounds) {
    // No row exists for stage 400, so the high-class reset has nothing to work from.
    SetLastClear(400);
    battle->normal = 50;
    const std::int64_t before = Gems();
    auto* popUp = Open<ui::UIReinCarnation>(UI_POPUP::UI_REIN_CARNATION);
    ASSERT_NE(popUp, nullptr);
    popUp->OnClickOK_HighClassReincarnation();
    // The sound answers the press itself and comes even when the reincarnation is not carried out.
    EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_REINCARNATION_OK), 1);
    EXPECT_EQ(Gems(), before);
    EXPECT_EQ(LastClear(), 400);
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
    // Enough frames for a closing popup to disappear, so its presence afterwards means that it was
    // not closed.
    Step(2);
    // It stays open and still answers.
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_REIN_CARNATION));
    EXPECT_FALSE(popUp->IsClosing());
}

TEST_F(StagePopUpsTest, AScreenWithoutItsChildrenLogsEachOnceAndStillAnswers) {
    fen::GameObject& bare = engine->CreateObject("Bare");
    auto& victory = bare.AddComponent<ui::UIResultVictory>();
    // One record per missing child, with its full path; the deepest star child is checked as well
    // as a direct one.
    EXPECT_EQ(Logged("ERROR, UIResultVictory, missing child ROOT/BtnOK"), 1);
    EXPECT_EQ(Logged("ERROR, UIResultVictory, missing child ROOT/STAR/3/OFF"), 1);
    // With no stars or labels to fill, Init still has to run through to its sound.
    victory.Init(2, 10);
    EXPECT_EQ(SoundCount(SOUND_EFFECT_SORT::UI_VICTORY), 1);
    auto& list = bare.AddComponent<ui::UIStageWave>();
    // Without a grid there are no places at all, which is handled like a grid of the wrong size:
    // one record and no refill.
    list.Init();
    EXPECT_EQ(Logged("ERROR, UIStageWave Count is Not Match"), 1);
}

}  // namespace
}  // namespace fen::test
