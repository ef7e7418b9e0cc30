// The touch camera controller: the ground point under the finger, zoom limits, the follow factor, switching off and
// the position reset.

#include <gtest/gtest.h>

#include <cmath>

#include "InputScript.h"
#include "TouchSupport.h"
#include "platform/core/Math.h"

namespace fen::test {
namespace {

// Follows the ray through the screen point to the plane y = 0. From a height of 20 with a
// direction y of -1 the distance is -20 / -1 = 20. The camera must not look level, or the division
// would be by zero.
glm::vec3 GroundUnder(const Camera& camera, glm::vec2 screen) {
    const Ray ray = camera.ScreenPointToRay({screen, 0.0f});
    return ray.GetPoint(-ray.origin.y / ray.direction.y);
}

TEST(TouchCameraControllerTest, TheGroundPointUnderTheFingerStaysUnderIt) {
    // The tilted poses check that the drag works on the ground and not just in screen units; the
    // perspective one also has a scale that changes across the screen.
    const struct {
        const char* name;
        glm::vec3 position;
        glm::vec3 euler;
        bool orthographic;
    } cameras[] = {
        {"game set-up, orthographic", {0.6f, 40.0f, -43.6f}, {40.0f, -145.0f, 0.0f}, true},
        {"game set-up, perspective", {0.6f, 40.0f, -43.6f}, {40.0f, -145.0f, 0.0f}, false},
        {"straight down", {0.0f, 20.0f, 0.0f}, {90.0f, 0.0f, 0.0f}, true},
    };
    for (const auto& c : cameras) {
        TouchHarness h;
        Engine& engine = h.StartTouch();
        Camera& camera = h.MakeCamera(c.position, Math::Euler(c.euler), c.orthographic, 15.0f);
        auto& controller = camera.GetGameObject().AddComponent<TouchCameraController>();
        // Taken before the script runs, while the camera still stands at its start, and at the
        // very pixel where the touch will begin.
        const glm::vec3 grabbed = GroundUnder(camera, {640.0f, 360.0f});
        // Dragged in uneven steps, one of them back, then left to settle.
        RunScript(engine,
                  {{1, Begin(0, 640, 360)},
                   {2, Move(0, 700, 380)},
                   {3, Move(0, 650, 300)},
                   {5, Move(0, 900, 500)},
                   {6, End(0, 900, 500)}},
                  60);
        // The finger lifts in frame 6 and the remaining 54 frames let the easing run out. The
        // grabbed point must then project to the last finger position, 900,500, whatever path the
        // finger took to it.
        const glm::vec3 seen = camera.WorldToScreenPoint(grabbed);
        EXPECT_NEAR(seen.x, 900.0f, 0.05f) << c.name;
        EXPECT_NEAR(seen.y, 500.0f, 0.05f) << c.name;
        // A drag slides the camera level with the ground, so its height stays as it was.
        EXPECT_NEAR(camera.GetTransform().Position().y, c.position.y, 1e-3f) << c.name;
        EXPECT_LT(glm::distance(controller.TargetPosition(), camera.GetTransform().Position()), 1e-3f) << c.name;
    }
}

TEST(TouchCameraControllerTest, TheCameraEasesByTheFollowFactorTimesTheFrameTime) {
    TouchHarness h;
    Engine& engine = h.StartTouch();
    Camera& camera = h.MakeCamera({0, 20, 0}, Math::Euler(90, 0, 0), true, 10.0f);
    auto& controller = camera.GetGameObject().AddComponent<TouchCameraController>();
    controller.SetFollowFactor(6.0f);  // a fifth of the way in each 1/30 s frame
    RunScript(engine, {{1, Begin(0, 640, 360)}, {2, Move(0, 740, 360)}}, 2);
    // The target takes the whole drag at once, while the camera only eases toward it, so the two
    // are checked apart.
    const glm::vec3 target = controller.TargetPosition();
    const float dx = target.x - 0.0f;
    // The orthographic size of 10 is half the view's height and covers 360 of the 720 pixels, so
    // 100 pixels are 100 * 10 / 360 = 2.78 units. The absolute value leaves the direction of the
    // move out of this check.
    EXPECT_NEAR(std::abs(dx), 100.0f * 10.0f / 360.0f, 1e-3f);
    // The move arrives in frame 2 and the camera eases in that same frame, by 6 / 30 = 0.2 of the
    // way, which is about 0.56 units.
    EXPECT_NEAR(camera.GetTransform().Position().x, dx * 0.2f, 1e-4f);
    EXPECT_TRUE(controller.IsDragging());
    RunScript(engine, {{1, End(0, 740, 360)}}, 1);
    // Easing goes on after the release. Two frames leave 0.8 * 0.8 = 0.64 of the way, so 0.36 of
    // it is done, or 1 unit.
    EXPECT_NEAR(camera.GetTransform().Position().x, dx * (1.0f - 0.8f * 0.8f), 1e-4f);
    EXPECT_FALSE(controller.IsDragging());
}

TEST(TouchCameraControllerTest, PinchAndWheelZoomWithinTheLimits) {
    const struct {
        const char* name;
        // A multimap from frame to action, because two fingers have to begin in the same frame.
        std::multimap<int, InputAction> script;
        float size;
    } cases[] = {
        {"a wheel step in", {{1, Scroll(640, 360, 1)}}, 9.0f},
        {"a wheel step out", {{1, Scroll(640, 360, -1)}}, 10.0f / 0.9f},
        {"the wheel stops at the minimum", {{1, Scroll(640, 360, 30)}}, 5.0f},
        {"the wheel stops at the maximum", {{1, Scroll(640, 360, -30)}}, 15.0f},
        {"fingers apart by half",
         {{1, Begin(1, 600, 360)}, {1, Begin(2, 700, 360)}, {2, Move(2, 750, 360)}},
         20.0f / 3},
        {"fingers apart stop at the minimum",
         {{1, Begin(1, 600, 360)}, {1, Begin(2, 700, 360)}, {2, Move(2, 1000, 360)}},
         5.0f},
        {"fingers together stop at the maximum",
         {{1, Begin(1, 600, 360)}, {1, Begin(2, 800, 360)}, {2, Move(2, 700, 360)}},
         15.0f},
        {"a pinch in two steps",
         {{1, Begin(1, 600, 360)}, {1, Begin(2, 700, 360)}, {2, Move(2, 720, 360)}, {3, Move(2, 725, 360)}},
         8.0f},
    };
    // A wheel step in multiplies the size by 0.9 and a step out divides by it. A pinch scales by
    // the old finger distance over the new: from 100 to 150 pixels apart gives 10 * 100 / 150 =
    // 6.67. From 100 to 400 would give 2.5 and stops at 5. In two steps, 100 to 120 to 125, it
    // ends at 8, as one step would.
    for (const auto& c : cases) {
        TouchHarness h;
        Engine& engine = h.StartTouch();
        Camera& camera = h.MakeCamera({0, 20, 0}, Math::Euler(90, 0, 0), true, 10.0f);
        auto& controller = camera.GetGameObject().AddComponent<TouchCameraController>();
        controller.SetZoomMin(5.0f);
        controller.SetZoomMax(15.0f);
        // The map is sorted, so its last key is the frame of the last action. Running no further
        // matters: a wheel step counts as pinching in its own frame alone. It also shows that the
        // zoom is applied at once, without easing.
        const int last = c.script.rbegin()->first;
        RunScript(engine, c.script, last);
        EXPECT_NEAR(camera.OrthographicSize(), c.size, 1e-4f) << c.name;
        EXPECT_TRUE(controller.IsPinching()) << c.name;
        EXPECT_FALSE(controller.IsDragging()) << c.name;
        // Zooming changes the size only, even when the middle of the two fingers is not the middle
        // of the screen.
        EXPECT_EQ(camera.GetTransform().Position(), glm::vec3(0, 20, 0)) << c.name;
    }
}

TEST(TouchCameraControllerTest, AWheelStepCountsAsPinchingInItsFrameOnly) {
    TouchHarness h;
    Engine& engine = h.StartTouch();
    Camera& camera = h.MakeCamera({0, 20, 0}, Math::Euler(90, 0, 0), true, 10.0f);
    auto& controller = camera.GetGameObject().AddComponent<TouchCameraController>();
    RunScript(engine, {{1, Scroll(640, 360, 1)}}, 1);
    EXPECT_TRUE(controller.IsPinching());
    // An empty script runs a frame without new input, which must clear the flag.
    RunScript(engine, {}, 1);
    EXPECT_FALSE(controller.IsPinching());
}

TEST(TouchCameraControllerTest, FactorZeroHoldsTheCameraAndNothingBuildsUp) {
    TouchHarness h;
    Engine& engine = h.StartTouch();
    Camera& camera = h.MakeCamera({0, 20, 0}, Math::Euler(90, 0, 0), true, 10.0f);
    auto& controller = camera.GetGameObject().AddComponent<TouchCameraController>();
    controller.SetFollowFactor(0.0f);
    RunScript(engine,
              {{1, Begin(0, 640, 360)}, {2, Move(0, 900, 360)}, {3, End(0, 900, 360)}, {4, Scroll(640, 360, 3)}}, 5);
    EXPECT_EQ(camera.GetTransform().Position(), glm::vec3(0, 20, 0));
    // The target has to stay with the camera too. If it had taken the drag, the camera would set
    // off as soon as the factor is raised.
    EXPECT_EQ(controller.TargetPosition(), glm::vec3(0, 20, 0));
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 10.0f);
    // With the factor back up, ten frames without input would reveal any movement stored while it
    // was 0.
    controller.SetFollowFactor(15.0f);
    RunScript(engine, {}, 10);
    EXPECT_EQ(camera.GetTransform().Position(), glm::vec3(0, 20, 0));
}

TEST(TouchCameraControllerTest, SwitchedOffItTakesNoInputAndTheResetMovesItsTarget) {
    TouchHarness h;
    Engine& engine = h.StartTouch();
    Camera& camera = h.MakeCamera({0, 20, 0}, Math::Euler(90, 0, 0), true, 10.0f);
    auto& controller = camera.GetGameObject().AddComponent<TouchCameraController>();
    RunScript(engine, {{1, Begin(0, 640, 360)}, {2, Move(0, 900, 360)}}, 2);
    ASSERT_TRUE(controller.IsDragging());
    controller.SetEnabled(false);
    // Switching off ends the drag at once, before another frame runs.
    EXPECT_FALSE(controller.IsDragging());
    const glm::vec3 held = camera.GetTransform().Position();
    // Touch 0 is still down here, so this move continues the drag that was cut off. The camera
    // must ignore it, and must also stop easing toward the target it had.
    RunScript(engine, {{1, Move(0, 100, 100)}, {2, Scroll(640, 360, 2)}}, 3);
    EXPECT_EQ(camera.GetTransform().Position(), held);
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 10.0f);
    EXPECT_FALSE(controller.IsDragging());

    // Moved while off, it stays where it was put once on again.
    camera.GetTransform().SetPosition({3, 20, 3});
    // Switching on must take the camera's present position as the target. A target kept from
    // before would pull the camera away from 3, 20, 3 in the frames that follow.
    controller.SetEnabled(true);
    RunScript(engine, {}, 5);
    EXPECT_EQ(camera.GetTransform().Position(), glm::vec3(3, 20, 3));
    controller.ResetPosition({-5, 20, 7});
    RunScript(engine, {}, 5);
    // The comparison is exact, so a camera still on its way to the new position after five frames
    // would fail.
    EXPECT_EQ(camera.GetTransform().Position(), glm::vec3(-5, 20, 7));
    EXPECT_EQ(controller.TargetPosition(), glm::vec3(-5, 20, 7));
}

}  // namespace
}  // namespace fen::test
