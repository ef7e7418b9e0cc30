// Scene loads: when they take effect, what survives, and what the async forms report frame by frame.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace fen::test {
namespace {

using ::testing::ElementsAre;

// Every scene holds one object named after the scene, with a recorder; "Tree" holds a parent and a child.
class TestScenes : public SceneSource {
  public:
    explicit TestScenes(CallLog& log) : m_log(log) {}
    // The position in this list is the build index: Logo 0, Main 1, SceneEmpty 2, Tree 3.
    std::vector<std::string> BuildList() override { return {"Logo", "Main", "SceneEmpty", "Tree"}; }
    bool BuildScene(const std::string& name, Engine& engine) override {
        GameObject& root = engine.CreateObject(name);
        root.AddComponent<Recorder>(m_log, name);
        if (name == "Tree") {
            GameObject& child = engine.CreateObject("Leaf");
            child.GetTransform().SetParent(&root.GetTransform());
            child.AddComponent<Recorder>(m_log, "Leaf");
        }
        return true;
    }

  private:
    CallLog& m_log;
};

// Counts the unload calls it receives, and doubles as a simple module type for the lookup tests.
class Counter : public EngineModule {
  public:
    int unloads = 0;
    void OnUnloadUnusedAssets() override { ++unloads; }
};

class SceneTest : public ::testing::Test {
  protected:
    // The body runs after all members have been initialised, so the engine and the log are ready
    // although they are declared further down.
    SceneTest() { engine.GetScenes().SetSource(std::make_shared<TestScenes>(log)); }

    // Declared before the engine and therefore destroyed after it: recorders hold a reference to
    // this log and may still write to it while the engine ends.
    CallLog log;
    Engine engine;
    SceneManager& scenes = engine.GetScenes();
};

// With no frame running there is nothing to wait for, so the swap, Awake and OnEnable all happen
// inside LoadScene, still at frame 0. Start is left to the first frame.
TEST_F(SceneTest, ALoadOutsideAFrameTakesEffectAtOnce) {
    ScopedLogCapture capture;
    EXPECT_EQ(scenes.SceneCountInBuildSettings(), 4);
    scenes.LoadScene(0);
    EXPECT_EQ(scenes.GetActiveScene().name, "Logo");
    EXPECT_EQ(scenes.GetActiveScene().buildIndex, 0);
    EXPECT_THAT(log.Of("Logo"), ElementsAre("Awake@0", "OnEnable@0"));
    EXPECT_TRUE(capture->Has("PLATFORM, Scene loaded: Logo (build index 0)"));
    engine.Frame();
    EXPECT_THAT(log.Of("Logo"), ::testing::Contains("Start@1"));
}

// Asks for a load from inside a frame. The default of 0 matches no Update, as the first frame is
// number 1.
class LoadsInFrame : public Component {
  public:
    std::int64_t frame = 0;
    std::string scene;

