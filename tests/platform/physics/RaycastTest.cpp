// Box colliders in the world and the nearest-hit ray cast: placement by the transform, the filters, the edges.

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/resources/Template.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

// Places box colliders in a headless engine and checks which one a ray hits first, at what
// distance and with which face normal. Most cases sit in one table: each row gets a fresh world,
// changes it through its setup function, casts one ray and compares the hit. The tests after it
// cover what a single cast cannot show: removal at the frame's end, an engine without physics,
// many short-lived colliders, and boxes built from JSON templates. Distances follow from a unit
// box's face lying half a unit before its centre.
constexpr float kInf = std::numeric_limits<float>::infinity();

// A headless engine with physics and two unit boxes straight ahead of the origin, "Near" at z 5 and "Far" at z 10.
class World {
  public:
    World() {
        PhysicsSystem::Install(h.Start());
        nearBox = &Box("Near", {0, 0, 5});
        farBox = &Box("Far", {0, 0, 10});
    }
    // Position is the centre of the box in the world, so a unit box at z 5 has its near face at
    // 4.5. The object's name is what the tests compare hits by.
    BoxCollider& Box(const std::string& name, glm::vec3 position, glm::vec3 size = glm::vec3(1.0f)) {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition(position);
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }

    EngineHarness h;
    BoxCollider* nearBox = nullptr;
    BoxCollider* farBox = nullptr;
};

// One row of the table. When hitName is empty, distance and normal are placeholders that go
// unchecked.
struct RayCase {
    const char* what;
    std::function<void(World&)> setup;
    Ray ray;
    float maxDistance;
    std::uint32_t mask;
    TriggerQuery triggers;
    const char* hitName;  // "" for no hit
    float distance;
    glm::vec3 normal;
};

// Meets the front faces of "Near" at 4.5 and "Far" at 9.5, the two distances most rows expect.
const Ray kAhead({0, 0, 0}, {0, 0, 1});
// For rows that need no change. The loop calls setup unconditionally, so a row must hold a
// callable here; an empty std::function would throw.
const auto kNothing = [](World&) {};

