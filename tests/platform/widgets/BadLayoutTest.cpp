// A screen whose layout names what does not exist: each fault is one line saying what and where, and the rest of
// the screen is still built and drawn.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/ClipPlayer.h"
#include "platform/core/Log.h"
#include "platform/resources/Template.h"

namespace fen::test {
namespace {

TEST(BadLayoutTest, EachMissingThingIsLoggedOnceAndTheRestOfTheScreenIsBuilt) {
    WidgetHarness h;
    h.WriteTestAtlas();
    // The fade's first curve reaches a child the layout lacks; the second one is there.
    h.WriteAsset("Animation/UI/Fade.anim", R"({"length": 0.5, "curves": [
        {"path": "ROOT/Gone", "property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
        {"path": "ROOT", "property": "alpha", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}]})");
    h.WriteAsset("UI/Prefab/UIBad.json", R"({"name": "UIBad", "components": [{"type": "UICamera", "main": true},
        {"type": "Panel"}, {"type": "NoSuchScreen"},
        {"type": "ClipPlayer", "clip": "Animation/UI/Fade", "clips": ["Animation/UI/Missing", 7]}],
        "children": [{"name": "ROOT", "components": [{"type": "Panel", "depth": 1}], "children": [
          {"name": "SPBack", "components": [{"type": "Sprite", "atlas": "UI/TestAtlas", "sprite": "Nowhere"}]},
          {"name": "SPBox", "components": [{"type": "Sprite", "atlas": "UI/TestAtlas", "sprite": "Box"}]},
          {"name": "LBTitle", "components": [{"type": "Label", "text": "Title", "width": 200}]}]}]})");
    Engine& engine = h.StartWidgets();
    AnimationSystem::Install(engine);
    h.Widgets().SetFontFile(h.AssetsDir() / "NoSuchFont.ttf");
    ScopedLogCapture capture;

    // Two copies of the screen, each played to its end and again.
    std::vector<GameObject*> screens;
    for (int copy = 0; copy < 2; ++copy) {
        GameObject* screen = Instantiate(Resources::Load<Template>("UI/Prefab/UIBad"));
        ASSERT_NE(screen, nullptr);
        screens.push_back(screen);
    }
    for (int run = 0; run < 2; ++run) {
        for (GameObject* screen : screens) {
            ASSERT_TRUE(screen->GetComponent<ClipPlayer>()->Play());
        }
        h.Step(20);
    }

    const struct {
        const char* what;
        std::string line;
        std::size_t count;  // once per layout copy, or once in all
    } lines[] = {
        {"unknown component", "Unknown component type 'NoSuchScreen' on UIBad in UI/Prefab/UIBad", 2},
        {"clip fields",
         "Fields of ClipPlayer on UIBad in UI/Prefab/UIBad could not be read: at UIBad: field \"clips\": no clip loads "
         "from \"Animation/UI/Missing\", left out; field \"clips\": \"clips\" is not a resource path, default kept",
         2},
        {"unknown sprite", "Sprite \"Nowhere\" is not in atlas UI/TestAtlas; nothing is drawn", 1},
        {"missing child of a clip",
         "Clip Fade on UIBad(Clone): no child at \"ROOT/Gone\" for its alpha curve; the curve is skipped", 2},
        {"missing font", "NoSuchFont.ttf could not be opened", 1},
    };
    for (const auto& l : lines) {
        EXPECT_EQ(capture->Count(l.line), l.count) << l.what << "\n" << ::testing::PrintToString(capture->Texts());
    }

    for (GameObject* screen : screens) {
        fen::Transform& root = screen->GetTransform();
        // The clip's good curve played to its end; the default clip is set although another entry was bad.
        EXPECT_EQ(screen->GetComponent<ClipPlayer>()->DefaultClip()->Name(), "Fade");
        EXPECT_EQ(root.Find("ROOT")->GetGameObject().GetComponent<Panel>()->Alpha(), 1.0f);
        EXPECT_NE(root.Find("ROOT/SPBox")->GetGameObject().GetComponent<Sprite>()->Info(), nullptr);
        EXPECT_EQ(root.Find("ROOT/SPBack")->GetGameObject().GetComponent<Sprite>()->Info(), nullptr);
        EXPECT_EQ(root.Find("ROOT/LBTitle")->GetGameObject().GetComponent<Label>()->Text(), "Title");
    }
    // The box sprites still draw.
    EXPECT_FALSE(h.LastFrame().cameras.empty());
    EXPECT_FALSE(h.LastFrame().cameras.at(0).batches2D.empty());
}

}  // namespace
}  // namespace fen::test
