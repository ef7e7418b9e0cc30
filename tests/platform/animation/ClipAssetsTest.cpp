// The clips the screens play, as shipped under assets/Animation, and players made from templates.

#include <cstdlib>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "platform/core/Log.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Template.h"

namespace fen::test {
namespace {

// Checks animation clips as a screen uses them, first the shipped files and then players built
// from templates. The first test starts a bare engine on the real assets folder, loads clips by
// path and samples them straight onto objects at chosen ticks. The second writes its own clips and
// templates through the harness, so it does not depend on shipped content, and looks at what the
// instantiated ClipPlayer holds. Both open a log capture before loading, because a clip that fails
// to load shows up there as well as in the result.
TEST(ClipAssetsTest, TheShippedClipsLoadWithTheirLengthsAndEnds) {
    const char* source = std::getenv("FEN_SOURCE_DIR");
    // A null here must end the test, since the next lines build a filesystem path from it.
    ASSERT_NE(source, nullptr);
    EngineOptions options;
    options.assetsRoot = std::filesystem::path(source) / "assets";
    Engine engine(std::move(options));
    ScopedLogCapture capture;
    Resources::Install(engine);
    AnimationSystem::Install(engine);
    // Must come before the first load: the reader refuses a curve whose property is not
    // registered.
    RegisterStandInProperties();

    struct Case {
        const char* path;
        const char* name;
        // There are 600 ticks to the second, so 300 is half a second, 1800 is three seconds and
        // 180 is 0.3 seconds.
        std::int64_t ticks;
    };
    const Case cases[] = {
        {"Animation/UI/UIFogIn", "UIFogIn", 300},
        {"Animation/UI/UINotificationShowHide", "UINotificationShowHide", 1800},
        {"Animation/UI/UIHeroSlotShow", "UIHeroSlotShow", 180},
        {"Animation/UI/UIHeroSlotHide", "UIHeroSlotHide", 180},
    };
    for (const Case& c : cases) {
        std::shared_ptr<const AnimationClip> clip = LoadAnimationClip(c.path);
        ASSERT_TRUE(clip) << c.path;
        EXPECT_EQ(clip->Name(), c.name);
        EXPECT_EQ(clip->LengthTicks(), c.ticks) << c.path;
        EXPECT_EQ(clip->Wrap(), ClipWrap::Once) << c.path;
    }
    EXPECT_TRUE(capture->Records().empty());

    // The fog's own alpha from clear to full; the toast fades in and out on its root; the column slides on its root
    // between 240 units off to the left and its place.
    GameObject& fog = engine.CreateObject("FOG_ROOT");
    Tint& fogTint = fog.AddComponent<Tint>();
    LoadAnimationClip("Animation/UI/UIFogIn")->Sample(fog, 0);
    EXPECT_EQ(fogTint.alpha, 0.0f);
    LoadAnimationClip("Animation/UI/UIFogIn")->Sample(fog, 300);
    EXPECT_EQ(fogTint.alpha, 1.0f);

    GameObject& toast = engine.CreateObject("UINotification");
    Tint& toastTint = toast.AddComponent<Tint>();
    GameObject& body = engine.CreateObject("RootTrans");
    // Sampling is started on the toast but also changes this child's scale, so the child has to
    // hang under the toast before the first sample.
    body.GetTransform().SetParent(&toast.GetTransform(), false);
    auto noti = LoadAnimationClip("Animation/UI/UINotificationShowHide");
    noti->Sample(toast, 0);
    EXPECT_EQ(toastTint.alpha, 0.0f);
    EXPECT_EQ(body.GetTransform().LocalScale(), glm::vec3(0.8f, 0.8f, 1));
    // Tick 900 is the middle of the 1800, where the toast must stand fully shown at its full size.
    noti->Sample(toast, 900);
    EXPECT_EQ(toastTint.alpha, 1.0f);
    EXPECT_EQ(body.GetTransform().LocalScale(), glm::vec3(1));
    noti->Sample(toast, 1800);
    EXPECT_EQ(toastTint.alpha, 0.0f);

    GameObject& column = engine.CreateObject("MILITARY_HERO_ROOT");
    // Hide is sampled before Show on the same object. A fresh column already stands at zero, so
    // Show's end would prove nothing unless the column had first been moved to -240.
    LoadAnimationClip("Animation/UI/UIHeroSlotHide")->Sample(column, 180);
    EXPECT_EQ(column.GetTransform().LocalPosition(), glm::vec3(-240, 0, 0));
    LoadAnimationClip("Animation/UI/UIHeroSlotShow")->Sample(column, 180);
    EXPECT_EQ(column.GetTransform().LocalPosition(), glm::vec3(0));
}

TEST(ClipAssetsTest, TemplatesGiveTheDefaultClipAndTheClipsByName) {
    AnimationHarness h;
    const char* fade = R"({"length": 0.5, "curves": [{"property": "alpha",
        "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]}]})";
    h.WriteAsset("Animation/UI/UIFogIn.anim", fade);
    h.WriteAsset("Animation/UI/UIHeroSlotShow.anim", fade);
    h.WriteAsset("Animation/UI/UIHeroSlotHide.anim", fade);
    h.WriteAsset("UI/Fog.json", R"({"name": "FOG_ROOT", "components": [{"type": "Tint"},
        {"type": "ClipPlayer", "clip": "Animation/UI/UIFogIn"}]})");
    // The missing clip sits between two good ones, which shows that a failed entry is passed over
    // without ending the list or leaving a gap in it.
    h.WriteAsset("UI/Column.json", R"({"name": "MILITARY_HERO_ROOT", "components": [{"type": "ClipPlayer",
        "clips": ["Animation/UI/UIHeroSlotShow", "Animation/UI/Missing", "Animation/UI/UIHeroSlotHide"]}]})");
    h.WriteAsset("UI/Wrong.json", R"({"name": "Wrong", "components": [{"type": "ClipPlayer", "clip": 3}]})");
    // The templates name the component as text, so the type must be registered under that text
    // before they are instantiated.
    ComponentRegistry::Register<Tint>("Tint");
    h.StartAnimation();
    ScopedLogCapture capture;

    GameObject* fog = Instantiate(Resources::Load<Template>("UI/Fog"));
    ASSERT_TRUE(fog);
    auto* fogPlayer = fog->GetComponent<ClipPlayer>();
    ASSERT_TRUE(fogPlayer);
    ASSERT_TRUE(fogPlayer->DefaultClip());
    EXPECT_EQ(fogPlayer->DefaultClip()->Name(), "UIFogIn");
    // This compares pointers: the player and a later load by path must share one clip object.
    EXPECT_EQ(fogPlayer->GetClip("UIFogIn"), LoadAnimationClip("Animation/UI/UIFogIn"));
    EXPECT_FALSE(fogPlayer->IsPlaying());  // nothing plays until asked
    EXPECT_TRUE(fogPlayer->Play());
    h.Step(15);
    // The fade reaches 1 only at its last key, at 0.5 seconds, so an alpha of exactly 1 means
    // these steps carried the player to the end.
    EXPECT_EQ(fog->GetComponent<Tint>()->alpha, 1.0f);

    GameObject* column = Instantiate(Resources::Load<Template>("UI/Column"));
    auto* columnPlayer = column->GetComponent<ClipPlayer>();
    // A player given only a list of clips has no default, not even the first of the list.
    EXPECT_FALSE(columnPlayer->DefaultClip());
    const std::vector<ClipState*> states = columnPlayer->States();
    ASSERT_EQ(states.size(), 2u);
    EXPECT_EQ(states[0]->Name(), "UIHeroSlotShow");
    EXPECT_EQ(states[1]->Name(), "UIHeroSlotHide");
    EXPECT_TRUE(capture->Has("PLATFORM, Resource not found: Animation/UI/Missing (AnimationClip)"));

    // The result is not looked at; what matters is that a number in place of a path is reported in
    // the log.
    Instantiate(Resources::Load<Template>("UI/Wrong"));
    EXPECT_TRUE(capture->Contains("\"clip\" is not a resource path"));
}

}  // namespace
}  // namespace fen::test
