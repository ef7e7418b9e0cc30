// The guidance popups on the shipped layouts and the game's own tables: the story and tutorial dialogs, the arrow's
// placement and its step ends, and the help pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "UITestSupport.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Language/LanguageManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/DataTableManager.h"
#include "gamedata/tables/TableTutorialManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "platform/widgets/Typewriter.h"
#include "shell/Services/BattleServices.h"
#include "shell/Sound/SoundManager.h"
#include "ui/core/UIGuidance.h"
#include "ui/core/UIMessageBox_Custom.h"
#include "ui/shop/UIShop.h"

namespace fen::test {
namespace {

// A battle that answers only the king military's commander.
class KingOnlyBattle : public BattleServices {
  public:
    // Hands back whatever king holds at the moment of the question, so a test can swap or clear
    // the commander after the battle has been installed.
    fen::GameObject* GetKingCommanderObject() const override { return king; }
    // Not owned: the test creates the object and points this at it. Null means that the king's
    // military has no commander.
    fen::GameObject* king = nullptr;
};

// Fixture for the guidance popups, run against the real tables and a save loaded from the test's
// own directory. Its helpers read what a dialog shows, and read and set the tutorial's played
// flags, through which these tests see whether a step has ended and the next one begun.
class GuidanceTest : public UIScreenTest {
  protected:
    // The base class goes first, then the language, the tables and the save. A failed ASSERT here
    // keeps the test body from running, so the tests can take the tables and the save as loaded.
    void SetUp() override {
        UIScreenTest::SetUp();
        LanguageManager::Instance().Init();
        ASSERT_TRUE(DataTableManager::Instance().LoadTable()) << DataTableManager::Instance().LastError();
        ASSERT_TRUE(LocalDBInfoManager::Instance().LoadLocalDB(m_dir.Path()))
            << LocalDBInfoManager::Instance().LastError();
    }
    // Undoes SetUp from the top down: the battle a test may have installed goes first, then the
    // save is closed, and the base class comes last. Installing null is also done after tests that
    // never installed a battle.
    void TearDown() override {
        BattleServices::Install(nullptr);
        LocalDatabase::Close();
        UIScreenTest::TearDown();
    }
    // Opens the popup through the registry and gives it back as its own class. The cast yields
    // null both when nothing opened and when the layout carries another class. That is noted with
    // EXPECT, because ASSERT cannot be used in a function that returns a value, so callers that go
    // on to use the pointer assert it themselves.
    template <class T>
    T* Open(UI_POPUP kind) {
        auto* popUp = dynamic_cast<T*>(registry->Open(kind, true));
        EXPECT_NE(popUp, nullptr) << EnumName(kind);
        return popUp;
    }
    static std::string Shown(const ui::DialogWidgets& dialog) {
        return dialog.m_lbComment ? dialog.m_lbComment->Text() : std::string("<no label>");
    }
    // The names of the active pictures of a dialog.
    static std::vector<std::string> Pictures(const ui::DialogWidgets& dialog) {
        std::vector<std::string> out;
        fen::Transform& root = dialog.m_tSceneTexRoot->GetTransform();
        for (std::size_t i = 0; i < root.ChildCount(); ++i) {
            // ActiveSelf looks at the picture's own switch and not at its parents, so the answer
            // does not depend on whether the dialog as a whole is visible.
            if (root.GetChild(i)->GetGameObject().ActiveSelf()) {
                out.push_back(root.GetChild(i)->GetGameObject().Name());
            }
        }
        return out;
    }
    // The story music now playing: the sub-music made from "Sound/BGM/Scenario/<n>".
    static fen::AudioSource* StoryMusic(int n) {
        // The music object is found by its name: track 3 is looked up as "3(Clone)". Null comes
        // back both when no such object exists and when it has no audio source.
        fen::GameObject* object = fen::GameObject::Find(std::to_string(n) + "(Clone)");
        return object != nullptr ? object->GetComponent<fen::AudioSource>() : nullptr;
    }
    // Whether the step's end started the step after it (on the root, a frame later). The one after that counts as
    // played, so that the chain stops there.
    static bool NextStarted(SCENARIO_TUTORIAL_SORT step) {
        // Steps follow each other by their integer values, so the step after k is k + 1. Its
        // played flag serves as the sign that it was started.
        return PlayerLocalInfoManager::Instance().IsScenarioTutorialPlayed(static_cast<int>(step) + 1);
    }
    // Prepares the flags for NextStarted: all are cleared, then k + 2 is marked for a step k. When
    // k ends, k + 1 may start and sets its flag, while k + 2 already counts as played. Call it
    // before the step under test is opened, since it wipes what was recorded up to then.
    static void StopChainAfterNext(SCENARIO_TUTORIAL_SORT step) {
        PlayerLocalInfoManager& played = PlayerLocalInfoManager::Instance();
        played.ClearScenarioTutorialInfo(static_cast<int>(SCENARIO_TUTORIAL_SORT::MAX));
        played.SetScenarioTutorialPlayed(static_cast<int>(step) + 2);
    }
    // The steps of the list the tutorial has played, in the list's order.
    static std::vector<SCENARIO_TUTORIAL_SORT> RaisedOf(std::initializer_list<SCENARIO_TUTORIAL_SORT> steps) {
        // The result keeps the order of the list passed in, not the order in which the steps were
        // raised, so it can be compared with an expected vector directly.
        std::vector<SCENARIO_TUTORIAL_SORT> raised;
        for (SCENARIO_TUTORIAL_SORT step : steps) {
            if (PlayerLocalInfoManager::Instance().IsScenarioTutorialPlayed(static_cast<int>(step))) {
                raised.push_back(step);
            }
        }
        return raised;
    }
    // Every step unplayed, and the dialogs the last ones opened closed.
    void ForgetTutorial() {
        // The order matters: popups are closed first, a frame lets the closing take effect, and
        // the flags are cleared last. Cleared any earlier, a step raised by that closing would
        // leave its mark for the next case.
        registry->CloseAllPopUp();
        Step();
        PlayerLocalInfoManager::Instance().ClearScenarioTutorialInfo(static_cast<int>(SCENARIO_TUTORIAL_SORT::MAX));
    }
};

TEST_F(GuidanceTest, AStoryPageSwitchesToItsMusicAndTheEndResumesTheBackgroundWhereItStopped) {
    fen::AudioSource* background = SoundManager::Instance().PlayBGM("Sound/BGM/SceneLobby");
    ASSERT_NE(background, nullptr);
    // A place well away from the start, so that resuming at 1.5 seconds can be told from starting
    // the track over at 0.
    background->SetTime(1.5f);
    auto* story = Open<ui::UIScenario>(UI_POPUP::UI_SCENARIO);
    ASSERT_NE(story, nullptr);
    // The last number of a page is its music: page one asks for track 3, page two gives 0. Picture
    // and text have the same number within a page, 1 on the first and 2 on the second.
    story->Init(SCENARIO_SORT::WAVE_CLEAR_30, {{1, 1, 3}, {2, 2, 0}});
    // The switch happens inside Init: no frame has run since the background was playing.
    EXPECT_FALSE(background->IsPlaying());
    fen::AudioSource* music = StoryMusic(3);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Clip()->File().filename(), "3.ogg");
    EXPECT_EQ(Pictures(*story), std::vector<std::string>{"1"});
    EXPECT_EQ(Shown(*story), Text(1));
    Step();

