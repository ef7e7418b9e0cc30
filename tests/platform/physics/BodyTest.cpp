// Bodies in the fixed step: the force and drag model, the switches, the move through a navigation agent and the
// template fields.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/NavMeshSurface.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/resources/Template.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

// Drives rigid bodies through fixed steps of 0.02 s and compares where they end with values worked
// out by hand. The rule behind the numbers is v = (v + force / mass * step) / (1 + drag * step),
// after which the body moves by the new v times the step. Some tests run whole frames through the
// harness; others call StepBodies directly, so that nothing else moves the body between steps. The
// mesh tests add a navigation agent, which keeps pushed bodies on the ground, and the last test
// reads the body's fields from JSON templates. This constant must equal the engine's own fixed
// step for the frame-driven test to hold.
constexpr float kStep = 0.02f;

// Pushes its body with a force in each of its first steps, the way a knock-back does.
class Pusher : public Component {
  public:
    glm::vec3 force{0.0f};
    int steps = 0;

  protected:
    // Counts fixed steps and not frames, so the number of pushes does not depend on the frame
    // rate. The object needs a Rigidbody, as the pointer is used without a check.
    void FixedUpdate() override {
        if (steps > 0) {
            GetGameObject().GetComponent<Rigidbody>()->AddForce(force);
            --steps;
        }
    }
};

// The default mass of 3 and drag of 8 give the 24 that the expected distances divide by. The body
// is made in the running engine, so callers start the harness first.
Rigidbody& MakeBody(const std::string& name, glm::vec3 at, float mass = 3.0f, float drag = 8.0f) {
    GameObject& object = GameObject::Create(name);
    object.GetTransform().SetPosition(at);
    Rigidbody& body = object.AddComponent<Rigidbody>();
    body.SetMass(mass);
    body.SetDrag(drag);
    return body;
}

// Summing v * (1 + drag * step) = v_before + force / mass * step over a run from rest to rest
// leaves a total travel of pushes * force * step / (mass * drag). Here that is 5 * 40 * 0.02 / 24
// = 0.1667, whatever the speed was in between.
TEST(BodyTest, FivePushesOfAKnockBackCarryTheBodyFTimesFiveStepsOverMassTimesDrag) {
    EngineHarness h;
    PhysicsSystem::Install(h.Start());
    Rigidbody& body = MakeBody("Unit", {1, 0, 2});
    body.SetFreezePositionY(true);
    Pusher& pusher = body.GetGameObject().AddComponent<Pusher>();
    pusher.force = {40, 0, 0};
    pusher.steps = 5;
    // 240 frames of 1/30 s hold exactly 400 fixed steps.
    h.Step(3);
    EXPECT_GT(body.Velocity().x, 0.0f);  // five steps in: pushed, still sliding
    h.Step(237);
    EXPECT_NEAR(body.GetTransform().Position().x - 1.0f, 40.0f * 5 * kStep / 24.0f, 1e-6f);
    EXPECT_EQ(body.GetTransform().Position().y, 0.0f);
    EXPECT_EQ(body.GetTransform().Position().z, 2.0f);
    // Each step without a push divides the speed by 1.16, so the 395 remaining steps bring it down
    // to practically nothing.
    EXPECT_NEAR(body.Velocity().x, 0.0f, 1e-6f);
}

