// The camera set-ups, the per-frame follow rule and light, a camera without its controller, and the glide.

#include "shell/Camera/CameraManager.h"

#include <gtest/gtest.h>

#include <set>

#include "gamedata/Define/DefineManager.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Transform.h"
#include "platform/input/InputSystem.h"
#include "platform/input/TouchCameraController.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "shell/Camera/CameraMoveTarget.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/UIManager.h"
#include "support/EngineHarness.h"

namespace {

// Both answers come from the one set, so the popup count and the single queries cannot contradict
// each other.
class PopupCountUI : public UIManager {
  public:
    int GetCurrentPopUpCount() override { return static_cast<int>(open.size()); }
    bool IsShow(UI_POPUP kind) override { return open.contains(kind); }
    std::set<UI_POPUP> open;
};

class FakeBattle : public BattleServices {
  public:
    STAGE_STATE GetStageState() const override { return state; }
    fen::GameObject* GetMapLight() const override { return light; }
    STAGE_STATE state = STAGE_STATE::NONE;
    // Null stands for a stage without a map light, which is also how each test begins.
    fen::GameObject* light = nullptr;
};

void ExpectNear(glm::vec3 actual, glm::vec3 expected, const char* what) {
    EXPECT_LT(glm::distance(actual, expected), 1e-4f)
        << what << ": " << actual.x << ", " << actual.y << ", " << actual.z;
}

class CameraManagerTest : public ::testing::Test {
  protected:
    // The fakes can be installed here although they are declared further down: member initialisers
    // run before the constructor's body. Process-wide state is reset first, so nothing an earlier
    // test left in it reaches this one.
    CameraManagerTest() {
        fen::ProcessState::ResetAll();
        UIManager::Install(ui);
        BattleServices::Install(battle);
        fen::Engine& e = h.Start();
        fen::RenderSystem::Install(e);
        fen::InputSystem::Install(e);
        engine = &e;
    }

    // The main camera, with the controller unless told otherwise.
    fen::GameObject& MakeMainCamera(bool withController = true) {
        // The object gets the name the manager itself defines for the main camera, and is marked
        // as main as well.
        fen::GameObject& object = engine->CreateObject(CameraManager::MainCameraName);
        auto& camera = object.AddComponent<fen::Camera>();
        camera.SetOrthographic(true);
        camera.SetMain(true);
        if (withController) {
            object.AddComponent<fen::TouchCameraController>();
        }
        return object;
    }

    fen::test::EngineHarness h;
    fen::Engine* engine = nullptr;
    // Shared with the installed service, so a test can change the answers at any time by writing
    // to the fake's fields.
    std::shared_ptr<PopupCountUI> ui = std::make_shared<PopupCountUI>();
    std::shared_ptr<FakeBattle> battle = std::make_shared<FakeBattle>();
};

TEST_F(CameraManagerTest, LogoAndGameSetUps) {
    fen::GameObject& object = MakeMainCamera();
    auto& camera = *object.GetComponent<fen::Camera>();
    auto& controller = *object.GetComponent<fen::TouchCameraController>();
    CameraManager& manager = CameraManager::Instance();

    manager.InitLogoCam();
    EXPECT_FALSE(controller.Enabled());
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 3.6f);
    ExpectNear(object.GetTransform().Position(), {0, 0, -10}, "logo position");
    // glm's quaternion constructor takes w first, so this is the identity: the logo camera looks
    // straight ahead.
    EXPECT_EQ(object.GetTransform().Rotation(), glm::quat(1, 0, 0, 0));

