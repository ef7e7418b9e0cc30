// The popup registry and the shared popups on the shipped layouts, frame by frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UITestSupport.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/Define/EnumInfo.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Panel.h"
#include "platform/widgets/ScrollView.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/Tween.h"
#include "platform/widgets/UIDispatch.h"
#include "platform/widgets/WidgetSystem.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/StageFogScreen.h"
#include "shell/Services/ToastScreen.h"
#include "support/TempDir.h"
#include "ui/core/UIFog.h"
#include "ui/core/UIGuidance.h"
#include "ui/core/UIHelpers.h"
#include "ui/core/UIInstall.h"
#include "ui/core/UIManager.h"
#include "ui/core/UIMessageBox_Custom.h"
#include "ui/core/UINotification.h"
#include "ui/core/UIPressDirection.h"
#include "ui/core/UITitle.h"
#include "ui/scrollgrid/CustomGrid.h"
#include "ui/scrollgrid/Register.h"
#include "ui/scrollgrid/UIScrollViewEx.h"

namespace {

using ORVO::Framework::Stage::Scene;

// Drives the popup registry through a fixture, frame by frame, and checks both behaviour and
// shipped layouts. Behaviour tests open a popup, act on it through its methods, the registry or
// simulated touches, advance time with Step, and then compare counters, open state or the frames
// on which sounds were heard. Layout tests pair object paths with a Kind and send each pair
// through HoldsWidget. Many effects land a frame after the call that asked for them, so the Step
// calls between action and expectation are part of what is tested. Layout tests finish by reading
// the captured log, so a logged error counts even when the expected widgets are present.
enum class Kind { Button, Label, Sprite, ScaleTween, Grid, DragArea, Object };

// Whether the object at path below root carries the widget of that kind (a button with its touch area).
bool HoldsWidget(fen::Transform& root, const std::string& path, Kind kind) {
    // A path that leads nowhere counts as a missing widget, so the caller reports that path and
    // goes on with its table instead of dereferencing null.
    fen::Transform* found = root.Find(path);
    if (found == nullptr) {
        return false;
    }
    const fen::GameObject& object = found->GetGameObject();
    switch (kind) {
        // Both components must sit on the object itself. A button whose collider hangs on a child
        // object gives false here.
        case Kind::Button:
            return object.GetComponent<fen::Button>() != nullptr &&
                   object.GetComponent<fen::BoxCollider2D>() != nullptr;
        case Kind::Label:
            return object.GetComponent<fen::Label>() != nullptr;
        case Kind::Sprite:
            return object.GetComponent<fen::Sprite>() != nullptr;
        case Kind::ScaleTween:
            return object.GetComponent<fen::TweenScale>() != nullptr;
        // The terms run left to right and the order matters: the parent is tested for null before
        // it is read, and its Panel before HasClipping is asked. Only the direct parent counts, so
        // an extra object between grid and scroll view makes this false.
        case Kind::Grid:
            // A recycling grid directly in its clipped scroll view.
            return object.GetComponent<ScrollGrid::CustomGrid>() != nullptr && found->Parent() != nullptr &&
                   found->Parent()->GetGameObject().GetComponent<ScrollGrid::UIScrollViewEx>() != nullptr &&
                   found->Parent()->GetGameObject().GetComponent<fen::Panel>() != nullptr &&
                   found->Parent()->GetGameObject().GetComponent<fen::Panel>()->HasClipping();
        // An object can be a DragArea and a Button at once. The relic line's BtnBackground and the
        // gold row's BtnBuy are listed under both kinds, one row for each.
        case Kind::DragArea:
            return object.GetComponent<fen::DragForwarder>() != nullptr &&
                   object.GetComponent<fen::BoxCollider2D>() != nullptr;
        // The null check above has already answered the question; this kind asks for presence and
        // nothing more.
        case Kind::Object:
            return true;
    }
    // Each enumerator returns inside the switch, so this is reached only by a value outside them.
    // With no default label, a compiler that warns about unhandled enumerators can point here when
    // a Kind is added.
    return false;
}

using UIManagerTest = fen::test::UIScreenTest;

// Walks the popup kinds by number, which relies on UI_POPUP covering 0 to 29 without a gap. Each
// kind is opened, checked and closed, and a frame passes before the next one opens.
TEST_F(UIManagerTest, EveryKindOpensFromItsLayoutAndCloses) {
    // The lists that fill themselves at wake read the tables.
    LoadGameInEnglish();
    for (int value = 0; value < 30; ++value) {
        const auto kind = static_cast<UI_POPUP>(value);
        UIBase* popUp = registry->Open(kind, true);
        // ASSERT rather than EXPECT, because the next line reads through the pointer. The streamed
        // number tells which kind failed.
        ASSERT_NE(popUp, nullptr) << value;
        EXPECT_EQ(popUp->m_PopUP, kind);
        EXPECT_TRUE(registry->IsShow(kind));
        registry->Close(kind, false);
        Step();
    }
    // 30 is the first value past the loop's range and must give null. Adding a popup kind means
    // moving the loop bound and this value together.
    EXPECT_EQ(registry->Open(static_cast<UI_POPUP>(30), true), nullptr);
    // The scan comes after the out-of-range Open, so refusing an unknown kind may not log at Error
    // level either.
    for (const fen::LogRecord& record : capture->Records()) {
        EXPECT_NE(record.level, fen::LogLevel::Error) << record.text;
    }
}

// Pins a step of 50 in root depth for each open popup: the first stands at 50, the second at 100.
// After the second closes, the next popup gets 100 again and not 150, so depth follows what is
// open now, not how many were ever opened.
TEST_F(UIManagerTest, DepthsRiseWithEachOpenPopupAndFallAsTheyClose) {
    UIBase* first = registry->Open(UI_POPUP::UI_SETTING, true);
    UIBase* second = registry->Open(UI_POPUP::UI_SHOP, true);
    EXPECT_EQ(RootDepth(first), 50);
    EXPECT_EQ(RootDepth(second), 100);
    // No Step follows before the next Open, so this close has to free the depth and the count
    // within the same frame.
    registry->Close(UI_POPUP::UI_SHOP, true);
    UIBase* third = registry->Open(UI_POPUP::UI_LANGUAGE, true);
    EXPECT_EQ(RootDepth(third), 100);
    // The two left are UI_SETTING and UI_LANGUAGE; the closed shop no longer counts.
    EXPECT_EQ(registry->GetCurrentPopUpCount(), 2);
}

// Runs the back key against four stacks and checks what CloseLastPopUp returns. With loading
// opened over a box the answer is false: the loading popup blocks the key, and the box beneath it
// is not closed in its place.
TEST_F(UIManagerTest, TheBackKeyClosesTheTopPopupButNeverTheLoadingPopup) {
    struct Case {
        const char* name;
        std::vector<UI_POPUP> open;
        // The return value expected from CloseLastPopUp, which is also false when nothing is open.
        bool closes;
    };
    const std::vector<Case> cases = {
        {"nothing open", {}, false},
        {"a box", {UI_POPUP::MESSAGE_BOX}, true},
        {"loading over a box", {UI_POPUP::MESSAGE_BOX, UI_POPUP::UI_LOADING}, false},
        {"a fog", {UI_POPUP::UI_FOG}, true},
    };
    for (const Case& c : cases) {
        // Each case must start from an empty registry. The loading case ends with its popups still
        // open, and without this they would lie under the fog of the next one.
        registry->CloseAllPopUp();
        Step();
        // Popups open in the order listed, so the last kind in the list is the top one when the
        // key is pressed.
        for (UI_POPUP kind : c.open) {
            registry->Open(kind, true);
        }
        EXPECT_EQ(registry->CloseLastPopUp(), c.closes) << c.name;
    }
}

// Destroys a popup's object directly instead of closing it through the registry. Were the shop
// still listed afterwards, the back key would be spent on it and UI_SETTING would stay open,
// failing the last check.
TEST_F(UIManagerTest, ADestroyedPopupLeavesTheRegistrySoTheBackKeyFindsTheRealTop) {
    registry->Open(UI_POPUP::UI_SETTING, true);
    UIBase* shop = registry->Open(UI_POPUP::UI_SHOP, true);
    fen::Destroy(&shop->GetGameObject());
    // The destroyed object gets a frame to go before the registry is asked about it.
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_SHOP));
    EXPECT_TRUE(registry->CloseLastPopUp());
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_SETTING));
}

// Covers both halves of a deferred close: it lands one frame after the request, and it is tied to
// the instance that asked. The second half reopens the same kind while a close is still pending.
TEST_F(UIManagerTest, ADeferredCloseClosesItsKindAFrameLaterAndOnlyItsOwnInstance) {
    UIBase* first = registry->Open(UI_POPUP::UI_SETTING, true);
    // Taken before the request so that the sound can be placed against it: asked for in frame 10,
    // the close is heard in frame 11.
    const std::int64_t asked = Frame();
    first->Close();
    Step();
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_SETTING));
    EXPECT_EQ(Sounds().back(), std::make_pair(asked + 1, SOUND_EFFECT_SORT::UI_CLOSE));

    UIBase* old = registry->Open(UI_POPUP::UI_SETTING, true);
    // This close is still pending when the next line opens the kind again, so both happen within
    // one frame.
    old->Close();
    UIBase* replacement = registry->Open(UI_POPUP::UI_SETTING, true);
    // One frame would be enough for the pending close to run; the second shows that nothing
    // arrives later to take the replacement away.
    Step(2);
    EXPECT_EQ(registry->Get(UI_POPUP::UI_SETTING), replacement);
}

// Answers the box twice in the same frame, before its deferred close can run, so the box itself
// has to ignore the second answer. The OK case must end with 1 and 0, the Cancel case with 0 and
// 1.
TEST_F(UIManagerTest, AnsweringABoxRunsOneActionOnceWithItsSounds) {
    struct Case {
        const char* name;
        bool ok;  // answered with OK, else Cancel
        int oks;
        int cancels;
    };
    for (const Case& c : {Case{"OK", true, 1, 0}, Case{"Cancel", false, 0, 1}}) {
        int oks = 0;
        int cancels = 0;
        auto* box = dynamic_cast<UIMessageBox_Custom*>(registry->Open(UI_POPUP::MESSAGE_BOX, true));
        ASSERT_NE(box, nullptr);
        // The actions capture the counters by reference. The counters belong to this pass of the
        // loop, so the box has to finish with its actions before the pass ends; the Step(3) below
        // gives it the time.
        box->SetMsgBox(
            5, 1, 2, 3, [&] { ++oks; }, [&] { ++cancels; }, MSGBOX_SORT::OK_CANCEL);
        // Opening the box may already have made sounds. Clearing them here lets the list below be
        // compared whole.
        Sounds().clear();
        const std::int64_t answered = Frame();
        for (int tap = 0; tap < 2; ++tap) {
            c.ok ? box->OnOK() : box->OnCancel();
        }
        Step(3);
        EXPECT_EQ(oks, c.oks) << c.name;
        EXPECT_EQ(cancels, c.cancels) << c.name;
        // An answer in frame 100 must give a click and an open sound in frame 100 and a close
        // sound in frame 101, in that order. The whole list is compared, so a second tap that made
        // any sound of its own would fail here.
        const std::vector<std::pair<std::int64_t, SOUND_EFFECT_SORT>> expected = {
            {answered, SOUND_EFFECT_SORT::UI_BTN_CLICK},
            {answered, SOUND_EFFECT_SORT::UI_OPEN},
            {answered + 1, SOUND_EFFECT_SORT::UI_CLOSE}};
        EXPECT_EQ(Sounds(), expected) << c.name;
    }
}

