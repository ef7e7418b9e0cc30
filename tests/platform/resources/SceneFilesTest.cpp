// Scenes read from assets/Scenes/.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

class Waker : public Component {
  public:
    static std::vector<std::string>& Log() {
        static std::vector<std::string> log;
        return log;
    }

  protected:
    void Awake() override { Log().push_back(Name() + ".Awake@" + std::to_string(Time::FrameCount())); }
    void Start() override { Log().push_back(Name() + ".Start@" + std::to_string(Time::FrameCount())); }
};

class SceneFilesTest : public ::testing::Test {
  protected:
    SceneFilesTest() {
        ComponentRegistry::Register<Waker>("Waker");
        Waker::Log().clear();
        h.WriteAsset("Scenes/BuildSettings.json", R"({"scenes": ["Logo", "Main", "SceneEmpty"]})");
        h.WriteAsset("Scenes/Logo.json",
                     R"({"name": "Logo", "roots": [{"name": "LoaderLogo", "components": [{"type": "Waker"}]}]})");
        h.WriteAsset("scenes/main.json", R"({"name": "Main", "roots": [
            {"name": "MainFrameWork", "components": [{"type": "Waker"}],
             "children": [{"name": "LOGO", "children": [{"name": "LOGO_KOR", "active": false},
                                                         {"name": "LOGO_ENG", "active": false}]}]},
            {"name": "DBManager"}]})");
        h.WriteAsset("Scenes/SceneEmpty.json", R"({"name": "SceneEmpty", "roots": []})");
    }
    EngineHarness h;
};

TEST_F(SceneFilesTest, TheBuildListAndScenesComeFromTheFiles) {
    ScopedLogCapture capture;
    Engine& engine = h.Start();
    SceneManager& scenes = engine.GetScenes();
    EXPECT_EQ(scenes.SceneCountInBuildSettings(), 3);
    scenes.LoadScene(0);
    EXPECT_THAT(Waker::Log(), ::testing::ElementsAre("LoaderLogo.Awake@0"));
    h.Step(2);
    scenes.LoadScene("main");
    EXPECT_EQ(scenes.GetActiveScene().name, "Main");
    EXPECT_EQ(GameObject::Find("LoaderLogo"), nullptr);
    GameObject* root = GameObject::Find("MainFrameWork");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetTransform().Find("LOGO/LOGO_KOR"), nullptr);
    EXPECT_FALSE(root->GetTransform().Find("LOGO/LOGO_KOR")->GetGameObject().ActiveSelf());
    EXPECT_EQ(scenes.GetRootGameObjects(scenes.GetActiveScene()).size(), 2u);
    h.Step();
    EXPECT_THAT(Waker::Log(), ::testing::ElementsAre("LoaderLogo.Awake@0", "LoaderLogo.Start@1",
                                                     "MainFrameWork.Awake@2", "MainFrameWork.Start@3"));
    EXPECT_TRUE(capture->Has("PLATFORM, Scene loaded: Main (build index 1)"));
    scenes.LoadScene("SceneEmpty");
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(SceneFilesTest, MissingOrBrokenSceneFilesAreLogged) {
    h.WriteAsset("Scenes/BuildSettings.json", R"({"scenes": ["Logo", "Gone", "Broken"]})");
    h.WriteAsset("Scenes/Broken.json", R"({"name": "Broken", "roots": [{"name": "A"}, {"nome": "B"}]})");
    ScopedLogCapture capture;
    Engine& engine = h.Start();
    engine.GetScenes().LoadScene("Gone");
    EXPECT_TRUE(capture->Has("PLATFORM, Scene file not found: Scenes/Gone.json"));
    EXPECT_EQ(engine.GetScenes().GetActiveScene().name, "Gone");  // loaded, and empty
    engine.GetScenes().LoadScene("Broken");
    EXPECT_TRUE(capture->Has("PLATFORM, Scene Scenes/Broken is not valid: the root has no \"name\" text"));
    EXPECT_EQ(engine.ObjectCount(), 0u);  // nothing of a broken scene is built
}

TEST_F(SceneFilesTest, ABrokenBuildListIsLogged) {
    h.WriteAsset("Scenes/BuildSettings.json", R"({"levels": []})");
    ScopedLogCapture capture;
    Engine& engine = h.Start();
    EXPECT_EQ(engine.GetScenes().SceneCountInBuildSettings(), 0);
    EXPECT_TRUE(capture->Has("PLATFORM, Scenes/BuildSettings.json has no \"scenes\" list"));
}

TEST(EngineHarnessTest, StepsFramesInjectsKeysAndHoldsTheDate) {
    EngineHarness h;
    h.Start();
    EXPECT_EQ(WallClock::Current().LocalNow(), (LocalDateTime{2024, 1, 1, 12, 0, 0, 0}));
    h.Wall()->Advance(std::chrono::minutes(90));
    EXPECT_EQ(WallClock::Current().LocalNow().hour, 13);
    h.TapKey(KeyCode::Escape);
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    h.Step(4);
    EXPECT_EQ(Time::FrameCount(), 5);
    EXPECT_EQ(App::Get().DataPath(), h.DataDir());
    EXPECT_TRUE(std::filesystem::is_directory(h.DataDir()));
}

}  // namespace
}  // namespace fen::test