// Each row prepares a body, pushes it in its first pushSteps steps and gives the place and
// velocity expected after all of them. The setups also fix the order of calls, which matters for
// the kinematic and inactive rows.
TEST(BodyTest, ForceAndDragStepBySwitch) {
    struct Case {
        const char* what;
        std::function<void(Rigidbody&)> setup;
        int pushSteps;
        glm::vec3 force;
        int steps;
        glm::vec3 moved;
        glm::vec3 velocity;
    };
    // One push step of 30 on mass 3: v = 30 / 3 * 0.02 / (1 + 8 * 0.02) = 0.2 / 1.16.
    const float v1 = 0.2f / 1.16f;
    const auto none = [](Rigidbody&) {};
    // In the second row the push is gone after step one, so step two only divides by 1.16: the
    // speeds are 0.1724 and 0.1486, and the travel is their sum times 0.02, or 0.00642. Without
    // drag the speed stays at 0.2, and three steps cover 0.012.
    const std::vector<Case> cases = {
        {"one push, one step", none, 1, {30, 0, 0}, 1, {v1 * kStep, 0, 0}, {v1, 0, 0}},
        {"the force is spent by its step",
         none,
         1,
         {30, 0, 0},
         2,
         {v1 * kStep * (1 + 1 / 1.16f), 0, 0},
         {v1 / 1.16f, 0, 0}},
        {"no drag keeps the speed",
         [](Rigidbody& b) { b.SetDrag(0); },
         1,
         {30, 0, 0},
         3,
         {0.2f * kStep * 3, 0, 0},
         {0.2f, 0, 0}},
        {"twice the mass, half the speed",
         [](Rigidbody& b) { b.SetMass(6); },
         1,
         {30, 0, 0},
         1,
         {v1 * kStep / 2, 0, 0},
         {v1 / 2, 0, 0}},
        {"a zero or negative mass is refused",
         [](Rigidbody& b) {
             // Neither call may change the mass of 3, so the result equals that of the first row.
             b.SetMass(0);
             b.SetMass(-2);
         },
         1,
         {30, 0, 0},
         1,
         {v1 * kStep, 0, 0},
         {v1, 0, 0}},
        {"kinematic: pushes are ignored",
         [](Rigidbody& b) { b.SetIsKinematic(true); },
         1,
         {30, 0, 0},
         3,
         {0, 0, 0},
         {0, 0, 0}},
        {"kinematic: a set velocity does not move it",
         [](Rigidbody& b) {
             // The order is the point here: a velocity set after the switch is kept and still
             // reads 5 after three steps, untouched by drag, yet it does not move the body.
             b.SetIsKinematic(true);
             b.SetVelocity({5, 0, 0});
         },
         0,
         {},
         3,
         {0, 0, 0},
         {5, 0, 0}},
        {"made kinematic: the velocity is cleared",
         [](Rigidbody& b) {
             // The reverse order of the row above. Turning kinematic on clears the velocity, and
             // turning it off again does not bring it back.
             b.SetVelocity({5, 0, 0});
             b.SetIsKinematic(true);
             b.SetIsKinematic(false);
         },
         0,
         {},
         3,
         {0, 0, 0},
         {0, 0, 0}},
        {"a set velocity coasts under drag",
         [](Rigidbody& b) {
             // 1.16 cancels the drag divisor, so the step leaves a speed of exactly 1 and a move
             // of one kStep.
             b.SetVelocity({0, 0, 1.16f});
         },
         0,
         {},
         1,
         {0, 0, kStep},
         {0, 0, 1}},
        {"a speed set while kinematic coasts once it is not",
         [](Rigidbody& b) {
             b.SetIsKinematic(true);
             b.SetVelocity({0, 0, 1.16f});
             // Leaving the kinematic state must not clear the velocity, as entering it does. The
             // result is the same as for a plain coast.
             b.SetIsKinematic(false);
         },
         0,
         {},
         1,
         {0, 0, kStep},
         {0, 0, 1}},
        {"a speed set while inactive coasts once active",
         [](Rigidbody& b) {
             b.GetGameObject().SetActive(false);
             // Stored although the object is inactive, and neither lost nor reset when it becomes
             // active again.
             b.SetVelocity({0, 0, 1.16f});
             b.GetGameObject().SetActive(true);
         },
         0,
         {},
         1,
         {0, 0, kStep},
         {0, 0, 1}},
        {"frozen height drops the vertical",
         [](Rigidbody& b) { b.SetFreezePositionY(true); },
         1,
         {30, 30, 0},
         1,
         {v1 * kStep, 0, 0},
         {v1, 0, 0}},
        {"free height: no gravity", none, 1, {0, 30, 0}, 1, {0, v1 * kStep, 0}, {0, v1, 0}},
        {"a non-finite force is ignored", none, 1, {std::nanf(""), 0, 0}, 2, {0, 0, 0}, {0, 0, 0}},
        {"a disabled body stands", [](Rigidbody& b) { b.SetEnabled(false); }, 1, {30, 0, 0}, 2, {0, 0, 0}, {0, 0, 0}},
        {"an inactive object stands",
         [](Rigidbody& b) { b.GetGameObject().SetActive(false); },
         1,
         {30, 0, 0},
         2,
         {0, 0, 0},
         {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EngineHarness h;
        PhysicsSystem& physics = PhysicsSystem::Install(h.Start());
        Rigidbody& body = MakeBody("Unit", {0, 0, 0});
        c.setup(body);
        for (int i = 0; i < c.steps; ++i) {
            if (i < c.pushSteps) {
                // Given before the step, since a step uses up the force pending when it starts.
                body.AddForce(c.force);
            }
            physics.StepBodies(kStep);
        }
        const glm::vec3 at = body.GetTransform().Position();
        // A NaN that reached the position would make this distance NaN and fail the check, which
        // is what the non-finite row relies on.
        EXPECT_NEAR(glm::distance(at, c.moved), 0.0f, 1e-7f) << at.x << " " << at.y << " " << at.z;
        EXPECT_NEAR(glm::distance(body.Velocity(), c.velocity), 0.0f, 1e-6f);
        // Holds for the disabled, inactive and kinematic rows too: a push that moves nothing must
        // not be saved up for later.
        EXPECT_EQ(body.PendingForce(), glm::vec3(0.0f));
    }
}

// A force given to a body that is off (disabled, or on an inactive object) is spent by the next step: the body
// stands and keeps none, unless it is back on by then and moves by it as one never switched off.
TEST(BodyTest, AForceGivenWhileOffIsSpentByTheNextStep) {
    struct Case {
        const char* what;
        std::function<void(Rigidbody&)> off;
        std::function<void(Rigidbody&)> on;  // before the step, or never
    };
    const std::vector<Case> cases = {
        {"disabled", [](Rigidbody& b) { b.SetEnabled(false); }, nullptr},
        {"its object inactive", [](Rigidbody& b) { b.GetGameObject().SetActive(false); }, nullptr},
        {"disabled, enabled before the step", [](Rigidbody& b) { b.SetEnabled(false); },
         [](Rigidbody& b) { b.SetEnabled(true); }},
        {"its object inactive, active before the step", [](Rigidbody& b) { b.GetGameObject().SetActive(false); },
         [](Rigidbody& b) { b.GetGameObject().SetActive(true); }},
    };
    for (const Case& c : cases) {
        for (const bool pushedWhileOff : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (pushedWhileOff ? ", pushed while off" : ""));
            EngineHarness h;
            PhysicsSystem& physics = PhysicsSystem::Install(h.Start());
            Rigidbody& body = MakeBody("Unit", {0, 0, 0});
            // The yardstick for a body never switched off. It gets the same sideways push in the
            // same step, so its x is the expected one.
            Rigidbody& always = MakeBody("Always", {0, 0, 5});
            // A force left pending when the body goes off is spent too.
            body.AddForce({0, 30, 0});
            c.off(body);
            if (pushedWhileOff) {
                body.AddForce({30, 0, 0});
                always.AddForce({30, 0, 0});
            }
            // An empty std::function tests false, which marks the rows where the body stays off
            // through the step.
            if (c.on) {
                c.on(body);
            }
            physics.StepBodies(kStep);
            EXPECT_EQ(body.PendingForce(), glm::vec3(0.0f));
            if (!c.on) {
                EXPECT_EQ(body.GetTransform().Position(), glm::vec3(0.0f));
                EXPECT_EQ(body.Velocity(), glm::vec3(0.0f));
                // Both switches are set because the rows turn off different ones. The extra step
                // then shows that the force was dropped, not held back until the body came on.
                body.GetGameObject().SetActive(true);
                body.SetEnabled(true);
                physics.StepBodies(kStep);
                EXPECT_EQ(body.GetTransform().Position(), glm::vec3(0.0f));
            } else {
                const glm::vec3 pushed = body.GetTransform().Position();
                // Exact equality works because both bodies go through the same arithmetic along x.
                // Without a push while off, both stay at zero.
                EXPECT_EQ(pushed.x, always.GetTransform().Position().x);
                // The upward push given before the switch-off counts as well, once the body is on
                // again by the step.
                EXPECT_GT(pushed.y, 0.0f);
            }
        }
    }
}

// A 10 x 10 square of ground (x and z from 0 to 10); agents keep about half a unit from its edges.
class MeshPushTest : public ::testing::Test {
  protected:
    // Systems go in first, then the ground, so that the surface finds the navigation system when
    // it becomes active.
    MeshPushTest() {
        Engine& engine = h.Start();
        NavigationSystem& nav = NavigationSystem::Install(engine);
        physics = &PhysicsSystem::Install(engine);
        GameObject& ground = GameObject::Create("Surface");
        // Kept inactive until the input is set, so the surface does not start up without any
        // triangles.
        ground.SetActive(false);
        NavSurfaceInput input;
        input.vertices = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}};
        input.triangles = {0, 1, 2, 0, 2, 3};
        ground.AddComponent<NavMeshSurface>().SetInput(input);
        ground.SetActive(true);
        // Expects the mesh to be there as soon as the object is active, with no frame run in
        // between. A fatal assert cannot be used in a constructor, so this one only records the
        // failure.
        EXPECT_NE(nav.ActiveMesh(), nullptr);
    }

    // A unit on the mesh at x, z with its agent and body; pushes of force along x for steps, then coasting.
    Rigidbody& Unit(float x, float z) {
        Rigidbody& body = MakeBody("Unit", {x, 0, z});
        body.SetFreezePositionY(true);
        body.GetGameObject().AddComponent<NavMeshAgent>();
        return body;
    }
    // The default 400 steps are 8 s. After a short push that is long enough for drag to bring the
    // body to rest, so the tests can compare the full travel.
    void Push(Rigidbody& body, glm::vec3 force, int steps, int total = 400) {
        for (int i = 0; i < total; ++i) {
            if (i < steps) {
                body.AddForce(force);
            }
            physics->StepBodies(kStep);
        }
    }

    EngineHarness h;
    // Set in the constructor and valid only as long as the engine in h.
    PhysicsSystem* physics = nullptr;
};

