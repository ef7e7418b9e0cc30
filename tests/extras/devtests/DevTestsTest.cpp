/*
 * Drives small developer behaviours the way a person would, through debug buttons, keys and
 * touches, and checks what each leaves behind in components, popups, save data and the log. The
 * fixture brings up the engine with physics, the registered behaviours and the loaded game, then
 * starts capturing log lines. A typical test places a behaviour on a fresh object, steps a frame
 * so that it starts and its buttons are up, presses a label and reads the result. Press reports
 * how many buttons ran, so 0 means the label is not showing and 2 means two buttons share it.
 */
#include "extras/devtests/DevTests.h"
#include "extras/devtests/TestAdvertise.h"
#include "extras/devtests/TestAni.h"
#include "extras/devtests/TestCam.h"
#include "extras/devtests/TestClearStage.h"
#include "extras/devtests/TestDB.h"
#include "extras/devtests/TestMaterial.h"
#include "extras/devtests/TestOnTriggerStay.h"
#include "extras/devtests/TestParabola.h"
#include "extras/devtests/TestPark.h"
#include "extras/devtests/TestTouchMove.h"
#include "extras/devtests/TestWave.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "battle/combat/MathParabola.h"
#include "battle/waves/BattleUtilManager.h"
#include "extras/ExtrasInstall.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/core/Input.h"
#include "platform/core/Math.h"
#include "platform/input/TouchCameraController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/DebugRays.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/resources/ComponentRegistry.h"
#include "platform/runtime/Format.h"
#include "platform/services/AddressOpener.h"
#include "platform/storage/SqliteDatabase.h"
#include "platform/widgets/DebugButtons.h"
#include "shell/Advertise/AdvertiseManager.h"
#include "ui/UITestSupport.h"

namespace {

using fen::GameObject;

// A table's name from the database's own list.
struct TableName {
    std::string name;
    // Query<TableName> maps result rows through this descriptor, so the column name here has to
    // match the one the query text selects.
    static const fen::TableDescriptor<TableName>& Describe() {
        // Built on the first call and never deleted, so the returned reference stays valid until
        // the process ends.
        static const auto* table = new fen::TableDescriptor<TableName>(
            "sqlite_master", {fen::Column("name", &TableName::name)}, fen::NoPrimaryKey);
        return *table;
    }
};

class DevTests : public fen::test::UIScreenTest {
  protected:
    // The base class goes first because the lines after it need the engine. The capture starts
    // last, so lines logged while the game loads stay out of the counts and of the exact list that
    // the database test compares.
    void SetUp() override {
        UIScreenTest::SetUp();
        fen::PhysicsSystem::Install(*engine);
        extras::RegisterComponents();
        LoadGameInEnglish();
        m_log = std::make_unique<fen::ScopedLogCapture>();
    }
    // Undoes SetUp in reverse: the capture ends before the base class takes the engine down.
    void TearDown() override {
        m_log.reset();
        UIScreenTest::TearDown();
    }

    // Makes a new object on each call, even for a repeated name, and returns the component by
    // reference, so a test can set its fields before the first Step.
    template <class T>
    T& Place(const std::string& name = "Tester") {
        return engine->CreateObject(name).AddComponent<T>();
    }
    // Presses the label as the script and the window do; how many buttons ran.
    int Press(const std::string& label) { return fen::DebugButtons::Find(*engine)->Press(label); }
    // Lines logged with exactly this text.
    int Logged(const std::string& text) const {
        // Compares whole texts, so a line that merely contains the text is not counted.
        int count = 0;
        for (const auto& record : (*m_log)->Records()) {
            count += record.text == text ? 1 : 0;
        }
        return count;
    }
    // Copies the texts in the order they were logged, for tests that check the full sequence and
    // so also notice an extra line.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const auto& record : (*m_log)->Records()) {
            lines.push_back(record.text);
        }
        return lines;
    }

    // Held by pointer so that SetUp and TearDown decide when capturing starts and stops. Reading
    // it takes two steps: the star unwraps the pointer, then the arrow goes through the capture to
    // its log.
    std::unique_ptr<fen::ScopedLogCapture> m_log;
};

