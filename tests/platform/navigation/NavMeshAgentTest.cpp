// Agents on the field, frame by frame: paths, arrival, speed, re-aiming, enabling, warping and outside moves.

#include <gtest/gtest.h>

#include <cmath>

#include "NavFixtures.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

// One frame in seconds. The expected numbers below assume that each Step advances the game by
// exactly this much, so a top speed of 3.5 covers about 0.117 a frame.
constexpr float kFrame = 1.0f / 30.0f;

// GoogleTest constructs a new fixture for each test, so every test starts with its own engine, the
// Field scene loaded, one mesh built and no path searched. The tests that compare BuildCount and
// SearchCount with fixed numbers depend on that.
class NavMeshAgentTest : public ::testing::Test {
  protected:
    // The scene and mesh files are all written before the engine starts, and the navigation system
    // is installed before the first scene loads, so that the Field surface has a system to give
    // its mesh to.
    NavMeshAgentTest() {
        h.WriteAsset("Scenes/BuildSettings.json",
                     R"({"scenes": ["Field", "Empty", "Broken", "Wide", "Baked", "Stale", "Damaged", "Missing"]})");
        // The field baked, and scenes whose bake must not be taken.
        std::string error;
        // Baked from the same FieldInput that the scene text spells out. If the two ever differ,
        // the digest below no longer matches the scene's surface and the Baked case fails.
        const std::vector<unsigned char> baked = NavMesh::Bake(FieldInput(), error).value();
        const std::string input = DigestText(NavMesh::Digest(FieldInput()));
        const std::string bytes = DigestText(NavMesh::Digest(baked));
        h.WriteAsset("Navigation/Field.navmesh", std::string(baked.begin(), baked.end()));
        // The last byte is replaced, not dropped, so the file keeps its length and the digest of
        // its bytes is what gives it away.
        h.WriteAsset("Navigation/Damaged.navmesh", std::string(baked.begin(), baked.end() - 1) + "x");
        // The returned text is spliced in behind the obstacles of the surface component, which is
        // why it opens with a comma. The two digests are parameters so that each scene can get
        // exactly one thing wrong.
        const auto bakedScene = [](const std::string& name, const std::string& data, const std::string& inputDigest,
                                   const std::string& bytesDigest) {
            return FieldScene(name, R"(, "baked": {"data": ")" + data + R"(", "input": ")" + inputDigest +
                                        R"(", "bytes": ")" + bytesDigest + R"("})");
        };
        h.WriteAsset("Scenes/Baked.json", bakedScene("Baked", "Navigation/Field", input, bytes));
        // A well-formed digest that belongs to no surface here, while the digest of the file's
        // bytes is right: only the check against the surface can refuse this bake.
        h.WriteAsset("Scenes/Stale.json", bakedScene("Stale", "Navigation/Field", "0123456789abcdef", bytes));
        h.WriteAsset("Scenes/Damaged.json", bakedScene("Damaged", "Navigation/Damaged", input, bytes));
        // Both digests are right, but no asset is written under this name.
        h.WriteAsset("Scenes/Missing.json", bakedScene("Missing", "Navigation/Gone", input, bytes));
        h.WriteAsset("Scenes/Field.json", FieldScene("Field"));
        h.WriteAsset("Scenes/Wide.json", FieldScene("Wide", R"(, "searchExtents": [4, 4, 4])"));
        h.WriteAsset("Scenes/Empty.json", R"({"name": "Empty", "roots": []})");
        h.WriteAsset("Scenes/Broken.json", R"({"name": "Broken", "roots": [{"name": "Surface", "components": [
            {"type": "NavMeshSurface", "vertices": [0, 0, 0, 1, 0, 0, 1, 0, 1], "triangles": []}]}]})");
        engine = &h.Start();
        nav = &NavigationSystem::Install(*engine);
        engine->GetScenes().LoadScene("Field");
    }

    // The position is set before the component is added because an agent snaps onto the mesh as it
    // is enabled. In the other order it would snap wherever the new object stands, and the later
    // placement would count as an outside move.
    NavMeshAgent& MakeAgent(glm::vec3 at, float speed = 3.5f) {
        GameObject& object = engine->CreateObject("Agent");
        object.GetTransform().SetPosition(at);
        NavMeshAgent& agent = object.AddComponent<NavMeshAgent>();
        agent.SetSpeed(speed);
        return agent;
    }

    // Returns a copy, so a position held by a test stays as it was while the agent walks on.
    static glm::vec3 At(const NavMeshAgent& agent) { return agent.GetTransform().Position(); }

    EngineHarness h;
    // Neither pointer owns anything; both refer to objects handed out during construction.
    Engine* engine = nullptr;
    NavigationSystem* nav = nullptr;
};