  protected:
    void Update() override {
        if (Time::FrameCount() == frame) {
            SceneManager::Get().LoadScene(scene);
        }
    }
};

TEST_F(SceneTest, ASyncLoadAskedInFrameFiveSwapsAtTheEndOfFrameFive) {
    ScopedLogCapture capture;
    scenes.LoadScene("logo");  // any case
    GameObject& kept = engine.CreateObject("Kept");
    kept.AddComponent<Recorder>(log, "Kept");
    // Without this the object, and the loader on it, would go away with the scene it replaces.
    engine.DontDestroyOnLoad(&kept);
    auto& loader = kept.AddComponent<LoadsInFrame>();
    loader.frame = 5;
    loader.scene = "Main";
    // Turns false once the object has been destroyed, which a plain pointer could not tell.
    Ref<GameObject> logo(GameObject::Find("Logo"));
    engine.RunFrames(4);
    EXPECT_EQ(scenes.GetActiveScene().name, "Logo");
    engine.Frame();
    EXPECT_FALSE(logo);
    EXPECT_EQ(scenes.GetActiveScene().name, "Main");
    EXPECT_EQ(capture->FrameOf("Scene loaded: Main (build index 1)"), 5);
    auto onDestroy = std::find_if(log.All().begin(), log.All().end(),
                                  [](const HookCall& c) { return c.who == "Logo" && c.hook == "OnDestroy"; });
    ASSERT_NE(onDestroy, log.All().end());
    EXPECT_EQ(onDestroy->frame, 5);
    // The old scene goes in the load phase of the frame that asked, not inside the LoadScene call
    // made during Update.
    EXPECT_EQ(onDestroy->phase, FramePhase::SceneLoad);
    EXPECT_THAT(log.Of("Main"), ElementsAre("Awake@5", "OnEnable@5"));
    engine.Frame();
    // The new objects wake at the end of frame 5 but get their first Start and updates in frame 6.
    // That frame runs from about 0.167 s to 0.2 s and holds two fixed steps, at 0.18 s and 0.20 s.
    EXPECT_THAT(log.Of("Main"), ElementsAre("Awake@5", "OnEnable@5", "Start@6", "FixedUpdate@6", "FixedUpdate@6",
                                            "Update@6", "LateUpdate@6"));
    EXPECT_THAT(log.Of("Kept"), ::testing::Not(::testing::Contains("OnDestroy@5")));
    EXPECT_NE(GameObject::Find("Kept"), nullptr);
}

TEST_F(SceneTest, TheWholeTreeExistsBeforeAnyComponentWakes) {
    scenes.LoadScene("Tree");
    // Without a name Of returns the calls of both recorders: one Awake and OnEnable pair for the
    // root and one for the leaf.
    EXPECT_THAT(log.Of(), ElementsAre("Awake@0", "OnEnable@0", "Awake@0", "OnEnable@0"));
    // The leaf hangs below the other object, so it is no root of its own.
    EXPECT_EQ(scenes.GetRootGameObjects(scenes.GetActiveScene()).size(), 1u);
    EXPECT_NE(GameObject::Find("Tree/Leaf"), nullptr);
}

// Takes the operation by value, so the coroutine keeps it alive while waiting; marks stays with
// the component that started it.
Routine AwaitLoad(std::shared_ptr<AsyncOperation> operation, std::vector<std::string>& marks) {
    co_yield operation;
    marks.push_back("resumed@" + std::to_string(Time::FrameCount()));
}

class AsksAsync : public Component {
  public:
    std::shared_ptr<AsyncOperation> operation;
    std::vector<std::string> marks;
    std::vector<float> progressSeenInUpdate;