TEST_F(DevTests, EveryBehaviourIsRegisteredByName) {
    // A behaviour added to or removed from the list has to change this number too.
    ASSERT_EQ(extras::DevTestNames().size(), 11u);
    for (const std::string& name : extras::DevTestNames()) {
        GameObject& object = engine->CreateObject(name);
        // The same string serves as object name, registry key and expected TypeName, so a
        // behaviour registered under a differing name fails here.
        fen::Component* made = fen::ComponentRegistry::Create(name, object);
        ASSERT_NE(made, nullptr) << name;
        EXPECT_EQ(made->TypeName(), name);
    }
}

TEST_F(DevTests, ButtonsHaveTheirLabelsAndRectangles) {
    struct Case {
        const char* behaviour;
        std::vector<fen::DebugButtons::Shown> buttons;
    };
    // One row per behaviour, with the buttons in the order Showing returns them. An empty list
    // states that the behaviour shows no button at all.
    const Case cases[] = {
        {"TestAdvertise", {{"Show Reward 1", {0, 0, 100, 100}}, {"Show Reward 2", {0, 100, 100, 100}}}},
        {"TestAni", {{"PlayAttack", {0, 0, 100, 100}}, {"Die", {200, 0, 100, 100}}}},
        {"TestCam", {{"Test", {0, 0, 100, 100}}}},
        {"TestClearStage", {{"Clear Stage Victory", {0, 0, 100, 100}}}},
        {"TestDB", {{"Test", {0, 0, 100, 100}}}},
        {"TestMaterial", {{"Test", {0, 0, 100, 100}}}},
        {"TestOnTriggerStay", {}},
        {"TestParabola", {{"Fire", {0, 0, 100, 100}}}},
        {"TestPark", {{"리뷰", {0, 0, 100, 100}}}},
        {"TestTouchMove", {}},
        {"TestWave", {{"Clear Wave 1", {0, 0, 100, 100}}, {"Clear Wave ALL", {0, 100, 100, 100}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.behaviour);
        GameObject& object = engine->CreateObject(c.behaviour);
        fen::ComponentRegistry::Create(c.behaviour, object);
        // The buttons are read after a frame has run with the new behaviour in place.
        Step();
        const auto shown = fen::DebugButtons::Install(*engine).Showing();
        // Stops the test on a wrong count, since the loop below indexes both lists with the same
        // i.
        ASSERT_EQ(shown.size(), c.buttons.size());
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].label, c.buttons[i].label);
            EXPECT_EQ(shown[i].rect, c.buttons[i].rect);
        }
        // The object goes, and a frame passes, before the next row. Otherwise its buttons could
        // still be showing and be counted with the next behaviour's.
        engine->Destroy(&object);
        Step();
    }
}

// Both buttons end in the same manager line, so its count climbs from 1 to 2 over the two presses,
// while each button's own label is logged once.
TEST_F(DevTests, AdvertButtonsLogAndAskForARewardedVideoOncePerPress) {
    Place<AdvertiseManager>("ADManager");
    Place<TestAdvertise>();
    Step();
    EXPECT_EQ(Press("Show Reward 1"), 1);
    EXPECT_EQ(Logged("Show Reward 1"), 1);
    EXPECT_EQ(Logged("AdvertiseManager, ShowRewardAd"), 1);
    EXPECT_EQ(Press("Show Reward 2"), 1);
    EXPECT_EQ(Logged("Show Reward 2"), 1);
    EXPECT_EQ(Logged("AdvertiseManager, ShowRewardAd"), 2);
}