// Far from any edge the agent must not shorten or bend the push: the travel is the same 5 * 40 *
// 0.02 / 24 = 0.1667 as for a body with no agent.
TEST_F(MeshPushTest, APushInsideTheMeshMovesAsFarAsADirectOne) {
    Rigidbody& body = Unit(5, 5);
    Push(body, {0, 0, 40}, 5);
    const glm::vec3 at = body.GetTransform().Position();
    EXPECT_NEAR(at.z - 5.0f, 40.0f * 5 * kStep / 24.0f, 1e-4f);
    EXPECT_NEAR(at.x, 5.0f, 1e-4f);
    EXPECT_NEAR(at.y, 0.0f, 0.2f);
}

TEST_F(MeshPushTest, APushAgainstTheEdgeStopsOnTheMesh) {
    Rigidbody& body = Unit(9, 5);
    Push(body, {3000, 0, 0}, 5);  // about 12 units of travel, far past the edge at 10
    const glm::vec3 at = body.GetTransform().Position();
    EXPECT_GT(at.x, 9.0f);
    // The ground ends at 10 and the mesh about half a unit earlier, so 9.6 leaves a little room
    // for rounding.
    EXPECT_LE(at.x, 9.6f);
    EXPECT_NEAR(at.z, 5.0f, 1e-3f);
    NavMeshAgent& agent = *body.GetGameObject().GetComponent<NavMeshAgent>();
    EXPECT_TRUE(agent.IsOnNavMesh());
    // The agent reads the pushed place as its own: a walk from there starts where the push left it.
    ASSERT_TRUE(agent.SetDestination({5, 0, 5}));
    h.Step();
    EXPECT_LT(body.GetTransform().Position().x, at.x);
    // One frame of walking covers less than 0.2. Had the agent kept its old place at 9, the body
    // would have jumped back by more than that, from about 9.5.
    EXPECT_GT(body.GetTransform().Position().x, at.x - 0.2f);
}

