// Progress bars and sliders: clamped and stepped values, the foreground and thumb following them, change listeners
// for values set from code, dragging a slider through the touch dispatch, and the layout's fields.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "WidgetTestSupport.h"
#include "platform/core/Input.h"
#include "platform/core/Log.h"
#include "platform/resources/Template.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/ProgressBar.h"

namespace fen::test {
namespace {

// Normalize is called directly, with no bar or engine, so these are the plain rules that the bar
// tests below build on.
TEST(ProgressBarTest, ValuesAreClampedNaNReadsAsZeroAndStepsSnap) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float in;
        int steps;
        float out;
    };
    // With n steps the allowed values are k / (n - 1), and the nearest is taken. 0.4 in five steps
    // is 0.4 x 4 = 1.6, which rounds to 2 and gives 2 / 4 = 0.5; 0.2 in three steps is 0.4, which
    // rounds to 0. A count of 0 or 1 leaves the value unsnapped, as there is no interval to divide
    // by.
    const Case cases[] = {
        {0.5f, 0, 0.5f},   {-0.2f, 0, 0.0f}, {1.7f, 0, 1.0f}, {nan, 0, 0.0f},  {inf, 0, 1.0f},  {-inf, 0, 0.0f},
        {0.74f, 1, 0.74f}, {0.4f, 5, 0.5f},  {0.3f, 3, 0.5f}, {0.2f, 3, 0.0f}, {0.9f, 2, 1.0f}, {nan, 4, 0.0f},
    };
    for (const Case& c : cases) {
        // NaN equals nothing, itself included, so a NaN that slipped through would fail here too.
        EXPECT_FLOAT_EQ(ProgressBar::Normalize(c.in, c.steps), c.out) << c.in << " in " << c.steps << " steps";
    }
}

// Four values are set and three notices are expected. The listener reads the foreground's width
// during the call, so the test fails if the notice goes out before the foreground is resized.
TEST(ProgressBarTest, AValueSetFromCodeTellsTheListenersOnceTheForegroundFollows) {
    WidgetHarness h;
    Engine& engine = h.StartWidgets(false);
    UICamera& camera = MakeUICamera(engine, "UI Root");
    GameObject& object = engine.CreateObject("Bar");
    object.GetTransform().SetParent(&camera.GetTransform(), false);
    ProgressBar& bar = object.AddComponent<ProgressBar>();
    Widget& fg = MakeWidget<Widget>(engine, object.GetTransform(), "FG", 200, 20);
    // The widget is 200 wide at this point, and that counts as its size at full value. The bar has
    // to keep it: the width later drops to 0 and must still return to 200.
    bar.SetForeground(&fg);
    std::vector<std::pair<float, int>> heard;  // value and foreground width at each notice
    bar.onChange.AddListener([&] { heard.emplace_back(bar.Value(), fg.Width()); });
    bar.SetValue(0.25f);
    bar.SetValue(0.25f);  // unchanged: nobody hears it
    // NaN becomes 0, a real change from 0.25, so it is heard with a width of 0. The 3.0 after it
    // is clamped to 1.
    bar.SetValue(std::numeric_limits<float>::quiet_NaN());
    bar.SetValue(3.0f);
    const std::vector<std::pair<float, int>> expected{{0.25f, 50}, {0.0f, 0}, {1.0f, 200}};
    EXPECT_EQ(heard, expected);
}