TEST_F(DevTests, AnimationButtonAndKeys) {
    auto& tester = Place<TestAni>();
    auto& animator = tester.GetGameObject().AddComponent<fen::Animator>();
    // The controller supplies the states and the IsRun parameter that the rest of the test reads.
    animator.SetController(fen::LoadAnimatorController("Animator/Defender_STAFF"));
    Step();
    EXPECT_EQ(tester.GetCurrentState(), "Idle");
    // With the animator resting in Idle there is no next state, which is reported as an empty
    // string.
    EXPECT_EQ(tester.GetNextState(), "");
    struct Key {
        fen::KeyCode key;
        bool isRun;
    };
    // A sets IsRun and S clears it. The closing A leaves it set, which is what puts the animator
    // in Run for the checks after the loop.
    for (const Key& k : {Key{fen::KeyCode::A, true}, Key{fen::KeyCode::S, false}, Key{fen::KeyCode::A, true}}) {
        engine->GetInput().PressKey(k.key);
        Step();
        EXPECT_EQ(animator.GetBool("IsRun"), k.isRun);
        // Letting go must not change the value: the keys switch IsRun over rather than hold it.
        engine->GetInput().ReleaseKey(k.key);
        Step();
        EXPECT_EQ(animator.GetBool("IsRun"), k.isRun) << "kept after the key is let go";
    }
    EXPECT_EQ(tester.GetCurrentState(), "Run");
    EXPECT_EQ(Press("PlayAttack"), 1);
    Step();
    EXPECT_EQ(tester.GetCurrentState(), "Run") << "PlayAttack does nothing";
    EXPECT_EQ(Press("Die"), 1);
    Step();
    // The animator itself is asked here because the tester's own GetCurrentState gives an empty
    // string for Die.
    EXPECT_EQ(animator.CurrentStateName(), "Die");
    EXPECT_EQ(tester.GetCurrentState(), "") << "only Idle, Run and Attack are named";
}

TEST_F(DevTests, CameraButtonPutsTheMainCameraAtTheGameStart) {
    GameObject& cameraObject = engine->CreateObject("Main Camera");
    cameraObject.AddComponent<fen::Camera>().SetMain(true);
    // The touch controller keeps a target position of its own, so the test checks both that target
    // and the transform. Moving just one of them would leave the two disagreeing.
    auto& controller = cameraObject.AddComponent<fen::TouchCameraController>();
    cameraObject.GetTransform().SetPosition({5, 5, 5});
    Place<TestCam>();
    Step();
    EXPECT_EQ(Press("Test"), 1);
    const DefineManager& define = DefineManager::Instance();
    EXPECT_EQ(controller.TargetPosition(), define.CAM_GAME_START_POS);
    EXPECT_EQ(cameraObject.GetTransform().Position(), define.CAM_GAME_START_POS);
    // A second object turns the Euler angles into a quaternion through the same transform code, so
    // the test needs no conversion of its own.
    GameObject& reference = engine->CreateObject("Reference");
    reference.GetTransform().SetLocalEulerAngles(define.CAM_GAME_START_ROT);
    // A quaternion and its negative describe the same rotation, so the dot product of two equal
    // rotations is 1 or -1. Taking the absolute value accepts both.
    EXPECT_NEAR(
        std::abs(glm::dot(cameraObject.GetTransform().LocalRotation(), reference.GetTransform().LocalRotation())), 1.0f,
        1e-6f);
}

TEST_F(DevTests, ClearStageEndsARunningBattleAsAVictoryAndNothingElse) {
    Place<TestClearStage>();
    Step();
    BattleUtilManager& battle = BattleUtilManager::Instance();
    // The first half relies on no battle running. With state NONE the press still counts as one
    // button run, but it must show no popup and add no progress.
    ASSERT_EQ(battle.STAGE_STATE(), STAGE_STATE::NONE);
    EXPECT_EQ(Press("Clear Stage Victory"), 1);
    Step();
    EXPECT_FALSE(::UIManager::Instance().IsShow(UI_POPUP::UI_RESULT_VICTORY)) << "no battle, no result";
    EXPECT_EQ(PlayerLocalInfoManager::Instance().GetStageProgressCount(), 0);

    // Setting the state by hand is enough to count as a running battle. The same press now returns
    // the state to NONE, shows the victory popup and takes the progress count from 0 to 1.
    battle.SetSTAGE_STATE(STAGE_STATE::STAGE_ING);
    EXPECT_EQ(Press("Clear Stage Victory"), 1);
    Step();
    EXPECT_EQ(battle.STAGE_STATE(), STAGE_STATE::NONE);
    EXPECT_TRUE(::UIManager::Instance().IsShow(UI_POPUP::UI_RESULT_VICTORY));
    EXPECT_EQ(PlayerLocalInfoManager::Instance().GetStageProgressCount(), 1);
}

