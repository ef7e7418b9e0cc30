// The acquisition and advert popups on the shipped layouts and tables, fed by the game stage's per-frame work: the
// relic queue's pages and pay-back, the honor queue's conditions, the timers counted in fixed steps, the advert
// offers.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "UITestSupport.h"
#include "framework/Language/LanguageManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TableRelicManager.h"
#include "gamedata/tables/TableShopManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/core/Ref.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Advertise/AdvertiseManager.h"
#include "shell/Relic/HonorDirectionManager.h"
#include "shell/Relic/RelicDirectionManager.h"
#include "shell/Relic/RelicManager.h"
#include "shell/Services/BattleServices.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Stage/StageInGame.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UINotification.h"
#include "ui/popups/UIAcquire.h"
#include "ui/popups/UIAdvertise.h"

namespace fen::test {
namespace {

// Runs the game stage's per-frame work in every frame's updates, as the stage system does.
class StageFeed : public fen::Component {
  public:
    StageInGame stage;

  protected:
    // The queues are drained from here, so what a test adds to a queue shows up only after its
    // next Step.
    void Update() override { stage.OnUpdateAfterStagePrework(); }
};

// Counts fixed steps and, after the popup's own step, notes whether it has finished its item.
template <class Popup>
class PopupStepWatch : public fen::Component {
  public:
    // A weak hold on the popup: once the popup is gone, Get() gives null and FixedUpdate goes on
    // counting steps without noting anything, so dirEnd can be shorter than steps.
    fen::Ref<Popup> popUp;
    int steps = 0;
    std::vector<std::pair<int, bool>> dirEnd;  // (step, IS_DIR_END) after each step

  protected:
    void FixedUpdate() override {
        ++steps;
        if (Popup* watched = popUp.Get()) {
            dirEnd.emplace_back(steps, watched->IS_DIR_END());
        }
    }
};

// Battle services whose stage state a test sets by hand. It starts at NONE, which lets the honor
// popup open; a test sets STAGE_ING to hold it back.
class StageStateBattle : public BattleServices {
  public:
    STAGE_STATE GetStageState() const override { return state; }
    STAGE_STATE state = STAGE_STATE::NONE;
};

// A missing label fails the test but does not end it: the marker text comes back in place of a
// null dereference, so the caller's own comparison fails with something readable.
std::string LabelText(UIBase& popUp, const char* path) {
    fen::Label* label = ui::FindComponent<fen::Label>(popUp.GetTransform(), path);
    EXPECT_NE(label, nullptr) << path;
    return label != nullptr ? label->Text() : std::string("<no label>");
}

// The fixture for the popup tests: the loaded game, battle services with a settable state, and a
// StageFeed that moves the queues on in each frame. The tests push data into a queue or call a
// manager, step frames, and then look at the registry, the widgets, the sounds and the saved
// player record.
class AcquireTest : public UIScreenTest {
  protected:
    void SetUp() override {
        UIScreenTest::SetUp();
        LoadGameInEnglish();
        // A fatal assertion inside LoadGameInEnglish leaves only that function, so SetUp has to
        // look for the failure itself before it builds on a game that did not load.
        if (HasFatalFailure()) {
            return;
        }
        battle = std::make_shared<StageStateBattle>();
        BattleServices::Install(battle);
        feed = &fen::GameObject::Create("Feed").AddComponent<StageFeed>();
    }
    void TearDown() override {
        // The services and the database are reached through static calls and outlive the fixture,
        // so both are let go here before the base class tears down the rest.
        BattleServices::Install(nullptr);
        LocalDatabase::Close();
        UIScreenTest::TearDown();
    }
    static const TableRelicData* Relic(int id) { return TableRelicManager::Instance().GetRelicData(id, 1); }
    template <class T>
    T* Shown(UI_POPUP kind) const {
        // Null when the registry has no such popup and also when the popup is of another type, so
        // one ASSERT_NE on the result covers both.
        return dynamic_cast<T*>(registry->Get(kind));
    }
    static std::string SpriteOf(ui::UIAcquire& popUp) {
        return popUp.m_spImage ? popUp.m_spImage->SpriteName() : std::string("<no sprite>");
    }
    // Counts over everything recorded so far in the test, not since the last call, so the expected
    // numbers add up as a test goes on.
    long SoundsOf(SOUND_EFFECT_SORT sort) const {
        return std::count_if(Sounds().begin(), Sounds().end(),
                             [&](const auto& played) { return played.second == sort; });
    }
    // Steps frame by frame until done() holds or the limit passes; false on the limit.
    template <class Done>
    bool StepUntil(Done done, int limit = 2000) {
        // The condition is checked before each step, so one that already holds costs no frame. The
        // check after the loop covers the last step, which would otherwise go unseen.
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }

