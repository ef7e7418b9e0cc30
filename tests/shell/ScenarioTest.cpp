// The story scenes and the tutorial steps on a headless engine with a root object, through stand-in popups that
// note how they were opened and filled.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ProcessState.h"
#include "platform/resources/Resources.h"
#include "platform/storage/PreferenceStore.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Scenario/ScenarioManager.h"
#include "shell/Scenario/ScenarioTutorialManager.h"
#include "shell/Services/StoryScreen.h"
#include "shell/Services/TutorialArrowScreen.h"
#include "shell/Services/TutorialStoryScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Util/UtilManager.h"
#include "support/TempDir.h"

namespace {

using T = SCENARIO_TUTORIAL_SORT;

// A page as picture/text/music.
struct Page {
    // The number of a picture. The last test looks it up among the picture names of the dialog's
    // layout.
    int tex;
    int txt;
    // Taken from iBGMScenarioIdx. In the expected story pages it is above 0 where a new piece is
    // named, and 0 on the pages after it.
    int music;
    // Memberwise equality lets a whole page list be compared in one EXPECT_EQ, so a wrong order
    // fails as well as a wrong number.
    bool operator==(const Page&) const = default;
};

// One popup the managers opened, and what they gave its Init.
struct Opened {
    std::int64_t frame = -1;
    UI_POPUP kind = UI_POPUP::MESSAGE_BOX;
    // Holds a scene number or a step number, depending on the kind. It stays -1 if the popup was
    // opened but its Init was never called.
    int sort = -1;
    std::vector<Page> pages;
    // Set by the arrow's Init alone, so a page popup leaves it empty and the tests can tell "no
    // blocker argument" from "false".
    std::optional<bool> blocker;  // the arrow's touch blocker
    // Not owned: the object belongs to the engine. The pointer dangles once the object is
    // destroyed or Boot replaces the engine.
    fen::GameObject* object = nullptr;
};

// Read once in Open and once by a test, so the difference tells how many frames lay between a call
// and the popup it caused.
std::int64_t Frame() {
    return fen::Engine::Get().GetTimeState().frameCount;
}

// Replaces the real Init, so no pictures or texts are needed. Init writes through the note without
// a check, so the note must be set before the popup reaches the manager; Noted does that.
class ProbeScenario : public UIScenario {
  public:
    void Init(SCENARIO_SORT sort, std::vector<SCENARIO_INFO> list) override {
        note->sort = static_cast<int>(sort);
        for (const SCENARIO_INFO& page : list) {
            note->pages.push_back({page.iScenarioTex, page.iTxtIdx, page.iBGMScenarioIdx});
        }
    }
    Opened* note = nullptr;
};

// The same recording for the tutorial dialog. Its page type is a different struct, so the copy
// into Page is repeated here.
class ProbeTutorial : public UIScenarioTutorial {
  public:
    void Init(SCENARIO_TUTORIAL_SORT step, std::vector<SCENARIO_TUTORIAL_INFO> list) override {
        note->sort = static_cast<int>(step);
        for (const SCENARIO_TUTORIAL_INFO& page : list) {
            note->pages.push_back({page.iScenarioTex, page.iTxtIdx, page.iBGMScenarioIdx});
        }
    }
    Opened* note = nullptr;
};

// An arrow gets a step and a blocker flag but no pages, so the page list of its record stays
// empty.
class ProbeArrow : public UIArrow {
  public:
    void Init(SCENARIO_TUTORIAL_SORT step, bool bActiveColl) override {
        note->sort = static_cast<int>(step);
        note->blocker = bActiveColl;
    }
    // Positions are dropped because no test here looks at where the arrow points.
    void UpdatePos(glm::vec3, glm::vec3) override {}
    Opened* note = nullptr;
};

// Makes the three guidance popups as plain objects; a kind in `failing` has no template and opens nothing.
class GuidanceUI : public UIManager {
  public:
    // Stands in for the real opening: it creates a bare object, records it and hands back the
    // probe component. The manager then calls Init on that probe, which fills in the rest of the
    // record.
    UIBase* Open(UI_POPUP kind, bool bAddPopUP) override {
        EXPECT_TRUE(bAddPopUP) << EnumName(kind);
        // Checked before anything is created, so a failed opening leaves neither an object nor a
        // record, and the size of the opened list counts successful openings of the three known
        // kinds.
        if (failing.contains(kind)) {
            return nullptr;
        }
        fen::GameObject& object = fen::Engine::Get().CreateObject(std::string(EnumName(kind)));
        // Each record lives on the heap because the probes keep a raw pointer to it. Records
        // stored directly in the vector would move when it grows.
        opened.push_back(std::make_unique<Opened>());
        Opened* note = opened.back().get();
        note->frame = Frame();
        note->kind = kind;
        note->object = &object;
        switch (kind) {
            case UI_POPUP::UI_SCENARIO:
                return Noted(object.AddComponent<ProbeScenario>(), note);
            case UI_POPUP::UI_SCENARIO_TUTORIAL:
                return Noted(object.AddComponent<ProbeTutorial>(), note);
            case UI_POPUP::UI_ARROW:
                return Noted(object.AddComponent<ProbeArrow>(), note);
            default:
                // Another kind fails the test here. Its record has already been added, so the
                // counts checked afterwards are off as well.
                ADD_FAILURE() << "unexpected popup " << EnumName(kind);
                return nullptr;
        }
    }
    // A template because each probe declares its own note member; UIBase has no common one to set
    // through.
    template <class P>
    static UIBase* Noted(P& popUp, Opened* note) {
        popUp.note = note;
        return &popUp;
    }
    // In order of opening. Tests remember the size before a call and look at what was added after
    // it.
    std::vector<std::unique_ptr<Opened>> opened;
    std::set<UI_POPUP> failing;
};

class ScenarioTest : public ::testing::Test {
  protected:
    // Boot is separate from SetUp because some tests call it again to play a second run on the
    // same data folder.
    void SetUp() override { Boot(); }