TEST_F(NavMeshAgentTest, AWalkAroundTheBuildingArrivesExactlyOnItsMeshPoint) {
    // Start and goal lie on opposite sides of the building, 14 apart in a straight line. Even a
    // walk touching the bare corners at z 4 takes 7.81 + 4 + 7.81 = 19.62, hence the bound of 19
    // below; the clearance makes the real path a little longer.
    NavMeshAgent& agent = MakeAgent({3, 0, 10});
    ASSERT_TRUE(agent.SetDestination({17, 0.3f, 10}));
    EXPECT_FALSE(agent.PathPending());
    EXPECT_TRUE(agent.HasPath());
    const glm::vec3 goal = agent.Destination();
    EXPECT_NEAR(goal.y, 0.0f, 0.15f);  // the mesh point, not the asked height
    const float length = agent.RemainingDistance();
    EXPECT_GT(length, 19.0f);

    // Until it arrives, the distance left shrinks every frame and the agent never stands inside the building.
    int frames = 0;
    float last = length;
    // The limit makes a stuck agent fail the test instead of hanging it. 300 frames are 10
    // seconds, enough for 35 units at top speed.
    while (agent.HasPath() && frames < 300) {
        h.Step();
        ++frames;
        glm::vec3 p = At(agent);
        EXPECT_FALSE(p.x > 8.0f && p.x < 12.0f && p.z > 4.0f && p.z < 16.0f) << "frame " << frames;
        if (agent.HasPath()) {
            EXPECT_LT(agent.RemainingDistance(), last) << "frame " << frames;
            EXPECT_LE(glm::length(agent.Velocity()), 3.5f + 1e-4f);
            last = agent.RemainingDistance();
        }
    }
    // Top speed from the third frame on: the walk takes its length at 3.5 a second plus under a frame's start.
    EXPECT_NEAR(static_cast<float>(frames), length / 3.5f / kFrame, 3.0f);
    // Compared without a tolerance: the last step must land on the goal itself, neither short of
    // it nor past it, and the frames after arrival must not move it.
    EXPECT_EQ(At(agent), goal);
    EXPECT_EQ(agent.Velocity(), glm::vec3(0.0f));
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    h.Step(5);
    EXPECT_EQ(At(agent), goal);
}

TEST_F(NavMeshAgentTest, ItSpeedsUpAtItsAccelerationHeldToItsSpeed) {
    // The walk runs along x = 2, clear of the building, so the path is one straight line and the
    // sideways velocity can be tested for exactly zero.
    NavMeshAgent& agent = MakeAgent({2, 0, 2});
    ASSERT_TRUE(agent.SetDestination({2, 0, 18}));
    // 50 a second squared over 1/30 s frames: 1.667, 3.333, then held at 3.5.
    const float expected[] = {50.0f * kFrame, 100.0f * kFrame, 3.5f, 3.5f};
    for (float speed : expected) {
        h.Step();
        EXPECT_NEAR(glm::length(agent.Velocity()), speed, 1e-4f);
        EXPECT_EQ(agent.Velocity().x, 0.0f);
    }
    // Each frame's new speed is applied to that same frame's move, so the very first frame already
    // covers 50/900. The four add up to 360/900 = 0.4, which puts the agent at z 2.4.
    EXPECT_NEAR(At(agent).z, 2.0f + (50.0f + 100.0f + 105.0f + 105.0f) * kFrame * kFrame, 1e-3f);
}