    std::shared_ptr<StageStateBattle> battle;
    StageFeed* feed = nullptr;
};

// Follows a batch of three relics through one reused popup, from the first page to the pay-back.
// The second list names the two relics to be paid back, at 5,000 gold each, hence the 10,000 at
// the end.
TEST_F(AcquireTest, ThreeQueuedRelicsPlayInOnePopupForUpTo151StepsEachThenThePayBack) {
    const TableRelicData* relics[] = {Relic(3), Relic(9), Relic(15)};
    for (const TableRelicData* relic : relics) {
        ASSERT_NE(relic, nullptr);
    }
    RelicDirectionManager::Instance().Add({relics[0], relics[1], relics[2]}, {relics[1], relics[2]});
    Step();
    auto* popUp = Shown<ui::UIAcquire>(UI_POPUP::UI_ACQUIRE);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(SoundsOf(SOUND_EFFECT_SORT::UI_OPEN), 0) << "the acquisition opens silently";
    // Made after the popup is already up, so the count starts at 0 with the first page and every
    // fixed step of that page is seen.
    auto& watch = fen::GameObject::Create("Watch").AddComponent<PopupStepWatch<ui::UIAcquire>>();
    watch.popUp = popUp;

    const glm::vec4 colours[] = {{1, 1, 1, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}};
    // No Step is needed between pages: the frame whose fixed step finishes a page also runs the
    // feed's Update, which puts the next relic up. When StepUntil returns, the sprite, the light
    // colour and IS_DIR_END already belong to the next page, while the watch still holds the true
    // it noted before.
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(Shown<ui::UIAcquire>(UI_POPUP::UI_ACQUIRE), popUp) << "one popup for the whole batch";
        EXPECT_EQ(SpriteOf(*popUp), std::string(relics[page]->strUIPortrait.View()));
        EXPECT_EQ(popUp->m_spLight->Color(), colours[page]);
        EXPECT_FALSE(popUp->IS_DIR_END());
        // The page on show has already left the queue, so three relics leave 2 waiting on the
        // first page, 1 on the second and 0 on the third.
        EXPECT_EQ(RelicDirectionManager::Instance().GetDirCount(), 2 - page);
        // Three seconds of 0.02 s steps summed in floats reach 3 only at the 151st step.
        const int start = watch.steps;
        // Entries up to start belong to earlier pages, and the newest of them is true from the
        // page before. Without the comparison with start, the wait would end at once on that old
        // entry.
        ASSERT_TRUE(StepUntil(
            [&] { return !watch.dirEnd.empty() && watch.dirEnd.back().first > start && watch.dirEnd.back().second; }));
        // StepUntil only looks between frames, so the exact step is searched for in the notes. The
        // first true entry after start gives the page's length, counted from 1.
        const auto firstEnd = std::find_if(watch.dirEnd.begin(), watch.dirEnd.end(),
                                           [&](const auto& step) { return step.first > start && step.second; });
        EXPECT_EQ(firstEnd->first - start, 151);
        EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_ACQUIRE));
    }
    // After the third page the popup closes itself: the registry lets it go a frame later, then the pay-back opens.
    EXPECT_TRUE(popUp->IsClosing());
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_RELIC_REWARD));
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ACQUIRE));
    // One close sound for the whole batch: passing from page to page plays none.
    EXPECT_EQ(SoundsOf(SOUND_EFFECT_SORT::UI_CLOSE), 1);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_RELIC_REWARD));
    Step();
    auto* payBack = Shown<ui::UIRelicReward>(UI_POPUP::UI_RELIC_REWARD);
    ASSERT_NE(payBack, nullptr);
    EXPECT_EQ(LabelText(*payBack, "ROOT/REWARD_INFO/LBValue"), "10,000");
    // Opening the pay-back empties its list. That is why the five further frames below find the
    // same popup and no second announcement.
    EXPECT_EQ(RelicDirectionManager::Instance().GetReturnCount(), 0);
    EXPECT_TRUE(SoundManager::Instance().IsPlaying(SOUND_EFFECT_SORT::UI_RELIC_ACQUIRE_COLLAPSE));
    Step(5);
    EXPECT_EQ(Shown<ui::UIRelicReward>(UI_POPUP::UI_RELIC_REWARD), payBack) << "announced once";
}