TEST(RaycastTest, NearestHitByFilterPlacementAndEdge) {
    const std::uint32_t all = LayerMasks::kAll;
    const std::uint32_t dflt = LayerMasks::kDefaultRaycast;
    const TriggerQuery ignore = TriggerQuery::Ignore;
    const TriggerQuery collide = TriggerQuery::Collide;
    // The normal of a face that looks back towards the origin, against kAhead.
    const glm::vec3 back(0, 0, -1);
    const std::vector<RayCase> cases = {
        {"nearest of two", kNothing, kAhead, kInf, all, ignore, "Near", 4.5f, back},
        {"maximum distance short of the box", kNothing, kAhead, 4.4f, all, ignore, "", 0, {}},
        {"maximum distance exactly at the face", kNothing, kAhead, 4.5f, all, ignore, "Near", 4.5f, back},
        {"negative maximum distance", kNothing, kAhead, -1.0f, all, ignore, "", 0, {}},
        {"NaN maximum distance", kNothing, kAhead, std::nanf(""), all, ignore, "", 0, {}},
        {"disabled collider", [](World& w) { w.nearBox->SetEnabled(false); }, kAhead, kInf, all, ignore, "Far", 9.5f,
         back},
        {"inactive object", [](World& w) { w.nearBox->GetGameObject().SetActive(false); }, kAhead, kInf, all, ignore,
         "Far", 9.5f, back},
        {"inactive parent",
         [](World& w) {
             GameObject& parent = GameObject::Create("Parent");
             w.nearBox->GetTransform().SetParent(&parent.GetTransform());
             // The box's own active flag stays set; only the parent's state may take it out of the
             // cast.
             parent.SetActive(false);
         },
         kAhead, kInf, all, ignore, "Far", 9.5f, back},
        {"trigger left out", [](World& w) { w.nearBox->SetIsTrigger(true); }, kAhead, kInf, all, ignore, "Far", 9.5f,
         back},
        {"trigger asked for", [](World& w) { w.nearBox->SetIsTrigger(true); }, kAhead, kInf, all, collide, "Near", 4.5f,
         back},
        {"layer outside the mask",
         [](World& w) { w.nearBox->GetGameObject().SetLayer(Layers::NameToLayer("DEFENDER")); }, kAhead, kInf,
         all & ~(1u << Layers::NameToLayer("DEFENDER")), ignore, "Far", 9.5f, back},
        {"layer inside the mask", [](World& w) { w.nearBox->GetGameObject().SetLayer(Layers::NameToLayer("UI")); },
         kAhead, kInf, 1u << Layers::NameToLayer("UI"), ignore, "Near", 4.5f, back},
        {"default mask skips Ignore Raycast",
         [](World& w) { w.nearBox->GetGameObject().SetLayer(Layers::NameToLayer("Ignore Raycast")); }, kAhead, kInf,
         dflt, ignore, "Far", 9.5f, back},
        {"side face and its normal", kNothing, Ray({-5, 0, 5}, {1, 0, 0}), kInf, all, ignore, "Near", 4.5f, {-1, 0, 0}},
        {"slanted ray enters the top",
         kNothing,
         Ray({0, 5, 1}, {0, -1, 1}),
         kInf,
         all,
         ignore,
         "Near",
         4.5f * std::sqrt(2.0f),
         {0, 1, 0}},
        {"rotation turns the long side towards the ray",
         [](World& w) {
             // The length of 4 along x is turned onto z by the 90 degrees about y, so the box
             // spans z 3 to 7 and is hit at 3.
             w.nearBox->SetSize({4, 1, 1});
             w.nearBox->GetTransform().SetEulerAngles({0, 90, 0});
         },
         kAhead, kInf, all, ignore, "Near", 3.0f, back},
        {"rotated box: the normal turns with it",
         [](World& w) {
             // The ray starts 5 units from the centre on the xz diagonal. Turned 45 degrees, the
             // box shows that ray a flat face half a unit before its centre, hence 4.5.
             w.nearBox->GetTransform().SetEulerAngles({0, 45, 0});
         },
         Ray(glm::vec3(0, 0, 5) - 5.0f * glm::normalize(glm::vec3(1, 0, 1)), {1, 0, 1}), kInf, all, ignore, "Near",
         4.5f, glm::normalize(glm::vec3(-1, 0, -1))},
        {"a parent's scale stretches the box",
         [](World& w) {
             GameObject& parent = GameObject::Create("Stretch");
             parent.GetTransform().SetLocalScale({1, 1, 4});
             // Passing false keeps the box's local scale of 1, so the parent's stretch takes
             // effect. Local z 1.25 times 4 puts the centre at 5, and the depth of 4 puts the near
             // face at 3.
             w.nearBox->GetTransform().SetParent(&parent.GetTransform(), false);
             w.nearBox->GetTransform().SetLocalPosition({0, 0, 1.25f});
         },
         kAhead, kInf, all, ignore, "Near", 3.0f, back},
        {"centre offset scales with the object",
         [](World& w) {
             // The offset of -1 doubles with the scale, moving the centre from z 5 to 3. The half
             // depth doubles to 1, so the face is at 2.
             w.nearBox->SetCenter({0, 0, -1});
             w.nearBox->GetTransform().SetLocalScale(glm::vec3(2.0f));
         },
         kAhead, kInf, all, ignore, "Near", 2.0f, back},
        {"negative scale gives the same box",
         [](World& w) {
             // Mirroring must not turn the half extents negative, which would swap the near and
             // far faces.
             w.nearBox->GetTransform().SetLocalScale({-1, 1, -1});
         },
         kAhead, kInf, all, ignore, "Near", 4.5f, back},
        {"flat box (no height) is still hit from above",
         [](World& w) {
             // With no height the top and bottom faces coincide at y 0, so the ray enters and
             // leaves at the same distance, 5. That still has to count as a hit.
             w.nearBox->SetSize({1, 0, 1});
         },
         Ray({0, 5, 5}, {0, -1, 0}),
         kInf,
         all,
         ignore,
         "Near",
         5.0f,
         {0, 1, 0}},
        {"a ray starting inside a box passes out of it", kNothing, Ray({0, 0, 5}, {0, 0, 1}), kInf, all, ignore, "Far",
         4.5f, back},
        {"a ray starting on the face hits at 0", kNothing, Ray({0, 0, 4.5f}, {0, 0, 1}), kInf, all, ignore, "Near",
         0.0f, back},
        {"pointing away", kNothing, Ray({0, 0, 0}, {0, 0, -1}), kInf, all, ignore, "", 0, {}},
        {"passing beside", kNothing, Ray({0.6f, 0, 0}, {0, 0, 1}), kInf, all, ignore, "", 0, {}},
        {"zero direction", kNothing, Ray({0, 0, 0}, {0, 0, 0}), kInf, all, ignore, "", 0, {}},
        {"direction needs no unit length", kNothing, Ray({0, 0, 0}, {0, 0, 7}), kInf, all, ignore, "Near", 4.5f, back},
        {"non-finite box is skipped",
         [](World& w) {
             // The infinite width must drop this collider alone; the cast goes on to "Far".
             w.nearBox->SetSize({kInf, 1, 1});
         },
         kAhead, kInf, all, ignore, "Far", 9.5f, back},
        {"equally near: the one made first",
         [](World& w) {
             // The World constructor has already made "Near" in this very place, so creation order
             // is all that separates the two.
             w.Box("Twin", {0, 0, 5});
         },
         kAhead, kInf, all, ignore, "Near", 4.5f, back},
        {"a collider added later is hit",
         [](World& w) {
             // Made last but with its face at 1.5: creation order settles ties only and never
             // outranks distance.
             w.Box("Closer", {0, 0, 2});
         },
         kAhead, kInf, all, ignore, "Closer", 1.5f, back},
        {"destroyed at once", [](World& w) { DestroyImmediate(&w.nearBox->GetGameObject()); }, kAhead, kInf, all,
         ignore, "Far", 9.5f, back},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each row, so that a disabled, moved or destroyed box cannot affect the
        // next one.
        World w;
        c.setup(w);
        std::optional<RaycastHit> hit = Physics::Raycast(c.ray, c.maxDistance, c.mask, c.triggers);
        if (std::string(c.hitName).empty()) {
            EXPECT_FALSE(hit) << (hit ? hit->collider->Name() : "");
            continue;
        }
        // A failed ASSERT leaves the whole test, skipping the remaining rows, but keeps the lines
        // below from reading an empty optional.
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider->Name(), c.hitName);
        EXPECT_NEAR(hit->distance, c.distance, 1e-4f);
        EXPECT_NEAR(glm::distance(hit->normal, c.normal), 0.0f, 1e-4f);
        // Compared with the point at the expected distance, not the reported one, so the point is
        // checked independently of hit->distance.
        EXPECT_NEAR(glm::distance(hit->point, c.ray.GetPoint(c.distance)), 0.0f, 1e-4f);
    }
}