TEST_F(NavMeshAgentTest, SpeedZeroStopsItInTheSameFrame) {
    NavMeshAgent& agent = MakeAgent({2, 0, 2});
    ASSERT_TRUE(agent.SetDestination({2, 0, 18}));
    // Ten frames bring it to top speed, so a stop that braked gradually would still show some
    // movement in the next frame.
    h.Step(10);
    const glm::vec3 before = At(agent);
    agent.SetSpeed(0.0f);
    h.Step();
    EXPECT_EQ(At(agent), before);
    EXPECT_EQ(agent.Velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(agent.HasPath());
    // Speed again: it starts from rest at its acceleration.
    agent.SetSpeed(3.5f);
    h.Step();
    EXPECT_NEAR(glm::length(agent.Velocity()), 50.0f * kFrame, 1e-4f);
}

TEST_F(NavMeshAgentTest, StoppedKeepsThePathAndStoppingDistanceStandsShort) {
    NavMeshAgent& agent = MakeAgent({2, 0, 2});
    ASSERT_TRUE(agent.SetDestination({2, 0, 18}));
    h.Step(3);
    agent.SetIsStopped(true);
    const glm::vec3 held = At(agent);
    h.Step(3);
    EXPECT_EQ(At(agent), held);
    EXPECT_EQ(agent.Velocity(), glm::vec3(0.0f));
    EXPECT_TRUE(agent.HasPath());

    agent.SetIsStopped(false);
    agent.SetStoppingDistance(5.0f);
    // 200 frames would cover about 23 units, far more than the 11 needed to stand 5 short of the
    // goal. The agent must therefore be waiting there at rest, with its path still held.
    h.Step(200);
    EXPECT_TRUE(agent.HasPath());
    EXPECT_NEAR(agent.RemainingDistance(), 5.0f, 1e-3f);
    EXPECT_LE(agent.RemainingDistance(), agent.StoppingDistance());  // walkers test "at most" to go on
    EXPECT_EQ(agent.Velocity(), glm::vec3(0.0f));
    // Stopping distance 0 then takes it the rest of the way, exactly.
    agent.SetStoppingDistance(0.0f);
    // The 5 units left take about 43 frames at 3.5 a second, plus the start from rest.
    h.Step(60);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(At(agent), agent.Destination());
    EXPECT_NEAR(At(agent).z, 18.0f, 1e-4f);
}

TEST_F(NavMeshAgentTest, RemainingDistanceFollowsThePathCorners) {
    NavMeshAgent& agent = MakeAgent({2, 0, 2});
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
    ASSERT_TRUE(agent.SetDestination({2, 0, 8}));
    EXPECT_NEAR(agent.RemainingDistance(), 6.0f, 1e-4f);
    h.Step();
    // One frame from rest covers 50/900 = 0.056, leaving 5.944.
    EXPECT_NEAR(agent.RemainingDistance(), 6.0f - 50.0f * kFrame * kFrame, 1e-4f);
    // Round the building: the corners, not the straight line.
    ASSERT_TRUE(agent.SetDestination({17, 0, 10}));
    EXPECT_GT(agent.RemainingDistance(), glm::distance(At(agent), glm::vec3(17, 0, 10)) + 0.5f);
    // Every change of the corridor shows in the next answer: a new search, a goal moved a little, a push, a reset.
    ASSERT_TRUE(agent.SetDestination({2, 0, 8}));
    const float straight = agent.RemainingDistance();
    EXPECT_NEAR(straight, 8.0f - At(agent).z, 1e-4f);
    ASSERT_TRUE(agent.SetDestination({2, 0, 7.5f}));
    // No frame passes between these calls, so the answer has to be fresh at once and not wait for
    // the next step. The goal comes 0.5 nearer, then the push brings the agent 0.5 nearer, which
    // makes 1.0 in all.
    EXPECT_NEAR(agent.RemainingDistance(), straight - 0.5f, 1e-4f);
    agent.Move({0, 0, 0.5f});
    EXPECT_NEAR(agent.RemainingDistance(), straight - 1.0f, 1e-4f);
    agent.ResetPath();
    EXPECT_EQ(agent.RemainingDistance(), 0.0f);
}

TEST_F(NavMeshAgentTest, AnUnreachableGoalWalksToTheNearestReachablePoint) {
    NavMeshAgent& agent = MakeAgent({16, 0, 2});
    // The island is ground, so the goal itself is found and the call succeeds although no path
    // leads there. The agent ends at the field's east edge, level with the goal: x 20 less the
    // clearance.
    ASSERT_TRUE(agent.SetDestination({33, 0, 10}));
    EXPECT_TRUE(agent.HasPath());
    h.Step(120);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_NEAR(At(agent).x, 19.4f, 0.3f);
    EXPECT_NEAR(At(agent).z, 10.0f, 0.3f);
}

TEST_F(NavMeshAgentTest, ADestinationOffTheMeshIsRefusedAndThePathStays) {
    NavMeshAgent& agent = MakeAgent({2, 0, 2});
    ASSERT_TRUE(agent.SetDestination({2, 0, 18}));
    const glm::vec3 goal = agent.Destination();
    // In order: beyond all ground, deep inside the building, too far above the ground, and not a
    // number. A refusal must leave the earlier goal and path as they were.
    const glm::vec3 off[] = {{50, 0, 50}, {10, 0, 10}, {2, 9, 18}, {std::nanf(""), 0, 0}};
    for (glm::vec3 target : off) {
        EXPECT_FALSE(agent.SetDestination(target)) << target.x << ", " << target.y << ", " << target.z;
        EXPECT_TRUE(agent.HasPath());
        EXPECT_EQ(agent.Destination(), goal);
    }
}

TEST_F(NavMeshAgentTest, TheSurfaceSearchBoxReplacesTheDefault) {
    struct Case {
        const char* scene;
        bool found;
    };
    for (Case c : {Case{"Field", false}, Case{"Wide", true}}) {
        engine->GetScenes().LoadScene(c.scene);
        NavMeshAgent& agent = MakeAgent({2, 0, 2});
        // The goal is 2.5 outside the field and about 3.1 from the nearest walkable point near x
        // 19.4. That is out of the default box's reach but within the 4 units that the Wide scene
        // asks for.
        EXPECT_EQ(agent.SetDestination({22.5f, 0, 5}), c.found) << c.scene;
        EXPECT_EQ(nav->HalfExtents(), c.found ? glm::vec3(4, 4, 4) : NavMesh::kDefaultHalfExtents) << c.scene;
    }
}

TEST_F(NavMeshAgentTest, AGoalMovedALittleEachFrameReAimsWithoutANewSearch) {
    NavMeshAgent& agent = MakeAgent({2, 0, 2}, 3.0f);
    glm::vec3 target{2, 0, 18};
    ASSERT_TRUE(agent.SetDestination(target));
    EXPECT_EQ(nav->SearchCount(), 1);
    for (int frame = 0; frame < 30; ++frame) {
        // Thirty moves of 0.2 carry the goal from x 2 to x 8 at z 18. That line passes beyond the
        // building's end at z 16, so the goal can slide over open ground the whole way.
        target.x += 0.2f;
        ASSERT_TRUE(agent.SetDestination(target));
        h.Step();
    }
    EXPECT_EQ(nav->SearchCount(), 1);
    EXPECT_NEAR(agent.Destination().x, 8.0f, 1e-3f);
    // A jump behind the building cannot be followed along the surface: one new search.
    ASSERT_TRUE(agent.SetDestination({17, 0, 10}));
    EXPECT_EQ(nav->SearchCount(), 2);
    h.Step(300);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(At(agent), agent.Destination());
    EXPECT_NEAR(At(agent).x, 17.0f, 1e-3f);
}

TEST_F(NavMeshAgentTest, EnablingSnapsOntoTheMeshAndDisablingDropsThePath) {
    struct Case {
        const char* what;
        glm::vec3 at;
        bool onMesh;
        glm::vec3 snapped;
    };
    // The third case pulls the agent in by about 1.1, from x 20.5 to the clearance line. In the
    // last one nothing is in reach, so the agent keeps its place and then refuses a destination
    // that is itself good.
    const Case cases[] = {
        {"on the ground", {5, 0, 5}, true, {5, 0, 5}},
        {"above it", {5, 1.5f, 5}, true, {5, 0, 5}},
        {"just off the edge", {20.5f, 0, 5}, true, {19.4f, 0, 5}},
        {"far above", {5, 10, 5}, false, {5, 10, 5}},
    };
    for (const Case& c : cases) {
        NavMeshAgent& agent = MakeAgent(c.at);
        EXPECT_EQ(agent.IsOnNavMesh(), c.onMesh) << c.what;
        EXPECT_NEAR(At(agent).x, c.snapped.x, 0.3f) << c.what;
        EXPECT_NEAR(At(agent).y, c.snapped.y, 0.15f) << c.what;
        EXPECT_NEAR(At(agent).z, c.snapped.z, 0.25f) << c.what;
        EXPECT_EQ(agent.SetDestination({15, 0, 2}), c.onMesh) << c.what;
    }

    NavMeshAgent& agent = MakeAgent({2, 0, 2});
    ASSERT_TRUE(agent.SetDestination({2, 0, 18}));
    h.Step(5);
    agent.SetEnabled(false);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_EQ(agent.Velocity(), glm::vec3(0.0f));
    const glm::vec3 held = At(agent);
    h.Step(5);
    EXPECT_EQ(At(agent), held);
    // Refused although the agent stands on the mesh: a disabled agent takes no destination.
    EXPECT_FALSE(agent.SetDestination({2, 0, 18}));
    // Re-enabled somewhere else: it snaps there.
    agent.GetTransform().SetPosition({6, 1, 6});
    agent.SetEnabled(true);
    EXPECT_TRUE(agent.IsOnNavMesh());
    EXPECT_NEAR(At(agent).y, 0.0f, 0.15f);
    EXPECT_FALSE(agent.HasPath());

    // One stood down with its object, one removed mid-walk: the rest walk on, and the first walks again when back.
    NavMeshAgent& resting = MakeAgent({4, 0, 2});
    NavMeshAgent& removed = MakeAgent({8, 0, 2});
    NavMeshAgent& walking = MakeAgent({12, 0, 2});
    for (NavMeshAgent* a : {&resting, &removed, &walking}) {
        ASSERT_TRUE(a->SetDestination(At(*a) + glm::vec3(0, 0, 14)));
    }
    h.Step(2);
    resting.GetGameObject().SetActive(false);
    // The reference to this agent is dead from here on and must not be used again.
    DestroyImmediate(&removed.GetGameObject());
    const glm::vec3 rested = At(resting);
    const float from = At(walking).z;
    h.Step(5);
    EXPECT_EQ(At(resting), rested);
    EXPECT_GT(At(walking).z, from + 0.5f);
    resting.GetGameObject().SetActive(true);
    ASSERT_TRUE(resting.SetDestination(At(resting) + glm::vec3(0, 0, 10)));
    h.Step(5);
    // It starts from rest: (50 + 100 + 3 * 105) / 900 = 0.517 in five frames, just over the bound.
    EXPECT_GT(At(resting).z, rested.z + 0.5f);
}

TEST_F(NavMeshAgentTest, WarpPutsItOnTheNearestMeshPointOrRefuses) {
    NavMeshAgent& agent = MakeAgent({2, 0, 2});
    ASSERT_TRUE(agent.SetDestination({2, 0, 18}));
    EXPECT_TRUE(agent.Warp({15, 1, 2}));
    EXPECT_FALSE(agent.HasPath());
    EXPECT_NEAR(At(agent).x, 15.0f, 1e-3f);
    EXPECT_NEAR(At(agent).y, 0.0f, 0.15f);
    // A refused warp leaves the agent where the last good one put it.
    EXPECT_FALSE(agent.Warp({50, 0, 50}));
    EXPECT_NEAR(At(agent).x, 15.0f, 1e-3f);
}

TEST_F(NavMeshAgentTest, OutsideMovesSlideWithinTwoUnitsAndSnapBeyond) {
    struct Case {
        const char* what;
        glm::vec3 from;
        glm::vec3 to;
        glm::vec3 expected;
    };
    // The distance moved picks the treatment. From 6 to 7.9 is 1.9, so it slides and is held at
    // the wall. From 5 to 13 is 8, so it is placed on the far side, which a slide could not reach.
    // Snapped from x 9 it goes to 7.4, since that edge is nearer than the one at 12.6.
    const Case cases[] = {
        {"a short move", {3, 0, 10}, {4.5f, 0, 10}, {4.5f, 0, 10}},
        {"into the building: stops at its edge", {6, 0, 10}, {7.9f, 0, 10}, {7.4f, 0, 10}},
        {"through the building: snapped beyond", {5, 0, 10}, {13, 0, 10}, {13, 0, 10}},
        {"into the building from afar: snapped to its edge", {3, 0, 10}, {9, 0, 10}, {7.4f, 0, 10}},
        {"off the field: stops at the edge", {18.5f, 0, 3}, {20.4f, 0, 3}, {19.4f, 0, 3}},
    };
    for (const Case& c : cases) {
        NavMeshAgent& agent = MakeAgent(c.from);
        // Written straight to the transform, behind the agent's back; the agent takes it up in the
        // next step.
        agent.GetTransform().SetPosition(c.to);
        h.Step();
        EXPECT_NEAR(At(agent).x, c.expected.x, 0.3f) << c.what;
        EXPECT_NEAR(At(agent).z, c.expected.z, 0.25f) << c.what;
        agent.GetGameObject().SetActive(false);
    }
}

TEST_F(NavMeshAgentTest, MoveSlidesOverTheSurfaceAtOnceAndKeepsTheWalk) {
    NavMeshAgent& agent = MakeAgent({5, 0, 10});
    // Five units would end inside the building at x 10. Unlike an outside move of that length,
    // Move still slides and stops at the wall, and it does so without a frame passing.
    agent.Move({5, 0, 0});
    EXPECT_NEAR(At(agent).x, 7.4f, 0.3f);
    EXPECT_NEAR(At(agent).z, 10.0f, 1e-3f);
    ASSERT_TRUE(agent.SetDestination({2, 0, 18}));
    agent.Move({0, 0, -1});
    EXPECT_TRUE(agent.HasPath());
    h.Step(300);
    EXPECT_FALSE(agent.HasPath());
    EXPECT_NEAR(At(agent).z, 18.0f, 1e-4f);
}

TEST_F(NavMeshAgentTest, TheMeshIsKeptPerSceneAndActiveWhileItsSceneIsLoaded) {
    EXPECT_EQ(nav->BuildCount(), 1);
    ASSERT_NE(nav->ActiveMesh(), nullptr);
    NavMesh* first = nav->ActiveMesh();
    engine->GetScenes().LoadScene("Empty");
    EXPECT_EQ(nav->ActiveMesh(), nullptr);
    NavMeshAgent& agent = MakeAgent({2, 0, 2});
    EXPECT_FALSE(agent.IsOnNavMesh());
    EXPECT_FALSE(agent.SetDestination({5, 0, 5}));
    engine->GetScenes().LoadScene("Field");
    // Coming back finds the kept mesh: no second build, and the very same object as before.
    EXPECT_EQ(nav->BuildCount(), 1);
    EXPECT_EQ(nav->ActiveMesh(), first);
    EXPECT_EQ(nav->MeshOf("Field").get(), first);
}

// A scene's baked mesh is taken when both digests match; any other bake is named in a warning and the surface is
// built as before. Either way the mesh walks as the built one does.
TEST_F(NavMeshAgentTest, ABakedMeshIsTakenOnlyWhenItMatchesItsSurfaceAndItsFile) {
    // Taken while the built Field mesh is still the active one, because loading the scenes below
    // replaces it.
    const std::optional<NavPath> builtWalk = nav->ActiveMesh()->FindPath({3, 0, 10}, {17, 0, 10});
    ASSERT_TRUE(builtWalk);
    struct Case {
        const char* scene;
        const char* warning;  // empty: the bake is taken without a word
    };
    const Case cases[] = {
        {"Baked", ""},
        {"Stale", "it was made from another surface"},
        {"Damaged", "Damaged.navmesh is damaged"},
        {"Missing", "Navigation/Gone was not found"},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps one scene's warning from satisfying the check of the
        // next.
        ScopedLogCapture capture;
        const int builds = nav->BuildCount();
        engine->GetScenes().LoadScene(c.scene);
        ASSERT_NE(nav->ActiveMesh(), nullptr) << c.scene;
        // A mesh taken from a bake counts as a build too, so the counter cannot tell the two ways
        // apart; the log can.
        EXPECT_EQ(nav->BuildCount(), builds + 1) << c.scene;
        // Compares two truths: the warning must appear when the case names one, and must be absent
        // when it does not.
        EXPECT_EQ(capture->Contains("Baked navigation mesh of scene \"" + std::string(c.scene) + "\""),
                  std::string(c.warning) != "")
            << c.scene;
        EXPECT_TRUE(std::string(c.warning).empty() || capture->Contains(c.warning)) << c.scene;
        const std::optional<NavPath> walk = nav->ActiveMesh()->FindPath({3, 0, 10}, {17, 0, 10});
        ASSERT_TRUE(walk) << c.scene;
        EXPECT_EQ(walk->corners, builtWalk->corners) << c.scene;
    }
}

TEST_F(NavMeshAgentTest, AnUnusableSurfaceLogsItsSceneAndBuildsNothing) {
    struct Case {
        const char* scene;
        const char* line;
    };
    const Case cases[] = {
        {"Broken", "PLATFORM, Navigation mesh of scene \"Broken\" (Surface) not built: no triangles"},
    };
    for (const Case& c : cases) {
        ScopedLogCapture capture;
        engine->GetScenes().LoadScene(c.scene);
        EXPECT_TRUE(capture->Has(c.line)) << c.scene;
        EXPECT_EQ(nav->ActiveMesh(), nullptr) << c.scene;
        EXPECT_EQ(nav->MeshOf(c.scene), nullptr) << c.scene;
    }
    // A surface given NaN vertices by code.
    ScopedLogCapture capture;
    GameObject& object = engine->CreateObject("Code");
    // Inactive while the component is added and given its input, so that nothing is built from an
    // empty surface. Activating the object afterwards sets off the one attempt.
    object.SetActive(false);
    NavMeshSurface& surface = object.AddComponent<NavMeshSurface>();
    NavSurfaceInput input = FieldInput();
    input.vertices[1].z = std::nanf("");
    surface.SetInput(input);
    object.SetActive(true);
    EXPECT_FALSE(surface.HasMesh());
    EXPECT_TRUE(capture->Contains("not built: a vertex is not a finite number"));
    // The one build is the Field scene from the fixture; neither failed surface was counted.
    EXPECT_EQ(nav->BuildCount(), 1);
}

TEST_F(NavMeshAgentTest, TemplateFieldsSetTheAgent) {
    GameObject& object = engine->CreateObject("Templated");
    NavMeshAgent& agent = object.AddComponent<NavMeshAgent>();
    // Whole numbers are accepted for the fractional fields, and the avoidance type is given by its
    // number.
    agent.ReadFields(nlohmann::json::parse(R"({"speed": 5, "acceleration": 20, "angularSpeed": 120,
        "stoppingDistance": 1, "autoBraking": false, "radius": 0.4, "height": 1.8, "obstacleAvoidanceType": 3})"));
    EXPECT_EQ(agent.Speed(), 5.0f);
    EXPECT_EQ(agent.Acceleration(), 20.0f);
    EXPECT_EQ(agent.AngularSpeed(), 120.0f);
    EXPECT_EQ(agent.StoppingDistance(), 1.0f);
    EXPECT_FALSE(agent.AutoBraking());
    EXPECT_FLOAT_EQ(agent.Radius(), 0.4f);
    EXPECT_FLOAT_EQ(agent.Height(), 1.8f);
    EXPECT_EQ(agent.AvoidanceType(), ObstacleAvoidanceType::Good);
    // A text for a number, a number for a truth value, and an avoidance type out of range. Each
    // must throw and not be converted or ignored.
    for (const char* bad : {R"({"speed": "fast"})", R"({"autoBraking": 1})", R"({"obstacleAvoidanceType": 7})"}) {
        EXPECT_THROW(agent.ReadFields(nlohmann::json::parse(bad)), std::runtime_error) << bad;
    }
}

}  // namespace
}  // namespace fen::test