    manager.InitGameCam_Rotate();
    EXPECT_TRUE(controller.Enabled());
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 15.0f);
    EXPECT_FLOAT_EQ(controller.ZoomMin(), 5.0f);
    EXPECT_FLOAT_EQ(controller.ZoomMax(), 15.0f);
    // The direction of a camera pitched by 40 and turned by -145 degrees: y is -sin 40 = -0.6428,
    // x is cos 40 * sin(-145) = -0.4394 and z is cos 40 * cos(-145) = -0.6275.
    ExpectNear(object.GetTransform().Forward(), {-0.4394f, -0.6428f, -0.6275f}, "game forward");

    manager.InitGameCam_Position();
    EXPECT_TRUE(controller.Enabled());
    ExpectNear(object.GetTransform().Position(), {0.6f, 40.0f, -43.6f}, "game position");
    // The set-up has to move the controller's target along with the camera. With an old target
    // left in place, the controller would pull the camera away again over the next frames.
    ExpectNear(controller.TargetPosition(), {0.6f, 40.0f, -43.6f}, "the controller's target");
    // The camera stays there: nothing eases it back toward an older target.
    h.Step(5);
    ExpectNear(object.GetTransform().Position(), {0.6f, 40.0f, -43.6f}, "after some frames");

    // Back to the logo: a later switch-on keeps the camera where the logo put it.
    manager.InitLogoCam();
    // The logo set-up switches the controller off, so a target left at the game position would
    // stay hidden until someone switched it on again. Doing so here brings that out.
    controller.SetEnabled(true);
    h.Step(5);
    ExpectNear(object.GetTransform().Position(), {0, 0, -10}, "the logo again");
}

TEST_F(CameraManagerTest, TheFollowFactorByStageAndOpenPopups) {
    const struct {
        const char* name;
        STAGE_STATE state;
        std::set<UI_POPUP> open;
        float factor;
    } cases[] = {
        {"lobby, nothing open", STAGE_STATE::NONE, {}, 15.0f},
        {"lobby, the shop open", STAGE_STATE::NONE, {UI_POPUP::UI_SHOP}, 0.0f},
        {"lobby, the shop and the tutorial arrow", STAGE_STATE::NONE, {UI_POPUP::UI_SHOP, UI_POPUP::UI_ARROW}, 15.0f},
        {"lobby, the class divide popup", STAGE_STATE::NONE, {UI_POPUP::UI_DIVIDE_SOL_CLASS}, 15.0f},
        {"lobby, the class upgrade popup", STAGE_STATE::NONE, {UI_POPUP::UI_UPGRADE_SOL_CLASS}, 15.0f},
        {"battle, the shop open", STAGE_STATE::STAGE_ING, {UI_POPUP::UI_SHOP}, 15.0f},
    };
    fen::GameObject& object = MakeMainCamera();
    auto& controller = *object.GetComponent<fen::TouchCameraController>();
    for (const auto& c : cases) {
        battle->state = c.state;
        ui->open = c.open;
        // A value that no case expects, so each Update has to write the factor anew. Without it, a
        // 15 left by the case before could pass for a result.
        controller.SetFollowFactor(-1.0f);
        CameraManager::Instance().Update();
        EXPECT_FLOAT_EQ(controller.FollowFactor(), c.factor) << c.name;
    }
}

TEST_F(CameraManagerTest, TheMapLightTurnsWithTheCamera) {
    fen::GameObject& object = MakeMainCamera();
    fen::GameObject& map = engine->CreateObject("Map");
    // The light's parent is turned by 90 degrees, so copying the camera's rotation into the
    // light's local rotation would leave it pointing the wrong way. Only setting it in world terms
    // makes the two directions match.
    map.GetTransform().SetRotation(fen::Math::Euler(0, 90, 0));
    fen::GameObject& light = engine->CreateObject("LIGHT");
    light.GetTransform().SetParent(&map.GetTransform(), false);
    object.GetTransform().SetRotation(fen::Math::Euler(40, -145, 0));
    CameraManager::Instance().Update();  // no light: nothing to turn
    battle->light = &light;
    CameraManager::Instance().Update();
    ExpectNear(light.GetTransform().Forward(), object.GetTransform().Forward(), "light forward");
}