  protected:
    void Update() override {
        if (Time::FrameCount() == 2) {
            operation = SceneManager::Get().LoadSceneAsync("SceneEmpty");
            StartCoroutine(AwaitLoad(operation, marks));
        }
        // Also runs in the frame of the request, so the first value seen is the 0 of a load just
        // asked for.
        if (operation) {
            progressSeenInUpdate.push_back(operation->Progress());
        }
    }
};

TEST_F(SceneTest, AnAsyncLoadTakesTwoFramesAndItsWaiterResumesInTheThird) {
    scenes.LoadScene("Main");
    GameObject& kept = engine.CreateObject("Kept");
    engine.DontDestroyOnLoad(&kept);
    auto& asker = kept.AddComponent<AsksAsync>();
    // The request in frame 2 is at 0.5 by the end of that frame, with the old scene still active.
    engine.RunFrames(2);  // asked in frame 2's Update
    ASSERT_TRUE(asker.operation);
    EXPECT_FLOAT_EQ(asker.operation->Progress(), 0.5f);
    EXPECT_FALSE(asker.operation->IsDone());
    EXPECT_EQ(scenes.GetActiveScene().name, "Main");
    engine.Frame();  // frame 3: swap at its end
    EXPECT_TRUE(asker.operation->IsDone());
    EXPECT_EQ(scenes.GetActiveScene().name, "SceneEmpty");
    EXPECT_THAT(log.Of("SceneEmpty"), ElementsAre("Awake@3", "OnEnable@3"));
    // The swap comes after frame 3's routine phase, so the waiter has to wait for the one in frame
    // 4.
    EXPECT_TRUE(asker.marks.empty());
    engine.Frame();
    EXPECT_THAT(asker.marks, ElementsAre("resumed@4"));
    // What a load step polling in Update sees: 0 when asked, 0.5, then 1.
    EXPECT_THAT(asker.progressSeenInUpdate, ElementsAre(0.0f, 0.5f, 1.0f));
}

TEST_F(SceneTest, UnloadUnusedAssetsIsDoneAtTheEndOfTheFrameItWasAskedIn) {
    Counter& counter = engine.AddModule(std::make_unique<Counter>());
    engine.Frame();
    // Unlike a scene load, this waits for the end of a frame even when asked between two frames:
    // nothing is unloaded until frame 2 has run.
    auto operation = scenes.UnloadUnusedAssets();
    EXPECT_FALSE(operation->IsDone());
    EXPECT_EQ(counter.unloads, 0);
    engine.Frame();
    EXPECT_TRUE(operation->IsDone());
    EXPECT_FLOAT_EQ(operation->Progress(), 1.0f);
    EXPECT_EQ(counter.unloads, 1);
    scenes.CollectGarbage();
    EXPECT_EQ(engine.FindModule<Counter>(), &counter);
}

// Modules are found by the type they were added as. While one is removed at the engine's end (last added first),
// it is found no more and the ones added before it still are.
TEST(EngineModules, AreFoundByTheirTypeAndGoneWhileTheyEnd) {
    // Both values start as the opposite of what is expected, so the checks also fail if the
    // destructor never runs.
    struct Seen {
        bool self = true;
        bool earlier = false;
    };
    class Late : public EngineModule {
      public:
        explicit Late(Seen& seen, const Engine& engine) : m_seen(seen), m_engine(engine) {}
        // Looks itself up while it is being removed: the engine must already have dropped it from
        // the lookup and still hold the module added before it.
        ~Late() override {
            m_seen.self = m_engine.FindModule<Late>() != nullptr;
            m_seen.earlier = m_engine.FindModule<Counter>() != nullptr;
        }

      private:
        Seen& m_seen;
        const Engine& m_engine;
    };
    // Outside the engine's block, because the module's destructor writes to it when the engine
    // ends.
    Seen seen;
    {
        Engine engine;
        EXPECT_EQ(engine.FindModule<Counter>(), nullptr);
        Counter& counter = engine.AddModule(std::make_unique<Counter>());
        EXPECT_EQ(engine.FindModule<Late>(), nullptr);
        Late& late = engine.AddModule(std::make_unique<Late>(seen, engine));
        // A second module of the same type does not hide the first: the lookup below still gives
        // the one added earlier. Being last, this one is also removed first.
        engine.AddModule(std::make_unique<Counter>());
        EXPECT_EQ(engine.FindModule<Counter>(), &counter);
        EXPECT_EQ(engine.FindModule<Late>(), &late);
        // Modules belong to the engine they were added to; a second engine starts with none.
        Engine other;
        EXPECT_EQ(other.FindModule<Counter>(), nullptr);
    }
    EXPECT_FALSE(seen.self);
    EXPECT_TRUE(seen.earlier);
}

// A refused load changes nothing: the active scene stays, the async form returns null in place of
// an operation, and the log names the scene or index that was asked for. Index lookup ignores case
// and gives -1 for an unknown name.
TEST_F(SceneTest, UnknownScenesLogAndLoadNothing) {
    ScopedLogCapture capture;
    scenes.LoadScene("Main");
    scenes.LoadScene("Missing");
    scenes.LoadScene(9);
    EXPECT_EQ(scenes.LoadSceneAsync("Missing"), nullptr);
    EXPECT_EQ(scenes.GetActiveScene().name, "Main");
    EXPECT_TRUE(capture->Has("PLATFORM, Scene 'Missing' is not in the build list"));
    EXPECT_TRUE(capture->Has("PLATFORM, Scene build index 9 is not in the build list"));
    EXPECT_EQ(scenes.BuildIndexOf("SCENEEMPTY"), 2);
    EXPECT_EQ(scenes.BuildIndexOf("Nope"), -1);
}

class MakesOnDestroy : public Component {
  protected:
    void OnDestroy() override { GameObject::Create("Orphan"); }
};

// The orphan is created while Logo is being taken down, so tying it to the old scene would leave
// it without one. It gets the handle of the new scene, whose roots are then Main and Orphan.
TEST_F(SceneTest, ObjectsMadeWhileTheOldSceneIsDestroyedJoinTheNewOne) {
    scenes.LoadScene("Logo");
    GameObject::Find("Logo")->AddComponent<MakesOnDestroy>();
    scenes.LoadScene("Main");
    GameObject* orphan = GameObject::Find("Orphan");
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->SceneHandle(), scenes.GetActiveScene().handle);
    EXPECT_EQ(scenes.GetRootGameObjects(scenes.GetActiveScene()).size(), 2u);
}

}  // namespace
}  // namespace fen::test