// A box that goes away without an answer counts as cancelled. The action is tied to the box's
// destruction and not to the close call, hence the count of 0 right after closing and 1 two frames
// later.
TEST_F(UIManagerTest, ABoxClosedByKindRunsItsCancelOnceWhenDestroyed) {
    int cancels = 0;
    auto* box = dynamic_cast<UIMessageBox_Custom*>(registry->Open(UI_POPUP::MESSAGE_BOX, true));
    // The OK action is null, which has to be harmless on a box that is never answered with OK.
    box->SetMsgBox(
        5, 1, 2, 3, nullptr, [&] { ++cancels; }, MSGBOX_SORT::OK_CANCEL);
    EXPECT_TRUE(registry->CloseLastPopUp());
    // Read before any Step: the close has been accepted, but the cancel action has not run yet.
    EXPECT_EQ(cancels, 0);
    Step(2);
    EXPECT_EQ(cancels, 1);
}

// A title of -1 stands for no title and must hide the bar and leave its label empty; 5 must show
// the bar with some text. The tables are loaded first because the label for 5 is expected not to
// be empty.
TEST_F(UIManagerTest, ABoxWithoutATitleHidesItsTitleBar) {
    LoadGameInEnglish();
    for (const auto& [title, shown] : {std::pair{-1, false}, std::pair{5, true}}) {
        auto* box = dynamic_cast<UIMessageBox_Custom*>(registry->Open(UI_POPUP::MESSAGE_BOX, true));
        ASSERT_NE(box, nullptr);
        // Both actions are null, so closing this box unanswered must also cope with having no
        // cancel action to run.
        box->SetMsgBox(title, 1, 2, 3, nullptr, nullptr, MSGBOX_SORT::OK_CANCEL);
        fen::Transform* bar = box->GetTransform().Find("ROOT/BoxTopName");
        ASSERT_NE(bar, nullptr);
        // ActiveInHierarchy takes the parents into account, so the bar counts as shown only if
        // nothing above it is switched off.
        EXPECT_EQ(bar->GetGameObject().ActiveInHierarchy(), shown) << title;
        ASSERT_NE(Box(), nullptr);
        EXPECT_EQ(Box()->m_lbTitle->Text().empty(), !shown) << title;
        registry->Close(UI_POPUP::MESSAGE_BOX, false);
        // Lets the closed box go before the next title opens another, so that the lookups of the
        // next pass read the new box.
        Step(2);
    }
}

// Times both halves of a stage change. The fog needs 15 frames to cover the screen before it
// starts the given routine, and 15 more to clear before it calls back; its close is heard one
// frame after that.
TEST_F(UIManagerTest, TheFogRunsItsRoutineAndClosesOnTheClipsFrames) {
    auto* fog = dynamic_cast<UIFog*>(registry->Open(UI_POPUP::UI_FOG, true));
    ASSERT_NE(fog, nullptr);
    EXPECT_TRUE(registry->IsFogShown());
    // Stays at -1 if the callback does not run, a value that cannot equal an expected frame, so a
    // missing call fails the comparison.
    std::int64_t covered = -1;
    std::int64_t gone = -1;
    const std::int64_t in = CallFrame();
    fog->OnStageChangeStart([&]() -> fen::Routine {
        covered = Frame();
        // This co_return is what makes the lambda a coroutine, as its Routine return type needs.
        // It waits for nothing, so covered records the frame in which the fog starts it.
        co_return;
    });
    // Twenty frames go past the fifteen needed, so the fog is fully closed in before the second
    // half is asked for.
    Step(20);
    EXPECT_EQ(covered, in + 15);
    const std::int64_t out = CallFrame();
    fog->OnStageChangeEnd([&] { gone = Frame(); });
    // Ends when the fog leaves the registry, or after 40 frames, so a fog that stays open fails
    // the checks below instead of hanging the run.
    while (registry->IsShow(UI_POPUP::UI_FOG) && Frame() < out + 40) {
        Step();
    }
    EXPECT_EQ(gone, out + 15);
    // If the second half was asked for in frame 50, the callback runs in 65 and the close sound
    // falls in 66.
    EXPECT_EQ(Sounds().back(), std::make_pair(out + 16, SOUND_EFFECT_SORT::UI_CLOSE));
}

// Pins the life of a toast given 3.0: set in frame 100, its close is heard in frame 191. The loop
// gives up after 200 frames, so a toast that stays open ends in a failed comparison and not in an
// endless test.
TEST_F(UIManagerTest, AToastClosesNinetyOneFramesAfterItWasSet) {
    auto* toast = dynamic_cast<UINotification*>(registry->Open(UI_POPUP::UI_NOTI, true));
    ASSERT_NE(toast, nullptr);
    const std::int64_t set = CallFrame();
    toast->SetNotify("Saved", 3.0f);
    while (registry->IsShow(UI_POPUP::UI_NOTI) && Frame() < set + 200) {
        Step();
    }
    EXPECT_EQ(Sounds().back(), std::make_pair(set + 91, SOUND_EFFECT_SORT::UI_CLOSE));
}

}  // namespace

// Answers the box through real touches, where the earlier test called OnOK and OnCancel directly.
// This also proves that each button can be reached on screen and is wired to the right action:
// both OK buttons pay OK, while Btn_Cancel and BtnClose both pay Cancel.
TEST_F(UIManagerTest, TheBoxsButtonsAnswerItWhenTapped) {
    struct Case {
        const char* button;
        // The layout has to match the button under test: Btn_OKCenter shows in the OK layout,
        // Btn_OK and Btn_Cancel in OK_CANCEL.
        MSGBOX_SORT sort;
        int oks;
        int cancels;
    };
    for (const Case& c :
         {Case{"ROOT/Btn_OK", MSGBOX_SORT::OK_CANCEL, 1, 0}, Case{"ROOT/Btn_OKCenter", MSGBOX_SORT::OK, 1, 0},
          Case{"ROOT/Btn_Cancel", MSGBOX_SORT::OK_CANCEL, 0, 1}, Case{"ROOT/BtnClose", MSGBOX_SORT::OK_CANCEL, 0, 1}}) {
        int oks = 0;
        int cancels = 0;
        auto* box = dynamic_cast<UIMessageBox_Custom*>(registry->Open(UI_POPUP::MESSAGE_BOX, true));
        ASSERT_NE(box, nullptr);
        box->SetMsgBox(
            5, 1, 2, 3, [&] { ++oks; }, [&] { ++cancels; }, c.sort);
        // The new layout gets a frame to settle before the button's position is read and used for
        // hit testing.
        Step();
        fen::GameObject& button = box->GetTransform().Find(c.button)->GetGameObject();
        const glm::vec2 at = CentreOf(box->GetTransform(), c.button);
        // Checks first that the button itself is what a touch at this point reaches. Something
        // lying over it would otherwise show up only as an unexplained missing answer.
        EXPECT_EQ(TakerAt(at), &button) << c.button;
        // Press and release fall in separate frames, so the dispatcher sees the touch go down and
        // later come up.
        engine->GetInput().BeginTouch(0, at);
        Step();
        engine->GetInput().EndTouch(0, at);
        Step();
        // Answered and closing: the button still takes the touch, and a second click pays nothing.
        EXPECT_EQ(TakerAt(at), &button) << c.button;
        // Invokes the click directly, bypassing hit testing, so only the box's own guard stands
        // between this call and a second action.
        button.GetComponent<fen::Button>()->OnClick().Invoke();
        Step(2);
        EXPECT_EQ(oks, c.oks) << c.button;
        EXPECT_EQ(cancels, c.cancels) << c.button;
        EXPECT_FALSE(registry->IsShow(UI_POPUP::MESSAGE_BOX)) << c.button;
    }
}

// The box carries a BLOCKER that takes touches its buttons do not. A tap in the corner must end
// there and leave the title screen behind the box unstarted.
TEST_F(UIManagerTest, TheBoxTakesEveryTouchSoNothingBelowActs) {
    auto* box = dynamic_cast<UIMessageBox_Custom*>(registry->Open(UI_POPUP::MESSAGE_BOX, true));
    ASSERT_NE(box, nullptr);
    Step();
    const glm::vec2 corner(20.0f, 20.0f);
    // Names the taker exactly, which proves that the touch is swallowed by the box and does not
    // merely fall on empty screen.
    EXPECT_EQ(TakerAt(corner), &box->GetTransform().Find("BLOCKER")->GetGameObject());
    Tap(corner);
    EXPECT_FALSE(registry->MainUI()->GetComponent<ui::UIInit>()->m_bGameStart);
}

// Taps the start button twice. The flag alone could not reveal a second start, since it would be
// true either way, so the touch sound is counted as well.
TEST_F(UIManagerTest, TappingTheTitleStartsTheGameOnce) {
    ui::UIInit* title = registry->MainUI()->GetComponent<ui::UIInit>();
    ASSERT_NE(title, nullptr);
    Step();
    Sounds().clear();
    Tap(CentreOf(title->GetTransform(), "BtnGameStart"));
    Tap(CentreOf(title->GetTransform(), "BtnGameStart"));
    EXPECT_TRUE(title->m_bGameStart);
    // Counts one sort of sound instead of comparing the full list, so any other sounds that
    // starting the game makes do not disturb the result.
    const auto touches = std::count_if(Sounds().begin(), Sounds().end(), [](const auto& heard) {
        return heard.second == SOUND_EFFECT_SORT::UI_TOUCH_SCREEN;
    });
    EXPECT_EQ(touches, 1);
}