    // Music 0 keeps the story music on.
    story->OnClickComment();
    // Two clicks make one page turn. The first finds the text still being typed and completes it,
    // the second moves on to page two.
    story->OnClickComment();
    EXPECT_EQ(Pictures(*story), std::vector<std::string>{"2"});
    EXPECT_EQ(Shown(*story), Text(2));
    // The same object as before, so page two neither stopped the track nor started it again.
    EXPECT_EQ(StoryMusic(3), music);
    EXPECT_TRUE(music->IsPlaying());
    Step();

    // Again two clicks: one completes the text of page two, the other runs past the end of the
    // list and closes the story.
    story->OnClickComment();
    story->OnClickComment();
    // The music changes back within the click itself. Only the popup's removal, checked further
    // down, is given frames to happen.
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_TRUE(background->IsPlaying());
    // No Step lies between setting the time and the story's Init, nor between the resume and this
    // line, so the track should stand where it was left, up to a small tolerance.
    EXPECT_NEAR(background->Time(), 1.5f, 1e-3f);
    Step(2);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_SCENARIO));
}

TEST_F(GuidanceTest, AClickWhileTypingShowsTheWholeTextAndTheNextTurnsThePage) {
    // Both dialogs share the widgets and the way they type, so the same clicks are tried on each.
    // The kind is added to the messages to tell which of them failed.
    for (const UI_POPUP kind : {UI_POPUP::UI_SCENARIO, UI_POPUP::UI_SCENARIO_TUTORIAL}) {
        registry->CloseAllPopUp();
        Step();
        // The checks reach the widgets through the shared base, while the click is bound to the
        // concrete popup whose OnClickComment is meant. Both refer to the popup opened in this
        // round and must not outlive it.
        ui::DialogWidgets* dialog = nullptr;
        std::function<void()> click;
        if (kind == UI_POPUP::UI_SCENARIO) {
            auto* story = Open<ui::UIScenario>(kind);
            ASSERT_NE(story, nullptr);
            story->Init(SCENARIO_SORT::WAVE_CLEAR_30, {{1, 1, 0}, {2, 2, 0}});
            dialog = story;
            click = [story] { story->OnClickComment(); };
        } else {
            auto* tutorial = Open<ui::UIScenarioTutorial>(kind);
            ASSERT_NE(tutorial, nullptr);
            tutorial->Init(SCENARIO_TUTORIAL_SORT::MILITARY_MOVE_COMMENT, {{1, 1, 0}, {2, 2, 0}});
            dialog = tutorial;
            click = [tutorial] { tutorial->OnClickComment(); };
        }
        // Two frames give the typewriter time to reveal some characters but not the whole text.
        // The clicks below need this half-typed state.
        Step(2);
        ASSERT_TRUE(dialog->m_twComment && dialog->m_lbComment) << EnumName(kind);
        EXPECT_TRUE(dialog->m_twComment->IsTyping()) << EnumName(kind);
        EXPECT_GT(dialog->m_lbComment->VisibleCharacters(), 0) << EnumName(kind);
        // Drops the sounds made by opening the dialog, so that the count further down covers the
        // two clicks alone.
        Sounds().clear();
        click();
        EXPECT_FALSE(dialog->m_twComment->IsTyping()) << EnumName(kind);
        // -1 means no limit on the visible characters, which is how a label stands once its whole
        // text is shown.
        EXPECT_EQ(dialog->m_lbComment->VisibleCharacters(), -1) << EnumName(kind);
        // The first click leaves the page alone: the picture is still that of page one.
        EXPECT_EQ(Pictures(*dialog), std::vector<std::string>{"1"}) << EnumName(kind);
        click();
        EXPECT_EQ(Pictures(*dialog), std::vector<std::string>{"2"}) << EnumName(kind);
        EXPECT_EQ(Shown(*dialog), Text(2)) << EnumName(kind);
        // The new page starts typing from the beginning, so it too would take one click to
        // complete and another to leave.
        EXPECT_TRUE(dialog->m_twComment->IsTyping()) << EnumName(kind);
        const auto opens = std::count_if(Sounds().begin(), Sounds().end(),
                                         [](const auto& s) { return s.second == SOUND_EFFECT_SORT::UI_OPEN; });
        // One sound from each click, the one that completes the text as well as the one that turns
        // the page.
        EXPECT_EQ(opens, 2) << EnumName(kind);
        // A picture number no child has shows none.
        dialog->ShowPage(9, 1);
        EXPECT_TRUE(Pictures(*dialog).empty()) << EnumName(kind);
    }
}