// Covers OK in its two roles: with a relic still queued it only finishes the page, and with an
// empty queue it closes the popup.
TEST_F(AcquireTest, OKShowsTheNextRelicTheFrameAfterAndClosesOnTheLast) {
    RelicDirectionManager::Instance().Add({Relic(1), Relic(11)}, {});
    Step();
    auto* popUp = Shown<ui::UIAcquire>(UI_POPUP::UI_ACQUIRE);
    ASSERT_NE(popUp, nullptr);
    Step(3);
    EXPECT_EQ(SpriteOf(*popUp), "Relic_01");
    popUp->OnClickClose();
    // The click marks the page as finished but does not fetch the next relic itself. The feed does
    // that in its next Update, so the old sprite stays up until the Step below.
    EXPECT_TRUE(popUp->IS_DIR_END());
    EXPECT_FALSE(popUp->IsClosing()) << "one relic still waits";
    Step();
    EXPECT_EQ(SpriteOf(*popUp), "Relic_11");
    EXPECT_EQ(popUp->m_spLight->Color(), UtilManager::Instance().GetRelicColor(RELIC_GRADE::UNIQUE));
    EXPECT_FALSE(popUp->IS_DIR_END());
    EXPECT_LT(popUp->m_fAccumTime, 0.1f) << "the new relic counts from 0";

    // A tap on the last one closes the popup with the click and the close sound; the pay-back has nothing to say.
    Step(2);
    Tap(CentreOf(popUp->GetTransform(), "BtnOK"));
    EXPECT_TRUE(popUp->IsClosing());
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ACQUIRE));
    // The count covers the whole test: the direct call of OnClickClose above adds no click sound,
    // and the tap on the button adds the one.
    EXPECT_EQ(SoundsOf(SOUND_EFFECT_SORT::UI_BTN_CLICK), 1);
    EXPECT_EQ(SoundsOf(SOUND_EFFECT_SORT::UI_CLOSE), 1);
    Step(3);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ACQUIRE));
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_RELIC_REWARD));
}

// The popup is still registered while it closes. A relic added in that time must stay in the
// queue, or it would be handed to a popup that vanishes before the player sees it.
TEST_F(AcquireTest, ARelicQueuedWhileThePopupClosesWaitsForAFreshOne) {
    RelicDirectionManager::Instance().Add({Relic(2)}, {});
    Step();
    auto* first = Shown<ui::UIAcquire>(UI_POPUP::UI_ACQUIRE);
    ASSERT_NE(first, nullptr);
    // A fresh popup may take the freed one's address: what shows it is that the first is gone.
    const fen::Ref<ui::UIAcquire> firstAlive(first);
    first->OnClickClose();
    ASSERT_TRUE(first->IsClosing());
    RelicDirectionManager::Instance().Add({Relic(7)}, {});
    Step();
    // The first frame only lets the closing popup go. The relic is taken in the second, when a new
    // popup can open, and the count then drops to 0.
    EXPECT_EQ(RelicDirectionManager::Instance().GetDirCount(), 1) << "not handed to the popup on its way out";
    Step();
    auto* second = Shown<ui::UIAcquire>(UI_POPUP::UI_ACQUIRE);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(firstAlive);
    EXPECT_EQ(SpriteOf(*second), "Relic_07");
    EXPECT_EQ(RelicDirectionManager::Instance().GetDirCount(), 0);
}

// Add replaces both lists and does not append to them. After the second call only relic 5 waits,
// and the pay-back entry for relic 2 is gone along with relics 1 and 2.
TEST_F(AcquireTest, AnotherGrantReplacesTheRelicsStillWaiting) {
    RelicDirectionManager& queue = RelicDirectionManager::Instance();
    queue.Add({Relic(1), Relic(2)}, {Relic(2)});
    queue.Add({Relic(5)}, {});
    EXPECT_EQ(queue.GetDirCount(), 1);
    EXPECT_EQ(queue.GetReturnCount(), 0);
    Step();
    auto* popUp = Shown<ui::UIAcquire>(UI_POPUP::UI_ACQUIRE);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(SpriteOf(*popUp), "Relic_05");
}