// Opens an arrow over a box and probes who takes a touch around the button pointed at. The blocker
// must leave a gap over that button and cover the points tested around it; a tap in the gap then
// has to reach the box and answer it.
TEST_F(UIManagerTest, TheArrowsBlockerLeavesThePointedButtonFree) {
    int oks = 0;
    auto* box = dynamic_cast<UIMessageBox_Custom*>(registry->Open(UI_POPUP::MESSAGE_BOX, true));
    ASSERT_NE(box, nullptr);
    box->SetMsgBox(
        5, 1, 2, 3, [&] { ++oks; }, nullptr, MSGBOX_SORT::OK_CANCEL);
    // Opened after the box so that its blocker lies on top; in the reverse order the box's own
    // BLOCKER could take the touches meant for the arrow.
    auto* arrow = dynamic_cast<ui::UIArrow*>(registry->Open(UI_POPUP::UI_ARROW, true));
    ASSERT_NE(arrow, nullptr);
    arrow->Init(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_GOLD_1000_BUY, true);
    Step();
    // The blocker is made of several colliders that are children of this object, so a taker's
    // parent tells whether the arrow caught the touch.
    fen::Transform& blocker = *arrow->GetTransform().Find("ROOT/COLL");
    fen::GameObject& ok = box->GetTransform().Find("ROOT/Btn_OK")->GetGameObject();
    const glm::vec2 button = CentreOf(box->GetTransform(), "ROOT/Btn_OK");
    // Offsets are in screen units from the button's centre, with y growing downwards. For a centre
    // at (500, 400), the point at (395, 400) is still free, while (500, 330) above and (500, 470)
    // below belong to the arrow.
    const struct {
        const char* where;
        glm::vec2 at;
        bool arrowTakes;
    } cases[] = {
        {"the pointed button", button, false},
        {"the button's left end", button + glm::vec2(-105.0f, 0.0f), false},
        {"just above the button", button + glm::vec2(0.0f, -70.0f), true},
        {"just below the button", button + glm::vec2(0.0f, 70.0f), true},
        {"the Cancel button's far end", CentreOf(box->GetTransform(), "ROOT/Btn_Cancel") + glm::vec2(100.0f, 0.0f),
         true},
        {"a far corner", glm::vec2(20.0f, 700.0f), true},
    };
    for (const auto& c : cases) {
        fen::GameObject* taker = TakerAt(c.at);
        ASSERT_NE(taker, nullptr) << c.where;
        // Compares the parent's address, so any one of the blocker's pieces counts as the arrow.
        // The taker's name is printed to show what was hit instead.
        EXPECT_EQ(taker->GetTransform().Parent() == &blocker, c.arrowTakes) << c.where << ": " << taker->Name();
    }
    // A tap on a blocked point must neither answer the box nor close it. Only after that is the
    // free point tried, since that tap ends the box.
    Tap(glm::vec2(20.0f, 700.0f));
    EXPECT_EQ(oks, 0);
    EXPECT_TRUE(registry->IsShow(UI_POPUP::MESSAGE_BOX));
    EXPECT_EQ(TakerAt(button), &ok);
    Tap(button);
    Step();
    EXPECT_EQ(oks, 1);
    // The arrow goes with the box.
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ARROW));
}

// Takes one arrow through three targets. The store target leaves the right collider where the
// layout put it, the king target moves its offset to (1550, 0), and a false second argument
// switches the blocker off altogether.
TEST_F(UIManagerTest, TheKingPortraitsArrowMovesItsRightBlockerAside) {
    auto* arrow = dynamic_cast<ui::UIArrow*>(registry->Open(UI_POPUP::UI_ARROW, true));
    ASSERT_NE(arrow, nullptr);
    const auto* right =
        arrow->GetTransform().Find("ROOT/COLL/COLL_RIGHT")->GetGameObject().GetComponent<fen::BoxCollider2D>();
    ASSERT_NE(right, nullptr);
    // A copy of the layout's own offset, which has to be taken before the first Init so that there
    // is something unmoved to compare with.
    const glm::vec2 before = right->Offset();
    arrow->Init(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_STORE, true);
    // The store target has to come before the king target: the latter changes the offset, and this
    // comparison is against the untouched layout.
    EXPECT_EQ(right->Offset(), before);
    arrow->Init(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_KING_UI_1, true);
    EXPECT_EQ(right->Offset(), glm::vec2(1550.0f, 0.0f));
    EXPECT_TRUE(arrow->GetTransform().Find("ROOT/COLL")->GetGameObject().ActiveSelf());
    arrow->Init(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_KING_MILITARY_1, false);
    // ActiveSelf reads the object's own switch, so the result does not depend on whether the
    // objects above it are active.
    EXPECT_FALSE(arrow->GetTransform().Find("ROOT/COLL")->GetGameObject().ActiveSelf());
}

// Ties a tween on one object to a button on another. Holding the button must run the tween forward
// and letting go must turn it round; the test checks the direction after release, not that the
// tween has returned to its start.
TEST_F(UIManagerTest, ThePressTweenRunsForwardWhileItsButtonIsHeld) {
    ui::UIInit* title = registry->MainUI()->GetComponent<ui::UIInit>();
    fen::GameObject& follower = fen::GameObject::Create("Follower");
    auto& tween = follower.AddComponent<fen::TweenPosition>();
    tween.to = glm::vec3(0.0f, 10.0f, 0.0f);
    auto& press = follower.AddComponent<ui::UIPressDirection>();
    // Adding the press component must leave the tween switched off, or it would start moving
    // before anyone touches the button.
    EXPECT_FALSE(tween.Enabled());
    // The target is set before SetPressCallback is called, so that the callback has a button to
    // attach to.
    press.m_gTargetObj = title->m_btnGameStart;
    press.SetPressCallback();
    Step();
    const glm::vec2 at = CentreOf(title->GetTransform(), "BtnGameStart");
    engine->GetInput().BeginTouch(0, at);
    // Gives the tween several frames to advance, so that its factor has risen above 0 while the
    // touch is still down.
    Step(3);
    EXPECT_TRUE(tween.Enabled());
    EXPECT_TRUE(tween.IsForward());
    EXPECT_GT(tween.Factor(), 0.0f);
    engine->GetInput().EndTouch(0, at);
    Step();
    EXPECT_FALSE(tween.IsForward());
}

// Checks the fixed paths the HUD screen depends on, so renaming or moving an object in the layout
// fails here with the path named. BtnAdvertise appears twice because it must be a button and carry
// a scale tween.
TEST_F(UIManagerTest, TheHudHoldsEveryWidgetItsScreenLooksFor) {
    const struct {
        const char* path;  // below the HUD root object
        Kind kind;
    } cases[] = {
        {"TOP_RIGHT/BtnHonor", Kind::Button},
        {"TOP_RIGHT/BtnHonor/LBValue", Kind::Label},
        {"TOP_RIGHT/BtnGoldShop", Kind::Button},
        {"TOP_RIGHT/BtnGoldShop/LBValue", Kind::Label},
        {"TOP_RIGHT/BtnGemShop", Kind::Button},
        {"TOP_RIGHT/BtnGemShop/LBValue", Kind::Label},
        {"TOP_RIGHT/BtnReincarnation/Background/LBValue", Kind::Label},
        {"TOP_RIGHT/BtnSetting/Background/LBValue", Kind::Label},
        {"TOP_RIGHT/BtnShop/Background/LBValue", Kind::Label},
        {"TOP_RIGHT/BtnMap/Background/LBValue", Kind::Label},
        {"TOP_RIGHT/BtnTutorial/Background/LBValue", Kind::Label},
        {"TOP_RIGHT/BtnTreasure/Background/LBValue", Kind::Label},
        {"TOP_RIGHT/BtnRank/Background/LBValue", Kind::Label},
        {"TOP_RIGHT/BtnAdvertise", Kind::Button},
        {"TOP_RIGHT/BtnAdvertise", Kind::ScaleTween},
        {"TOP_RIGHT/BtnAdvertise/Background/LBValue", Kind::Label},
        {"TOP_RIGHT/BtnWave/Background/Label", Kind::Label},
        {"TOP/LBWave", Kind::Label},
        {"TOP_LEFT/KING_INFO/PORTRAIT/BtnPortrait", Kind::Button},
        {"TOP_RIGHT/BtnTimer/Background/LBValue", Kind::Label},
        {"TOP_RIGHT/BtnRetreat/Background/LBValue", Kind::Label},
        {"TOP_LEFT/BtnHeroShow", Kind::Button},
        {"TOP_LEFT/BtnHeroHide", Kind::Button},
        {"TOP_LEFT/KING_INFO/LEVEL/LBValue", Kind::Label},
        {"TOP_LEFT/KING_INFO/BTN_INFO/BtnHero", Kind::Button},
        {"TOP_LEFT/KING_INFO/HP/LBHp", Kind::Label},
        {"TOP_LEFT/KING_INFO/HP/Slider", Kind::Sprite},
    };
    // The HUD belongs to the main UI of the game scene and not to a popup, so it is loaded through
    // LoadMainUI and given a frame to wake.
    registry->LoadMainUI(Scene::Type::GAME);
    Step();
    fen::GameObject* main = registry->MainUI();
    ASSERT_NE(main, nullptr);
    fen::Transform* hud = main->GetTransform().Find("Camera/UI_MAIN_ROOT");
    ASSERT_NE(hud, nullptr);
    // EXPECT keeps going after a miss, so one run lists every path that is wrong.
    for (const auto& c : cases) {
        EXPECT_TRUE(HoldsWidget(*hud, c.path, c.kind)) << c.path;
    }
    for (const fen::LogRecord& record : capture->Records()) {
        EXPECT_NE(record.level, fen::LogLevel::Error) << record.text;
    }
}

