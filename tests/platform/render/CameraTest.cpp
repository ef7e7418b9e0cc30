// Cameras: the conversions at the App's screen size and the clamping of bad values.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RenderTestSupport.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace fen::test {
namespace {

// Checks the camera's conversions between world, screen, viewport and ray at 1280 by 720, the
// correction of unusable lens values, and the choice of the main camera. Each test starts a
// harness, places cameras through MakeCamera and reads the results straight from the camera,
// without stepping a frame. The helper here compares axis by axis, so a failure tells which
// component is off.
void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST(CameraTest, LogoSetUpMapsWorldToScreenPixels) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    Camera& camera = MakeCamera(engine, "Main Camera", {0, 0, -10});
    struct Case {
        glm::vec3 world;
        glm::vec3 screen;
    };
    // The half height is 3.6 units for 360 pixels, so one unit is 100 pixels and x = 1 lands at
    // 640 + 100 = 740. The screen z is the distance from the camera at z = -10, which is why world
    // z = 5 gives 15.
    const Case cases[] = {
        {{6.4f, 3.6f, 0.0f}, {1280.0f, 720.0f, 10.0f}},
        {{0.0f, 0.0f, 0.0f}, {640.0f, 360.0f, 10.0f}},
        {{-6.4f, -3.6f, 5.0f}, {0.0f, 0.0f, 15.0f}},
        {{1.0f, 0.0f, 0.0f}, {740.0f, 360.0f, 10.0f}},  // +x is screen right
        {{0.0f, 1.0f, 0.0f}, {640.0f, 460.0f, 10.0f}},  // +y is screen up
    };
    for (const Case& c : cases) {
        ExpectNear(camera.WorldToScreenPoint(c.world), c.screen, 1e-3f, "to screen");
        // The way back needs the distance in the screen z; without it a pixel stands for a whole
        // line of world points.
        ExpectNear(camera.ScreenToWorldPoint(c.screen), c.world, 1e-4f, "back to world");
    }
    // Viewport x and y run from 0 to 1 across the screen, while z stays a distance in world units.
    ExpectNear(camera.WorldToViewportPoint({6.4f, 3.6f, 0.0f}), {1.0f, 1.0f, 10.0f}, 1e-5f, "viewport");
}

TEST(CameraTest, GameRotationForwardAndRaysRoundTrip) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    for (bool orthographic : {true, false}) {
        Camera& camera = MakeCamera(engine, "Game", {0.6f, 40.0f, -43.6f}, orthographic, 15.0f);
        camera.GetTransform().SetEulerAngles({40.0f, -145.0f, 0.0f});
        // A pitch of 40 degrees gives y = -sin 40 = -0.6428, and the yaw gives x = cos 40 *
        // sin(-145) = -0.4394.
        ExpectNear(camera.GetTransform().Forward(), {-0.4394f, -0.6428f, -0.6275f}, 1e-4f, "forward");
        for (glm::vec3 screen : {glm::vec3(640, 360, 0), glm::vec3(10, 700, 0), glm::vec3(1279, 3, 0)}) {
            const Ray ray = camera.ScreenPointToRay(screen);
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            // Only x and y are compared: 25 is measured along the ray, which in perspective is not
            // the depth once the pixel is off centre.
            const glm::vec3 back = camera.WorldToScreenPoint(ray.GetPoint(25.0f));
            EXPECT_NEAR(back.x, screen.x, 1e-2f) << orthographic;
            EXPECT_NEAR(back.y, screen.y, 1e-2f) << orthographic;
            const glm::vec3 world = camera.ScreenToWorldPoint({screen.x, screen.y, 30.0f});
            ExpectNear(camera.WorldToScreenPoint(world), {screen.x, screen.y, 30.0f}, 1e-2f, "screen round trip");
        }
    }
}