    // A run of the game on the fixture's data folder: a fresh process state, an engine, the root object.
    void Boot() {
        // The old engine goes first, so its objects are gone before the process-wide state they
        // may use is reset, and two engines never exist side by side.
        m_engine.reset();
        fen::ProcessState::ResetAll();
        // Opened on the fixture's folder, not a new one, so the marks of an earlier run are still
        // there after another Boot.
        fen::PreferenceStore::OpenShared(m_dir.Path());
        fen::EngineOptions options;
        options.headless = true;
        options.assetsRoot = fen::test::SourceAssetsDir();
        options.dataDir = m_dir.Path();
        m_engine = std::make_unique<fen::Engine>(std::move(options));
        fen::Resources::Install(*m_engine);
        ui = std::make_shared<GuidanceUI>();
        UIManager::Install(ui);
        m_engine->CreateObject("Root").AddComponent<MainFrameWork>();
        ASSERT_NE(MainFrameWork::GetMainFrameWork(), nullptr);
        // Runs one frame with the root object in place before a test makes its first call.
        Step(1);
    }
    void Step(int frames = 1) { m_engine->RunFrames(frames); }

    // Starts a step the way the game's events do; these tests have no object to pass, hence the
    // null.
    static void Event(T step) { ScenarioTutorialManager::Instance().OnEvent(step, nullptr); }
    // Reports a step as finished. It does not require that the step was started before, which the
    // chain test makes use of.
    static void End(T step) { ScenarioTutorialManager::Instance().OnTutorialEnd(step); }
    static bool Played(T step) {
        return PlayerLocalInfoManager::Instance().IsScenarioTutorialPlayed(static_cast<int>(step));
    }
    // The popups opened since the index, as step numbers.
    std::vector<int> StepsOpenedSince(std::size_t from) const {
        // Gives an empty list when nothing was added since the index. The index must come from the
        // same run, because Boot replaces the list.
        std::vector<int> steps;
        for (std::size_t i = from; i < ui->opened.size(); ++i) {
            steps.push_back(ui->opened[i]->sort);
        }
        return steps;
    }