TEST_F(GuidanceTest, AStoryThatEndsRaisesItsTutorialStepOnlyBeforeTheFirstClearedStage) {
    // Each row gives a story, the last cleared stage and the steps expected afterwards. The
    // game-start and wave-start stories raise one step each while that stage is 0 and nothing once
    // it is 1 or 3. The wave-clear story raises nothing even at 0.
    const struct {
        SCENARIO_SORT sort;
        std::int32_t lastClear;
        std::vector<SCENARIO_TUTORIAL_SORT> raised;
    } cases[] = {
        {SCENARIO_SORT::GAME_START, 0, {SCENARIO_TUTORIAL_SORT::MILITARY_MOVE_COMMENT}},
        {SCENARIO_SORT::GAME_START, 3, {}},
        {SCENARIO_SORT::WAVE_START, 0, {SCENARIO_TUTORIAL_SORT::SHOW_ARROW_WAVE_STAGE_1}},
        {SCENARIO_SORT::WAVE_START, 1, {}},
        {SCENARIO_SORT::WAVE_CLEAR_30, 0, {}},
    };
    for (const auto& c : cases) {
        LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->LAST_CLEAR_STAGE = c.lastClear;
        // Needed between the rows: the first one marks MILITARY_MOVE_COMMENT as played, and
        // without the reset the second row, which expects nothing, would still find that mark.
        ForgetTutorial();
        auto* story = Open<ui::UIScenario>(UI_POPUP::UI_SCENARIO);
        ASSERT_NE(story, nullptr);
        // The last page turned: the same close as an empty list gives at once.
        story->Init(c.sort, {{1, 1, 0}});
        story->OnClickComment();
        story->OnClickComment();
        // The tutorial step is looked for after two frames, when the closing of the story has gone
        // through.
        Step(2);
        // Both candidate steps are asked about in each row, so a story that raised the other one's
        // step would fail as well.
        EXPECT_EQ(
            RaisedOf({SCENARIO_TUTORIAL_SORT::MILITARY_MOVE_COMMENT, SCENARIO_TUTORIAL_SORT::SHOW_ARROW_WAVE_STAGE_1}),
            c.raised)
            << EnumName(c.sort) << " " << c.lastClear;
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_SCENARIO)) << EnumName(c.sort);
    }
    // Closed by kind, as the back key does, the story raises nothing.
    LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->LAST_CLEAR_STAGE = 0;
    // Story and stage are now those of the first row, which did raise a step. The one difference
    // left is how the popup gets closed.
    ForgetTutorial();
    auto* story = Open<ui::UIScenario>(UI_POPUP::UI_SCENARIO);
    story->Init(SCENARIO_SORT::GAME_START, {{1, 1, 0}});
    // The story is still on its first page here, so its pages never run out. The return value
    // confirms that there was a popup to close.
    EXPECT_TRUE(registry->CloseLastPopUp());
    Step(2);
    EXPECT_TRUE(RaisedOf({SCENARIO_TUTORIAL_SORT::MILITARY_MOVE_COMMENT}).empty());
}