// The same push as in the test above, but the agent is disabled, so the body travels the full 5 *
// 3000 * 0.02 / 24 = 12.5 and ends at 21.5, well off the ground.
TEST_F(MeshPushTest, WithoutAnEnabledAgentThePushIgnoresTheMesh) {
    Rigidbody& body = Unit(9, 5);
    body.GetGameObject().GetComponent<NavMeshAgent>()->SetEnabled(false);
    Push(body, {3000, 0, 0}, 5);
    EXPECT_NEAR(body.GetTransform().Position().x, 9.0f + 3000.0f * 5 * kStep / 24.0f, 1e-3f);
}

TEST(BodyTest, TemplatesGiveTheBodyItsFields) {
    // Declared before the harness so that it is already listening when the templates are loaded.
    ScopedLogCapture capture;
    EngineHarness h;
    // The templates cover four situations: several fields given, a switch turned away from its
    // default, no fields at all, and values of the wrong type.
    h.WriteAsset("Unit/Soldier.json", R"({"name": "Soldier", "components": [{"type": "Rigidbody", "mass": 3,
        "drag": 8, "isKinematic": false, "freezePositionY": true, "freezeRotation": true}]})");
    h.WriteAsset("Unit/Weapon.json", R"({"name": "Weapon", "components": [{"type": "Rigidbody",
        "isKinematic": true, "detectCollisions": false}]})");
    h.WriteAsset("Unit/Plain.json", R"({"name": "Plain", "components": [{"type": "Rigidbody"}]})");
    h.WriteAsset("Unit/Wrong.json", R"({"name": "Wrong", "components": [{"type": "Rigidbody", "mass": "heavy"}]})");
    h.WriteAsset("Unit/Flag.json", R"({"name": "Flag", "components": [{"type": "Rigidbody", "isKinematic": 1}]})");
    PhysicsSystem::Install(h.Start());

    auto* soldier = Instantiate(Resources::Load<Template>("Unit/Soldier"))->GetComponent<Rigidbody>();
    ASSERT_TRUE(soldier);
    EXPECT_EQ(soldier->Mass(), 3.0f);
    EXPECT_EQ(soldier->Drag(), 8.0f);
    EXPECT_FALSE(soldier->IsKinematic());
    EXPECT_TRUE(soldier->FreezePositionY());
    EXPECT_TRUE(soldier->FreezeRotation());
    // The soldier's template does not mention this field, so it keeps its default of true.
    EXPECT_TRUE(soldier->DetectCollisions());

    auto* weapon = Instantiate(Resources::Load<Template>("Unit/Weapon"))->GetComponent<Rigidbody>();
    ASSERT_TRUE(weapon);
    EXPECT_TRUE(weapon->IsKinematic());
    EXPECT_FALSE(weapon->DetectCollisions());

    auto* plain = Instantiate(Resources::Load<Template>("Unit/Plain"))->GetComponent<Rigidbody>();
    ASSERT_TRUE(plain);
    // These are the defaults of a body whose template gives no fields, and they differ from the
    // mass of 3 and drag of 8 that MakeBody sets.
    EXPECT_EQ(plain->Mass(), 1.0f);
    EXPECT_EQ(plain->Drag(), 0.0f);
    EXPECT_FALSE(plain->IsKinematic());
    EXPECT_FALSE(plain->FreezePositionY());
    EXPECT_TRUE(plain->DetectCollisions());

    Instantiate(Resources::Load<Template>("Unit/Wrong"));
    // A value of the wrong type must be reported by its field name and not dropped silently.
    EXPECT_TRUE(capture->Contains("\"mass\" is not a number"));
    Instantiate(Resources::Load<Template>("Unit/Flag"));
    // A number is not accepted for a switch, not even 1.
    EXPECT_TRUE(capture->Contains("\"isKinematic\" is not true or false"));
}

}  // namespace
}  // namespace fen::test