TEST_F(CameraManagerTest, WithoutTheControllerTheSetUpsAndTheRuleSayWhichCameraAndStillTurnIt) {
    fen::GameObject& object = MakeMainCamera(false);
    fen::ScopedLogCapture capture;
    CameraManager& manager = CameraManager::Instance();
    // The logo set-up has no use for the controller beyond switching it off, so its absence is not
    // reported.
    manager.InitLogoCam();
    EXPECT_EQ(capture->Records().size(), 0u);
    manager.InitGameCam_Rotate();
    manager.InitGameCam_Position();
    battle->state = STAGE_STATE::STAGE_ING;
    // Three frames but one expected line from Update: a message in the per-frame path must not be
    // repeated every frame.
    for (int frame = 0; frame < 3; ++frame) {
        manager.Update();
    }
    // Compares the complete list, so an extra line or a different order fails too.
    EXPECT_EQ(capture->Texts(),
              (std::vector<std::string>{
                  "ERROR, CameraManager, InitGameCam_Rotate(), TouchCameraController is null, Camera : Main Camera",
                  "ERROR, CameraManager, InitGameCam_Position(), TouchCameraController is null, Camera : Main Camera",
                  "ERROR, CameraManager, Update(), TouchCameraController is null, Camera : Main Camera"}));
    ExpectNear(object.GetTransform().Forward(), {-0.4394f, -0.6428f, -0.6275f}, "the rotation is still set");
    // Without a controller the position set-up reports the error and leaves the camera where it
    // was, unlike the rotation set-up, which still turns it.
    ExpectNear(object.GetTransform().Position(), {0, 0, -10}, "the position is the logo's");
}

TEST_F(CameraManagerTest, TheGlideEndsWithinATenthAndTheFirstDragStopsIt) {
    const struct {
        const char* name;
        glm::vec3 target;
        int lastStep;  // the late step after which the glide has ended
    } cases[] = {
        {"from distance 10", {10, 0, -10}, 35},
        {"a target nearer than 0.1", {0.05f, 0, -10}, 1},
    };
    for (const auto& c : cases) {
        fen::GameObject& object = MakeMainCamera();
        // Puts the camera and the controller's target at the same start, so that the glide is the
        // only thing that moves it.
        object.GetComponent<fen::TouchCameraController>()->ResetPosition({0, 0, -10});
        auto& glide = object.AddComponent<CameraMoveTarget>();
        glide.OnMoveTarget(c.target);
        int step = 0;
        // The cap of 100 steps turns a glide that does not end into a failed check instead of a
        // test that hangs.
        while (glide.m_bMove && step < 100) {
            h.Step();
            ++step;
        }
        EXPECT_EQ(step, c.lastStep) << c.name;
        EXPECT_LT(glm::distance(object.GetTransform().Position(), c.target), 0.1f) << c.name;
        // Removes this case's camera before the next one makes its own under the same name.
        engine->DestroyImmediate(&object);
    }
}

TEST_F(CameraManagerTest, ADragInFrameKStopsTheGlideBeforeThatFramesLateStep) {
    fen::GameObject& object = MakeMainCamera();
    auto& controller = *object.GetComponent<fen::TouchCameraController>();
    controller.ResetPosition({0, 0, -10});
    controller.SetFollowFactor(0.0f);  // the drag itself moves nothing
    auto& glide = object.AddComponent<CameraMoveTarget>();
    glide.OnMoveTarget({8, 0, -10});
    // The finger is down during the first three frames but does not move. Touching alone must not
    // stop the glide; only a drag does.
    engine->GetInput().BeginTouch(0, {640, 360});
    h.Step(3);
    ASSERT_TRUE(glide.m_bMove);
    const float before = object.GetTransform().Position().x;
    // Three steps leave 0.875 cubed, about 0.67, of the 8 units, so the camera stands near 2.64.
    EXPECT_NEAR(before, 8.0f * (1.0f - 0.875f * 0.875f * 0.875f), 1e-4f);
    engine->GetInput().MoveTouch(0, {700, 360});
    h.Step();
    EXPECT_FALSE(glide.m_bMove);
    // Unchanged to the last step: the drag is handled before the glide's late step of the same
    // frame, so the glide gets no further move in.
    EXPECT_FLOAT_EQ(object.GetTransform().Position().x, before);
}

TEST_F(CameraManagerTest, AGlideWithoutTheControllerIsIgnored) {
    fen::GameObject& object = MakeMainCamera(false);
    auto& glide = object.AddComponent<CameraMoveTarget>();
    // A target away from zero, so that the check on the stored target can tell an ignored call
    // from one that stored it and stopped afterwards.
    glide.OnMoveTarget({8, 0, 0});
    h.Step(2);
    EXPECT_FALSE(glide.m_bMove);
    EXPECT_EQ(glide.m_v3TargetPos, glm::vec3(0.0f));
}

}  // namespace