// Honor differs from relics in that each amount gets a popup of its own, which closes itself when
// its time is up. At 0.02 s a step, 500 steps make ten seconds.
TEST_F(AcquireTest, AnHonorAmountShowsPlainFor500StepsOrUntilOK) {
    HonorDirectionManager::Instance().Add({1234567});
    Step();
    auto* popUp = Shown<ui::UIAcquireHonor>(UI_POPUP::UI_ACQUIRE_HONOR);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(SoundsOf(SOUND_EFFECT_SORT::UI_OPEN), 0) << "the honor popup opens silently";
    EXPECT_EQ(LabelText(*popUp, "ROOT/LBValue"), "1234567") << "no thousands separators";
    EXPECT_FALSE(popUp->IS_DIR_END());
    auto& watch = fen::GameObject::Create("Watch").AddComponent<PopupStepWatch<ui::UIAcquireHonor>>();
    watch.popUp = popUp;
    ASSERT_TRUE(StepUntil([&] { return !watch.dirEnd.empty() && watch.dirEnd.back().second; }));
    EXPECT_EQ(watch.dirEnd.back().first, 500);
    // Finishing and closing fall in the same frame, yet the registry still lists the popup. It is
    // gone after the next Step, and only then can another amount open.
    EXPECT_TRUE(popUp->IsClosing());
    EXPECT_TRUE(registry->IsShow(UI_POPUP::UI_ACQUIRE_HONOR));
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ACQUIRE_HONOR));
    EXPECT_EQ(SoundsOf(SOUND_EFFECT_SORT::UI_CLOSE), 1);

    // OK closes at once; a second amount waits for the first popup to go and shows in a fresh one.
    HonorDirectionManager::Instance().Add({20, 30});
    Step();
    auto* next = Shown<ui::UIAcquireHonor>(UI_POPUP::UI_ACQUIRE_HONOR);
    ASSERT_NE(next, nullptr);
    const fen::Ref<ui::UIAcquireHonor> nextAlive(next);
    EXPECT_EQ(LabelText(*next, "ROOT/LBValue"), "20");
    Step(2);
    Tap(CentreOf(next->GetTransform(), "BtnOK"));
    EXPECT_TRUE(next->IsClosing());
    Step();
    // The frame that lets the first popup go does not open the next one, so 30 is still queued
    // here and appears one Step later.
    EXPECT_EQ(HonorDirectionManager::Instance().GetDirCount(), 1);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ACQUIRE_HONOR));
    Step();
    auto* last = Shown<ui::UIAcquireHonor>(UI_POPUP::UI_ACQUIRE_HONOR);
    ASSERT_NE(last, nullptr);
    // The second popup may sit at the same address as the first, so the weak reference, not a
    // comparison of pointers, shows that the first was destroyed.
    EXPECT_FALSE(nextAlive);
    EXPECT_EQ(LabelText(*last, "ROOT/LBValue"), "30");
    EXPECT_EQ(HonorDirectionManager::Instance().GetDirCount(), 0);
}

// Each case sets up one thing that holds the honor popup back, queues an amount, and then takes
// the hindrance away. The amount must survive the wait and show in the very next frame.
TEST_F(AcquireTest, TheHonorPopupOpensInTheFirstFrameWithoutBattleResultOrFog) {
    const struct {
        const char* what;
        std::optional<UI_POPUP> blocker;  // none: the battle itself holds it back
    } cases[] = {
        {"battle", std::nullopt},
        {"defeat", UI_POPUP::UI_RESULT_DEFEAT},
        {"victory", UI_POPUP::UI_RESULT_VICTORY},
        {"fog", UI_POPUP::UI_FOG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.blocker) {
            battle->state = STAGE_STATE::STAGE_ING;
        } else {
            ASSERT_NE(registry->Open(*c.blocker, true), nullptr);
        }
        HonorDirectionManager::Instance().Add({500});
        // Ten frames are far more than the one an unhindered popup needs. The count of 1
        // afterwards shows that the amount was kept and neither shown nor dropped.
        Step(10);
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ACQUIRE_HONOR));
        EXPECT_EQ(HonorDirectionManager::Instance().GetDirCount(), 1);
        if (!c.blocker) {
            battle->state = STAGE_STATE::NONE;
        } else {
            registry->Close(*c.blocker, false);
        }
        Step();
        auto* popUp = Shown<ui::UIAcquireHonor>(UI_POPUP::UI_ACQUIRE_HONOR);
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(LabelText(*popUp, "ROOT/LBValue"), "500");
        // Closed by hand so that the next case does not wait out the 500 steps and does not find
        // this case's popup still up.
        registry->Close(UI_POPUP::UI_ACQUIRE_HONOR, false);
        Step();
    }
}