// The thumb sits at the moving end of the fill, so its place depends on the direction and on where
// the foreground's pivot puts its fixed end.
TEST(ProgressBarTest, TheForegroundAndThumbFollowTheValue) {
    struct Case {
        const char* what;
        ProgressBar::FillDirection direction;
        bool filledSprite;
        glm::vec2 pivot;
        glm::ivec2 size;   // of the foreground at full value
        glm::ivec2 shown;  // at 0.25
        float fill;        // of a filled sprite at 0.25
        glm::vec2 thumb;
    };
    using D = ProgressBar::FillDirection;
    // A left pivot puts the fixed end at 0, so a quarter of 200 puts the thumb at 50; from the
    // right it is -50. The filled sprite is centred and spans -100..100, so its thumb is at -100 +
    // 50 = -50. That sprite shows the value in its fill amount and keeps its 200 x 20.
    const Case cases[] = {
        {"left to right", D::LeftToRight, false, {0, 0.5f}, {200, 20}, {50, 20}, 0, {50, 0}},
        {"right to left", D::RightToLeft, false, {1, 0.5f}, {200, 20}, {50, 20}, 0, {-50, 0}},
        {"bottom to top", D::BottomToTop, false, {0.5f, 0}, {20, 200}, {20, 50}, 0, {0, 50}},
        {"top to bottom", D::TopToBottom, false, {0.5f, 1}, {20, 200}, {20, 50}, 0, {0, -50}},
        {"a filled sprite keeps its size", D::LeftToRight, true, {0.5f, 0.5f}, {200, 20}, {200, 20}, 0.25f, {-50, 0}},
    };
    for (const Case& c : cases) {
        WidgetHarness h;
        h.WriteTestAtlas();
        Engine& engine = h.StartWidgets(false);
        UICamera& camera = MakeUICamera(engine, "UI Root");
        GameObject& object = engine.CreateObject("Bar");
        object.GetTransform().SetParent(&camera.GetTransform(), false);
        ProgressBar& bar = object.AddComponent<ProgressBar>();
        bar.SetFillDirection(c.direction);
        Widget* fg = nullptr;
        if (c.filledSprite) {
            Sprite& sprite = MakeQuad(engine, object.GetTransform(), "FG", glm::vec4(1.0f));
            sprite.SetType(Sprite::Type::Filled);
            fg = &sprite;
        } else {
            fg = &MakeWidget<Widget>(engine, object.GetTransform(), "FG");
        }
        // This is the size at full value, so it is set before the bar gets the widget and SetValue
        // shrinks it.
        fg->SetDimensions(c.size.x, c.size.y);
        fg->SetPivot(c.pivot);
        Widget& thumb = MakeWidget<Widget>(engine, object.GetTransform(), "Thumb", 10, 10);
        bar.SetForeground(fg);
        bar.SetThumb(&thumb);
        bar.SetValue(0.25f);
        EXPECT_EQ(glm::ivec2(fg->Width(), fg->Height()), c.shown) << c.what;
        if (c.filledSprite) {
            // The cast holds because in this branch fg points to the Sprite made above.
            EXPECT_FLOAT_EQ(static_cast<Sprite*>(fg)->FillAmount(), c.fill) << c.what;
        }
        const glm::vec3 at = thumb.GetTransform().LocalPosition();
        EXPECT_NEAR(at.x, c.thumb.x, 1e-3f) << c.what;
        EXPECT_NEAR(at.y, c.thumb.y, 1e-3f) << c.what;
    }
}

// Each touch goes in through the input state and is handled in the next frame, so the whole way
// from finger to value is covered.
TEST(ProgressBarTest, ASliderTakesTheValueUnderThePressAndEachDrag) {
    struct Step {
        float x;  // screen x of the finger; the bar spans 540..740
        float value;
    };
    struct Case {
        const char* what;
        int steps;
        std::vector<Step> moves;  // the first presses, the rest drag
        int notices;
    };
    // The value is (x - 540) / 200: 690 gives 0.75, and 400 gives -0.7, clamped to 0. In five
    // steps 652 is 0.56, which snaps back to 0.5 and is not heard, while 670 is 0.65 and snaps to
    // 0.75. So three moves make two notices.
    const Case cases[] = {
        {"press and drag", 0, {{640, 0.5f}, {690, 0.75f}, {700, 0.8f}}, 3},
        {"past the ends", 0, {{560, 0.1f}, {400, 0.0f}, {900, 1.0f}}, 3},
        {"in five steps", 5, {{640, 0.5f}, {652, 0.5f}, {670, 0.75f}}, 2},
    };
    for (const Case& c : cases) {
        WidgetHarness h;
        Engine& engine = h.StartWidgets(false);
        UICamera& camera = MakeUICamera(engine, "UI Root");
        Panel& panel = MakePanel(engine, camera.GetTransform(), "Panel", 0);
        GameObject& object = engine.CreateObject("Slider");
        object.GetTransform().SetParent(&panel.GetTransform(), false);
        // The collider takes the press and covers the same 200 units as the bar. The drags to 400
        // and 900 leave it and must still reach the slider that was pressed.
        object.AddComponent<BoxCollider2D>().SetSize({200, 40});
        Slider& slider = object.AddComponent<Slider>();
        slider.SetNumberOfSteps(c.steps);
        Widget& fg = MakeWidget<Widget>(engine, object.GetTransform(), "FG", 200, 20);
        fg.SetPivot(Widget::PivotPoint::Left);
        // With the pivot on the left, -100 centres the 200 wide bar on the screen's middle at 640,
        // which gives the span 540..740.
        fg.GetTransform().SetLocalPosition({-100, 0, 0});
        slider.SetForeground(&fg);
        int notices = 0;
        slider.onChange.AddListener([&] { ++notices; });
        h.Step();
        InputState& input = engine.GetInput();
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            const glm::vec2 at{c.moves[i].x, 360};
            if (i == 0) {
                input.BeginTouch(0, at);
            } else {
                input.MoveTouch(0, at);
            }
            h.Step();
            EXPECT_NEAR(slider.Value(), c.moves[i].value, 1e-4f) << c.what << " move " << i;
        }
        input.EndTouch(0, {c.moves.back().x, 360});
        h.Step();
        // Counted after the finger lifts, so a notice sent on release would show up as one too
        // many.
        EXPECT_EQ(notices, c.notices) << c.what;
    }
}