TEST_F(GuidanceTest, ATutorialDialogReportsItsStepsEndOnlyWhenItsPagesRunOut) {
    // The rows differ in how the dialog goes: at once for lack of pages, after its last page, or
    // from outside while pages remain. The step's end is expected to be reported in the first two.
    const struct {
        const char* what;
        std::vector<SCENARIO_TUTORIAL_INFO> pages;
        bool byKind;  // closed by kind (the back key) after the first page
        bool reported;
    } cases[] = {
        {"no pages", {}, false, true},
        {"pages read through", {{1, 1, 0}, {2, 2, 0}}, false, true},
        {"closed by the back key", {{1, 1, 0}, {2, 2, 0}}, true, false},
    };
    // The next step is started on the root, so one has to exist before a dialog can hand over to
    // it.
    AddRoot();
    const auto step = SCENARIO_TUTORIAL_SORT::MILITARY_MOVE_COMMENT;
    for (const auto& c : cases) {
        registry->CloseAllPopUp();
        // Lets the previous row's dialog go completely before the flags are reset, so that nothing
        // it still sets off can count for this row.
        Step(2);
        StopChainAfterNext(step);
        auto* dialog = Open<ui::UIScenarioTutorial>(UI_POPUP::UI_SCENARIO_TUTORIAL);
        ASSERT_NE(dialog, nullptr) << c.what;
        // With an empty list the dialog is over as soon as it gets here. The clicks below then
        // reach a dialog that has already ended.
        dialog->Init(step, c.pages);
        if (c.byKind) {
            EXPECT_TRUE(registry->CloseLastPopUp()) << c.what;
        }
        // Two pages need four clicks, two for each, and the other two come after the end. In the
        // row closed by kind all six arrive after the close and must not report the step. No frame
        // runs in between, so the closed dialog's object can still be called.
        for (int click = 0; click < 6; ++click) {
            dialog->OnClickComment();
        }
        Step(2);
        EXPECT_EQ(NextStarted(step), c.reported) << c.what;
        EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_SCENARIO_TUTORIAL)) << c.what;
    }
}

TEST_F(GuidanceTest, StepThirteenWithoutTheClassPopupClosesItselfAndEndsItsStep) {
    const auto step = SCENARIO_TUTORIAL_SORT::SHOW_ARROW_SOL_SLOT_2;
    AddRoot();
    // The same step with and without the popup it points into. The flags are reset for each round,
    // because the first round is expected to start the next step and the second is not.
    for (const bool classPopUp : {false, true}) {
        registry->CloseAllPopUp();
        Step(2);
        StopChainAfterNext(step);
        // Opened ahead of the arrow, because Init looks for the popup when it chooses the arrow's
        // parent.
        UIBase* divide = classPopUp ? registry->Open(UI_POPUP::UI_DIVIDE_SOL_CLASS, true) : nullptr;
        auto* arrow = Open<ui::UIArrow>(UI_POPUP::UI_ARROW);
        ASSERT_NE(arrow, nullptr);
        // A handle that turns false once the object is destroyed. The plain arrow pointer must not
        // be used after the frames below unless this handle still holds, which is why the parent
        // is checked only in the branch with the popup.
        const fen::Ref<fen::GameObject> shown(&arrow->GetGameObject());
        arrow->Init(step, true);
        Step(2);
        EXPECT_EQ(static_cast<bool>(shown), classPopUp);
        if (classPopUp) {
            // The arrow hangs under the popup's ROOT, and with its target there the step stays
            // open until something ends it.
            EXPECT_EQ(arrow->GetTransform().Parent(), divide->GetTransform().Find("ROOT"));
            EXPECT_FALSE(NextStarted(step));
        } else {
            // Closed by its deferred close; the end is reported as the arrow goes, so the next step follows.
            EXPECT_TRUE(NextStarted(step));
        }
    }
}