// A grant's counts, new marks and gold, then its pages one by one (each passed with OK) and the pay-back popup.
TEST_F(AcquireTest, AGrantCountsUpToThreeCopiesMarksNewRelicsAndPaysTheRestBack) {
    const struct {
        const char* what;
        std::vector<int> ownedBefore;  // copies owned before, per relic of the grant
        std::vector<int> granted;
        std::vector<int> ownedAfter;
        std::vector<bool> marked;            // per relic of the grant: marked new
        std::int64_t gold;                   // paid back
        std::optional<std::string> payBack;  // the pay-back popup's gold; none: no popup
    } cases[] = {
        {"owned twice, received twice", {2, 2}, {4, 4}, {3, 3}, {false, false}, 5000, "5,000"},
        {"not owned, received once", {0}, {6}, {1}, {true}, 0, std::nullopt},
        {"three at three", {3, 3, 3}, {8, 10, 12}, {3, 3, 3}, {false, false, false}, 15000, "15,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const TableRelicData*> grant;
        for (std::size_t i = 0; i < c.granted.size(); ++i) {
            const int id = c.granted[i];
            // Brings the relic up to the wanted count. When an id occurs twice in a grant, the
            // second pass finds the count already reached and adds nothing. The assertion ends the
            // test if an add fails, where the loop would otherwise never finish.
            while (LocalDBRelicManager::Instance().GetRelicCount(id) < c.ownedBefore[i]) {
                ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(id));
            }
            grant.push_back(Relic(id));
            ASSERT_NE(grant.back(), nullptr);
        }
        // Gold paid back in earlier cases stays with the player, so the test compares the change
        // and not the total.
        const std::int64_t gold = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD;
        RelicManager::Instance().OnRelicAcquire(&grant);
        for (std::size_t i = 0; i < c.granted.size(); ++i) {
            EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(c.granted[i]), c.ownedAfter[i]) << i;
            // A mark needs a relic that was not owned before: relic 6 gets one at its first copy,
            // while relics already owned get none, whether the copy is kept or paid back.
            EXPECT_EQ(UtilManager::Instance().IsNewRelic(c.granted[i]), c.marked[i]) << i;
        }
        EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD - gold, c.gold);

        // Every granted copy has its page, the paid-back ones too, so relic 4 is shown twice in
        // the first case. The Step at the top brings up the page that the click of the round
        // before made way for.
        for (std::size_t page = 0; page < grant.size(); ++page) {
            Step();
            auto* popUp = Shown<ui::UIAcquire>(UI_POPUP::UI_ACQUIRE);
            ASSERT_NE(popUp, nullptr) << page;
            EXPECT_EQ(SpriteOf(*popUp), std::string(grant[page]->strUIPortrait.View())) << page;
            EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_RELIC_REWARD)) << "the pay-back waits for every page";
            popUp->OnClickClose();
        }
        // After the last click one frame removes the popup and the next opens the pay-back. The
        // third leaves room to see that nothing else happens.
        Step(3);
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ACQUIRE));
        auto* payBack = Shown<ui::UIRelicReward>(UI_POPUP::UI_RELIC_REWARD);
        // Compares presence with expectation in both directions, so a pay-back popup with nothing
        // to pay fails as well as a missing one. It also makes the dereference of c.payBack below
        // valid.
        ASSERT_EQ(payBack != nullptr, c.payBack.has_value());
        if (payBack != nullptr) {
            EXPECT_EQ(LabelText(*payBack, "ROOT/REWARD_INFO/LBValue"), *c.payBack);
            EXPECT_TRUE(SoundManager::Instance().IsPlaying(SOUND_EFFECT_SORT::UI_RELIC_ACQUIRE_COLLAPSE));
            // Closed here so that a later case without a pay-back, such as the second, does not
            // find this popup.
            registry->Close(UI_POPUP::UI_RELIC_REWARD, false);
            Step();
        }
    }
}

// The shop's relic row takes its gems only when they reach the price; the myth offer takes none.
TEST_F(AcquireTest, BuyingRelicsTakesTheGemsOnlyWhenTheyReachThePrice) {
    TableShopData row;
    row.iNeedGem = 300;
    // The number of relics to draw, which is why a granted purchase leaves 3 in the queue.
    row.iParameter = 3;
    const struct {
        const char* what;
        std::int64_t gems;
        bool myth;
        bool granted;
        std::int64_t gemsAfter;
    } cases[] = {
        {"enough", 1000, false, true, 700},
        {"exactly the price", 300, false, true, 0},
        {"short by one", 299, false, false, 299},
        {"none for the myth offer", 0, true, true, 0},
    };
    DBTablePlayerInfo& player = *LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Since Add replaces what is waiting, an empty grant clears the queue. Without it the
        // refused purchase would still count the 3 relics of the case before.
        RelicDirectionManager::Instance().Add({}, {});
        // Writes straight into the player record that the purchase reads, so each case starts from
        // its own number of gems.
        player.USER_GEM = c.gems;
        const bool granted =
            c.myth ? RelicManager::Instance().OnBuyMythRelic(row) : RelicManager::Instance().OnBuyRelic(row);
        EXPECT_EQ(granted, c.granted);
        EXPECT_EQ(player.USER_GEM, c.gemsAfter);
        EXPECT_EQ(RelicDirectionManager::Instance().GetDirCount(), c.granted ? 3 : 0);
        if (c.myth) {
            // Only the grade is checked, because the test does not fix which relics the draw
            // picks.
            for (const TableRelicData& relic : RelicDirectionManager::Instance().DirectionDataList()) {
                EXPECT_EQ(relic.eGrade, RELIC_GRADE::MYTH);
            }
        }
    }
}

// Two first clears while the victory popup is up: only the later amount shows, once the popup and the fog are gone.
TEST_F(AcquireTest, HonorWaitsForTheVictoryAndTheFogAndShowsOnlyTheLaterGrant) {
    ASSERT_NE(registry->Open(UI_POPUP::UI_RESULT_VICTORY, true), nullptr);
    HonorDirectionManager::Instance().Add({100});
    HonorDirectionManager::Instance().Add({240});
    Step(3);
    registry->Close(UI_POPUP::UI_RESULT_VICTORY, false);
    // The fog opens with no frame between it and the closing of the victory popup. A Step in
    // between would let the honor popup through.
    ASSERT_NE(registry->Open(UI_POPUP::UI_FOG, true), nullptr);
    Step(3);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ACQUIRE_HONOR));
    registry->Close(UI_POPUP::UI_FOG, false);
    Step();
    auto* popUp = Shown<ui::UIAcquireHonor>(UI_POPUP::UI_ACQUIRE_HONOR);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(LabelText(*popUp, "ROOT/LBValue"), "240");
    EXPECT_EQ(HonorDirectionManager::Instance().GetDirCount(), 0);
}

