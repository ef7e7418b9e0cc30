/*
 * Adds labelled debug buttons and runs their actions by two routes: by label through Press, and by
 * a touch inside the button's rectangle. The fixture starts the widgets and installs the buttons,
 * then a test registers actions under an owner component and steps a frame before it asks for or
 * taps them. The actions change local counters or lists, which the test compares afterwards. A
 * button answers while its owner is enabled and alive, so the tests also switch owners off or
 * destroy them.
 */
#include "platform/widgets/DebugButtons.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/UIDispatch.h"
#include "platform/widgets/UIEventListener.h"

namespace fen::test {
namespace {

// A behaviour that owns buttons, as the developer tests do.
class ButtonOwner : public Component {};

class DebugButtonsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine& engine = m_h.StartWidgets(false);
        m_buttons = &DebugButtons::Install(engine);
    }
    // A tap at screen pixels from the top left, lifted a frame later.
    void Tap(float x, float y) {
        InputState& input = m_h.GetEngine().GetInput();
        // Rectangles count y from the top, touches from the bottom. On a 720 pixel high screen
        // Tap(50, 50) touches y = 670.
        const glm::vec2 at{x, static_cast<float>(m_h.GetEngine().GetApp().ScreenHeight()) - y};
        input.BeginTouch(0, at);
        m_h.Step(1);
        input.EndTouch(0, at);
        m_h.Step(1);
    }

    WidgetHarness m_h;
    DebugButtons* m_buttons = nullptr;
};

TEST_F(DebugButtonsTest, PressByLabelRunsEachShowingButtonOnce) {
    GameObject& object = m_h.GetEngine().CreateObject("Tester");
    ButtonOwner& owner = object.AddComponent<ButtonOwner>();
    std::vector<std::string> ran;
    // The rectangle is left, top, width, height in screen pixels, so "Other" lies directly below
    // "Test".
    m_buttons->Add(owner, "Test", {0, 0, 100, 100}, [&] { ran.push_back("Test"); });
    m_buttons->Add(owner, "Other", {0, 100, 100, 100}, [&] { ran.push_back("Other"); });
    m_h.Step(1);
    ASSERT_EQ(m_buttons->Showing().size(), 2u);
    EXPECT_EQ(m_buttons->Showing()[1].label, "Other");
    EXPECT_EQ(m_buttons->Showing()[1].rect, glm::vec4(0, 100, 100, 100));

    // Press returns how many buttons it ran and calls their actions before returning, so the
    // result is there without a frame in between.
    EXPECT_EQ(m_buttons->Press("Test"), 1);
    EXPECT_EQ(ran, std::vector<std::string>{"Test"});
    EXPECT_EQ(m_buttons->Press("Nothing"), 0);

    // The owner's state counts at the moment of the call: no frame is stepped between the switch
    // and the checks.
    owner.SetEnabled(false);
    EXPECT_EQ(m_buttons->Press("Test"), 0) << "a disabled owner's buttons do not answer";
    EXPECT_TRUE(m_buttons->Showing().empty());
    owner.SetEnabled(true);
    EXPECT_EQ(m_buttons->Press("Other"), 1);
    EXPECT_EQ(ran, (std::vector<std::string>{"Test", "Other"}));

    // The buttons go with their owner's object, without a call to Remove.
    m_h.GetEngine().Destroy(&object);
    m_h.Step(2);
    EXPECT_EQ(m_buttons->Press("Test"), 0);
    EXPECT_TRUE(m_buttons->Showing().empty());
}

TEST_F(DebugButtonsTest, AClickInsideTheRectangleRunsTheActionOnce) {
    GameObject& object = m_h.GetEngine().CreateObject("Tester");
    ButtonOwner& owner = object.AddComponent<ButtonOwner>();
    int first = 0;
    int second = 0;
    m_buttons->Add(owner, "First", {0, 0, 100, 100}, [&] { ++first; });
    m_buttons->Add(owner, "Second", {200, 0, 100, 100}, [&] { ++second; });
    m_h.Step(1);
    struct Case {
        float x, y;
        int first, second;
    };
    // The expected numbers are running totals, not counts for one tap. The miss at (150, 50)
    // therefore repeats 1, 1, and the last row brings the first button to 2, the number checked
    // again after the owner is disabled. A row inserted here shifts the totals of those after it.
    const Case cases[] = {
        {50, 50, 1, 0},   // inside the first
        {250, 90, 1, 1},  // inside the second
        {150, 50, 1, 1},  // between them
        {50, 150, 1, 1},  // below the first
        {2, 98, 2, 1},    // the first's corner
    };
    for (const Case& c : cases) {
        Tap(c.x, c.y);
        EXPECT_EQ(first, c.first) << c.x << ", " << c.y;
        EXPECT_EQ(second, c.second) << c.x << ", " << c.y;
    }
    owner.SetEnabled(false);
    m_h.Step(1);
    Tap(50, 50);
    EXPECT_EQ(first, 2) << "hidden with its owner";
}

TEST_F(DebugButtonsTest, TheButtonsTakeClicksBeforeTheGamesScreens) {
    Engine& engine = m_h.GetEngine();
    UICamera& camera = MakeUICamera(engine, "GameUI");
    Panel& panel = MakePanel(engine, camera.GetTransform(), "Root", 50);
    // The cover fills the whole screen, so both taps fall on it. The first also lies in the debug
    // rectangle and must not reach the game; the second, at the centre, lies outside it and must.
    Widget& cover = MakeWidget<Widget>(engine, panel.GetTransform(), "FullScreen", 1280, 720);
    cover.GetGameObject().AddComponent<BoxCollider2D>();
    int game = 0;
    UIEventListener::Get(cover.GetGameObject()).onClick.AddListener([&](GameObject&) { ++game; });
    ButtonOwner& owner = engine.CreateObject("Tester").AddComponent<ButtonOwner>();
    int debug = 0;
    m_buttons->Add(owner, "Test", {0, 0, 100, 100}, [&] { ++debug; });
    m_h.Step(1);
    Tap(50, 50);
    EXPECT_EQ(debug, 1);
    EXPECT_EQ(game, 0);
    Tap(640, 360);
    EXPECT_EQ(debug, 1);
    EXPECT_EQ(game, 1);
}

TEST_F(DebugButtonsTest, AnActionMayRemoveItsOwnButton) {
    GameObject& object = m_h.GetEngine().CreateObject("Tester");
    ButtonOwner& owner = object.AddComponent<ButtonOwner>();
    int runs = 0;
    int id = 0;
    // The id is known only once Add has returned, so the action captures it by reference; a copy
    // would still hold 0. The button disappears while its own action is running, yet that press
    // counts as 1 and the next one finds nothing.
    id = m_buttons->Add(owner, "Once", {0, 0, 100, 100}, [&] {
        ++runs;
        m_buttons->Remove(id);
    });
    m_h.Step(1);
    EXPECT_EQ(m_buttons->Press("Once"), 1);
    EXPECT_EQ(m_buttons->Press("Once"), 0);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace fen::test