TEST_F(GuidanceTest, TheArrowUnderABoxsOkEndsItsStepOnceHoweverTheBoxGoes) {
    // The ways a message box can go: by either of its buttons, closed by kind from outside, or
    // pushed out by another box of the same kind.
    enum class Way { Ok, Cancel, ByKind, Replaced };
    const auto step = SCENARIO_TUTORIAL_SORT::SHOW_ARROW_GOLD_1000_BUY;
    AddRoot();
    for (const Way way : {Way::Ok, Way::Cancel, Way::ByKind, Way::Replaced}) {
        registry->CloseAllPopUp();
        Step(2);
        StopChainAfterNext(step);
        // The box has to be open before the arrow's Init, which takes the box's OK button as the
        // parent.
        auto* box = Open<UIMessageBox_Custom>(UI_POPUP::MESSAGE_BOX);
        ASSERT_NE(box, nullptr);
        box->SetMsgBox(5, 1, 2, 3, nullptr, nullptr, MSGBOX_SORT::OK_CANCEL);
        auto* arrow = Open<ui::UIArrow>(UI_POPUP::UI_ARROW);
        ASSERT_NE(arrow, nullptr);
        // The arrow is destroyed together with the box it hangs under, so its end is checked
        // through this handle and not through the pointer.
        const fen::Ref<fen::GameObject> shown(&arrow->GetGameObject());
        arrow->Init(step, true);
        // Being a child of the button is what ties the arrow to the box: whatever removes the box
        // removes the arrow too.
        EXPECT_EQ(arrow->GetTransform().Parent(), box->GetTransform().Find("ROOT/Btn_OK"));
        Step();
        switch (way) {
            case Way::Ok:
                box->OnOK();
                break;
            case Way::Cancel:
                box->OnCancel();
                break;
            case Way::ByKind:
                registry->Close(UI_POPUP::MESSAGE_BOX, true);
                break;
            case Way::Replaced:
                // Opening the same kind again replaces the first box. The new one has no arrow, so
                // the step must end with the old one.
                registry->Open(UI_POPUP::MESSAGE_BOX, true);
                break;
        }
        // Leaves room for the chain: the box goes, the arrow under it goes along, and the root
        // starts the next step a frame later.
        Step(3);
        EXPECT_TRUE(NextStarted(step)) << static_cast<int>(way);
        EXPECT_FALSE(shown) << static_cast<int>(way);
    }
}

TEST_F(GuidanceTest, TheHelpPagesStopAtBothEndsAndReopenAtTheLastPageShown) {
    const int pages = TableTutorialManager::Instance().GetMaxCount();
    // The rows below step back from the last page to the one before it, which takes at least two
    // pages.
    ASSERT_GE(pages, 2);
    const std::string last = std::to_string(pages);
    auto* help = Open<ui::UITutorial>(UI_POPUP::UI_TUTORIAL);
    ASSERT_NE(help, nullptr);
    // The king pictures are off until Init has chosen a page.
    EXPECT_FALSE(help->m_tKingUIRoot->ActiveSelf());
    help->Init();
    EXPECT_TRUE(help->m_tKingUIRoot->ActiveSelf());

    // The rows run on one popup and each starts where the one before stopped. With five pages the
    // label would read 1 / 5, then 5 / 5 after four presses, stay at 5 / 5, go back to 4 / 5 and
    // end at 5 / 5.
    const struct {
        const char* what;
        // A pointer to the button's handler, so that one loop can press either direction.
        void (ui::UITutorial::*press)();
        int presses;
        std::string page;
    } cases[] = {
        {"previous at page 1", &ui::UITutorial::OnClickPrevPage, 1, "1 / " + last},
        {"next to the last page", &ui::UITutorial::OnClickNextPage, pages - 1, last + " / " + last},
        {"next at the last page", &ui::UITutorial::OnClickNextPage, 1, last + " / " + last},
        {"previous once", &ui::UITutorial::OnClickPrevPage, 1, std::to_string(pages - 1) + " / " + last},
        {"next back to the last", &ui::UITutorial::OnClickNextPage, 1, last + " / " + last},
    };
    for (const auto& c : cases) {
        Sounds().clear();
        for (int i = 0; i < c.presses; ++i) {
            (help->*c.press)();
        }
        EXPECT_EQ(help->m_lbPage->Text(), c.page) << c.what;
        // One sound per press, including those at the ends that do not turn a page.
        EXPECT_EQ(static_cast<int>(Sounds().size()), c.presses) << c.what;
    }
    // The last row's picture, icon and texts.
    const TableTutorialData* row = TableTutorialManager::Instance().GetData(pages);
    // Rows are asked for by page number counted from 1, so the page count is also the number of
    // the last row.
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(help->m_spTitleIcon->SpriteName(), row->strTitleIconName);
    EXPECT_EQ(help->m_lbTutorialTitle->Text(), Text(row->iTitleTxtIdx));
    EXPECT_EQ(help->m_lbTutorialComment->Text(), Text(row->iCommentTxtIdx));
    fen::Transform& kings = help->m_tKingUIRoot->GetTransform();
    for (std::size_t i = 0; i < kings.ChildCount(); ++i) {
        fen::GameObject& king = kings.GetChild(i)->GetGameObject();
        // Exactly the child whose name matches the row's king sprite may be active. The others are
        // checked to be off, so a picture left over from an earlier page would be noticed.
        EXPECT_EQ(king.ActiveSelf(), king.Name() == row->strKingSpriteName) << king.Name();
    }

    help->OnClose();
    Step(2);
    EXPECT_FALSE(registry->IsShow(UI_POPUP::UI_TUTORIAL));
    // A newly opened popup after the first one has gone, so the page it comes back to was not kept
    // in the popup object.
    help = Open<ui::UITutorial>(UI_POPUP::UI_TUTORIAL);
    ASSERT_NE(help, nullptr);
    help->Init();
    EXPECT_EQ(help->m_lbPage->Text(), last + " / " + last);
}