// Without relic rows every draw yields nothing: nothing is granted, no gems are taken, no popup opens.
class EmptyDrawTest : public UIScreenTest {
  protected:
    void SetUp() override {
        UIScreenTest::SetUp();
        // Only the save database is opened and the game's tables are not loaded, which is what
        // leaves the draws without relic rows.
        ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_dir.Path()));
    }
    void TearDown() override {
        LocalDatabase::Close();
        UIScreenTest::TearDown();
    }
};

// Tries each way to a grant: both purchases, the end of an exploration, and a null list, which has
// to be accepted quietly. The player is held by reference, so the later comparisons read the
// record as it stands after the calls.
TEST_F(EmptyDrawTest, AnEmptyDrawGrantsNothingAndTakesNothing) {
    TableShopData row;
    row.iNeedGem = 300;
    row.iParameter = 2;
    const DBTablePlayerInfo& player = *LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    const std::int64_t gems = player.USER_GEM;
    const std::int64_t gold = player.USER_GOLD;
    EXPECT_FALSE(RelicManager::Instance().OnBuyRelic(row));
    EXPECT_FALSE(RelicManager::Instance().OnBuyMythRelic(row));
    RelicManager::Instance().OnRelicExploreEnd();
    RelicManager::Instance().OnRelicAcquire(nullptr);
    Step(3);
    EXPECT_EQ(player.USER_GEM, gems);
    EXPECT_EQ(player.USER_GOLD, gold);
    EXPECT_TRUE(LocalDBRelicManager::Instance().GetRelicInfoList().empty());
    EXPECT_EQ(RelicDirectionManager::Instance().GetDirCount(), 0);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ACQUIRE));
    // The 2 at the end is the row's iParameter. The line is expected once although two purchases
    // fail, as the myth offer does not log under OnBuyRelic.
    EXPECT_EQ(capture->Count("ERROR, RelicManager, OnBuyRelic(), no relic drawn : 2"), 1u);
}

TEST_F(AcquireTest, ThePayBackPopupNamesItsTextsAndFormatsTheGold) {
    auto* popUp = dynamic_cast<ui::UIRelicReward*>(registry->Open(UI_POPUP::UI_RELIC_REWARD, true));
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(LabelText(*popUp, "ROOT/BtnOK/LBValue"), Text(33));
    EXPECT_EQ(LabelText(*popUp, "LBValue"), Text(54));
    // Init may be called again on an open popup, and the label then shows the latest amount. The
    // values cover no separator, one and two, and zero, which prints as 0 and not as an empty
    // text.
    for (auto [gold, shown] : {std::pair{5000, "5,000"}, {15000, "15,000"}, {1234567, "1,234,567"}, {0, "0"}}) {
        popUp->Init(gold);
        EXPECT_EQ(LabelText(*popUp, "ROOT/REWARD_INFO/LBValue"), shown);
    }
    popUp->OnClickOK();
    // A second click on a popup that is already closing must do nothing, so only one close sound
    // is counted below.
    popUp->OnClickOK();
    Step();
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_RELIC_REWARD));
    EXPECT_EQ(SoundsOf(SOUND_EFFECT_SORT::UI_CLOSE), 1);
}

TEST_F(AcquireTest, TheAdvertOfferShowsTheNextAndTheLargestReward) {
    // The next reward is 50 plus 5 for each advert seen, up to 1000. A count of 3 gives 65, 189
    // gives 50 + 945 = 995, and 190 reaches 1000 exactly. At 500 the sum would be 2550, so the
    // limit holds it at 1000.
    for (auto [count, next] : {std::pair{0, "50"}, {1, "55"}, {3, "65"}, {189, "995"}, {190, "1000"}, {500, "1000"}}) {
        // The stored count has to be set before Open, as the offer takes its reward texts from it
        // when it opens.
        fen::PreferenceStore::Shared().SetInt("ADVERTISE_VIEW_COUNT_KEY", count);
        auto* offer = registry->Open(UI_POPUP::UI_ADVERTISE, true);
        ASSERT_NE(dynamic_cast<ui::UIAdvertise*>(offer), nullptr);
        EXPECT_EQ(LabelText(*offer, "ROOT/INFO/REWARD_INFO_1/LBValue"), next) << count;
        EXPECT_EQ(LabelText(*offer, "ROOT/INFO/REWARD_INFO_2/LBValue"), "1000");
    }
    // The offer from the last round is still open, so its fixed texts can be read without opening
    // another.
    auto* offer = registry->Get(UI_POPUP::UI_ADVERTISE);
    const std::pair<const char*, int> texts[] = {
        {"ROOT/INFO/LBContent_1", 2026},
        {"ROOT/INFO/LBContent_2", 2027},
        {"ROOT/INFO/BtnCancel/ROOT/LBValue", 3},
        {"ROOT/INFO/BtnOK/ROOT/LBValue", 2},
        {"ROOT/INFO/REWARD_INFO_1/LBComment", 2029},
        {"ROOT/INFO/REWARD_INFO_2/LBComment", 2030},
    };
    for (const auto& [path, id] : texts) {
        EXPECT_EQ(LabelText(*offer, path), Text(id)) << path;
    }
}