    // Declared before the engine and therefore destroyed after it, so the folder still exists
    // while the engine shuts down.
    fen::test::TempDir m_dir;
    std::unique_ptr<fen::Engine> m_engine;
    // Shared with UIManager, which the managers under test go through; the fixture keeps its own
    // handle to read the records.
    std::shared_ptr<GuidanceUI> ui;
};

// Plays each scene twice in a row, then all of them once more after a restart. The first call must
// open one popup, the later ones none.
TEST_F(ScenarioTest, EachStoryScenePlaysItsPagesOncePerDevice) {
    using S = SCENARIO_SORT;
    // The expected pages are written out in full, so any change to a scene's pictures, texts or
    // music has to be repeated here.
    const struct {
        S sort;
        std::vector<Page> pages;
    } cases[] = {
        {S::GAME_START,
         {{1, 3500, 1}, {1, 3501, 0}, {1, 3502, 0}, {2, 3503, 2}, {2, 3504, 0}, {2, 3505, 0}, {2, 3101, 0}}},
        {S::WAVE_START, {{3, 3506, 3}, {4, 3507, 0}, {4, 3508, 0}, {4, 3509, 0}}},
        {S::WAVE_CLEAR_30, {{5, 3510, 4}, {5, 3511, 0}, {5, 3512, 0}, {4, 3513, 0}, {4, 3514, 0}, {4, 3515, 0}}},
        {S::WAVE_CLEAR_60, {{6, 3516, 5}, {6, 3517, 0}, {4, 3518, 0}, {4, 3519, 0}, {4, 3520, 0}}},
        {S::WAVE_CLEAR_90, {{6, 3521, 6}, {4, 3522, 0}, {4, 3523, 0}, {4, 3524, 0}}},
        {S::WAVE_CLEAR_120,
         {{7, 3525, 7},
          {7, 3526, 0},
          {7, 3527, 0},
          {7, 3528, 0},
          {7, 3529, 0},
          {7, 3530, 0},
          {7, 3531, 0},
          {4, 3532, 0},
          {4, 3533, 0}}},
        {S::WAVE_CLEAR_150, {{8, 3534, 8}, {8, 3535, 0}, {4, 3536, 0}, {4, 3537, 0}}},
        // No pages: nothing opens and nothing is marked.
        {S::NONE, {}},
        {static_cast<S>(8), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(EnumName(c.sort));
        // Taken anew for each row because the list keeps growing. For the second row it is 1, so
        // the expected size is 2 after the first call and still 2 after the repeat.
        const std::size_t before = ui->opened.size();
        ScenarioManager::Instance().PlayScenario(c.sort);
        const bool played = !c.pages.empty();
        // An ASSERT because the lines below read the last record, which would belong to an earlier
        // scene if nothing had opened.
        ASSERT_EQ(ui->opened.size(), before + (played ? 1 : 0));
        if (played) {
            EXPECT_EQ(ui->opened.back()->kind, UI_POPUP::UI_SCENARIO);
            EXPECT_EQ(ui->opened.back()->sort, static_cast<int>(c.sort));
            EXPECT_EQ(ui->opened.back()->pages, c.pages);
        }
        // A scene without pages must stay unmarked, so the mark is expected to equal whether
        // something opened.
        EXPECT_EQ(PlayerLocalInfoManager::Instance().IsScenarioPlayed(static_cast<int>(c.sort)), played);
        ScenarioManager::Instance().PlayScenario(c.sort);
        EXPECT_EQ(ui->opened.size(), before + (played ? 1 : 0));
    }
    // A later run of the game on the same device shows none of them again.
    Boot();
    // The marks can now come only from the preference store on disk, since the process state was
    // reset.
    for (const auto& c : cases) {
        ScenarioManager::Instance().PlayScenario(c.sort);
    }
    EXPECT_TRUE(ui->opened.empty());
}

// Walks through the steps in rising order, and the order matters: the step with text 3124 is the
// tile touch step, which opens only after the step that explains it has started.
TEST_F(ScenarioTest, EveryStepOpensItsPagesOrItsArrowOnceAndIsMarkedAtOnce) {
    const auto pages = [](std::vector<Page> list) { return std::pair{UI_POPUP::UI_SCENARIO_TUTORIAL, list}; };
    // The page list is empty because an arrow's Init receives no pages, so the same comparison
    // works for both kinds.
    const auto arrow = std::pair{UI_POPUP::UI_ARROW, std::vector<Page>{}};
    const struct {
        int step;
        // Empty for the steps at both ends, 0 and 44. They open nothing but are still expected to
        // be marked, unlike a scene without pages.
        std::optional<std::pair<UI_POPUP, std::vector<Page>>> opens;
        // Has meaning for arrow rows only. Steps 3, 11 and 39 are the ones whose arrow comes
        // without a touch blocker.
        bool blocker = true;
    } cases[] = {
        {0, std::nullopt},
        {1, pages({{1, 3120, 0}, {1, 3121, 0}, {2, 3122, 0}})},
        {2, arrow},
        {3, arrow, false},
        {4, pages({{1, 3123, 0}})},
        {5, pages({{1, 3124, 0}})},
        {6, arrow},
        {7, arrow},
        {8, arrow},
        {9, arrow},
        {10, pages({{1, 3125, 0}})},
        {11, arrow, false},
        {12, arrow},
        {13, arrow},
        {14, arrow},
        {15, arrow},
        {16, arrow},
        {17, arrow},
        {18, pages({{1, 3126, 0}, {1, 3127, 0}})},
        {19, arrow},
        {20, arrow},
        {21, arrow},
        {22, pages({{2, 3128, 0}})},
        {23, arrow},
        {24, pages({{2, 3129, 0}})},
        {25, arrow},
        {26, pages({{1, 3130, 0}})},
        {27, arrow},
        {28, pages({{2, 3131, 0}})},
        {29, arrow},
        {30, arrow},
        {31, pages({{2, 3132, 0}, {2, 3133, 0}, {1, 3134, 0}})},
        {32, arrow},
        {33, arrow},
        {34, pages({{1, 3135, 0}, {1, 3136, 0}})},
        {35, arrow},
        {36, arrow},
        {37, arrow},
        {38, pages({{1, 3137, 0}, {1, 3138, 0}, {1, 3139, 0}})},
        {39, arrow, false},
        {40, pages({{2, 3140, 0}})},
        {41, arrow},
        {42, pages({{1, 3141, 0}})},
        {43, arrow},
        {44, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        const auto step = static_cast<T>(c.step);
        const std::size_t before = ui->opened.size();
        Event(step);
        ASSERT_EQ(ui->opened.size(), before + (c.opens ? 1 : 0));
        if (c.opens) {
            const Opened& opened = *ui->opened.back();
            EXPECT_EQ(opened.kind, c.opens->first);
            EXPECT_EQ(opened.sort, c.step);
            EXPECT_EQ(opened.pages, c.opens->second);
            // Compares optionals: step 2 expects true, step 3 expects false and step 1 expects an
            // empty value. An arrow whose Init was never called fails too.
            EXPECT_EQ(opened.blocker, c.opens->first == UI_POPUP::UI_ARROW ? std::optional(c.blocker) : std::nullopt);
        }
        // Marked before the player has read or followed it: a second start does nothing.
        EXPECT_TRUE(Played(step));
        // No frame has passed since the first start, so the mark has to be written during the call
        // itself.
        Event(step);
        EXPECT_EQ(ui->opened.size(), before + (c.opens ? 1 : 0));
    }
    // The rows end at 44, so the last index must have followed along, even though step 44 opens
    // nothing.
    EXPECT_EQ(PlayerLocalInfoManager::Instance().GetLastTutorialIdx(), 44);
}

// The mark does not depend on the popup. A scene or step whose popup could not be opened counts as
// played and is not tried again.
TEST_F(ScenarioTest, APopupThatCannotOpenStillMarksItsSceneOrStep) {
    ui->failing = {UI_POPUP::UI_SCENARIO, UI_POPUP::UI_SCENARIO_TUTORIAL, UI_POPUP::UI_ARROW};
    ScenarioManager::Instance().PlayScenario(SCENARIO_SORT::WAVE_START);
    EXPECT_TRUE(PlayerLocalInfoManager::Instance().IsScenarioPlayed(static_cast<int>(SCENARIO_SORT::WAVE_START)));
    for (T step : {T::MILITARY_MOVE_COMMENT, T::SHOW_ARROW_KING_UI_1, T::SHOW_ARROW_KING_MILITARY_1}) {
        Event(step);
        EXPECT_TRUE(Played(step)) << EnumName(step);
    }
}

// Starting the step too early must neither open nor mark it. If it were marked here, the later
// start, after the explanation, would be refused and the player would never see the page.
TEST_F(ScenarioTest, TheTileTouchStepWaitsForTheStepThatExplainsIt) {
    Event(T::MILITARY_TILE_MOVE_TOUCH);
    EXPECT_TRUE(ui->opened.empty());
    EXPECT_FALSE(Played(T::MILITARY_TILE_MOVE_TOUCH));
    Event(T::MILITARY_TILE_TOUCH_COMMENT);
    Event(T::MILITARY_TILE_MOVE_TOUCH);
    // One popup for the explaining step and one for the touch step, so index 1 below is the touch
    // step.
    ASSERT_EQ(ui->opened.size(), 2u);
    EXPECT_EQ(ui->opened[1]->pages, (std::vector<Page>{{1, 3124, 0}}));
    EXPECT_TRUE(Played(T::MILITARY_TILE_MOVE_TOUCH));
}

// Ends every step without starting it first, which isolates the link from a step to its follower.
// For example, ending step 1 must open step 2, while ending step 4 opens nothing.
TEST_F(ScenarioTest, AStepsEndStartsTheNextStepOfItsChainOneFrameLater) {
    // The steps after which the guidance pauses until some other event starts the next one. Every
    // other step from 0 to 44 leads to the number one higher.
    const std::set<int> chainEnds = {0, 4, 35, 37, 39, 43, 44};
    for (int step = 0; step <= 44; ++step) {
        SCOPED_TRACE(step);
        const std::size_t before = ui->opened.size();
        const std::int64_t endFrame = Frame();
        End(static_cast<T>(step));
        // Nothing may open inside the call itself; the follower comes with a later frame.
        EXPECT_EQ(ui->opened.size(), before);
        // One frame is enough for the follower. The second would reveal a popup opened too often
        // or too late.
        Step(2);
        if (chainEnds.contains(step)) {
            EXPECT_EQ(StepsOpenedSince(before), std::vector<int>{});
            continue;
        }
        ASSERT_EQ(StepsOpenedSince(before), std::vector<int>{step + 1});
        // An end reported in frame 10 must give a popup recorded in frame 11.
        EXPECT_EQ(ui->opened.back()->frame, endFrame + 1);
    }
}

// Two reports of the same end before the next frame must not open the follower twice.
TEST_F(ScenarioTest, AStepEndedTwiceInOneFrameStartsTheNextStepOnce) {
    // The gold row bought while its arrow goes.
    End(T::SHOW_ARROW_GOLD_1000);
    End(T::SHOW_ARROW_GOLD_1000);
    Step(2);
    // Nothing was opened before, so index 0 covers the whole test.
    EXPECT_EQ(StepsOpenedSince(0), std::vector<int>{static_cast<int>(T::SHOW_ARROW_GOLD_1000_BUY)});
}

// The step sets the time scale to 0 and something must set it back, whether the dialog reports its
// end, just disappears or never appears. Otherwise the battle would stand still for good.
TEST_F(ScenarioTest, TheBattleStartStepFreezesTheBattleUntilItsDialogGoesHoweverItGoes) {
    const struct {
        const char* what;
        bool opens;
        bool endReported;  // the dialog read through reports its end; closed by kind it does not
        // The arrow of step 39 follows a reported end only; closing the dialog some other way
        // releases the time but does not continue the chain.
        bool speedArrow;
    } cases[] = {
        {"read through", true, true, true},
        {"closed by the back key", true, false, false},
        {"never opened", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Boot();
        // Boot keeps the saved marks, so without this the second case would find the step already
        // played. 44 is the highest step number used in these tests.
        PlayerLocalInfoManager::Instance().ClearScenarioTutorialInfo(44);  // a new device for each case
        UtilManager& util = UtilManager::Instance();
        ui->failing.clear();
        if (!c.opens) {
            ui->failing.insert(UI_POPUP::UI_SCENARIO_TUTORIAL);
        }
        Event(T::COMMENT_BATTLE_START);
        // The freeze happens within the call, before it is known whether a dialog will stay, so it
        // is expected even in the case where none opened.
        EXPECT_EQ(util.TIME_SCALE(), 0.0f);
        ASSERT_EQ(ui->opened.size(), c.opens ? 1u : 0u);
        Step(3);
        // While the dialog exists the battle stays frozen over several frames. Without a dialog
        // the scale must have gone back to 1 on its own by now.
        EXPECT_EQ(util.TIME_SCALE(), c.opens ? 0.0f : 1.0f);
        if (c.endReported) {
            End(T::COMMENT_BATTLE_START);
            // A reported end releases the time at once, without waiting for the dialog's object to
            // go.
            EXPECT_EQ(util.TIME_SCALE(), 1.0f);
            // A character touched before the dialog is gone keeps its own slow motion.
            util.OnGameTimeScale(0.2f);
        }
        if (c.opens) {
            // Removes the dialog without any call to the manager, as closing it by kind would. The
            // record stays readable, but its object pointer must not be used again.
            fen::Destroy(ui->opened[0]->object);
        }
        Step(3);
        // In the first case the time was already released by the reported end, so the dialog's
        // disappearance must not reset the 0.2 to 1. In the second case that disappearance is what
        // brings the scale back to 1.
        EXPECT_FLOAT_EQ(util.TIME_SCALE(), c.endReported ? 0.2f : 1.0f);
        // Index 1 skips the battle start dialog itself; in the case that never opened there is
        // nothing to skip.
        const std::vector<int> after = StepsOpenedSince(c.opens ? 1 : 0);
        EXPECT_EQ(after, c.speedArrow ? std::vector<int>{39} : std::vector<int>{});
        if (c.speedArrow) {
            EXPECT_EQ(ui->opened.back()->blocker, false);
        }
    }
}

// The shipped text of an id in both languages, read from the table as the game ships it.
std::map<int, std::pair<std::string, std::string>> ShippedTexts() {
    // Filled from lines of the form id, tab, first text, tab, second text. If the file cannot be
    // read the map stays empty, and the lookup in the test fails.
    std::map<int, std::pair<std::string, std::string>> texts;
    std::ifstream in(fen::test::SourceAssetsDir() / "GameData" / "table_text.txt");
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t first = line.find('\t');
        // Without a first tab the search is skipped: npos + 1 would wrap to 0 and search the line
        // from its start.
        const std::size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
        // The first character that is not a digit has to be the first tab, which means that
        // everything before it is a number. Header lines, comments and lines with fewer than two
        // tabs drop out here.
        if (second == std::string::npos || line.starts_with("//") || line.find_first_not_of("0123456789") != first) {
            continue;
        }
        // For "3500", tab, "A", tab, "B" the tabs are at 4 and 6: the id is the first 4
        // characters, the first text is 1 character from 5, the second is the rest from 7. A
        // repeated id keeps its last line.
        texts[std::stoi(line.substr(0, first))] = {line.substr(first + 1, second - first - 1), line.substr(second + 1)};
    }
    return texts;
}

// The names of the pictures under "ROOT/SCENE_TEX" of a dialog's layout.
std::set<int> Pictures(const std::string& layout) {
    std::ifstream in(fen::test::SourceAssetsDir() / "UI" / "Prefab" / (layout + ".json"));
    // Throws if the layout is missing or is not valid JSON, which fails the test instead of giving
    // an empty set.
    const nlohmann::json root = nlohmann::json::parse(in);
    std::set<int> pictures;
    // A missing "children" entry is read as an empty list, so a layout without the expected nodes
    // gives an empty set.
    for (const auto& child : root.value("children", nlohmann::json::array())) {
        if (child.value("name", "") != "ROOT") {
            continue;
        }
        for (const auto& part : child.value("children", nlohmann::json::array())) {
            if (part.value("name", "") == "SCENE_TEX") {
                for (const auto& picture : part.value("children", nlohmann::json::array())) {
                    // The pictures are named by their number, so "3" becomes 3 and can be compared
                    // with a page's picture. A name that does not start with a number would throw.
                    pictures.insert(std::stoi(picture.value("name", "0")));
                }
            }
        }
    }
    return pictures;
}

// Collects the pages by really playing the scenes and steps, so it checks what the managers hand
// out and not the tables copied into the tests above.
TEST_F(ScenarioTest, EveryPageShowsAShippedTextInBothLanguagesAndAPictureItsDialogHas) {
    for (int sort = 1; sort <= 7; ++sort) {
        ScenarioManager::Instance().PlayScenario(static_cast<SCENARIO_SORT>(sort));
    }
    // Started first because the tile touch step opens nothing before it. The loop below then meets
    // a step that is already marked, which is harmless.
    Event(T::MILITARY_TILE_TOUCH_COMMENT);
    // Leaves out 0 and 44, which open nothing.
    for (int step = 1; step <= 43; ++step) {
        Event(static_cast<T>(step));
    }
    const auto texts = ShippedTexts();
    // Arrows have no entry, yet the lookup with at() below never throws for them: their page list
    // is empty, so the inner loop does not run.
    const std::map<UI_POPUP, std::set<int>> pictures = {
        {UI_POPUP::UI_SCENARIO, Pictures("UI_SCENARIO/UIScenario")},
        {UI_POPUP::UI_SCENARIO_TUTORIAL, Pictures("UI_SCENARIO_TUTORIAL/UIScenarioTutorial")},
    };
    // The story scenes use pictures 1 to 8, and a wrong count here points to the layout before any
    // page is blamed.
    EXPECT_EQ(pictures.at(UI_POPUP::UI_SCENARIO).size(), 8u);
    std::size_t pages = 0;
    for (const auto& opened : ui->opened) {
        for (const Page& page : opened->pages) {
            SCOPED_TRACE(std::string(EnumName(opened->kind)) + " text " + std::to_string(page.txt));
            ++pages;
            const auto text = texts.find(page.txt);
            // An ASSERT because the next lines read through the iterator.
            ASSERT_NE(text, texts.end());
            EXPECT_FALSE(text->second.first.empty());
            EXPECT_FALSE(text->second.second.empty());
            EXPECT_TRUE(pictures.at(opened->kind).contains(page.tex)) << page.tex;
        }
    }
    // Keeps the test from passing without having checked a single page.
    EXPECT_GT(pages, 0u);
}

}  // namespace