TEST(ProgressBarTest, TheLayoutNamesTheForegroundAndThumbBelowTheBar) {
    WidgetHarness h;
    // The widget paths start at the bar's own object: Back/FG is a grandchild. The value 0.3 lies
    // on one of the eleven steps, 3 / 10, so snapping leaves it alone. The second bar has a value
    // of the wrong type and a path that leads nowhere.
    h.WriteAsset("UI/SliderTest.json", R"({"name": "SliderTest", "components": [{"type": "UICamera", "main": true}],
        "children": [{"name": "Slider", "components": [
            {"type": "Slider", "value": 0.3, "numberOfSteps": 11, "fillDirection": "LeftToRight",
             "foreground": "Back/FG", "thumb": "Knob"}],
          "children": [{"name": "Back", "children": [{"name": "FG", "components": [
              {"type": "Widget", "width": 300, "height": 10, "pivot": "Left"}]}]},
            {"name": "Knob", "components": [{"type": "Widget", "width": 10, "height": 10}]}]},
          {"name": "Bar", "components": [{"type": "ProgressBar", "value": "full", "foreground": "Missing"}]}]})");
    h.StartWidgets(false);
    auto sink = std::make_shared<CaptureSink>();
    // The sink listens only while the template is instantiated, so the messages checked below come
    // from reading this layout.
    Log::AddSink(sink);
    GameObject* root = Instantiate(Resources::Load<Template>("UI/SliderTest"));
    Log::RemoveSink(sink);
    ASSERT_NE(root, nullptr);
    const Slider* slider = root->GetComponentInChildren<Slider>();
    ASSERT_NE(slider, nullptr);
    EXPECT_FLOAT_EQ(slider->Value(), 0.3f);
    EXPECT_EQ(slider->NumberOfSteps(), 11);
    ASSERT_NE(slider->Foreground(), nullptr);
    EXPECT_EQ(slider->Foreground()->GetGameObject().Name(), "FG");
    // 0.3 of the layout's width of 300, so the value was applied after the foreground had been
    // found. The thumb's x of 90 is the end of that fill.
    EXPECT_EQ(slider->Foreground()->Width(), 90);
    ASSERT_NE(slider->Thumb(), nullptr);
    EXPECT_NEAR(slider->Thumb()->GetTransform().LocalPosition().x, 90.0f, 1e-3f);
    const ProgressBar* bar = root->GetTransform().Find("Bar")->GetGameObject().GetComponent<ProgressBar>();
    EXPECT_FLOAT_EQ(bar->Value(), 1.0f);  // the wrong type keeps the default
    EXPECT_EQ(bar->Foreground(), nullptr);
    // Both mistakes are logged with the object's path and neither stops the layout: the root is
    // there and so is the bar.
    EXPECT_TRUE(sink->Contains("at SliderTest/Bar: field \"value\""));
    EXPECT_TRUE(sink->Contains("/Bar: no widget at \"Missing\""));
}

}  // namespace
}  // namespace fen::test