TEST_F(AcquireTest, TheAdvertOfferWithoutAVideoSaysSoAndStaysOpen) {
    const std::int64_t gems = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GEM;
    // The round without the manager has to come first, because the manager made in the second
    // stays for the rest of the test. Both rounds end in the same notice, with the offer open and
    // the gems unchanged.
    for (bool withAdverts : {false, true}) {
        SCOPED_TRACE(withAdverts);
        if (withAdverts) {
            fen::GameObject::Create("AdvertiseManager").AddComponent<AdvertiseManager>();
        }
        auto* offer = dynamic_cast<ui::UIAdvertise*>(registry->Open(UI_POPUP::UI_ADVERTISE, true));
        ASSERT_NE(offer, nullptr);
        Step();
        Tap(CentreOf(offer->GetTransform(), "ROOT/INFO/BtnOK"));
        // The log line shows that the request reached the manager when there was one. The notice
        // alone could not tell the two rounds apart.
        EXPECT_EQ(capture->Count("AdvertiseManager, ShowRewardAd"), withAdverts ? 1u : 0u);
        auto* toast = Shown<ui::UINotification>(UI_POPUP::UI_NOTI);
        ASSERT_NE(toast, nullptr);
        EXPECT_EQ(toast->m_lbContent->Text(), Text(2028));
        Step(3);
        EXPECT_EQ(registry->Get(UI_POPUP::UI_ADVERTISE), offer) << "the offer stays open";
        EXPECT_FALSE(offer->IsClosing());
        EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GEM, gems);
        // Cancel closes it.
        offer->OnClickCancel();
        Step(2);
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ADVERTISE));
        // The notice is removed so that the one found in the second round comes from that round's
        // own tap.
        registry->Close(UI_POPUP::UI_NOTI, false);
        Step();
    }
}

// Opens the box twice: closed the first time, accepted the second. The first answer counts, so
// OnOK after OnClose grants nothing and adds neither a click nor a close sound.
TEST_F(AcquireTest, TheAdvertRemovalGrantsOnceAndTheCloseButtonGrantsNothing) {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    // Adverts must be on at the start, or the later check that accepting turns them off would
    // prove nothing.
    LocalDBPlayerInfo::Instance().SetAdvertisePlay(true);
    const std::int64_t gems = player->USER_GEM;

    auto* box = dynamic_cast<ui::UIAdvertiseStopMsgBox*>(registry->Open(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, true));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_lbTitle->Text(), Text(2050));
    EXPECT_EQ(box->m_lbSubTitle->Text(), Text(2051));
    EXPECT_EQ(LabelText(*box, "ROOT/LBGemValue"), Text(2052));
    box->OnClose();
    box->OnOK();
    Step(2);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX));
    EXPECT_EQ(player->USER_GEM, gems);
    EXPECT_TRUE(player->IS_PLAY_ADVERTISE);
    EXPECT_EQ(SoundsOf(SOUND_EFFECT_SORT::UI_BTN_CLICK), 1);
    EXPECT_EQ(SoundsOf(SOUND_EFFECT_SORT::UI_CLOSE), 1);

    box = dynamic_cast<ui::UIAdvertiseStopMsgBox*>(registry->Open(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, true));
    ASSERT_NE(box, nullptr);
    Step();
    Tap(CentreOf(box->GetTransform(), "ROOT/Btn_OK"));
    // The tap closes the popup, so the pointer is cleared to keep the checks below from using it.
    box = nullptr;
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX));
    // Accepting pays 3000 gems and switches adverts off together. The player pointer leads to the
    // live record, so both are read without fetching it again.
    EXPECT_EQ(player->USER_GEM, gems + 3000);
    EXPECT_FALSE(player->IS_PLAY_ADVERTISE);
    EXPECT_EQ(SoundsOf(SOUND_EFFECT_SORT::UI_BTN_CLICK), 2);
    EXPECT_EQ(SoundsOf(SOUND_EFFECT_SORT::UI_CLOSE), 2);
    // The offer is not made again once adverts are off.
    UtilManager::Instance().ShowInterstitialAdStopMsgBox();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX));
}