TEST(RaycastTest, ADestroyedColliderIsHitUntilTheEndOfItsFrame) {
    World w;
    // Destroy only marks the object for removal, unlike DestroyImmediate in the table; the
    // collider stays in the cast until Step ends the frame.
    Destroy(&w.nearBox->GetGameObject());
    EXPECT_EQ(Physics::Raycast(kAhead)->collider->Name(), "Near");
    w.h.Step();
    EXPECT_EQ(Physics::Raycast(kAhead)->collider->Name(), "Far");
}

TEST(RaycastTest, WithoutThePhysicsModuleNothingIsHit) {
    EngineHarness h;
    h.Start();
    // Stands where kAhead would hit it, so only the absent physics module explains the miss.
    GameObject::Create("Box").AddComponent<BoxCollider>().GetTransform().SetPosition({0, 0, 5});
    EXPECT_FALSE(Physics::Raycast(kAhead));
}

TEST(RaycastTest, ManyCollidersComeAndGoAndTheNearestLivingOneIsHit) {
    World w;
    for (int i = 0; i < 300; ++i) {
        // Centres run from z 1 to 3.99, all before "Near", so a removed box that lingered would be
        // the one hit.
        BoxCollider& box = w.Box("Temp", {0, 0, 1.0f + static_cast<float>(i) * 0.01f});
        DestroyImmediate(&box.GetGameObject());
    }
    EXPECT_EQ(Physics::Raycast(kAhead)->collider->Name(), "Near");
    // 302 colliders were made and two still live. The bound is loose: it lets some stale entries
    // remain, but not one for each collider ever made.
    EXPECT_LT(PhysicsSystem::Find(w.h.GetEngine())->Colliders().size(), 300u);
}

TEST(RaycastTest, TemplatesGiveCentreSizeAndTrigger) {
    // Declared ahead of the engine so that it is listening when the malformed template is reported
    // at the end.
    ScopedLogCapture capture;
    EngineHarness h;
    h.WriteAsset("Box/Tile.json", R"({"name": "Tile", "layer": "MapClick", "transform": {"position": [0, 0, 5]},
        "components": [{"type": "BoxCollider", "center": [0, 0, -1], "size": [2, 0.5, 2], "isTrigger": true}]})");
    h.WriteAsset("Box/Plain.json", R"({"name": "Plain", "components": [{"type": "BoxCollider"}]})");
    h.WriteAsset("Box/Wrong.json", R"({"name": "Wrong", "components": [
        {"type": "BoxCollider", "size": [1, 2], "isTrigger": 1}]})");
    PhysicsSystem::Install(h.Start());

    GameObject* tile = Instantiate(Resources::Load<Template>("Box/Tile"));
    ASSERT_TRUE(tile);
    auto* box = tile->GetComponent<BoxCollider>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->Center(), glm::vec3(0, 0, -1));
    EXPECT_EQ(box->Size(), glm::vec3(2, 0.5f, 2));
    EXPECT_TRUE(box->IsTrigger());
    // The tile is a trigger, so the cast has to ask for triggers to find it. Its centre lies at z
    // 5 - 1 = 4 and its half depth is 1, which gives the distance of 3.
    std::optional<RaycastHit> hit = Physics::Raycast(kAhead, kInf, LayerMasks::kAll, TriggerQuery::Collide);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, box);
    EXPECT_FLOAT_EQ(hit->distance, 3.0f);

    // Fields left out of the JSON take the defaults: no offset, a unit box, not a trigger.
    auto* plain = Instantiate(Resources::Load<Template>("Box/Plain"))->GetComponent<BoxCollider>();
    EXPECT_EQ(plain->Center(), glm::vec3(0.0f));
    EXPECT_EQ(plain->Size(), glm::vec3(1.0f));
    EXPECT_FALSE(plain->IsTrigger());

    // A size of two numbers must be reported in the log rather than pass silently.
    Instantiate(Resources::Load<Template>("Box/Wrong"));
    EXPECT_TRUE(capture->Contains("\"size\" is not three numbers"));
}

}  // namespace
}  // namespace fen::test