// Checks twelve soldier slots in the HUD and then the class buttons of two popups. Each slot holds
// an empty branch and an owned branch side by side, and both must be complete.
TEST_F(UIManagerTest, TheSoldierSlotsAndClassPopupsHoldTheirWidgets) {
    registry->LoadMainUI(Scene::Type::GAME);
    Step();
    fen::Transform* slots =
        registry->MainUI()->GetTransform().Find("Camera/UI_MAIN_ROOT/MILITARY_SOLDIER_ROOT/BTN_START_POS");
    ASSERT_NE(slots, nullptr);
    // Slots are numbered from 1. Slot 3 gives paths such as
    // UI_MILITARY_SOL_3/EXIST_SOL/UIOwnSolBtn/LBTitle; the slash comes from the table's path, not
    // from the name.
    for (int slot = 1; slot <= 12; ++slot) {
        const std::string name = "UI_MILITARY_SOL_" + std::to_string(slot);
        for (const auto& [path, kind] : {std::pair{"/NOT_EXIST_SOL/UINotExistSolBtn", Kind::Button},
                                         std::pair{"/EXIST_SOL/UIOwnSolBtn", Kind::Button},
                                         std::pair{"/EXIST_SOL/UIOwnSolBtn/SPPortrait", Kind::Sprite},
                                         std::pair{"/EXIST_SOL/UIOwnSolBtn/LBTitle", Kind::Label}}) {
            EXPECT_TRUE(HoldsWidget(*slots, name + path, kind)) << name << path;
        }
    }
    const struct {
        UI_POPUP popUp;
        std::string button;
    } classButtons[] = {
        {UI_POPUP::UI_DIVIDE_SOL_CLASS, "ROOT/BTN_START_POS/UIDivideSolClass_1"},
        {UI_POPUP::UI_DIVIDE_SOL_CLASS, "ROOT/BTN_START_POS/UIDivideSolClass_2"},
        {UI_POPUP::UI_DIVIDE_SOL_CLASS, "ROOT/BTN_START_POS/UIDivideSolClass_3"},
        {UI_POPUP::UI_DIVIDE_SOL_CLASS, "ROOT/BTN_START_POS/UIDivideSolClass_4"},
        {UI_POPUP::UI_DIVIDE_SOL_CLASS, "ROOT/BTN_START_POS/UIDivideSolClass_5"},
        {UI_POPUP::UI_UPGRADE_SOL_CLASS, "ROOT/BTN_START_POS/UISolUpgradeClass"},
    };
    for (const auto& c : classButtons) {
        // Open is called for every row, also when the row before used the same kind, so the root
        // is taken from this row's result and not kept across rows.
        UIBase* popUp = registry->Open(c.popUp, true);
        ASSERT_NE(popUp, nullptr) << c.button;
        fen::Transform& root = popUp->GetTransform();
        EXPECT_TRUE(HoldsWidget(root, c.button, Kind::Button)) << c.button;
        EXPECT_TRUE(HoldsWidget(root, c.button + "/LBTitle", Kind::Label)) << c.button;
        EXPECT_TRUE(HoldsWidget(root, c.button + "/SPPortrait", Kind::Sprite)) << c.button;
        EXPECT_TRUE(HoldsWidget(root, c.button + "/PRICE_ROOT/LBValue", Kind::Label)) << c.button;
    }
    for (const fen::LogRecord& record : capture->Records()) {
        EXPECT_NE(record.level, fen::LogLevel::Error) << record.text;
    }
}

// Builds one table for several popups, part written out and part generated, and then checks each
// item of the stage list. The loops add 6 star, 20 page and 10 section rows to the 19 written
// ones, 55 in all.
TEST_F(UIManagerTest, TheStageListResultsAndReincarnationHoldTheirWidgets) {
    struct Case {
        UI_POPUP popUp;
        std::string path;
        Kind kind;
    };
    std::vector<Case> cases = {
        {UI_POPUP::UI_STAGE_WAVE, "ROOT/BtnClose", Kind::Button},
        {UI_POPUP::UI_STAGE_WAVE, "ROOT/LBTitle", Kind::Label},
        {UI_POPUP::UI_STAGE_WAVE, "ROOT/REIN_CARNATION/LBTitle", Kind::Label},
        {UI_POPUP::UI_STAGE_WAVE, "ROOT/REIN_CARNATION/LBReward", Kind::Label},
        {UI_POPUP::UI_STAGE_WAVE, "ROOT/CLEAR_REWARD/SPGage", Kind::Sprite},
        {UI_POPUP::UI_STAGE_WAVE, "ROOT/CLEAR_REWARD/LBReward", Kind::Label},
        {UI_POPUP::UI_STAGE_PAGE_CLEAR, "ROOT/BtnOK", Kind::Button},
        {UI_POPUP::UI_STAGE_PAGE_CLEAR, "ROOT/BtnOK/LBValue", Kind::Label},
        {UI_POPUP::UI_STAGE_PAGE_CLEAR, "ROOT/LBTitle", Kind::Label},
        {UI_POPUP::UI_STAGE_PAGE_CLEAR, "ROOT/REWARD_INFO/LBValue", Kind::Label},
        {UI_POPUP::UI_RESULT_VICTORY, "ROOT/BtnOK/LBValue", Kind::Label},
        {UI_POPUP::UI_RESULT_VICTORY, "ROOT/LBTitle", Kind::Label},
        {UI_POPUP::UI_RESULT_VICTORY, "ROOT/REWARD_INFO/LBValue", Kind::Label},
        {UI_POPUP::UI_RESULT_DEFEAT, "ROOT/BtnOK/LBValue", Kind::Label},
        {UI_POPUP::UI_RESULT_DEFEAT, "ROOT/BtnReinCarnation/LBValue", Kind::Label},
        {UI_POPUP::UI_RESULT_DEFEAT, "ROOT/BtnStoreGold/LBValue", Kind::Label},
        {UI_POPUP::UI_RESULT_DEFEAT, "ROOT/LBTitle", Kind::Label},
        {UI_POPUP::UI_REIN_CARNATION, "ROOT/BtnClose", Kind::Button},
        {UI_POPUP::UI_REIN_CARNATION, "ROOT/LBTitle", Kind::Label},
    };
    // Each star needs both an ON and an OFF sprite, so star 2 adds ROOT/STAR/2/ON and
    // ROOT/STAR/2/OFF.
    for (const std::string star : {"1", "2", "3"}) {
        cases.push_back({UI_POPUP::UI_RESULT_VICTORY, "ROOT/STAR/" + star + "/ON", Kind::Sprite});
        cases.push_back({UI_POPUP::UI_RESULT_VICTORY, "ROOT/STAR/" + star + "/OFF", Kind::Sprite});
    }
    for (int page = 1; page <= 10; ++page) {
        cases.push_back({UI_POPUP::UI_STAGE_WAVE, "ROOT/PAGE_GRID/" + std::to_string(page), Kind::Button});
        cases.push_back({UI_POPUP::UI_STAGE_WAVE, "ROOT/PAGE_GRID/" + std::to_string(page) + "/BgOn", Kind::Sprite});
    }
    // The two sections share one inner structure, so the five paths are joined to each prefix; the
    // trailing slash belongs to the prefix.
    for (const std::string section : {"ROOT/NORMAL/", "ROOT/HIGH_CLASS/"}) {
        for (const auto& [path, kind] : {std::pair{"LBContent_1", Kind::Label}, std::pair{"LBContent_2", Kind::Label},
                                         std::pair{"BtnOK", Kind::Button}, std::pair{"BtnOK/ROOT/LBValue", Kind::Label},
                                         std::pair{"REWARD_INFO/LBValue", Kind::Label}}) {
            cases.push_back({UI_POPUP::UI_REIN_CARNATION, section + path, kind});
        }
    }
    for (const Case& c : cases) {
        // Opens a popup for its first row and reuses it for the others. The popups stay open
        // together, and the grid check below relies on UI_STAGE_WAVE still being there.
        UIBase* popUp = registry->IsShow(c.popUp) ? registry->Get(c.popUp) : registry->Open(c.popUp, true);
        ASSERT_NE(popUp, nullptr) << c.path;
        EXPECT_TRUE(HoldsWidget(popUp->GetTransform(), c.path, c.kind)) << c.path;
    }
    // Every stage button of the list: a page's worth of items, each locked, open or cleared with its stars.
    fen::Transform* grid = registry->Get(UI_POPUP::UI_STAGE_WAVE)->GetTransform().Find("ROOT/GRID");
    ASSERT_NE(grid, nullptr);
    // Without this, an empty grid would skip the loop below and the test would pass without having
    // looked at a single stage.
    ASSERT_GT(grid->ChildCount(), 0u);
    for (std::size_t i = 0; i < grid->ChildCount(); ++i) {
        fen::Transform& item = *grid->GetChild(i);
        // Item names count from 1 while child indices count from 0, so child 0 must be called "1".
        // The order of the children is checked along with the names.
        EXPECT_EQ(item.GetGameObject().Name(), std::to_string(i + 1));
        for (const auto& [path, kind] :
             {std::pair{"UNLOCK/LBStage", Kind::Label}, std::pair{"UNLOCK/BtnClick", Kind::Button},
              std::pair{"CLEAR/LBStage", Kind::Label}, std::pair{"CLEAR/BtnClick", Kind::Button},
              std::pair{"CLEAR/STAR_1", Kind::Sprite}, std::pair{"CLEAR/STAR_2", Kind::Sprite},
              std::pair{"CLEAR/STAR_3", Kind::Sprite}}) {
            EXPECT_TRUE(HoldsWidget(item, path, kind)) << item.GetGameObject().Name() << "/" << path;
        }
        // The locked state is checked only for its presence, as the table has no widget to look
        // for inside it.
        EXPECT_NE(item.Find("LOCK"), nullptr);
    }
    for (const fen::LogRecord& record : capture->Records()) {
        EXPECT_NE(record.level, fen::LogLevel::Error) << record.text;
    }
}

// Some paths here start at the popup's own root and not below ROOT, such as BtnOK on the
// acquisition popups and LBValue on the relic reward. The prefix is part of what is checked.
TEST_F(UIManagerTest, TheAcquisitionAndAdvertPopupsHoldTheirWidgets) {
    const struct {
        UI_POPUP popUp;
        const char* path;
        Kind kind;
    } cases[] = {
        {UI_POPUP::UI_ACQUIRE, "BtnOK", Kind::Button},
        {UI_POPUP::UI_ACQUIRE, "ROOT/SPImage", Kind::Sprite},
        {UI_POPUP::UI_ACQUIRE, "ROOT/SPLight", Kind::Sprite},
        {UI_POPUP::UI_ACQUIRE_HONOR, "BtnOK", Kind::Button},
        {UI_POPUP::UI_ACQUIRE_HONOR, "ROOT/SPImage", Kind::Sprite},
        {UI_POPUP::UI_ACQUIRE_HONOR, "ROOT/LBValue", Kind::Label},
        {UI_POPUP::UI_RELIC_REWARD, "ROOT/BtnOK", Kind::Button},
        {UI_POPUP::UI_RELIC_REWARD, "ROOT/BtnOK/LBValue", Kind::Label},
        {UI_POPUP::UI_RELIC_REWARD, "ROOT/REWARD_INFO/LBValue", Kind::Label},
        {UI_POPUP::UI_RELIC_REWARD, "LBValue", Kind::Label},
        {UI_POPUP::UI_ADVERTISE, "ROOT/INFO/LBContent_1", Kind::Label},
        {UI_POPUP::UI_ADVERTISE, "ROOT/INFO/LBContent_2", Kind::Label},
        {UI_POPUP::UI_ADVERTISE, "ROOT/INFO/BtnCancel", Kind::Button},
        {UI_POPUP::UI_ADVERTISE, "ROOT/INFO/BtnCancel/ROOT/LBValue", Kind::Label},
        {UI_POPUP::UI_ADVERTISE, "ROOT/INFO/BtnOK", Kind::Button},
        {UI_POPUP::UI_ADVERTISE, "ROOT/INFO/BtnOK/ROOT/LBValue", Kind::Label},
        {UI_POPUP::UI_ADVERTISE, "ROOT/INFO/REWARD_INFO_1/LBComment", Kind::Label},
        {UI_POPUP::UI_ADVERTISE, "ROOT/INFO/REWARD_INFO_1/LBValue", Kind::Label},
        {UI_POPUP::UI_ADVERTISE, "ROOT/INFO/REWARD_INFO_2/LBComment", Kind::Label},
        {UI_POPUP::UI_ADVERTISE, "ROOT/INFO/REWARD_INFO_2/LBValue", Kind::Label},
        {UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, "ROOT/Btn_OK", Kind::Button},
        {UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, "ROOT/BtnClose", Kind::Button},
        {UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, "ROOT/LBTitle", Kind::Label},
        {UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, "ROOT/LBSubTitle", Kind::Label},
        {UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, "ROOT/LBGemValue", Kind::Label},
    };
    for (const auto& c : cases) {
        UIBase* popUp = registry->IsShow(c.popUp) ? registry->Get(c.popUp) : registry->Open(c.popUp, true);
        ASSERT_NE(popUp, nullptr) << c.path;
        // The kind is printed as well because the path alone is ambiguous: BtnOK and ROOT/SPImage
        // occur under both acquisition popups.
        EXPECT_TRUE(HoldsWidget(popUp->GetTransform(), c.path, c.kind)) << EnumName(c.popUp) << " " << c.path;
    }
    for (const fen::LogRecord& record : capture->Records()) {
        EXPECT_NE(record.level, fen::LogLevel::Error) << record.text;
    }
}