// The counterpart of the test above, with OK as the first answer: neither a second OK nor a close
// afterwards may pay again or play another click.
TEST_F(AcquireTest, ASecondAnswerOfTheRemovalPaysNothing) {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    LocalDBPlayerInfo::Instance().SetAdvertisePlay(true);
    const std::int64_t gems = player->USER_GEM;
    auto* box = dynamic_cast<ui::UIAdvertiseStopMsgBox*>(registry->Open(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, true));
    ASSERT_NE(box, nullptr);
    box->OnOK();
    box->OnOK();
    box->OnClose();
    EXPECT_EQ(player->USER_GEM, gems + 3000);
    EXPECT_EQ(SoundsOf(SOUND_EFFECT_SORT::UI_BTN_CLICK), 1);
}

// The popups sit on an object with no children, so each widget lookup fails as the component is
// added. A count of exactly 1 shows that the loss is logged and that the log is not filled again
// later.
TEST_F(AcquireTest, MissingWidgetsAreLoggedOnceAtWakeAndLeftAlone) {
    fen::GameObject& bare = fen::GameObject::Create("Bare");
    auto& relic = bare.AddComponent<ui::UIAcquire>();
    auto& honor = bare.AddComponent<ui::UIAcquireHonor>();
    auto& payBack = bare.AddComponent<ui::UIRelicReward>();
    bare.AddComponent<ui::UIAdvertise>();
    bare.AddComponent<ui::UIAdvertiseStopMsgBox>();
    for (const char* line :
         {"ERROR, UIAcquire, missing child : ROOT/SPLight", "ERROR, UIAcquireHonor, missing child : ROOT/LBValue",
          "ERROR, UIRelicReward, missing child : ROOT/REWARD_INFO/LBValue", "ERROR, UIAdvertise, missing child : ROOT",
          "ERROR, UIAdvertiseStopMsgBox, missing child : ROOT/LBGemValue"}) {
        EXPECT_EQ(capture->Count(line), 1u) << line;
    }
    // Init writes to widgets that are not there and has to pass over them. The relic popup still
    // starts its item, so IS_DIR_END is false, and the Step then runs the popups' updates in the
    // same state.
    relic.Init("Relic_01", RELIC_GRADE::RARE);
    honor.Init(5);
    payBack.Init(5000);
    EXPECT_FALSE(relic.IS_DIR_END());
    Step();
}

// Every label of the five popups shows its whole text inside its box, in both languages.
TEST_F(AcquireTest, TheTextsFitInEnglishAndKorean) {
    // At 190 adverts the next reward reaches 1000, the longest text its label can hold.
    fen::PreferenceStore::Shared().SetInt("ADVERTISE_VIEW_COUNT_KEY", 190);
    for (const char* lang : {"eng", "kor"}) {
        // The language is changed before the popups open, so that their labels are filled in it.
        ASSERT_TRUE(LanguageManager::Instance().ChangeLang(lang));
        const UI_POPUP kinds[] = {UI_POPUP::UI_ACQUIRE, UI_POPUP::UI_ACQUIRE_HONOR, UI_POPUP::UI_RELIC_REWARD,
                                  UI_POPUP::UI_ADVERTISE, UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX};
        for (UI_POPUP kind : kinds) {
            UIBase* popUp = registry->Open(kind, true);
            ASSERT_NE(popUp, nullptr);
            if (auto* honor = dynamic_cast<ui::UIAcquireHonor*>(popUp)) {
                // Ten digits, the widest amount tried here. The value is beyond 32 bits, so it
                // also needs an Init that takes a 64-bit number.
                honor->Init(9999999999);
            }
            if (auto* payBack = dynamic_cast<ui::UIRelicReward*>(popUp)) {
                // Prints as 999,999,999, with the separators taking up width too.
                payBack->Init(999999999);
            }
            for (fen::Label* label : popUp->GetGameObject().GetComponentsInChildren<fen::Label>()) {
                SCOPED_TRACE(std::string(lang) + " " + std::string(EnumName(kind)) + " " +
                             label->GetGameObject().Name() + ": " + label->Text());
                // The box is noted before the overflow mode changes, because ResizeHeight lets the
                // label grow with its text and would then compare the text with itself.
                const glm::vec2 box(label->Width(), label->Height());
                // In this mode the text wraps at the label's width and is not cut or shrunk to
                // fit, so PrintedSize gives the room the whole text needs.
                label->SetOverflow(fen::Label::Overflow::ResizeHeight);
                const glm::vec2 printed = label->PrintedSize();
                EXPECT_LE(printed.x, box.x);
                EXPECT_LE(printed.y, box.y);
            }
            registry->Close(kind, false);
        }
        Step();
    }
    // The language manager is shared by the whole process, so English is put back for the tests
    // that follow.
    ASSERT_TRUE(LanguageManager::Instance().ChangeLang("eng"));
}

}  // namespace
}  // namespace fen::test
