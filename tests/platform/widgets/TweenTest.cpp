// Tweens on ticks: where each style stands after a number of frames, the finished notification, delays, the enabled
// flag as the running flag, and the alpha fade of a 3D object's own material copy.

#include <gtest/gtest.h>

#include "WidgetTestSupport.h"
#include "platform/render/Renderer.h"
#include "platform/widgets/Tween.h"

namespace fen::test {
namespace {

// Every case runs in an engine of its own and compares position, running flag and number of
// notifications after a given count of frames.
TEST(TweenTest, EachStyleStandsWhereItsTicksSay) {
    struct Case {
        const char* what;
        Tweener::Style style;
        float delay;
        bool reverse;
        int frames;
        float x;  // from 0 to 30 over 1 s (30 frames)
        bool running;
        // How often onFinished fired. It stays 0 for loop and ping-pong, which never finish by
        // themselves.
        int finished;
    } cases[] = {
        {"once, halfway", Tweener::Style::Once, 0.0f, false, 15, 15.0f, true, 0},
        {"once, one frame short", Tweener::Style::Once, 0.0f, false, 29, 29.0f, true, 0},
        {"once lands on its 30th advance", Tweener::Style::Once, 0.0f, false, 30, 30.0f, false, 1},
        {"once stays at its end", Tweener::Style::Once, 0.0f, false, 50, 30.0f, false, 1},
        {"reverse from the start is done at once", Tweener::Style::Once, 0.0f, true, 1, 0.0f, false, 1},
        {"delay holds it back", Tweener::Style::Once, 0.5f, false, 15, 0.0f, true, 0},
        {"then it runs", Tweener::Style::Once, 0.5f, false, 25, 10.0f, true, 0},
        {"loop starts again", Tweener::Style::Loop, 0.0f, false, 45, 15.0f, true, 0},
        {"ping-pong turns round", Tweener::Style::PingPong, 0.0f, false, 40, 20.0f, true, 0},
        {"ping-pong back at its start", Tweener::Style::PingPong, 0.0f, false, 60, 0.0f, true, 0},
    };
    for (const Case& c : cases) {
        WidgetHarness h;
        Engine& engine = h.StartWidgets();
        GameObject& object = engine.CreateObject("Moved");
        // The duration is not set, so the table relies on the tween's default of 1 s.
        TweenPosition& tween = object.AddComponent<TweenPosition>();
        tween.from = {0, 0, 0};
        tween.to = {30, 0, 0};
        tween.SetStyle(c.style);
        tween.SetDelay(c.delay);
        int finished = 0;
        tween.onFinished.AddListener([&] { ++finished; });
        // Reversed before the first frame, the tween is already at the end it is heading for: one
        // advance finishes it and notifies once.
        if (c.reverse) {
            tween.PlayReverse();
        }
        h.Step(c.frames);
        EXPECT_NEAR(object.GetTransform().LocalPosition().x, c.x, 1e-4f) << c.what;
        EXPECT_EQ(tween.Enabled(), c.running) << c.what;
        EXPECT_EQ(finished, c.finished) << c.what;
    }
}

TEST(TweenTest, PlayedBackwardsFromItsEndItReachesItsStartOnTime) {
    WidgetHarness h;
    Engine& engine = h.StartWidgets();
    GameObject& object = engine.CreateObject("Moved");
    TweenPosition& tween = object.AddComponent<TweenPosition>();
    tween.from = {0, 0, 0};
    tween.to = {0, 90, 0};
    // Half a second is 15 advances of 90 / 15 = 6 units each.
    tween.SetDuration(0.5f);
    h.Step(15);
    // Compared exactly: the last advance has to land on the target itself, with no rounding left
    // over from the steps before it.
    EXPECT_EQ(object.GetTransform().LocalPosition().y, 90.0f);
    EXPECT_FALSE(tween.Enabled());
    // The tween switched itself off on arrival, so playing it backwards also has to switch it on
    // again. After 14 advances it has come back 84 of the 90 units, leaving 6.
    tween.PlayReverse();
    h.Step(14);
    EXPECT_NEAR(object.GetTransform().LocalPosition().y, 6.0f, 1e-4f);
    h.Step();
    EXPECT_EQ(object.GetTransform().LocalPosition().y, 0.0f) << "exactly 0 at the 15th advance";
    EXPECT_FALSE(tween.Enabled());
}

TEST(TweenTest, ScaleLoopsWhileEnabled) {
    WidgetHarness h;
    Engine& engine = h.StartWidgets();
    GameObject& object = engine.CreateObject("Pulse");
    TweenScale& tween = object.AddComponent<TweenScale>();
    tween.from = glm::vec3(1.0f);
    tween.to = glm::vec3(2.0f);
    tween.SetStyle(Tweener::Style::Loop);
    h.Step(10);
    // Switching off pauses and does not rewind: progress stays at 10/30 through ten idle frames,
    // and five more after switching on make 15/30, a scale of 1.5.
    tween.SetEnabled(false);
    h.Step(10);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 1.0f + 10.0f / 30.0f, 1e-5f) << "switched off, it holds";
    tween.SetEnabled(true);
    h.Step(5);
    EXPECT_NEAR(object.GetTransform().LocalScale().x, 1.5f, 1e-5f);
    // Takes effect at once; no frame is run before the scale is read.
    tween.ResetToBeginning();
    EXPECT_EQ(object.GetTransform().LocalScale().x, 1.0f);
}

TEST(TweenTest, AlphaFadesWidgetsPanelsAndA3DObjectsOwnMaterialCopy) {
    WidgetHarness h;
    Engine& engine = h.StartWidgets();
    UICamera& camera = MakeUICamera(engine, "UI Root");
    Panel& panel = MakePanel(engine, camera.GetTransform(), "P", 0);
    Widget& widget = MakeWidget<Widget>(engine, panel.GetTransform(), "W");
    // Kept by the test as well as given to the renderer, so its colour can be compared at the end:
    // the fade must change only the renderer's own copy.
    auto shared = std::make_shared<Material>("Shared");
    GameObject& ship = engine.CreateObject("Ship");
    MeshRenderer& renderer = ship.AddComponent<MeshRenderer>();
    renderer.SetSharedMaterial(shared);
    TweenAlpha* tweens[3];
    // The same component type is put on a widget, a panel and a mesh, and has to find out for
    // itself what there is to fade on each.
    for (GameObject* target : {&widget.GetGameObject(), &panel.GetGameObject(), &ship}) {
        TweenAlpha& tween = target->AddComponent<TweenAlpha>();
        tween.from = 1.0f;
        tween.to = 0.0f;
        tween.SetDuration(4.0f);
        // Fixed slots whatever the loop order: 0 is the widget, 1 the panel and 2 the ship.
        tweens[target == &ship ? 2 : (target == &panel.GetGameObject() ? 1 : 0)] = &tween;
    }
    // Four seconds are 120 advances. After 119 the alpha is still about 1/120, so the tween must
    // be running and the ship must not be fully faded yet.
    h.Step(119);
    EXPECT_GT(renderer.GetMaterial()->Color().a, 0.0f);
    EXPECT_TRUE(tweens[2]->Enabled());
    h.Step();
    EXPECT_EQ(widget.Alpha(), 0.0f);
    EXPECT_EQ(panel.Alpha(), 0.0f);
    EXPECT_EQ(renderer.GetMaterial()->Color().a, 0.0f) << "its 120th advance";
    EXPECT_EQ(shared->Color().a, 1.0f) << "the shared material is untouched";
    EXPECT_FALSE(tweens[2]->Enabled());
}

}  // namespace
}  // namespace fen::test
