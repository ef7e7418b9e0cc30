// The developers' tests that act on something, put in with --dev-test as the executable does and pressed from the
// script with press-debug: each comes with its target from assets/Dev, and a button named with its test runs that
// test's alone where three share the label "Test".

#include <gtest/gtest.h>

#ifdef FEN_DEV_TOOLS

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "app/GameSession.h"
#include "extras/devtests/DevTests.h"
#include "extras/devtests/TestDB.h"
#include "extras/devtests/TestParabola.h"
#include "extras/devtests/TestTouchMove.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "support/TempDir.h"

namespace {

class DevTargetsTest : public ::testing::Test {
  protected:
    void SetUp() override { fen::ProcessState::ResetAll(); }
    void TearDown() override {
        session.reset();
        fen::ProcessState::ResetAll();
    }

    void Run(const std::string& script, int frames) {
        fen::test::WriteFile(dir / "script.txt", script);
        GameOptions options;
        options.dataDir = dir / "data";
        options.assetsDir = fen::test::SourceAssetsDir();
        options.country = "US";
        options.scriptFile = dir / "script.txt";
        options.devTests = {"TestParabola", "TestMaterial", "TestAni", "TestTouchMove", "TestCam", "TestDB"};
        session = std::make_unique<GameSession>(std::move(options));
        ASSERT_TRUE(session->Boot());
        session->RunFrames(frames);
        ASSERT_FALSE(session->Failed()) << session->FatalError();
    }
    static fen::GameObject& Object(const std::string& path) {
        fen::GameObject* found = fen::GameObject::Find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    int Logged(const std::string& text) {
        int n = 0;
        for (const fen::LogRecord& record : capture->Records()) {
            n += record.text.find(text) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    fen::ScopedLogCapture capture;
    fen::test::TempDir dir;
    std::unique_ptr<GameSession> session;
};

TEST_F(DevTargetsTest, EachButtonActsOnItsTarget) {
    // The lobby first, so the camera looks at the field the tests stand on; then one press each, the shared label
    // named with its test.
    Run("1 wait BtnGameStart 600\n+2 press BtnGameStart\n+60 press-debug TestParabola/Fire\n"
        "+1 press-debug TestMaterial/Test\n+1 press-debug Die\n",
        260);
    ASSERT_NE(fen::GameObject::Find("TestParabola"), nullptr);

    // The dart flew its arc (2 s) onto the target; the block's colour lost its alpha alone; the soldier fell.
    const glm::vec3 dart = Object("TestParabola/Dart").GetTransform().Position();
    const glm::vec3 target = Object("TestParabola/Target").GetTransform().Position();
    EXPECT_EQ(Logged("Target Not Exist"), 0);
    auto* parabola = Object("TestParabola/Dart").GetComponent<TestParabola>();
    ASSERT_NE(parabola, nullptr);
    EXPECT_TRUE(parabola->bFire);
    EXPECT_GT(parabola->fAccumTime, parabola->fTotalTime);
    EXPECT_LT(glm::distance(parabola->v3TargetPos, target), 1e-3f);
    EXPECT_GT(glm::distance(dart, parabola->v3StartPos), 3.0f) << "the dart never left";

    auto* block = Object("TestMaterial/Block").GetComponent<fen::MeshRenderer>();
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->GetMaterial());
    EXPECT_EQ(block->GetMaterial()->Color().a, 0.0f);
    EXPECT_GT(block->GetMaterial()->Color().b, 0.5f) << "the colour itself stays";
    // TestDB shares the label and was not pressed: it writes its own file when it is.
    EXPECT_FALSE(std::filesystem::exists(dir / "data" / std::string(TestDB::kFileName)));

    const auto* animator = Object("TestAni").GetComponent<fen::Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->CurrentStateName(), "Die");
}

TEST_F(DevTargetsTest, TheMoverWalksToWhereTheClickMeetsTheGround) {
    // A click in the lobby's view: the ray meets the test's floor, or a tile or building standing on it.
    Run("1 wait BtnGameStart 600\n+2 press BtnGameStart\n+60 tap 900 250\n", 200);
    auto* mover = Object("TestTouchMove/Mover").GetComponent<TestTouchMove>();
    ASSERT_NE(mover, nullptr);
    ASSERT_TRUE(mover->flag) << "the click set no end point";
    const glm::vec3 end = mover->endPoint;
    EXPECT_NEAR(end.y, mover->yAxis, 1e-4f);
    const float before = glm::distance(mover->GetTransform().Position(), end);
    session->RunFrames(150);
    const glm::vec3 at = mover->GetTransform().Position();
    // A fiftieth of a unit a frame, at its own height.
    EXPECT_NEAR(glm::distance(at, end), std::max(0.0f, before - 150.0f / 50.0f), 0.05f);
    EXPECT_NEAR(at.y, mover->yAxis, 1e-4f);
}

}  // namespace

#endif