TEST_F(DevTests, DatabaseButtonWritesOnlyItsOwnFile) {
    fen::SqliteDatabase* save = LocalDatabase::Current();
    ASSERT_NE(save, nullptr);
    // Reads the table list afresh on each call, so the same lambda serves before and after the
    // presses.
    const auto saveTables = [&] {
        return save->Query<TableName>("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
    };
    const auto before = saveTables();
    Place<TestDB>();
    Step();
    EXPECT_EQ(Press("Test"), 1);
    EXPECT_EQ(Press("Test"), 1);
    // Each press adds one row, then logs the row count and the HP of each row. The first press
    // gives "Count : 1" and one 20, the second "Count : 2" and two, five lines in all. This holds
    // only if the file has no rows when the test begins.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"Count : 1", "20", "Count : 2", "20", "20"}));
    EXPECT_EQ(saveTables().size(), before.size()) << "the save gets no table";
    // Opens the behaviour's file through a separate database object, so the rows are read back
    // from storage and not from anything the behaviour keeps.
    fen::SqliteDatabase own(fen::App::Get().DataPath(), TestDB::kFileName);
    const auto rows = own.Query<DBKingInfo>("SELECT * FROM DBKingInfo");
    ASSERT_EQ(rows.size(), 2u);
    for (const DBKingInfo& row : rows) {
        EXPECT_EQ(row.Level, 10);
        EXPECT_EQ(row.HP, 20);
    }
    EXPECT_NE(std::filesystem::path(save->Path()).filename(), std::filesystem::path(TestDB::kFileName));
}

TEST_F(DevTests, MaterialButtonClearsTheAlphaOfTheFirstMeshRendererBelow) {
    auto& tester = Place<TestMaterial>();
    GameObject& child = engine->CreateObject("Body");
    // The renderer sits on a child and the tester has none itself, so the press has to search down
    // the hierarchy to find it.
    child.GetTransform().SetParent(&tester.GetTransform());
    auto& renderer = child.AddComponent<fen::MeshRenderer>();
    auto shared = std::make_shared<fen::Material>("Skin");
    shared->SetColor({0.2f, 0.4f, 0.6f, 0.8f});
    renderer.SetSharedMaterial(shared);
    Step();
    EXPECT_EQ(Press("Test"), 1);
    // Red, green and blue keep their values and just the alpha falls, from 0.8 to 0. The shared
    // material is checked next because other renderers may use it too.
    EXPECT_EQ(renderer.GetMaterial()->Color(), glm::vec4(0.2f, 0.4f, 0.6f, 0.0f));
    EXPECT_EQ(shared->Color(), glm::vec4(0.2f, 0.4f, 0.6f, 0.8f)) << "its own copy, not the shared material";
}

TEST_F(DevTests, MaterialButtonWithoutARendererSaysSoOnce) {
    Place<TestMaterial>();
    Step();
    EXPECT_EQ(Press("Test"), 1);
    // The second press still runs the button, but the error line must not be logged again.
    EXPECT_EQ(Press("Test"), 1);
    EXPECT_EQ(Logged("ERROR, TestMaterial, no renderer"), 1);
}

TEST_F(DevTests, ParabolaFliesToTheTargetAndKeepsGoingPastIt) {
    auto& tester = Place<TestParabola>();
    GameObject& goal = engine->CreateObject("Goal");
    goal.GetTransform().SetPosition({8, 0, 4});
    // The target is set before Fire because the press takes the goal's position from it into
    // v3TargetPos.
    tester.target = fen::Ref<GameObject>(&goal);
    // Three idle frames show that time passing does not move the object until Fire is pressed.
    Step(3);
    EXPECT_EQ(tester.GetTransform().Position(), glm::vec3(0.0f)) << "nothing before Fire";
    EXPECT_EQ(Press("Fire"), 1);
    EXPECT_TRUE(tester.bFire);
    EXPECT_EQ(tester.v3TargetPos, glm::vec3(8, 0, 4));
    // Ninety frames add up to the 3 seconds checked after the loop, a thirtieth of a second each.
    // That is longer than the flight, so the later frames test the curve past its end.
    for (int frame = 0; frame < 90; ++frame) {
        Step();
        // The fraction comes from the tester's own clock and is not clamped. Once fAccumTime
        // passes fTotalTime it exceeds 1, and the object is expected to follow the same parabola
        // beyond the goal.
        const float t = tester.fAccumTime / tester.fTotalTime;
        const glm::vec3 expected = MathParabola::Parabola({0, 0, 0}, {8, 0, 4}, 3.0f, t);
        ASSERT_NEAR(glm::distance(tester.GetTransform().Position(), expected), 0.0f, 1e-4f) << frame;
        const auto& rays = fen::DebugRays::Find(*engine)->Rays();
        // A frame may have no ray to look at, so the list is tested before back() is called. When
        // there is one, the newest must be red and start at the object's current position.
        if (!rays.empty()) {
            EXPECT_EQ(rays.back().color, glm::vec4(1, 0, 0, 1));
            EXPECT_NEAR(glm::distance(rays.back().start, expected), 0.0f, 1e-4f);
        }
    }
    EXPECT_NEAR(tester.fAccumTime, 3.0f, 1e-3f) << "the time runs on past the flight";
    // Kept for comparison: if Fire set the clock back to zero, the time after one more frame would
    // be far below this value.
    const float reached = tester.fAccumTime;
    EXPECT_EQ(Press("Fire"), 1);
    Step();
    EXPECT_GT(tester.fAccumTime, reached) << "a second Fire continues from the time reached";
}

TEST_F(DevTests, ParkButtonsOpenTheAdvertStopBoxAndTheReviewPage) {
    // Writes down what the page opener is asked to open.
    class RecordingOpener : public fen::AddressOpener {
      public:
        // Holds a reference to the test's vector, so the vector has to outlive the installed
        // opener.
        explicit RecordingOpener(std::vector<std::string>& opened) : m_opened(opened) {}
        // Copies the text into a string, because a string_view does not own its characters and may
        // dangle after the call.
        void Open(std::string_view address) override { m_opened.emplace_back(address); }

      private:
        std::vector<std::string>& m_opened;
    };
    std::vector<std::string> opened;
    fen::AddressOpener::Install(std::make_unique<RecordingOpener>(opened));
    auto& tester = Place<TestPark>();
    Step();
    EXPECT_EQ(Press("리뷰"), 1);
    Step();
    EXPECT_TRUE(::UIManager::Instance().IsShow(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX));
    EXPECT_EQ(Press("리뷰 2"), 0) << "the review buttons show only through TestReview";

    PlayerLocalInfoManager::Instance().SetShowReview(true);
    // Called twice on purpose: the single run of the second label below shows that a repeated call
    // does not add another set of buttons.
    tester.TestReview();
    tester.TestReview();
    Step();
    EXPECT_EQ(Press("리뷰 2"), 1);
    // Comparing with a list of one also proves that the page was opened just once.
    EXPECT_EQ(opened, std::vector<std::string>{SystemConstantTableManager::Instance().REVIEW_APP_ANDROID});
    EXPECT_FALSE(opened.front().empty());
    // Two buttons now carry this label, the one pressed at the start and the one TestReview
    // brought up, and Press runs both.
    EXPECT_EQ(Press("리뷰"), 2);
    EXPECT_FALSE(PlayerLocalInfoManager::Instance().IsShowReview());
    // Replaces the recording opener before the vector it writes to goes out of scope.
    fen::AddressOpener::Install(std::make_unique<fen::LoggedAddressOpener>());
}

TEST_F(DevTests, TouchMoveWalksToTheTouchedPointAndRests) {
    GameObject& cameraObject = engine->CreateObject("Main Camera");
    cameraObject.AddComponent<fen::Camera>().SetMain(true);
    cameraObject.GetTransform().SetPosition({0, 20, 0});
    // Turned 90 degrees about x, the camera looks straight down from a height of 20, so a tap to
    // the side of the centre hits the ground to the side of the origin.
    cameraObject.GetTransform().SetLocalEulerAngles({90, 0, 0});
    GameObject& ground = engine->CreateObject("Ground");
    ground.AddComponent<fen::BoxCollider>().SetSize({100, 1, 100});
    // The box is 1 high and centred at -0.5, which puts its top face at y = 0.
    ground.GetTransform().SetPosition({0, -0.5f, 0});
    auto& mover = Place<TestTouchMove>();
    mover.GetTransform().SetPosition({0, 2, 0});
    mover.duration = 0.5f;
    Step();
    // The starting height is remembered and becomes the height of each end point, so the mover
    // does not sink to the ground it was sent to.
    EXPECT_EQ(mover.yAxis, 2.0f);
    Tap({640 + 100, 360});
    // The tap itself may take frames, so at this short duration the walk is either still going on
    // or already finished.
    ASSERT_TRUE(mover.flag || Logged("I am here") == 1);
    EXPECT_EQ(mover.endPoint.y, 2.0f);
    EXPECT_GT(mover.endPoint.x, 1.0f);
    // Rebuilds the logged point with one decimal for each coordinate: an end point of x 4 and z 0
    // would read "(4.0, 2.0, 0.0)".
    EXPECT_EQ(Logged(fen::FormatValue(mover.endPoint.x, "F1").insert(0, "(") + ", 2.0, " +
                     fen::FormatValue(mover.endPoint.z, "F1") + ")"),
              1);
    // Far more frames than the walk needs. Arrival must still be logged once, not again for each
    // frame at rest.
    Step(300);
    EXPECT_FALSE(mover.flag);
    EXPECT_EQ(Logged("I am here"), 1);
    EXPECT_TRUE(fen::Math::Approximately(glm::length(mover.GetTransform().Position()), glm::length(mover.endPoint)));

    // At the default duration it walks a fiftieth of a unit a frame, however far the point.
    mover.duration = 50.0f;
    const glm::vec3 from = mover.GetTransform().Position();
    // Taps on the other side of the centre, which gives the mover a new and distant point to walk
    // to.
    Tap({640 - 150, 360});
    ASSERT_TRUE(mover.flag);
    const glm::vec3 after = mover.GetTransform().Position();
    Step();
    // The distance from the start grows by the full 0.02, so the step goes on along the same
    // straight line. The next check alone would also accept a step sideways.
    EXPECT_NEAR(glm::distance(from, after) + 0.02f, glm::distance(from, mover.GetTransform().Position()), 1e-3f);
    EXPECT_NEAR(glm::distance(after, mover.GetTransform().Position()), 0.02f, 1e-4f);
}

TEST_F(DevTests, WaveButtonsMarkTheStagesClearedWithThreeStars) {
    struct Case {
        const char* name;
        const char* label;
        int start, end;   // the scene's range
        int first, last;  // what is cleared
    };
    // The rows share one database and run in rising order, to 30, 42 and then 300. That keeps each
    // row's last stage the highest so far, as the MAXIMUM_CLEAR_STAGE check needs, and the stage
    // after it not yet cleared. The third row shows that the ALL button ignores the scene's range.
    const Case cases[] = {
        {"defaults", "Clear Wave 1", 1, 30, 1, 30},
        {"a range set in the scene", "Clear Wave 1", 40, 42, 40, 42},
        {"all", "Clear Wave ALL", 1, 30, 1, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalDBStageInfo& stages = LocalDBStageInfo::Instance();
        // Cleared before with fewer stars: raised to 3.
        ASSERT_TRUE(stages.UpdateClearStageInfo(c.last - 1, 1));
        auto& tester = Place<TestWave>(c.name);
        // The range is set before the button is pressed, replacing whatever the component started
        // with.
        tester.CLEAR_STAGE_START = c.start;
        tester.CLEAR_STAGE_END = c.end;
        Step();
        EXPECT_EQ(Press(c.label), 1);
        for (int stage = c.first; stage <= c.last; ++stage) {
            // Stops at a missing stage, since the next line reads through the returned pointer.
            ASSERT_NE(stages.GetClearStageInfo(stage), nullptr) << stage;
            EXPECT_EQ(stages.GetClearStageInfo(stage)->CLAER_STAR, 3) << stage;
        }
        // The range includes its last stage and ends there: for 40 to 42, stage 42 is cleared and
        // 43 has no entry.
        EXPECT_EQ(stages.GetClearStageInfo(c.last + 1), nullptr);
        EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->LAST_CLEAR_STAGE, c.last);
        EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->MAXIMUM_CLEAR_STAGE, c.last);
        // Two rows use the same label, so a tester left alive would make the next Press run two
        // buttons instead of one.
        engine->Destroy(&tester.GetGameObject());
        Step();
    }
}

}  // namespace