TEST(CameraTest, BadValuesAreClampedWithAWarningAndNeverGiveNaN) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        bool orthographic;
        float size, fov, nearPlane, farPlane;
    };
    // Each row breaks one setting and leaves the others usable, so a missing warning points at one
    // rule. NaN has its own row because it compares false with everything, and a plain "size <= 0"
    // test would let it through.
    const Case cases[] = {
        {"size 0", true, 0.0f, 60.0f, 0.3f, 100.0f},
        {"negative size", true, -2.0f, 60.0f, 0.3f, 100.0f},
        {"size NaN", true, nan, 60.0f, 0.3f, 100.0f},
        {"field of view 0", false, 5.0f, 0.0f, 0.3f, 100.0f},
        {"field of view 200", false, 5.0f, 200.0f, 0.3f, 100.0f},
        {"near past far", false, 5.0f, 60.0f, 50.0f, 10.0f},
        {"near at far, orthographic", true, 5.0f, 60.0f, 10.0f, 10.0f},
        {"perspective near 0", false, 5.0f, 60.0f, 0.0f, 100.0f},
    };
    for (const Case& c : cases) {
        RenderHarness h;
        Engine& engine = h.StartRender();
        auto sink = std::make_shared<CaptureSink>();
        Log::AddSink(sink);
        Camera& camera = MakeCamera(engine, "Cam", {0, 0, -10}, c.orthographic, 5.0f);
        // The far plane starts at 1000 so that a near plane of 50 fits when it is set; the
        // conflict then arises in the later call that sets the far plane to 10.
        camera.SetFarClipPlane(1000.0f);
        camera.SetOrthographicSize(c.size);
        camera.SetFieldOfView(c.fov);
        camera.SetNearClipPlane(c.nearPlane);
        camera.SetFarClipPlane(c.farPlane);
        Log::RemoveSink(sink);
        EXPECT_TRUE(sink->Contains("PLATFORM, Camera Cam: ")) << c.what;
        EXPECT_GT(camera.OrthographicSize(), 0.0f) << c.what;
        EXPECT_GT(camera.FieldOfView(), 0.0f) << c.what;
        EXPECT_LT(camera.FieldOfView(), 180.0f) << c.what;
        // The planes must differ, not merely be in order, because the projection divides by their
        // distance.
        EXPECT_LT(camera.NearClipPlane(), camera.FarClipPlane()) << c.what;
        const glm::mat4 clip = camera.ProjectionMatrix() * camera.ViewMatrix();
        const glm::vec3 screen = camera.WorldToScreenPoint({1, 2, 3});
        const Ray ray = camera.ScreenPointToRay({100, 100, 0});
        // glm matrices are indexed column first: i = 6 reads column 1, row 2.
        for (int i = 0; i < 16; ++i) {
            EXPECT_TRUE(std::isfinite(clip[i / 4][i % 4])) << c.what;
        }
        for (float v : {screen.x, screen.y, screen.z, ray.origin.x, ray.direction.y}) {
            EXPECT_TRUE(std::isfinite(v)) << c.what;
        }
    }
}

TEST(CameraTest, NegativeNearIsKeptWhenOrthographic) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    Camera& camera = MakeCamera(engine, "Ui", {0, 0, 0});
    // An orthographic projection does not divide by depth, so a near plane behind the camera is
    // valid and must not be clamped.
    camera.SetNearClipPlane(-10.0f);
    EXPECT_EQ(camera.NearClipPlane(), -10.0f);
}

TEST(CameraTest, MainIsTheFirstActiveEnabledFlaggedCamera) {
    RenderHarness h;
    Engine& engine = h.StartRender();
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera& a = MakeCamera(engine, "A", {0, 0, 0});
    Camera& b = MakeCamera(engine, "B", {0, 0, 0});
    Camera& c = MakeCamera(engine, "C", {0, 0, 0});
    // Camera a was made first but carries no flag, so it is passed over even when b and c both
    // drop out.
    b.SetMain(true);
    c.SetMain(true);
    EXPECT_EQ(Camera::Main(), &b);
    b.GetGameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(), &c);
    c.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    (void)a;
}

}  // namespace
}  // namespace fen::test