// Checks eight hero cards against 13 widgets each, 104 lookups. As with the soldier slots, the
// owned and the unowned branch must both be complete on each card, whatever it currently shows.
TEST_F(UIManagerTest, EveryHeroCardHoldsItsWidgets) {
    registry->LoadMainUI(Scene::Type::GAME);
    Step();
    fen::Transform* cards =
        registry->MainUI()->GetTransform().Find("Camera/UI_MAIN_ROOT/MILITARY_HERO_ROOT/BTN_START_POS");
    ASSERT_NE(cards, nullptr);
    const struct {
        const char* path;
        Kind kind;
    } widgets[] = {
        {"EXIST/SPPortrait", Kind::Sprite},
        {"NOT_EXIST/BtnHeroShop", Kind::Button},
        {"EXIST/BtnHeroMilitary", Kind::Button},
        {"EXIST/HERO_INFO/BTN_INFO/BtnHeroInfo", Kind::Button},
        {"EXIST/HERO_INFO/LEVEL/LBValue", Kind::Label},
        {"EXIST/HERO_INFO/HP/LBHp", Kind::Label},
        {"EXIST/HERO_INFO/HP/Slider", Kind::Sprite},
        {"EXIST/RELIC", Kind::Button},
        {"EXIST/RELIC/SPBack", Kind::Sprite},
        {"EXIST/RELIC/SPFront", Kind::Sprite},
        {"EXIST/PROMOTION", Kind::Button},
        {"EXIST/PROMOTION/SPBack", Kind::Sprite},
        {"EXIST/PROMOTION/SPFront", Kind::Sprite},
    };
    for (int card = 1; card <= 8; ++card) {
        // Cards count from 1 and the name carries the trailing slash, so card 2 looks up
        // UIHeroInfo_2/EXIST/RELIC and the like.
        const std::string name = "UIHeroInfo_" + std::to_string(card) + "/";
        for (const auto& w : widgets) {
            EXPECT_TRUE(HoldsWidget(*cards, name + w.path, w.kind)) << name << w.path;
        }
        // The effect object is checked by bare presence, since no widget kind is asked of it.
        EXPECT_NE(cards->Find(name + "EXIST/COMPLETE_EFFECT"), nullptr) << name;
    }
    for (const fen::LogRecord& record : capture->Records()) {
        EXPECT_NE(record.level, fen::LogLevel::Error) << record.text;
    }
}

// The volume sliders are looked up as sprites, not as buttons or drag areas. ROOT/BtnClose occurs
// in both popups, so the failure text names the kind too.
TEST_F(UIManagerTest, TheSettingsAndLanguagePopupsHoldTheirWidgets) {
    const struct {
        UI_POPUP popUp;
        const char* path;
        Kind kind;
    } cases[] = {
        {UI_POPUP::UI_SETTING, "ROOT/TITLE/LBTitle", Kind::Label},
        {UI_POPUP::UI_SETTING, "ROOT/BtnClose", Kind::Button},
        {UI_POPUP::UI_SETTING, "ROOT/BtnContinue", Kind::Button},
        {UI_POPUP::UI_SETTING, "ROOT/BtnExitGame", Kind::Button},
        {UI_POPUP::UI_SETTING, "ROOT/BtnLanguage/Background/LBTitle", Kind::Label},
        {UI_POPUP::UI_SETTING, "ROOT/BtnUpload/Background/LBTitle", Kind::Label},
        {UI_POPUP::UI_SETTING, "ROOT/BtnDownload/Background/LBTitle", Kind::Label},
        {UI_POPUP::UI_SETTING, "ROOT/BGM/Slider", Kind::Sprite},
        {UI_POPUP::UI_SETTING, "ROOT/SFX/Slider", Kind::Sprite},
        {UI_POPUP::UI_LANGUAGE, "ROOT/BoxTopName/LBTitle", Kind::Label},
        {UI_POPUP::UI_LANGUAGE, "ROOT/BtnClose", Kind::Button},
        {UI_POPUP::UI_LANGUAGE, "ROOT/Btn_KR", Kind::Button},
        {UI_POPUP::UI_LANGUAGE, "ROOT/Btn_KR/Background/LBContent", Kind::Label},
        {UI_POPUP::UI_LANGUAGE, "ROOT/Btn_EN", Kind::Button},
        {UI_POPUP::UI_LANGUAGE, "ROOT/Btn_EN/Background/LBContent", Kind::Label},
    };
    for (const auto& c : cases) {
        UIBase* popUp = registry->IsShow(c.popUp) ? registry->Get(c.popUp) : registry->Open(c.popUp, true);
        ASSERT_NE(popUp, nullptr) << c.path;
        EXPECT_TRUE(HoldsWidget(popUp->GetTransform(), c.path, c.kind)) << EnumName(c.popUp) << " " << c.path;
    }
    for (const fen::LogRecord& record : capture->Records()) {
        EXPECT_NE(record.level, fen::LogLevel::Error) << record.text;
    }
}

// All rows belong to one popup, so it is opened once and kept for the whole table.
TEST_F(UIManagerTest, TheTreasureStorageHoldsItsWidgets) {
    const struct {
        const char* path;
        Kind kind;
    } cases[] = {
        {"ROOT/BtnClose", Kind::Button},
        {"ROOT/LBTitle", Kind::Label},
        {"ROOT/LEVEL/TITLE_INFO/LBTitle", Kind::Label},
        {"ROOT/GIVE/LBTitle", Kind::Label},
        {"ROOT/ACCUM/TITLE_INFO/LBTitle", Kind::Label},
        {"ROOT/ACCUM/BtnAcquire", Kind::Button},
        {"ROOT/ACCUM/BtnAcquire/ROOT/LBValue", Kind::Label},
        {"ROOT/LEVEL/BTN_INFO/BtnLevelUp", Kind::Button},
        {"ROOT/LEVEL/BTN_INFO/BtnLevelUp/ROOT/LBPrice", Kind::Label},
        {"ROOT/LEVEL/TITLE_INFO/LBValue", Kind::Label},
        {"ROOT/GIVE/LBValue", Kind::Label},
        {"ROOT/GIVE/NEXT/LBValue", Kind::Label},
        {"ROOT/ACCUM/REWARD_INFO/LBValue", Kind::Label},
        {"ROOT/TIME/LBValue", Kind::Label},
    };
    UIBase* popUp = registry->Open(UI_POPUP::UI_TREASURE_STORE, true);
    ASSERT_NE(popUp, nullptr);
    for (const auto& c : cases) {
        EXPECT_TRUE(HoldsWidget(popUp->GetTransform(), c.path, c.kind)) << c.path;
    }
    for (const fen::LogRecord& record : capture->Records()) {
        EXPECT_NE(record.level, fen::LogLevel::Error) << record.text;
    }
}

// One expected widget, relative to a root chosen by the caller. The path owns its text because
// many are joined at run time, and a plain pointer into a temporary string would not outlive the
// statement that built it.
struct PathCase {
    std::string path;
    Kind kind;
};

// Every path below root as the widget kind it names.
void ExpectPaths(fen::Transform& root, const std::vector<PathCase>& cases, const std::string& where) {
    // Goes through the whole list whatever fails, and puts the caller's label in front of each
    // path, since the same relative path can occur in several layouts.
    for (const PathCase& c : cases) {
        EXPECT_TRUE(HoldsWidget(root, c.path, c.kind)) << where << " " << c.path;
    }
}

// Every active widget below root lies on the 1280 x 720 screen when root stands at its centre; the rows of a grid
// scroll through its clipped view and are left out.
void ExpectOnScreen(fen::Transform& root, const std::string& where) {
    // Corners are measured from the root's own position, so the check holds wherever the popup
    // stands in the world, as long as its root marks the centre of the screen.
    const glm::vec3 centre = root.Position();
    for (fen::Widget* widget : root.GetGameObject().GetComponentsInChildren<fen::Widget>()) {
        // Inactive widgets are skipped along with grid rows, so a tab that is switched off is not
        // measured.
        if (!widget->GetGameObject().ActiveInHierarchy() ||
            widget->GetComponentInParent<ScrollGrid::CustomGrid>() != nullptr) {
            continue;
        }
        for (const glm::vec3& corner : widget->WorldCorners()) {
            const glm::vec3 at = corner - centre;
            // Half of 1280 and half of 720, plus half a unit for rounding. A corner 640.3 to the
            // right of the centre passes and one at 641 fails. Every corner is tested, so a widget
            // that is only partly outside is caught too.
            EXPECT_TRUE(std::abs(at.x) <= 640.5f && std::abs(at.y) <= 360.5f)
                << where << " " << widget->GetGameObject().Name() << " at " << at.x << ", " << at.y;
        }
    }
}

