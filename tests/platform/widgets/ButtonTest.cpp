// Buttons: the click list (set, add, remove, bound arguments), the enabled flag, the state colours and their
// transition; event listeners with several listeners and a parameter.

#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/UIEventListener.h"

namespace fen::test {
namespace {

// A 100 x 100 button around the middle of the 1280 x 720 headless screen, so it covers pixels 590
// to 690 across and 310 to 410 up. Tap and the hover test aim at (640, 360), its centre.
struct ButtonFixture {
    WidgetHarness h;
    Button* button = nullptr;
    Sprite* back = nullptr;

    ButtonFixture() {
        h.WriteTestAtlas();
        Engine& engine = h.StartWidgets();
        UICamera& camera = MakeUICamera(engine, "UI Root");
        Panel& panel = MakePanel(engine, camera.GetTransform(), "P", 0);
        back = &MakeQuad(engine, panel.GetTransform(), "Btn", glm::vec4(1.0f));
        back->SetDimensions(100, 100);
        back->GetGameObject().AddComponent<BoxCollider2D>();
        button = &back->GetGameObject().AddComponent<Button>();
        h.Step();
    }
    // Press and lift go into separate frames: the press is dispatched by the first step, the
    // release and the click by the second. A test may read its results as soon as this returns.
    void Tap() {
        h.GetEngine().GetInput().BeginTouch(0, {640, 360});
        h.Step();
        h.GetEngine().GetInput().EndTouch(0, {640, 360});
        h.Step();
    }
};

TEST(ButtonTest, TheClickListRunsItsHandlersWithTheirBoundArguments) {
    ButtonFixture f;
    std::vector<std::string> heard;
    ClickList& clicks = f.button->OnClick();
    clicks.Set([&] { heard.push_back("first"); });
    const auto second = clicks.Add([&] { heard.push_back("second"); });
    // The bound values travel as std::any, and any_cast wants the exact stored type. A bare "hero"
    // literal would be held as const char* and the cast to std::string would throw, hence the
    // explicit std::string.
    clicks.Add(
        [&](const std::vector<std::any>& args) {
            heard.push_back("bound " + std::any_cast<std::string>(args[0]) + " " +
                            std::to_string(std::any_cast<int>(args[1])));
        },
        {std::string("hero"), 7});
    clicks.Add([&] { heard.push_back(Button::Current() == f.button ? "current" : "no current"); });
    f.Tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"first", "second", "bound hero 7", "current"}));

    heard.clear();
    clicks.Remove(second);
    // Set drops whatever the list still holds, here the first, the bound and the current handler,
    // so the next tap leaves a single entry.
    clicks.Set([&] { heard.push_back("only"); });
    f.Tap();
    EXPECT_EQ(heard, std::vector<std::string>{"only"});
    EXPECT_EQ(Button::Current(), nullptr);

    heard.clear();
    f.button->SetIsEnabled(false);
    f.Tap();
    EXPECT_TRUE(heard.empty()) << "a disabled button clicks nothing";
    // The tap has already run two frames; six more let the fade to the disabled colour finish
    // before the exact comparison.
    f.h.Step(6);
    EXPECT_EQ(f.back->Color(), f.button->DisabledColor());
}

TEST(ButtonTest, TheTargetTakesTheStateColourAtOnceOrOverTheTransition) {
    const glm::vec4 pressed(1.0f, 0.0f, 0.0f, 1.0f);
    for (const float duration : {0.0f, 0.2f}) {
        ButtonFixture f;
        f.button->SetPressedColor(pressed);
        f.button->SetDuration(duration);
        InputState& input = f.h.GetEngine().GetInput();
        input.BeginTouch(0, {640, 360});
        f.h.Step();
        if (duration == 0.0f) {
            EXPECT_EQ(f.back->Color(), pressed);
        } else {
            // 0.2 s is six headless frames: the press frame is the first.
            EXPECT_NEAR(f.back->Color().g, 1.0f - 1.0f / 6.0f, 1e-4f);
            // Green falls by 1/6 a frame. Four more frames make five, leaving 1 - 5/6 = 1/6, and
            // the sixth lands on the target itself, which is why the check after it can be exact.
            f.h.Step(4);
            EXPECT_NEAR(f.back->Color().g, 1.0f / 6.0f, 1e-4f);
            f.h.Step();
            EXPECT_EQ(f.back->Color(), pressed);
        }
        input.EndTouch(0, {640, 360});
        // Seven frames cover the six of the fade back with one to spare.
        f.h.Step(7);
        EXPECT_EQ(f.back->Color(), f.button->NormalColor()) << duration;
    }
}

TEST(ButtonTest, HoverFollowsTheMouse) {
    ButtonFixture f;
    // Without a transition the hover colour is complete after a single step.
    f.button->SetDuration(0.0f);
    f.button->SetHoverColor({0, 1, 0, 1});
    InputState& input = f.h.GetEngine().GetInput();
    input.MoveMouse({640, 360});
    f.h.Step();
    EXPECT_EQ(f.back->Color(), f.button->HoverColor());
    input.MoveMouse({10, 10});
    f.h.Step();
    EXPECT_EQ(f.back->Color(), f.button->NormalColor());
}

TEST(ButtonTest, ListenersAddUpAndReadTheirParameter) {
    ButtonFixture f;
    GameObject& object = f.button->GetGameObject();
    UIEventListener& listener = UIEventListener::Get(object);
    EXPECT_EQ(&UIEventListener::Get(object), &listener);
    listener.SetParameter(42);
    std::vector<std::string> heard;
    // Listeners run in the order they were added, so "other" follows the parameter line for both
    // press and release, and the click comes after the release has been heard by both. The cast to
    // int works because 42 was stored as an int.
    listener.onPress.AddListener([&](GameObject& sender, bool down) {
        heard.push_back(std::string(down ? "down " : "up ") +
                        std::to_string(std::any_cast<int>(UIEventListener::Get(sender).Parameter())));
    });
    listener.onPress.AddListener([&](GameObject&, bool) { heard.push_back("other"); });
    listener.onClick.AddListener([&](GameObject&) { heard.push_back("click"); });
    f.Tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"down 42", "other", "up 42", "other", "click"}));
}

}  // namespace
}  // namespace fen::test