TEST_F(GuidanceTest, AnArrowFollowingTheKingsCommanderSitsOnWholeUnitsPlusItsOffset) {
    fen::GameObject& eye = fen::GameObject::Create("Main Camera");
    auto& camera = eye.AddComponent<fen::Camera>();
    // The arrow's place on the screen is derived from the commander's place in the world, which
    // takes a main camera.
    camera.SetMain(true);
    eye.GetTransform().SetPosition(glm::vec3(0.0f, 0.0f, -10.0f));
    fen::GameObject& commander = fen::GameObject::Create("Commander");
    // Shared with the installed services, so the test keeps a handle on it and can take the
    // commander away later on.
    auto battle = std::make_shared<KingOnlyBattle>();
    battle->king = &commander;
    BattleServices::Install(battle);
    const struct {
        SCENARIO_TUTORIAL_SORT step;
        // The fixed offset of the step, added after the followed position has been rounded.
        glm::vec3 extra;
    } steps[] = {{SCENARIO_TUTORIAL_SORT::SHOW_ARROW_KING_MILITARY_1, {-80.0f, 25.0f, 0.0f}},
                 {SCENARIO_TUTORIAL_SORT::SHOW_ARROW_KING_MILITARY_2, {-70.0f, 25.0f, 0.0f}}};
    // Fractional coordinates at differing depths, so that whole numbers in the result come from
    // the rounding and not from the input.
    const glm::vec3 places[] = {{0.37f, 0.21f, 3.0f}, {-1.13f, 0.55f, 7.5f}, {2.5f, -1.5f, 12.0f}};
    for (const auto& s : steps) {
        auto* arrow = Open<ui::UIArrow>(UI_POPUP::UI_ARROW);
        ASSERT_NE(arrow, nullptr);
        arrow->Init(s.step, false);
        // The target is taken during Init. From then on the arrow follows that object and the test
        // only has to move it.
        EXPECT_EQ(arrow->m_gTarget.Get(), &commander);
        // Far from any place the arrow could have, so the first comparison below passes and the
        // later ones prove that the arrow moved.
        glm::vec3 before(1e9f);
        for (const glm::vec3& at : places) {
            commander.GetTransform().SetPosition(at);
            Step();
            // The offset is taken off again to get at the rounded part: a sprite at x -43 with an
            // offset of -80 has followed to 37, a whole unit.
            const glm::vec3 local = arrow->m_spArrow->GetTransform().LocalPosition() - s.extra;
            EXPECT_EQ(local.x, std::nearbyint(local.x)) << local.x;
            EXPECT_EQ(local.y, std::nearbyint(local.y)) << local.y;
            // The commander's depth does not carry over: the sprite stays in the plane of the UI
            // although the places lie at z 3, 7.5 and 12.
            EXPECT_EQ(local.z, 0.0f);
            EXPECT_NE(local, before);
            before = local;
        }
        // The blocker is off for these steps and stays where it was.
        EXPECT_FALSE(arrow->m_gColl->ActiveSelf());
    }
    // Without a commander the arrow follows nothing.
    battle->king = nullptr;
    auto* arrow = Open<ui::UIArrow>(UI_POPUP::UI_ARROW);
    arrow->Init(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_KING_MILITARY_1, false);
    Step();
    EXPECT_EQ(arrow->m_gTarget.Get(), nullptr);
    // The sprite is at the origin itself, without the step's offset, so the offset is applied only
    // while there is something to follow.
    EXPECT_EQ(arrow->m_spArrow->GetTransform().LocalPosition(), glm::vec3(0.0f));
}