// The stat lines of a commander's panel: title, value and bonus labels of each stat.
std::vector<PathCase> StatLines(const std::string& prefix, const std::vector<std::string>& stats) {
    // The prefix must be empty or end with a slash, as it is joined without one. ROOT/HERO_INFO/
    // with HP gives ROOT/HERO_INFO/STAT_INFO/TITLE/HP. The result has three rows per stat plus
    // two, so the eight hero stats give 26.
    std::vector<PathCase> out;
    for (const std::string& stat : stats) {
        out.push_back({prefix + "STAT_INFO/TITLE/" + stat, Kind::Label});
        out.push_back({prefix + "STAT_INFO/VALUE/" + stat, Kind::Label});
        out.push_back({prefix + "BUFF_INFO/VALUE/" + stat, Kind::Label});
    }
    out.push_back({prefix + "STAT_INFO/TITLE/EXPLAIN", Kind::Label});
    // EXPLAIN breaks the pattern of the other lines: its value is a button and not a label, and it
    // has no bonus entry, which is why it stands outside the loop.
    out.push_back({prefix + "STAT_INFO/VALUE/EXPLAIN", Kind::Button});
    return out;
}

// Object names as the layouts spell them, shared by the hero information popup and the shop's hero
// rows. HERO_COUNT is left out because only the information popup shows it and adds it there.
const std::vector<std::string> kHeroStats = {"HP",           "BLOCK",      "ATTACK",     "ATTACK_SPEED",
                                             "ATTACK_RANGE", "MOVE_SPEED", "KNOCK_BACK", "SOL_COUNT"};

// Adds two helpers for screens built around recycling grids. Such a grid gets its rows from data,
// so a test fills it through FillGrid before it can look at a row, and calls ExpectNoErrors last,
// because that reads whatever has been logged up to then.
class ScreenLayoutTest : public UIManagerTest {
  protected:
    // Hands the grid at gridPath below popUp count items and its row layout; the rows stand a frame later.
    fen::Transform* FillGrid(UIBase* popUp, const std::string& gridPath, const std::string& rowLayout, int count) {
        fen::Transform* grid = popUp->GetTransform().Find(gridPath);
        // EXPECT is used because GoogleTest's ASSERT macros need a function that returns void. The
        // null cases are therefore handled by hand below, and callers assert on the returned
        // pointer.
        EXPECT_NE(grid, nullptr) << gridPath;
        auto* custom = grid != nullptr ? grid->GetGameObject().GetComponent<ScrollGrid::CustomGrid>() : nullptr;
        EXPECT_NE(custom, nullptr) << gridPath;
        if (custom == nullptr) {
            return nullptr;
        }
        auto items = std::make_shared<ScrollGrid::GridDataList>();
        // The items are plain numbers, so a count of 3 hands over 0, 1 and 2. They carry no game
        // data; the tests look at the structure of a row, not at its texts.
        for (int i = 0; i < count; ++i) {
            items->push_back(i);
        }
        auto layout = fen::Resources::Load<fen::Template>(rowLayout);
        EXPECT_NE(layout, nullptr) << rowLayout;
        custom->Init(items, layout);
        // The rows are built in the frame after Init, so a lookup made before this would not find
        // them.
        Step();
        return grid;
    }
    void ExpectNoErrors() {
        for (const fen::LogRecord& record : capture->Records()) {
            EXPECT_NE(record.level, fen::LogLevel::Error) << record.text;
        }
    }
};

// Checks the popup in two passes: first its fixed parts, with the repeated tabs, slots and stats
// generated by loops, then the rows of the relic and king-buff grids, which exist only once
// FillGrid has supplied items.
TEST_F(ScreenLayoutTest, TheHeroInformationPopupHoldsItsStatPanelAndTabs) {
    // Names such as POTRAIT and TAP are the layouts' own spelling and have to match letter for
    // letter, or the lookup fails.
    std::vector<PathCase> cases = {
        {"ROOT/BtnClose", Kind::Button},
        {"ROOT/BtnClose/Background/LBTitle", Kind::Label},
        {"ROOT/TAP/BtnSolIllustration", Kind::Button},
        {"ROOT/TAP/BtnSolIllustration/Background/LBTitle", Kind::Label},
        {"ROOT/TITLE/LBTitle", Kind::Label},
        {"ROOT/HERO_INFO/POTRAIT/SPPortrait", Kind::Sprite},
        {"ROOT/HERO_INFO/POTRAIT/LBName", Kind::Label},
        {"ROOT/HERO_INFO/LEVEL_INFO/LBLevel_Info", Kind::Label},
        {"ROOT/HERO_INFO/LEVEL_INFO/BtnLevelUp", Kind::Button},
        {"ROOT/HERO_INFO/LEVEL_INFO/BtnLevelUp/ROOT/LBPrice", Kind::Label},
        {"ROOT/HERO_INFO/STAT_INFO/TITLE/HERO_COUNT", Kind::Label},
        // The military tab.
        {"ROOT/TAP/MILITARY/ROOT/POTRAIT/SPPortrait", Kind::Sprite},
        {"ROOT/TAP/MILITARY/ROOT/FIRE/BtnFire", Kind::Button},
        {"ROOT/TAP/MILITARY/ROOT/FIRE/BtnFire/Background/LBTitle", Kind::Label},
        {"ROOT/TAP/MILITARY/ROOT/TITLE/LBTitle", Kind::Label},
        {"ROOT/TAP/MILITARY/ROOT/LBFront", Kind::Label},
        // The relic tab's comment panel and the two grids.
        {"ROOT/TAP/RELIC/ROOT/SCROLL_VIEW/Grid", Kind::Grid},
        {"ROOT/TAP/RELIC/ROOT/SCROLL_VIEW/COMMENT", Kind::Object},
        {"ROOT/TAP/KING_BUFF/ROOT/SCROLL_VIEW/Grid", Kind::Grid},
    };
    // Each tab is a button that also holds its page as a child called ROOT, so ROOT/TAP/RELIC/ROOT
    // is the page and ROOT/TAP/RELIC the button.
    for (const std::string tab : {"RELIC", "MILITARY", "KING_BUFF"}) {
        cases.push_back({"ROOT/TAP/" + tab, Kind::Button});
        cases.push_back({"ROOT/TAP/" + tab + "/Background/LBTitle", Kind::Label});
        cases.push_back({"ROOT/TAP/" + tab + "/ROOT", Kind::Object});
    }
    // The commander has one stat more than a hero in the shop, nine in all, which makes 29 rows
    // from StatLines. The shared list is copied so that it stays as it is for the shop test.
    std::vector<std::string> commanderStats = kHeroStats;
    commanderStats.push_back("HERO_COUNT");
    for (const PathCase& c : StatLines("ROOT/HERO_INFO/", commanderStats)) {
        cases.push_back(c);
    }
    // These slots count from 0 to 11, unlike the HUD's soldier slots, which run from 1 to 12.
    for (int slot = 0; slot < 12; ++slot) {
        const std::string at = "ROOT/TAP/MILITARY/ROOT/GRID/" + std::to_string(slot) + "/";
        for (const auto& [path, kind] :
             {std::pair{"LBTitle", Kind::Label}, std::pair{"background", Kind::Button},
              std::pair{"SPSelected", Kind::Sprite}, std::pair{"SOL_INFO/UIOwnSolBtn", Kind::Button},
              std::pair{"SOL_INFO/UIOwnSolBtn/SPPortrait", Kind::Sprite},
              std::pair{"SOL_INFO/UIOwnSolBtn/LBTitle", Kind::Label}}) {
            cases.push_back({at + path, kind});
        }
    }
    // The button's name does not follow from its panel's name, so the two are listed as pairs; the
    // first gives ROOT/TAP/MILITARY/ROOT/RELIC_EXPLORE/BtnRelicExplore.
    for (const auto& [panel, button] :
         {std::pair{"RELIC_EXPLORE", "BtnRelicExplore"}, std::pair{"PROMOTION_EXPLORE", "BtnExplore"}}) {
        const std::string at = std::string("ROOT/TAP/MILITARY/ROOT/") + panel + "/" + button;
        cases.push_back({at, Kind::Button});
        cases.push_back({at + "/Background/SPFront", Kind::Sprite});
        cases.push_back({at + "/Background/SPBack", Kind::Sprite});
        cases.push_back({at + "/Background/LBTitle", Kind::Label});
    }
    for (const std::string star : {"STAR_1", "STAR_2", "STAR_3"}) {
        cases.push_back({"ROOT/TAP/RELIC/ROOT/SCROLL_VIEW/COMMENT/" + star + "/LBComment", Kind::Label});
        cases.push_back({"ROOT/TAP/RELIC/ROOT/SCROLL_VIEW/COMMENT/" + star + "/SPLight", Kind::Sprite});
    }
    UIBase* popUp = registry->Open(UI_POPUP::UI_HERO_MILITARY_INFO, true);
    ASSERT_NE(popUp, nullptr);
    ExpectPaths(popUp->GetTransform(), cases, "hero information");
    ExpectOnScreen(popUp->GetTransform(), "hero information");

    // The relic lines: six items each; the tutorial arrow points at "ITEM_3" of the first.
    fen::Transform* relics =
        FillGrid(popUp, "ROOT/TAP/RELIC/ROOT/SCROLL_VIEW/Grid", "UI/Prefab/UI_MILITARY_INFO/UIRelicItem", 3);
    ASSERT_NE(relics, nullptr);
    // Looked up from the popup's root along the full path, so a change to any object on the way,
    // the scroll view and the row name included, is noticed.
    EXPECT_NE(popUp->GetTransform().Find("ROOT/TAP/RELIC/ROOT/SCROLL_VIEW/Grid/UIRelicItem_0/ITEM_3"), nullptr);
    std::vector<PathCase> item;
    // Only the first row is examined, since the rows share one layout. Its six items give 48
    // checks, eight for each.
    for (int k = 1; k <= 6; ++k) {
        const std::string at = "UIRelicItem_0/ITEM_" + std::to_string(k) + "/";
        for (const auto& [path, kind] :
             {std::pair{"LBTitle", Kind::Label}, std::pair{"SPPortrait", Kind::Sprite}, std::pair{"LBNew", Kind::Label},
              std::pair{"STAR/EXIST/1", Kind::Sprite}, std::pair{"STAR/EXIST/2", Kind::Sprite},
              std::pair{"STAR/EXIST/3", Kind::Sprite}, std::pair{"BtnBackground", Kind::Button},
              std::pair{"BtnBackground", Kind::DragArea}}) {
            item.push_back({at + path, kind});
        }
    }
    ExpectPaths(*relics, item, "relic line");

    // The row name is the last part of the layout path with the index added, here
    // UIKingBuffItem_0. The drag area is the separate BG object, not a button.
    fen::Transform* buffs = FillGrid(popUp, "ROOT/TAP/KING_BUFF/ROOT/SCROLL_VIEW/Grid",
                                     "UI/Prefab/UI_MILITARY_INFO/KING_BUFF/UIKingBuffItem", 2);
    ASSERT_NE(buffs, nullptr);
    ExpectPaths(*buffs,
                {{"UIKingBuffItem_0/ROOT/COMMENT/LBValue", Kind::Label},
                 {"UIKingBuffItem_0/ROOT/LEVEL_TITLE/LBValue", Kind::Label},
                 {"UIKingBuffItem_0/ROOT/BUFF_VALUE/LBValue", Kind::Label},
                 {"UIKingBuffItem_0/ROOT/LEVEL_UP_BTN/BtnLevelUp_GEM", Kind::Button},
                 {"UIKingBuffItem_0/ROOT/LEVEL_UP_BTN/BtnLevelUp_GEM/ROOT/LBPrice", Kind::Label},
                 {"UIKingBuffItem_0/ROOT/LEVEL_UP_BTN/BtnLevelUp_GOLD", Kind::Button},
                 {"UIKingBuffItem_0/ROOT/LEVEL_UP_BTN/BtnLevelUp_GOLD/ROOT/LBPrice", Kind::Label},
                 {"UIKingBuffItem_0/BG", Kind::DragArea}},
                "king-buff line");
    ExpectNoErrors();
}

