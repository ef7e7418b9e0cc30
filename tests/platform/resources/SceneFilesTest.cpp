// Scenes read from assets/Scenes/.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Log.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/resources/Resources.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

// Writes down when its Awake and Start run, as the object's name and the frame number, such as
// "LoaderLogo.Start@1". The log is static, so the entries outlive the objects, which go when the
// next scene loads.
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

// The files are written in the constructor and the engine is started by each test, so a test can
// replace or add files before the index and the build list are read.
class SceneFilesTest : public ::testing::Test {
  protected:
    SceneFilesTest() {
        // The scene files name the component by this text, so it has to be registered before a
        // scene that uses it is built.
        ComponentRegistry::Register<Waker>("Waker");
        // The log is shared by the whole process and would otherwise still hold the entries of the
        // test before.
        Waker::Log().clear();
        h.WriteAsset("Scenes/BuildSettings.json", R"({"scenes": ["Logo", "Main", "SceneEmpty"]})");
        h.WriteAsset("Scenes/Logo.json",
                     R"({"name": "Logo", "roots": [{"name": "LoaderLogo", "components": [{"type": "Waker"}]}]})");
        // Written in lower case while the build list says "Main", so the scene is found only if
        // its path is matched without regard to case.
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
    // The load was called outside a frame and builds at once: the object is awake in frame 0 with
    // no step taken, while its Start waits for the first frame.
    EXPECT_THAT(Waker::Log(), ::testing::ElementsAre("LoaderLogo.Awake@0"));
    h.Step(2);
    // Two frames have run by now, so what this scene wakes is logged with frame 2. The name
    // matches "Main" in the list despite its case.
    scenes.LoadScene("main");
    EXPECT_EQ(scenes.GetActiveScene().name, "Main");
    EXPECT_EQ(GameObject::Find("LoaderLogo"), nullptr);
    GameObject* root = GameObject::Find("MainFrameWork");
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root->GetTransform().Find("LOGO/LOGO_KOR"), nullptr);
    // The search by path finds an inactive child, and the "active" value of the file has reached
    // the object.
    EXPECT_FALSE(root->GetTransform().Find("LOGO/LOGO_KOR")->GetGameObject().ActiveSelf());
    EXPECT_EQ(scenes.GetRootGameObjects(scenes.GetActiveScene()).size(), 2u);
    h.Step();
    EXPECT_THAT(Waker::Log(), ::testing::ElementsAre("LoaderLogo.Awake@0", "LoaderLogo.Start@1",
                                                     "MainFrameWork.Awake@2", "MainFrameWork.Start@3"));
    EXPECT_TRUE(capture->Has("PLATFORM, Scene loaded: Main (build index 1)"));
    scenes.LoadScene("SceneEmpty");
    // The empty scene brings no objects, so a count of zero shows that those of Main are all gone.
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(SceneFilesTest, MissingOrBrokenSceneFilesAreLogged) {
    h.WriteAsset("Scenes/BuildSettings.json", R"({"scenes": ["Logo", "Gone", "Broken"]})");
    // The first root is well formed and the second has no "name" key. The count of zero below
    // therefore shows that the first was not built before the second was found wrong.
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
    // This is valid JSON with the wrong key, so the failure is about its form and not about
    // parsing.
    h.WriteAsset("Scenes/BuildSettings.json", R"({"levels": []})");
    ScopedLogCapture capture;
    Engine& engine = h.Start();
    EXPECT_EQ(engine.GetScenes().SceneCountInBuildSettings(), 0);
    EXPECT_TRUE(capture->Has("PLATFORM, Scenes/BuildSettings.json has no \"scenes\" list"));
}

TEST_F(SceneFilesTest, EveryFailureIsToldToTheHandlerWithTheFile) {
    // The nodes are nested in a loop, as deep as the JSON limit is meant to stop. Wrapped in a
    // scene below, they are refused with a message instead of being built.
    std::string deep;
    for (int i = 0; i < 20000; ++i) {
        deep += R"({"name": "n", "children": [)";
    }
    for (int i = 0; i < 20000; ++i) {
        deep += "]}";
    }
    h.WriteAsset("Scenes/BuildSettings.json", R"({"scenes": ["Logo", "Gone", "Broken", "Deep", "Torn"]})");
    h.WriteAsset("Scenes/Broken.json", R"({"name": "Broken", "roots": [{"nome": "B"}]})");
    h.WriteAsset("Scenes/Deep.json", R"({"name": "Deep", "roots": [)" + deep + "]}");
    h.WriteAsset("Scenes/Torn.json", R"({"name": "Torn", "roots": [)");
    ScopedLogCapture capture;
    Engine& engine = h.Start();
    std::vector<std::string> told;
    // Set after the start, so it hears only of the scenes loaded below and not of the build list.
    Resources::Get()->Scenes().SetFailureHandler([&told](const std::string& error) { told.push_back(error); });
    const struct {
        const char* scene;
        std::string error;  // empty: builds
    } cases[] = {
        {"Logo", ""},
        {"Gone", "Scene file not found: Scenes/Gone.json"},
        {"Broken", "Scene Scenes/Broken is not valid: the root has no \"name\" text"},
        {"Deep", "Scene Scenes/Deep nests deeper than"},
        {"Torn", "Scene Scenes/Torn is not valid JSON: "},
    };
    for (const auto& c : cases) {
        // Emptied before every load, so exactly one entry afterwards means that a failure is told
        // once.
        told.clear();
        engine.GetScenes().LoadScene(c.scene);
        if (c.error.empty()) {
            EXPECT_TRUE(told.empty()) << c.scene;
            EXPECT_EQ(Resources::Get()->Scenes().LastError(), "") << c.scene;
            continue;
        }
        ASSERT_EQ(told.size(), 1u) << c.scene;
        // True when the message begins with the expected text. What follows, such as the parser's
        // reason, is left open.
        EXPECT_EQ(told[0].rfind(c.error, 0), 0u) << told[0];
        EXPECT_EQ(Resources::Get()->Scenes().LastError(), told[0]);
        EXPECT_TRUE(capture->Has("PLATFORM, " + told[0]));
        // The Logo scene was built first, so zero also shows that a scene that fails still
        // replaces the one before it.
        EXPECT_EQ(engine.ObjectCount(), 0u) << c.scene;
    }
    // The handler's list still holds the message of the last case, Torn, so that case has to stay
    // at the end.
    EXPECT_NE(told[0].find((h.AssetsDir() / "Scenes" / "Torn.json").string()), std::string::npos) << told[0];
}

// Every listed scene is read on a read-ahead thread when the list is read, and again when it is asked for with
// LoadSceneAsync after it was built; a build of what was read ahead gives the objects, lines and failures of a build
// that reads the file itself (a second LoadScene outside a frame).
TEST_F(SceneFilesTest, AScenesReadAheadBuildsAndFailsAsOneReadAtItsBuild) {
    h.WriteAsset("Scenes/BuildSettings.json",
                 R"({"scenes": ["Logo", "Main", "SceneEmpty", "Gone", "Broken", "Torn", "Kept"]})");
    h.WriteAsset("Scenes/Broken.json", R"({"name": "Broken", "roots": [{"name": "A"}, {"nome": "B"}]})");
    h.WriteAsset("Scenes/Torn.json", R"({"name": "Torn", "roots": [)");
    h.WriteAsset("Scenes/Kept.json",
                 R"({"name": "Kept", "roots": [{"name": "First", "components": [{"type": "Waker"}]}]})");
    Engine& engine = h.Start();
    SceneManager& scenes = engine.GetScenes();
    struct Outcome {
        std::vector<std::string> lines;
        std::string lastError;
        std::vector<std::string> objects;
        // Compares the lines, the last error and the objects together, so a difference in any of
        // them fails the test.
        bool operator==(const Outcome&) const = default;
    };
    // Loads a scene in one of two ways and gathers what can be seen of it. The capture lives only
    // as long as the call, so each outcome has just its own lines.
    auto load = [this, &scenes](const char* scene, bool async) {
        ScopedLogCapture capture;
        if (async) {
            std::shared_ptr<AsyncOperation> operation = scenes.LoadSceneAsync(scene);
            // An asynchronous load needs frames to finish. Five at most are run, so a load that
            // never ends fails the check below instead of hanging the test.
            for (int frame = 0; operation != nullptr && frame < 5 && !operation->IsDone(); ++frame) {
                h.Step();
            }
            EXPECT_TRUE(operation != nullptr && operation->IsDone());
        } else {
            scenes.LoadScene(scene);
        }
        Outcome out{capture->Texts(), Resources::Get()->Scenes().LastError(), {}};
        for (GameObject* root : scenes.GetRootGameObjects(scenes.GetActiveScene())) {
            // Name and number of children, for Main "MainFrameWork/1" and "DBManager/0".
            out.objects.push_back(root->Name() + "/" + std::to_string(root->GetTransform().ChildCount()));
        }
        return out;
    };
    for (const char* scene : {"Logo", "Main", "Gone", "Broken", "Torn"}) {
        SCOPED_TRACE(scene);
        // The order of these loads matters. The first uses up what was read with the build list,
        // so the second has to read the file itself. The asynchronous one then asks for a new read
        // ahead.
        const Outcome readAhead = load(scene, false);
        const Outcome readHere = load(scene, false);
        scenes.LoadScene("SceneEmpty");
        const Outcome askedAhead = load(scene, true);
        EXPECT_EQ(readAhead, readHere);
        EXPECT_EQ(askedAhead, readHere);
    }
    // What was read ahead is what gets built, though the file changed or went since.
    Resources::Get()->FinishReadAhead();
    // Changed only after the reading has finished, so the old text with "First" is what the next
    // load must build.
    h.WriteAsset("Scenes/Kept.json", R"({"name": "Kept", "roots": [{"name": "Again"}]})");
    scenes.LoadScene("Kept");
    EXPECT_NE(GameObject::Find("First"), nullptr);
    std::shared_ptr<AsyncOperation> operation = scenes.LoadSceneAsync("Kept");
    // The second reading has to be over before the file is removed, or it could find no file. The
    // steps after that build "Again" from the text already read.
    Resources::Get()->FinishReadAhead();
    std::filesystem::remove(h.AssetsDir() / "Scenes" / "Kept.json");
    h.Step(3);
    EXPECT_TRUE(operation->IsDone());
    EXPECT_EQ(Resources::Get()->Scenes().LastError(), "");
    EXPECT_NE(GameObject::Find("Again"), nullptr);
}

TEST(SceneFilesListTest, AMissingOrUnreadableBuildListGivesNoScenesAndItsReason) {
    const struct {
        const char* settings;  // null: no file
        const char* reason;
    } cases[] = {
        {nullptr, "Scenes/BuildSettings.json is missing from "},
        {R"({"scenes": ["Logo",)", "Scenes/BuildSettings.json is not valid JSON: "},
        {R"({"scenes": [1]})", "Scenes/BuildSettings.json lists something that is not a name"},
    };
    // The list is read during the start, so the reason is there without any scene having been
    // loaded. The three cases fail at different points: no file, text that does not parse, and an
    // entry that is a number.
    for (const auto& c : cases) {
        EngineHarness h;
        if (c.settings != nullptr) {
            h.WriteAsset("Scenes/BuildSettings.json", c.settings);
        }
        Engine& engine = h.Start();
        EXPECT_EQ(engine.GetScenes().SceneCountInBuildSettings(), 0);
        EXPECT_EQ(Resources::Get()->Scenes().LastError().rfind(c.reason, 0), 0u)
            << Resources::Get()->Scenes().LastError();
    }
}

TEST(EngineHarnessTest, StepsFramesInjectsKeysAndHoldsTheDate) {
    EngineHarness h;
    h.Start();
    EXPECT_EQ(WallClock::Current().LocalNow(), (LocalDateTime{2024, 1, 1, 12, 0, 0, 0}));
    // The harness clock stands at noon until it is moved, so 90 minutes make it half past one and
    // the hour 13.
    h.Wall()->Advance(std::chrono::minutes(90));
    EXPECT_EQ(WallClock::Current().LocalNow().hour, 13);
    // The tap is given before the step and is seen as a key press in the frame that step runs.
    h.TapKey(KeyCode::Escape);
    h.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
    h.Step(4);
    // One step and then four more.
    EXPECT_EQ(Time::FrameCount(), 5);
    EXPECT_EQ(App::Get().DataPath(), h.DataDir());
    EXPECT_TRUE(std::filesystem::is_directory(h.DataDir()));
}

}  // namespace
}  // namespace fen::test