TEST_F(GuidanceTest, EachArrowStepSitsUnderItsTargetWithItsSpritesPlaceAndTurn) {
    // Many of the targets are parts of the battle HUD, so the real HUD layout is loaded and given
    // a frame before their paths are looked up.
    registry->LoadMainUI(Scene::Type::GAME);
    Step();
    fen::Transform& hud = *registry->MainUI()->GetTransform().Find("Camera/UI_MAIN_ROOT");
    using S = SCENARIO_TUTORIAL_SORT;
    // Where the arrow ends up: under the parent it was opened with, under a part of the HUD, or
    // under a part of another popup.
    enum class At { Self, Scene, PopUp };
    // The two usual places beside a target. In the table below the left one goes with a turn of
    // -45 degrees and the right one with 135.
    const glm::vec3 left(-80.0f, 0.0f, 0.0f);
    const glm::vec3 right(80.0f, 0.0f, 0.0f);
    const struct Case {
        S step;
        At at;
        std::string path;  // below the HUD root or the popup
        // Read only for At::PopUp. The other rows carry MESSAGE_BOX as a filler.
        UI_POPUP popUp;    // opened first for At::PopUp
        // The place of the sprite inside the arrow, not of the arrow under its target.
        glm::vec3 local;
        float rotation;
    } cases[] = {
        {S::SHOW_ARROW_KING_UI_1, At::Scene, "TOP_LEFT/KING_INFO/PORTRAIT", UI_POPUP::MESSAGE_BOX, right, 135.0f},
        {S::SHOW_ARROW_STORE, At::Scene, "TOP_RIGHT/BtnShop", UI_POPUP::MESSAGE_BOX, left, -45.0f},
        {S::SHOW_ARROW_GOLD_1000, At::Self, "", UI_POPUP::MESSAGE_BOX, {502.0f, 31.0f, 0.0f}, -45.0f},
        {S::SHOW_ARROW_GOLD_1000_BUY, At::PopUp, "ROOT/Btn_OK", UI_POPUP::MESSAGE_BOX, right, 135.0f},
        {S::SHOW_ARROW_SHOP_CLOSE, At::PopUp, "ROOT/BtnClose", UI_POPUP::UI_SHOP, left, -45.0f},
        {S::SHOW_ARROW_SOL_SLOT_1, At::Scene, "MILITARY_SOLDIER_ROOT/BTN_START_POS/UI_MILITARY_SOL_1",
         UI_POPUP::MESSAGE_BOX, left, -45.0f},
        {S::SHOW_ARROW_SOL_EMPLOY_1, At::PopUp, "ROOT/Btn_OK", UI_POPUP::MESSAGE_BOX, right, 135.0f},
        {S::SHOW_ARROW_SOL_UPGRADE_1, At::Scene, "MILITARY_SOLDIER_ROOT/BTN_START_POS/UI_MILITARY_SOL_1",
         UI_POPUP::MESSAGE_BOX, left, -45.0f},
        {S::SHOW_ARROW_SOL_UPGRADE_TARGET_1, At::PopUp, "ROOT/BTN_START_POS/UISolUpgradeClass",
         UI_POPUP::UI_UPGRADE_SOL_CLASS, left, -45.0f},
        {S::SHOW_ARROW_SOL_UPGRADE_TARGET_1_OK, At::PopUp, "ROOT/Btn_OK", UI_POPUP::MESSAGE_BOX, right, 135.0f},
        {S::SHOW_ARROW_HERO_UI_1, At::Scene, "MILITARY_HERO_ROOT/BTN_START_POS/UIHeroInfo_1", UI_POPUP::MESSAGE_BOX,
         right, 135.0f},
        {S::SHOW_ARROW_HERO_UI_GYUN_SUB_1, At::Self, "", UI_POPUP::MESSAGE_BOX, {502.0f, 31.0f, 0.0f}, -45.0f},
        {S::SHOW_ARROW_HERO_UI_GYUN_SUB_1_OK, At::PopUp, "ROOT/Btn_OK", UI_POPUP::MESSAGE_BOX, right, 135.0f},
        {S::SHOW_ARROW_HERO_SPEACIAL_BTN_1,
         At::PopUp,
         "ROOT/HERO_INFO/STAT_INFO/VALUE/EXPLAIN",
         UI_POPUP::UI_HERO_MILITARY_INFO,
         {80.0f, -10.0f, 0.0f},
         135.0f},
        {S::SHOW_ARROW_HERO_LEVELUP_1, At::PopUp, "ROOT/HERO_INFO/LEVEL_INFO/BtnLevelUp",
         UI_POPUP::UI_HERO_MILITARY_INFO, right, 135.0f},
        {S::SHOW_ARROW_MILITARY_MANAGE_1, At::PopUp, "ROOT/TAP/MILITARY", UI_POPUP::UI_HERO_MILITARY_INFO, right,
         135.0f},
        {S::SHOW_ARROW_RELIC_EXPLORE_1, At::PopUp, "ROOT/TAP/MILITARY/ROOT/RELIC_EXPLORE",
         UI_POPUP::UI_HERO_MILITARY_INFO, right, 135.0f},
        {S::SHOW_ARROW_RELIC_EXPLORE_OK_1, At::PopUp, "ROOT/Btn_OK", UI_POPUP::MESSAGE_BOX, right, 135.0f},
        {S::SHOW_ARROW_WAVE_1, At::Scene, "TOP_RIGHT/BtnWave", UI_POPUP::MESSAGE_BOX, left, -45.0f},
        {S::SHOW_ARROW_WAVE_STAGE_1, At::PopUp, "ROOT/GRID/1", UI_POPUP::UI_STAGE_WAVE, left, -45.0f},
        {S::SHOW_ARROW_WAVE_STAGE_OK_1, At::PopUp, "ROOT/Btn_OK", UI_POPUP::MESSAGE_BOX, right, 135.0f},
        {S::SHOW_ARROW_BATTLE_SPEED, At::Scene, "TOP_RIGHT/BtnTimer", UI_POPUP::MESSAGE_BOX, left, -45.0f},
        {S::SHOW_ARROW_TUTORIAL_1, At::Scene, "TOP_RIGHT/BtnTutorial", UI_POPUP::MESSAGE_BOX, left, -45.0f},
        {S::MILITARY_MOVE_COMMENT, At::Self, "", UI_POPUP::MESSAGE_BOX, glm::vec3(0.0f), 0.0f},
        // A popup target that is not open places nothing.
        {S::SHOW_ARROW_SHOP_CLOSE, At::Self, "", UI_POPUP::MESSAGE_BOX, left, -45.0f},
        {S::SHOW_ARROW_GOLD_1000_BUY, At::Self, "", UI_POPUP::MESSAGE_BOX, right, 135.0f},
    };
    for (const Case& c : cases) {
        registry->CloseAllPopUp();
        // The speed button shows only in battle.
        BattleUtilManager::Instance().SetSTAGE_STATE(c.step == S::SHOW_ARROW_BATTLE_SPEED ? STAGE_STATE::STAGE_ING
                                                                                          : STAGE_STATE::NONE);
        // Gives the closed popups time to go and lets the HUD take up the stage state before a
        // target is looked for.
        Step(2);
        // Stays null in the rows that expect no popup, which is how the last two come to ask for a
        // target that is not open.
        UIBase* target = c.at == At::PopUp ? registry->Open(c.popUp, true) : nullptr;
        // The shop opens on one tab, and its close step comes after the first gold row was bought, when that row's
        // buy button no longer leads the arrow.
        if (auto* shop = dynamic_cast<ui::UIShop*>(target)) {
            shop->Show(UI_SHOP_TAP::TAP_GOLD);
            PlayerLocalInfoManager::Instance().SetScenarioTutorialPlayed(static_cast<int>(S::SHOW_ARROW_GOLD_1000_BUY));
        }
        // The soldier panel shows only while a military is selected.
        hud.Find("MILITARY_SOLDIER_ROOT")->GetGameObject().SetActive(c.path.starts_with("MILITARY_SOLDIER_ROOT"));
        auto* arrow = Open<ui::UIArrow>(UI_POPUP::UI_ARROW);
        ASSERT_NE(arrow, nullptr) << EnumName(c.step);
        // Taken before Init, because Init may move the arrow under another parent and the original
        // one could no longer be read from it.
        fen::Transform* home = arrow->GetTransform().Parent();
        arrow->Init(c.step, true);
        const fen::Transform* expected = c.at == At::Self    ? home
                                         : c.at == At::Scene ? hud.Find(c.path)
                                                             : target->GetTransform().Find(c.path);
        // Checks the layout path first, so that a renamed or missing child shows up with its path
        // and not as a wrong parent.
        ASSERT_NE(expected, nullptr) << EnumName(c.step) << " " << c.path;
        EXPECT_EQ(arrow->GetTransform().Parent(), expected) << EnumName(c.step);
        // Under a target the arrow sits exactly at the target's origin and the sprite alone
        // carries the offset. An arrow that stays at home is not checked for this.
        if (c.at != At::Self) {
            EXPECT_EQ(arrow->GetTransform().LocalPosition(), glm::vec3(0.0f)) << EnumName(c.step);
        }
        const fen::Transform& sprite = arrow->m_spArrow->GetTransform();
        EXPECT_EQ(sprite.LocalPosition(), c.local) << EnumName(c.step);
        // Brings the difference between the angles into 0 to 360, so that equal turns written
        // differently agree: 315 against -45 gives 315 + 45 + 720 = 1080, which leaves 0. A
        // difference just below zero ends near 360, and the min on the next line turns it back
        // into a small one.
        const float turn = std::fmod(sprite.LocalEulerAngles().z - c.rotation + 720.0f, 360.0f);
        EXPECT_NEAR(std::min(turn, 360.0f - turn), 0.0f, 1e-3f) << EnumName(c.step);
        // The blocker follows the sprite a frame later.
        Step();
        EXPECT_EQ(arrow->m_gColl->GetTransform().LocalPosition(), c.local) << EnumName(c.step);
    }
}

}  // namespace
}  // namespace fen::test