// Checks the popup, then one line of its grid. A line shows two soldiers side by side under the
// names 1 and 2, each with a title and six stats, which makes 28 paths.
TEST_F(ScreenLayoutTest, TheSoldierCatalogueHoldsItsLinesOfTwoSoldiers) {
    // The catalogue draws its soldiers from the table as it wakes.
    LoadGameInEnglish();
    UIBase* popUp = registry->Open(UI_POPUP::UI_SOL_ILLUSTRATION, true);
    ASSERT_NE(popUp, nullptr);
    ExpectPaths(popUp->GetTransform(),
                {{"ROOT/BtnClose", Kind::Button},
                 {"ROOT/BtnClose/Background/LBTitle", Kind::Label},
                 {"ROOT/TITLE/LBTitle", Kind::Label},
                 {"ROOT/SOL_ILLUSTRATION/ROOT/SCROLL_VIEW/Grid", Kind::Grid}},
                "catalogue");
    ExpectOnScreen(popUp->GetTransform(), "catalogue");
    // Replaces whatever the catalogue drew by itself with 27 plain items, so the line checked
    // below comes from a known list.
    fen::Transform* grid = FillGrid(popUp, "ROOT/SOL_ILLUSTRATION/ROOT/SCROLL_VIEW/Grid",
                                    "UI/Prefab/UI_SOL_ILLUSTRATION/UISolIllustrationItem", 27);
    ASSERT_NE(grid, nullptr);
    // The lines draw in the scroll view's panel: a line has none of its own.
    fen::Transform* line = grid->Find("UISolIllustrationItem_0");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->GetGameObject().GetComponentsInChildren<fen::Panel>().empty());
    std::vector<PathCase> cases;
    for (const std::string place : {"1", "2"}) {
        cases.push_back({place + "/TITLE/SPPortrait", Kind::Sprite});
        cases.push_back({place + "/TITLE/LBTitle", Kind::Label});
        // A list of its own instead of kHeroStats: the catalogue writes KNOCKBACK without an
        // underscore and shows fewer stats.
        for (const std::string stat : {"HP", "BLOCK", "KNOCKBACK", "ATTACK", "ATTACK_SPEED", "ATTACK_RANGE"}) {
            cases.push_back({place + "/STAT/" + stat + "/TITLE/LBTitle", Kind::Label});
            cases.push_back({place + "/STAT/" + stat + "/VALUE/LBTitle", Kind::Label});
        }
    }
    ExpectPaths(*line, cases, "catalogue line");
    ExpectNoErrors();
}

// Checks the shop's frame, then fills each tab's grid and examines its first row, then opens the
// two popups that belong to the hero tab. No tables are loaded, which is why the log check at the
// end expects certain errors instead of none.
TEST_F(ScreenLayoutTest, TheShopHoldsItsFourTabsAndTheirRows) {
    UIBase* popUp = registry->Open(UI_POPUP::UI_SHOP, true);
    ASSERT_NE(popUp, nullptr);
    std::vector<PathCase> cases = {{"ROOT/BtnClose", Kind::Button}, {"ROOT/BoxBG", Kind::DragArea}};
    for (const std::string tab : {"TAP_GOLD", "TAP_GEM", "TAP_RELIC", "TAP_HERO"}) {
        const std::string at = "ROOT/START_POS/" + tab;
        cases.push_back({at, Kind::Button});
        cases.push_back({at + "/LBTitle", Kind::Label});
        cases.push_back({at + "/ROOT", Kind::Object});
        cases.push_back({at + "/ROOT/SCROLL_VIEW/Grid", Kind::Grid});
    }
    ExpectPaths(popUp->GetTransform(), cases, "shop");
    ExpectOnScreen(popUp->GetTransform(), "shop");

    // One entry per tab: the tab's object, its row layout and the paths expected in a row. Keeping
    // the row paths relative to the row spares repeating the long grid path in each.
    const struct {
        const char* tab;
        const char* layout;
        std::vector<PathCase> paths;  // below the first row
    } rows[] = {
        {"TAP_GOLD",
         "UIShopGoldItem",
         {{"GOLD_INFO/Sprite", Kind::Sprite},
          {"GOLD_INFO/LBValue", Kind::Label},
          {"BTN_INFO/BtnBuy", Kind::Button},
          {"BTN_INFO/BtnBuy", Kind::DragArea},
          {"BTN_INFO/BtnBuy/ROOT/LBPrice", Kind::Label},
          {"EVENT_INFO", Kind::Object},
          {"EVENT_INFO/LBEventValue", Kind::Label}}},
        {"TAP_GEM",
         "UIShopGemItem",
         {{"GEM_INFO/Sprite", Kind::Sprite},
          {"GEM_INFO/LBValue", Kind::Label},
          {"BTN_INFO/BtnBuy", Kind::Button},
          {"BTN_INFO/BtnBuy/ROOT/LBPrice", Kind::Label},
          {"EVENT_INFO/LBEventValue", Kind::Label}}},
        {"TAP_RELIC",
         "UIShopRelicItem",
         {{"RELIC_INFO/Sprite", Kind::Sprite},
          {"RELIC_INFO/LBTitle", Kind::Label},
          {"RELIC_INFO/LBComment", Kind::Label},
          {"BTN_INFO/BtnBuy_Gem", Kind::Button},
          {"BTN_INFO/BtnBuy_Gem/ROOT/LBPrice", Kind::Label},
          {"BTN_INFO/BtnBuy_Dollar", Kind::Button},
          {"BTN_INFO/BtnBuy_Dollar/ROOT/LBPrice", Kind::Label}}},
        {"TAP_HERO",
         "UIShopHeroItem",
         {{"POTRAIT/SPPortrait", Kind::Sprite},
          {"POTRAIT/LBName", Kind::Label},
          {"LEVEL_INFO/LBLevel_Info", Kind::Label},
          {"LEVEL_INFO/BtnLevelUp", Kind::Button},
          {"LEVEL_INFO/BtnLevelUp/ROOT/LBPrice", Kind::Label},
          {"BTN_INFO/BtnBuy", Kind::Button},
          {"BTN_INFO/BtnBuy/ROOT/LBPrice", Kind::Label},
          {"BTN_INFO/BtnPutOn", Kind::Button},
          {"BTN_INFO/BtnPutOn/ROOT/LBComent", Kind::Label},
          {"BTN_INFO/BtnPutOff", Kind::Button},
          {"BTN_INFO/BtnPutOff/ROOT/LBComent", Kind::Label},
          {"BTN_INFO/BtnLimit", Kind::Button},
          {"BTN_INFO/BtnLimit/ROOT/LBComent", Kind::Label}}},
    };
    for (const auto& r : rows) {
        const std::string at = std::string("ROOT/START_POS/") + r.tab + "/ROOT/SCROLL_VIEW/Grid";
        // For TAP_GEM this fills ROOT/START_POS/TAP_GEM/ROOT/SCROLL_VIEW/Grid from
        // UI/Prefab/UI_SHOP/UIShopGemItem, and the row examined next is UIShopGemItem_0.
        fen::Transform* grid = FillGrid(popUp, at, std::string("UI/Prefab/UI_SHOP/") + r.layout, 6);
        ASSERT_NE(grid, nullptr) << r.tab;
        fen::Transform* first = grid->Find(std::string(r.layout) + "_0");
        ASSERT_NE(first, nullptr) << r.layout;
        ExpectPaths(*first, r.paths, r.layout);
        // The conversion to std::string makes this compare text; two char pointers would compare
        // addresses. The stats stand directly below the row, hence the empty prefix.
        if (std::string(r.tab) == "TAP_HERO") {
            ExpectPaths(*first, StatLines("", kHeroStats), r.layout);
        }
    }

    // The two press-and-hold popups of the hero tab.
    UIBase* explain = registry->Open(UI_POPUP::UI_HERO_EXPLAIN, true);
    ASSERT_NE(explain, nullptr);
    ExpectPaths(explain->GetTransform(),
                {{"ROOT/COMMENT/LBTitle_Military", Kind::Label},
                 {"ROOT/COMMENT/LBValue_Military", Kind::Label},
                 {"ROOT/COMMENT/LBTitle_Buff", Kind::Label},
                 {"ROOT/COMMENT/LBValue_Buff", Kind::Label}},
                "hero explanation");
    UIBase* limit = registry->Open(UI_POPUP::UI_LIMIT_HERO_EXPLAIN, true);
    ASSERT_NE(limit, nullptr);
    ExpectPaths(limit->GetTransform(),
                {{"ROOT/LBComment", Kind::Label}, {"ROOT/LBLimit", Kind::Label}, {"ROOT/SPLimit", Kind::Sprite}},
                "locked hero");
    // Without tables the gold, gem and hero tabs have no lists, and say so; nothing else goes wrong.
    std::vector<std::string> errors;
    for (const fen::LogRecord& record : capture->Records()) {
        // Only Error records are gathered, so warnings and plain messages do not affect the
        // comparison.
        if (record.level == fen::LogLevel::Error) {
            errors.push_back(record.text);
        }
    }
    // The list is compared whole and in order, so a fourth error, a missing one or a change of
    // wording fails the test. ExpectNoErrors cannot be used here.
    EXPECT_EQ(errors, (std::vector<std::string>{"ERROR, InitDataList(), dataList is null",
                                                "ERROR, InitDataList(), dataList is null",
                                                "ERROR, InitHeroDataList(), heroDataList is null"}));
}

// Checks the frame of the map list, that its background is tied to the right scroll view, and then
// one row. The row must hold the buy, put-on and in-use buttons together.
TEST_F(ScreenLayoutTest, TheMapSelectionHoldsItsListAndRows) {
    UIBase* popUp = registry->Open(UI_POPUP::UI_MAP_SELECT, true);
    ASSERT_NE(popUp, nullptr);
    ExpectPaths(
        popUp->GetTransform(),
        {{"ROOT/BtnClose", Kind::Button}, {"ROOT/BoxBG", Kind::DragArea}, {"ROOT/SCROLL_VIEW/Grid", Kind::Grid}},
        "map selection");
    ExpectOnScreen(popUp->GetTransform(), "map selection");
    // The background drags the list.
    auto* drag = popUp->GetTransform().Find("ROOT/BoxBG")->GetGameObject().GetComponent<fen::DragForwarder>();
    ASSERT_NE(drag, nullptr);
    // Compares addresses, so the forwarder has to point at this popup's own scroll view; having
    // some scroll view set is not enough.
    EXPECT_EQ(drag->GetScrollView(),
              popUp->GetTransform().Find("ROOT/SCROLL_VIEW")->GetGameObject().GetComponent<fen::ScrollView>());
    fen::Transform* grid = FillGrid(popUp, "ROOT/SCROLL_VIEW/Grid", "UI/Prefab/UI_MAP_SELECT/UIMapSelectItem", 3);
    ASSERT_NE(grid, nullptr);
    // The paths start at the grid and therefore carry the row's name, where the shop test looks
    // the row up first and starts from there.
    ExpectPaths(*grid,
                {{"UIMapSelectItem_0/SPMapSprite", Kind::Sprite},
                 {"UIMapSelectItem_0/MAP_NAME_ROOT/LBMapName", Kind::Label},
                 {"UIMapSelectItem_0/BUFF_INFO/LBTitle", Kind::Label},
                 {"UIMapSelectItem_0/BUFF_INFO/LBContent", Kind::Label},
                 {"UIMapSelectItem_0/BTN_INFO/BtnBuy", Kind::Button},
                 {"UIMapSelectItem_0/BTN_INFO/BtnBuy/ROOT/LBPrice", Kind::Label},
                 {"UIMapSelectItem_0/BTN_INFO/BtnPutOn", Kind::Button},
                 {"UIMapSelectItem_0/BTN_INFO/BtnPutOn/ROOT/LBComent", Kind::Label},
                 {"UIMapSelectItem_0/BTN_INFO/BtnPutOnIng", Kind::Button},
                 {"UIMapSelectItem_0/BTN_INFO/BtnPutOnIng/ROOT/LBComent", Kind::Label}},
                "map row");
    ExpectNoErrors();
}

// Compares three ways of ending a box: the centre OK, Cancel, and the back key. The back key pays
// the cancel action as Cancel does, but without the click sound, because it closes the box through
// the registry and not through a button's method.
TEST_F(UIManagerTest, MessageBoxAnswersByLayoutAndByTheBackKey) {
    enum class Answer { Ok, Cancel, BackKey };
    const struct {
        const char* what;
        MSGBOX_SORT sort;
        Answer answer;
        bool centreOkOnly;  // the centre OK alone shows, else OK and Cancel
        int oks;
        int cancels;
        // Whether a button click is heard; false for the back key alone.
        bool clickSound;
    } cases[] = {
        {"OK box answered", MSGBOX_SORT::OK, Answer::Ok, true, 1, 0, true},
        {"OK and Cancel box closed by the back key", MSGBOX_SORT::OK_CANCEL, Answer::BackKey, false, 0, 1, false},
        {"OK and Cancel box answered with Cancel", MSGBOX_SORT::OK_CANCEL, Answer::Cancel, false, 0, 1, true},
    };
    for (const auto& c : cases) {
        int oks = 0;
        int cancels = 0;
        // Here the arrow opens before the box, the reverse of the blocker test, yet it must still
        // close along with the box.
        ASSERT_NE(registry->Open(UI_POPUP::UI_ARROW, true), nullptr) << c.what;
        auto* box = dynamic_cast<UIMessageBox_Custom*>(registry->Open(UI_POPUP::MESSAGE_BOX, true));
        ASSERT_NE(box, nullptr) << c.what;
        box->SetMsgBox(
            5, 1, 2, 3, [&] { ++oks; }, [&] { ++cancels; }, c.sort);
        fen::Transform& root = box->GetTransform();
        // The two layouts exclude each other: either Btn_OKCenter is on, or Btn_OK and Btn_Cancel
        // both are. ActiveSelf reads each button's own switch.
        EXPECT_EQ(root.Find("ROOT/Btn_OKCenter")->GetGameObject().ActiveSelf(), c.centreOkOnly) << c.what;
        EXPECT_EQ(root.Find("ROOT/Btn_OK")->GetGameObject().ActiveSelf(), !c.centreOkOnly) << c.what;
        EXPECT_EQ(root.Find("ROOT/Btn_Cancel")->GetGameObject().ActiveSelf(), !c.centreOkOnly) << c.what;
        Sounds().clear();
        switch (c.answer) {
            case Answer::Ok:
                box->OnOK();
                break;
            case Answer::Cancel:
                box->OnCancel();
                break;
            case Answer::BackKey:
                EXPECT_TRUE(registry->CloseLastPopUp()) << c.what;
                break;
        }
        // Covers the deferred close and, for the back key, the cancel action that runs only once
        // the box is destroyed.
        Step(3);
        EXPECT_FALSE(registry->IsShow(UI_POPUP::MESSAGE_BOX)) << c.what;
        EXPECT_EQ(oks, c.oks) << c.what;
        EXPECT_EQ(cancels, c.cancels) << c.what;
        const bool clicked = std::any_of(Sounds().begin(), Sounds().end(),
                                         [](const auto& s) { return s.second == SOUND_EFFECT_SORT::UI_BTN_CLICK; });
        EXPECT_EQ(clicked, c.clickSound) << c.what;
        // The arrow that was open goes with the box.
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_ARROW)) << c.what;
    }
}

// The first half checks that the toast grows with its text, the second that a new text starts the
// time again without producing a second close.
TEST_F(UIManagerTest, AToastFitsItsTextAndASecondTextRestartsIt) {
    auto* toast = dynamic_cast<ui::UINotification*>(registry->Open(UI_POPUP::UI_NOTI, true));
    ASSERT_NE(toast, nullptr);
    toast->SetNotify("one\ntwo\nthree", 3.0f);
    ASSERT_TRUE(toast->m_spBack && toast->m_lbContent);
    const float labelHeight = toast->m_lbContent->Height();
    // Three lines must stand taller than two and a half times the font size; at size 20 that means
    // more than 50. This tells a label that wrapped to three lines from one that kept the height
    // of a single line.
    EXPECT_GT(labelHeight, 2.5f * static_cast<float>(toast->m_lbContent->FontSize()));
    // The background keeps a fixed margin of 50 around the text, so a label 72 high needs a
    // background of 122.
    EXPECT_FLOAT_EQ(toast->m_spBack->Height(), labelHeight + 50.0f);

    // Stops roughly halfway through the first toast's life. If the second text did not restart it,
    // the close would come at again + 46 instead of again + 91.
    Step(45);
    const std::int64_t again = CallFrame();
    toast->SetNotify("Saved", 3.0f);
    Sounds().clear();
    while (registry->IsShow(UI_POPUP::UI_NOTI) && Frame() < again + 200) {
        Step();
    }
    // A few frames beyond the close, so that a leftover timer from the first text would show up as
    // an extra sound in the list.
    Step(5);
    const std::vector<std::pair<std::int64_t, SOUND_EFFECT_SORT>> closes = {{again + 91, SOUND_EFFECT_SORT::UI_CLOSE}};
    EXPECT_EQ(Sounds(), closes);
}

// Follows a fog that is instantiated by hand and not opened through the registry. It must cover
// the screen at once, hold, clear when told, run its end step once, and disappear together with
// the loading overlay while an open message box stays untouched.
TEST_F(UIManagerTest, TheGameStartFogCoversAtOnceAndItsEndStepTakesTheOverlayWithIt) {
    registry->OpenGameLoding();
    fen::GameObject* overlayRoot = registry->GetLoadingGameUIRoot();
    ASSERT_NE(overlayRoot, nullptr);
    // As the game start makes it: outside the registry, under the overlay's UI camera.
    fen::GameObject* made = fen::Instantiate(fen::Resources::Load<fen::Template>("UI/Prefab/UI_FOG/UIFog"),
                                             overlayRoot->GetTransform().Parent());
    ASSERT_NE(made, nullptr);
    made->GetTransform().SetLocalPosition(glm::vec3(0.0f));
    made->GetTransform().SetLocalScale(glm::vec3(1.0f));
    // A checked reference, kept so the test can ask after destruction whether the object still
    // exists; the raw pointer could not answer that.
    const fen::Ref<fen::GameObject> fogObject = made;
    auto* fog = made->GetComponent<ui::UIFog>();
    ASSERT_NE(fog, nullptr);
    // The two questions differ on purpose: a fog is on screen, yet the registry has no popup of
    // kind UI_FOG open.
    EXPECT_TRUE(registry->IsFogShown());
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_FOG));

    fog->PlayAniEnd();
    Step();
    // Fully covered in the frame of the call, and it stays so.
    const fen::Panel* cover = fog->m_gFogRoot->GetComponent<fen::Panel>();
    EXPECT_EQ(cover->Alpha(), 1.0f);
    // The fog has to wait for OnStageChangeEnd. Twenty frames is longer than the fifteen a fog
    // takes to clear, so one that cleared by itself would show here.
    Step(20);
    EXPECT_EQ(cover->Alpha(), 1.0f);

    int cancels = 0;
    // The box is the only registered popup and so the one a wrongly aimed close would hit. Its
    // cancel count would give that away even after the box was gone.
    auto* box = dynamic_cast<UIMessageBox_Custom*>(registry->Open(UI_POPUP::MESSAGE_BOX, true));
    ASSERT_NE(box, nullptr);
    box->SetMsgBox(
        5, 1, 2, 3, nullptr, [&] { ++cancels; }, MSGBOX_SORT::OK_CANCEL);
    int ended = 0;
    // The end step destroys the loading overlay while the fog is still finishing, so the fog must
    // tolerate its surroundings going away inside its own callback.
    fog->OnStageChangeEnd([&] {
        ++ended;
        registry->DestroyGameLoading();
    });
    // Enough for the fifteen frames of clearing and the close after them, with room left to catch
    // a second call of the end step.
    Step(30);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(fogObject);
    EXPECT_EQ(registry->GetLoadingGameUIRoot(), nullptr);
    EXPECT_FALSE(registry->IsFogShown());
    // The fog belongs to no kind: its close leaves the box alone.
    EXPECT_TRUE(registry->IsShow(UI_POPUP::MESSAGE_BOX));
    EXPECT_EQ(cancels, 0);
    registry->CloseAllPopUp();
    Step();
    // Closing the box for real now runs its cancel action. The final count of 1 shows that the
    // action was still pending until then and had not been lost when the fog closed.
    EXPECT_EQ(cancels, 1);
}
