// The trigger pass: which pairs meet, the callback order seeded battles rely on, and callbacks that change the
// colliders while the pass runs.

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

using Calls = std::vector<std::string>;

// Writes "<own object>:<other object>" for each OnTriggerStay and runs an optional reaction.
class StayRecorder : public Component {
  public:
    std::shared_ptr<Calls> calls;
    std::function<void(Component& other)> react;

  protected:
    void OnTriggerStay(Component& other) override {
        calls->push_back(Name() + ":" + other.Name());
        if (react) {
            react(other);
        }
    }
};

// A headless engine with physics and one list of the stays heard.
class Field {
  public:
    Field() { physics = &PhysicsSystem::Install(h.Start()); }

    // A unit box at x on the layer, recording its stays.
    BoxCollider& Box(const std::string& name, float x, const char* layer, bool trigger, bool body) {
        GameObject& object = GameObject::Create(name);
        object.GetTransform().SetPosition({x, 0, 0});
        object.SetLayer(Layers::NameToLayer(layer));
        object.AddComponent<StayRecorder>().calls = calls;
        if (body) {
            object.AddComponent<Rigidbody>().SetIsKinematic(true);
        }
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.SetIsTrigger(trigger);
        return box;
    }
    static StayRecorder& RecorderOf(BoxCollider& box) { return *box.GetGameObject().GetComponent<StayRecorder>(); }

    EngineHarness h;
    PhysicsSystem* physics = nullptr;
    std::shared_ptr<Calls> calls = std::make_shared<Calls>();
};

class TriggerTest : public ::testing::Test, public Field {};

// A weapon sensor (a trigger with a body) against a building (a plain collider without one), and the switches.
TEST(TriggerPairTest, PairsMeetByTriggerBodyLayerAndSwitches) {
    struct World {
        BoxCollider* sensor;
        BoxCollider* target;
        PhysicsSystem* physics;
    };
    struct Case {
        const char* what;
        std::function<void(World&)> setup;
        Calls expected;
    };
    const Calls met = {"Sensor:Target", "Target:Sensor"};
    const auto body = [](BoxCollider* c) { return c->GetGameObject().GetComponent<Rigidbody>(); };
    const std::vector<Case> cases = {
        {"a trigger with a body on a plain box", [](World&) {}, met},
        {"touching faces meet",
         [](World& w) {
             w.target->GetTransform().SetPosition({1, 0, 0});
         },
         met},
        {"a hair apart",
         [](World& w) {
             w.target->GetTransform().SetPosition({1.001f, 0, 0});
         },
         {}},
        {"turned: the corner reaches",
         [](World& w) {
             w.target->GetTransform().SetPosition({1.2f, 0, 0});
             w.target->GetTransform().SetEulerAngles({0, 45, 0});
         },
         met},
        {"no trigger on either side", [](World& w) { w.sensor->SetIsTrigger(false); }, {}},
        {"the trigger on the other side",
         [](World& w) {
             w.sensor->SetIsTrigger(false);
             w.target->SetIsTrigger(true);
         },
         {"Target:Sensor", "Sensor:Target"}},
        {"no body on either side", [&](World& w) { DestroyImmediate(body(w.sensor)); }, {}},
        {"the body on the target only",
         [&](World& w) {
             DestroyImmediate(body(w.sensor));
             w.target->GetGameObject().AddComponent<Rigidbody>();
         },
         met},
        {"the body on a parent",
         [&](World& w) {
             DestroyImmediate(body(w.sensor));
             GameObject& parent = GameObject::Create("Parent");
             parent.AddComponent<Rigidbody>();
             w.sensor->GetTransform().SetParent(&parent.GetTransform());
         },
         met},
        {"a disabled body is none", [&](World& w) { body(w.sensor)->SetEnabled(false); }, {}},
        {"the sensor's collision detection off", [&](World& w) { body(w.sensor)->SetDetectCollisions(false); }, {}},
        {"the target's collision detection off",
         [&](World& w) { w.target->GetGameObject().AddComponent<Rigidbody>().SetDetectCollisions(false); },
         {}},
        {"a parent body's detection silences its children",
         [&](World& w) {
             DestroyImmediate(body(w.sensor));
             GameObject& parent = GameObject::Create("Parent");
             parent.AddComponent<Rigidbody>().SetDetectCollisions(false);
             w.sensor->GetTransform().SetParent(&parent.GetTransform());
         },
         {}},
        {"two colliders of one body",
         [](World& w) { w.target->GetTransform().SetParent(&w.sensor->GetTransform()); },
         {}},
        {"the sensor collider disabled", [](World& w) { w.sensor->SetEnabled(false); }, {}},
        {"the target collider disabled", [](World& w) { w.target->SetEnabled(false); }, {}},
        {"the sensor's object inactive", [](World& w) { w.sensor->GetGameObject().SetActive(false); }, {}},
        {"the target's parent inactive",
         [](World& w) {
             GameObject& parent = GameObject::Create("Parent");
             w.target->GetTransform().SetParent(&parent.GetTransform());
             parent.SetActive(false);
         },
         {}},
        {"a disabled recorder still hears", [](World& w) { Field::RecorderOf(*w.sensor).SetEnabled(false); }, met},
        {"the matrix keeps the layers apart", [](World& w) { SetBattleLayerMatrix(*w.physics); }, {}},
        {"the matrix lets the layers meet",
         [](World& w) {
             SetBattleLayerMatrix(*w.physics);
             w.target->GetGameObject().SetLayer(Layers::NameToLayer("BUILDING"));
         },
         met},
        {"two triggers: the higher layer senses",
         [](World& w) {
             w.target->SetIsTrigger(true);
             w.target->GetGameObject().SetLayer(Layers::NameToLayer("ARROW_ENEMY"));
         },
         {"Target:Sensor", "Sensor:Target"}},
        {"two triggers on one layer: the first made senses",
         [](World& w) {
             w.target->SetIsTrigger(true);
             w.target->GetGameObject().SetLayer(w.sensor->GetGameObject().Layer());
         },
         met},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field f;
        World w{&f.Box("Sensor", 0, "WEAPON_ENEMY", true, true), &f.Box("Target", 0.5f, "ENEMY", false, false),
                f.physics};
        c.setup(w);
        f.physics->RunTriggerPass();
        EXPECT_EQ(*f.calls, c.expected);
    }
}

// Each collider keeps the body a pass found for it; bodies that come or go and moves in the tree between passes
// must change what the next pass meets exactly as a first pass would see it.
TEST(TriggerPairTest, BodiesAndTreeChangesBetweenPassesAreSeenByTheNextPass) {
    struct World {
        BoxCollider* sensor;
        BoxCollider* target;
        GameObject* parent;  // no body at first
    };
    struct Case {
        const char* what;
        std::function<void(World&)> before;  // ahead of the first pass
        std::function<void(World&)> change;  // between the passes
        bool metBefore;
        bool metAfter;
    };
    const auto body = [](BoxCollider* c) { return c->GetGameObject().GetComponent<Rigidbody>(); };
    const auto under = [](BoxCollider* c, GameObject* parent) { c->GetTransform().SetParent(&parent->GetTransform()); };
    const std::vector<Case> cases = {
        {"the sensor's body removed", nullptr, [&](World& w) { DestroyImmediate(body(w.sensor)); }, true, false},
        {"the sensor's body removed, a parent's body takes over",
         [&](World& w) {
             w.parent->AddComponent<Rigidbody>();
             under(w.sensor, w.parent);
         },
         [&](World& w) { DestroyImmediate(body(w.sensor)); }, true, true},
        {"a body added to the parent of a sensor without one",
         [&](World& w) {
             DestroyImmediate(body(w.sensor));
             under(w.sensor, w.parent);
         },
         [](World& w) { w.parent->AddComponent<Rigidbody>(); }, false, true},
        {"a body added to the target", [&](World& w) { DestroyImmediate(body(w.sensor)); },
         [](World& w) { w.target->GetGameObject().AddComponent<Rigidbody>(); }, false, true},
        {"the sensor moved out from under its parent's body",
         [&](World& w) {
             DestroyImmediate(body(w.sensor));
             w.parent->AddComponent<Rigidbody>();
             under(w.sensor, w.parent);
         },
         [](World& w) { w.sensor->GetTransform().SetParent(nullptr); }, true, false},
        {"the sensor moved under a silent body",
         [&](World& w) {
             DestroyImmediate(body(w.sensor));
             w.target->GetGameObject().AddComponent<Rigidbody>();
             w.parent->AddComponent<Rigidbody>().SetDetectCollisions(false);
         },
         [&](World& w) { under(w.sensor, w.parent); }, true, false},
        {"the target moved under the sensor's body", nullptr,
         [&](World& w) { under(w.target, &w.sensor->GetGameObject()); }, true, false},
        {"the body of the sensor's parent removed",
         [&](World& w) {
             DestroyImmediate(body(w.sensor));
             w.parent->AddComponent<Rigidbody>();
             under(w.sensor, w.parent);
         },
         [](World& w) { DestroyImmediate(w.parent->GetComponent<Rigidbody>()); }, true, false},
        {"the sensor's body disabled", nullptr, [&](World& w) { body(w.sensor)->SetEnabled(false); }, true, false},
        {"the sensor's disabled body enabled", [&](World& w) { body(w.sensor)->SetEnabled(false); },
         [&](World& w) { body(w.sensor)->SetEnabled(true); }, false, true},
        {"the sensor's collision detection switched off", nullptr,
         [&](World& w) { body(w.sensor)->SetDetectCollisions(false); }, true, false},
        {"the target's silent body speaks again",
         [](World& w) { w.target->GetGameObject().AddComponent<Rigidbody>().SetDetectCollisions(false); },
         [](World& w) { w.target->GetGameObject().GetComponent<Rigidbody>()->SetDetectCollisions(true); }, false, true},
        // The new body takes the state the removed one left: the sensor must not take it for its own.
        {"the sensor's body removed, a body made elsewhere", nullptr,
         [&](World& w) {
             DestroyImmediate(body(w.sensor));
             GameObject::Create("Elsewhere").AddComponent<Rigidbody>();
         },
         true, false},
        {"the sensor's first body removed, its second takes over",
         [](World& w) { w.sensor->GetGameObject().AddComponent<Rigidbody>(); },
         [&](World& w) { DestroyImmediate(body(w.sensor)); }, true, true},
    };
    const Calls met = {"Sensor:Target", "Target:Sensor"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field f;
        World w{&f.Box("Sensor", 0, "WEAPON_ENEMY", true, true), &f.Box("Target", 0.5f, "ENEMY", false, false),
                &GameObject::Create("Parent")};
        if (c.before) {
            c.before(w);
        }
        f.physics->RunTriggerPass();
        EXPECT_EQ(*f.calls, c.metBefore ? met : Calls{});
        f.calls->clear();
        c.change(w);
        f.physics->RunTriggerPass();
        EXPECT_EQ(*f.calls, c.metAfter ? met : Calls{});
    }
}

// Each pass keeps a collider's world box while nothing that places it changed; any change above it, however deep,
// must still be seen by the next pass.
TEST(TriggerPairTest, BoxesMovedTurnedOrResizedBetweenPassesMeetWhereTheyAreNow) {
    struct World {
        BoxCollider* sensor;
        BoxCollider* target;
        Transform* parent;
        Transform* grandparent;
    };
    struct Case {
        const char* what;
        std::function<void(World&)> change;  // between the passes
        bool metAfter;
        std::function<void(World&)> before = nullptr;  // before the first pass
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](World&) {}, true},
        {"the grandparent moved away",
         [](World& w) {
             w.grandparent->SetPosition({40, 0, 0});
         },
         false},
        // The sensor's own matrix was never read by the pass, so its stale mark stays set across the move.
        {"the grandparent moved away after the parent's matrix was read",
         [](World& w) {
             (void)w.parent->LocalToWorldMatrix();
             w.grandparent->SetLocalPosition({40, 0, 0});
         },
         false},
        {"the parent turned the sensor away",
         [](World& w) {
             w.parent->SetEulerAngles({0, 180, 0});
         },
         false},
        // Four times wider, the sensor stands at 9 and spans 7 to 11.
        {"the parent grew the sensor over a far target",
         [](World& w) {
             w.target->GetTransform().SetPosition({10.5f, 0, 0});
             w.parent->SetLocalScale({4, 1, 1});
         },
         true},
        {"the sensor's centre moved away",
         [](World& w) {
             w.sensor->SetCenter({20, 0, 0});
         },
         false},
        // A box carried along keeps its turn and its centre's offset from its object.
        {"the grandparent carried a box centred above its object over to a far target",
         [](World& w) {
             w.grandparent->SetPosition({9, 0, 0});
             w.target->GetTransform().SetPosition({10.5f, 5, 0});
         },
         true,
         [](World& w) {
             w.sensor->SetCenter({0, 5, 0});
             w.target->GetTransform().SetPosition({0.5f, 5, 0});
         }},
        {"the sensor shrank out of reach of a moved target",
         [](World& w) {
             w.target->GetTransform().SetPosition({0.9f, 0, 0});
             w.sensor->SetSize({0.1f, 0.1f, 0.1f});
         },
         false},
    };
    const Calls met = {"Sensor:Target", "Target:Sensor"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field f;
        World w{&f.Box("Sensor", 0, "WEAPON_ENEMY", true, true), &f.Box("Target", 0.5f, "ENEMY", false, false),
                &GameObject::Create("Parent").GetTransform(), &GameObject::Create("Grandparent").GetTransform()};
        // The sensor stands at the origin, 3 to the right of its parent.
        w.grandparent->SetPosition({-1, 0, 0});
        w.parent->SetParent(w.grandparent);
        w.parent->SetLocalPosition({-2, 0, 0});
        w.sensor->GetTransform().SetParent(w.parent);
        w.sensor->GetTransform().SetLocalPosition({3, 0, 0});
        if (c.before) {
            c.before(w);
        }
        f.physics->RunTriggerPass();
        ASSERT_EQ(*f.calls, met);
        f.calls->clear();
        c.change(w);
        f.physics->RunTriggerPass();
        EXPECT_EQ(*f.calls, c.metAfter ? met : Calls{});
    }
}

TEST_F(TriggerTest, StaysComeBySensorCreationThenTargetCreationEveryStep) {
    SetBattleLayerMatrix(*physics);
    // Weapons (triggers with kinematic bodies) and characters (triggers with bodies) made in mixed order, all on one
    // spot; weapons meet no weapons and characters no characters.
    Box("T2", 0.1f, "ENEMY", true, true);
    Box("S3", 0.2f, "WEAPON_DEFENDER", true, true);
    Box("T1", 0.3f, "ENEMY", true, true);
    Box("S1", 0.4f, "WEAPON_DEFENDER", true, true);
    Box("T3", 0.5f, "ENEMY", true, true);
    Box("S2", 0.6f, "WEAPON_DEFENDER", true, true);
    Calls once;
    for (const char* s : {"S3", "S1", "S2"}) {
        for (const char* t : {"T2", "T1", "T3"}) {
            once.push_back(std::string(s) + ":" + t);
            once.push_back(std::string(t) + ":" + s);
        }
    }
    h.Step();  // the first frame holds one fixed step
    EXPECT_EQ(*calls, once);
    calls->clear();
    h.Step();  // the second two
    Calls twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(*calls, twice);
}

TEST_F(TriggerTest, AColliderWokenLateKeepsItsCreationPlace) {
    // Made second on an inactive object, so it wakes last: its place in the order is still the second.
    Box("S1", 0, "WEAPON_DEFENDER", true, true);
    GameObject& later = GameObject::Create("S2");
    later.SetActive(false);
    later.SetLayer(Layers::NameToLayer("WEAPON_DEFENDER"));
    later.AddComponent<StayRecorder>().calls = calls;
    later.AddComponent<Rigidbody>().SetIsKinematic(true);
    later.AddComponent<BoxCollider>().SetIsTrigger(true);
    Box("S3", 0, "WEAPON_DEFENDER", true, true);
    Box("T", 0, "ENEMY", false, false);
    later.SetActive(true);
    SetBattleLayerMatrix(*physics);
    physics->RunTriggerPass();
    EXPECT_EQ(*calls, (Calls{"S1:T", "T:S1", "S2:T", "T:S2", "S3:T", "T:S3"}));
}

// Between passes a sensor leaves the pass and comes back, or colliders come and go: whoever meets is heard in the
// order the colliders were made, whatever happened to them since.
TEST(TriggerPairTest, CollidersThatLeaveAndComeBackKeepTheirCreationPlace) {
    struct World {
        Field* f;
        BoxCollider* s2;
        BoxCollider* t;
        GameObject* holder;  // an active object of its own, away from the others
    };
    struct Case {
        const char* what;
        std::function<void(World&)> leave;
        Calls away;
        std::function<void(World&)> back;
        Calls after;
    };
    const Calls all = {"S1:T", "T:S1", "S2:T", "T:S2", "S3:T", "T:S3"};
    const Calls without = {"S1:T", "T:S1", "S3:T", "T:S3"};
    const std::vector<Case> cases = {
        {"disabled, enabled", [](World& w) { w.s2->SetEnabled(false); }, without,
         [](World& w) { w.s2->SetEnabled(true); }, all},
        {"deactivated, activated", [](World& w) { w.s2->GetGameObject().SetActive(false); }, without,
         [](World& w) { w.s2->GetGameObject().SetActive(true); }, all},
        {"put on a layer that does not meet the target's, put back with its tree",
         [](World& w) { w.s2->GetGameObject().SetLayer(Layers::NameToLayer("WEAPON_ENEMY")); }, without,
         [](World& w) { w.s2->GetGameObject().SetLayerRecursively(Layers::NameToLayer("WEAPON_DEFENDER")); }, all},
        {"moved away, moved back",
         [](World& w) {
             w.s2->GetTransform().SetPosition({30, 0, 0});
         },
         without,
         [](World& w) {
             w.s2->GetTransform().SetPosition({0, 0, 0});
         },
         all},
        {"put under an inactive parent, taken out",
         [](World& w) {
             w.holder->SetActive(false);
             w.s2->GetTransform().SetParent(&w.holder->GetTransform());
         },
         without, [](World& w) { w.s2->GetTransform().SetParent(nullptr); }, all},
        {"put under a far parent in its place, the parent moved over",
         [](World& w) { w.s2->GetTransform().SetParent(&w.holder->GetTransform(), false); }, without,
         [](World& w) {
             w.holder->GetTransform().SetPosition({0, 0, 0});
         },
         all},
        {"removed, a new sensor made",
         [](World& w) { DestroyImmediate(&w.s2->GetGameObject()); },
         without,
         [](World& w) { w.f->Box("S4", 0, "WEAPON_DEFENDER", true, true); },
         {"S1:T", "T:S1", "S3:T", "T:S3", "S4:T", "T:S4"}},
        {"a second target made, the first disabled",
         [](World& w) { w.f->Box("U", 0, "ENEMY", false, false); },
         {"S1:T", "T:S1", "S1:U", "U:S1", "S2:T", "T:S2", "S2:U", "U:S2", "S3:T", "T:S3", "S3:U", "U:S3"},
         [](World& w) { w.t->SetEnabled(false); },
         {"S1:U", "U:S1", "S2:U", "U:S2", "S3:U", "U:S3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field f;
        f.Box("S1", 0, "WEAPON_DEFENDER", true, true);
        World w{&f, &f.Box("S2", 0, "WEAPON_DEFENDER", true, true), nullptr, nullptr};
        f.Box("S3", 0, "WEAPON_DEFENDER", true, true);
        w.t = &f.Box("T", 0, "ENEMY", false, false);
        w.holder = &GameObject::Create("Holder");
        w.holder->GetTransform().SetPosition({30, 0, 0});
        SetBattleLayerMatrix(*f.physics);
        f.physics->RunTriggerPass();
        ASSERT_EQ(*f.calls, all);
        f.calls->clear();
        c.leave(w);
        f.physics->RunTriggerPass();
        EXPECT_EQ(*f.calls, c.away);
        f.calls->clear();
        c.back(w);
        f.physics->RunTriggerPass();
        EXPECT_EQ(*f.calls, c.after);
    }
}

TEST(TriggerPairTest, ACallbackChangesWhatLaterPairsOfThePassMeet) {
    struct Case {
        const char* what;
        // What S1's stay does to the world (s2, target).
        std::function<void(BoxCollider& s2, BoxCollider& target)> react;
        Calls expected;
        Calls nextStep;
    };
    const Calls all = {"S1:T", "T:S1", "S2:T", "T:S2"};
    const std::vector<Case> cases = {
        {"nothing", [](BoxCollider&, BoxCollider&) {}, all, all},
        {"the later sensor's collider disabled",
         [](BoxCollider& s2, BoxCollider&) { s2.SetEnabled(false); },
         {"S1:T", "T:S1"},
         {"S1:T", "T:S1"}},
        {"the later sensor's object deactivated",
         [](BoxCollider& s2, BoxCollider&) { s2.GetGameObject().SetActive(false); },
         {"S1:T", "T:S1"},
         {"S1:T", "T:S1"}},
        {"the later sensor's detection off",
         [](BoxCollider& s2, BoxCollider&) {
             s2.GetGameObject().GetComponent<Rigidbody>()->SetDetectCollisions(false);
         },
         {"S1:T", "T:S1"},
         {"S1:T", "T:S1"}},
        {"the target deactivated: its own half goes too",
         [](BoxCollider&, BoxCollider& t) { t.GetGameObject().SetActive(false); },
         {"S1:T"},
         {}},
        {"the target removed at once",
         [](BoxCollider&, BoxCollider& t) { DestroyImmediate(&t.GetGameObject()); },
         {"S1:T"},
         {}},
        {"the later sensor removed at once",
         [](BoxCollider& s2, BoxCollider&) { DestroyImmediate(&s2.GetGameObject()); },
         {"S1:T", "T:S1"},
         {"S1:T", "T:S1"}},
        {"the later sensor destroyed (removed at the frame's end)",
         [](BoxCollider& s2, BoxCollider&) { Destroy(&s2.GetGameObject()); },
         all,
         {"S1:T", "T:S1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field f;
        BoxCollider& s1 = f.Box("S1", 0, "WEAPON_DEFENDER", true, true);
        BoxCollider& s2 = f.Box("S2", 0, "WEAPON_DEFENDER", true, true);
        BoxCollider& target = f.Box("T", 0, "ENEMY", false, false);
        SetBattleLayerMatrix(*f.physics);
        bool once = true;
        Field::RecorderOf(s1).react = [&](Component&) {
            if (once) {
                once = false;
                c.react(s2, target);
            }
        };
        f.h.Step();  // one fixed step
        EXPECT_EQ(*f.calls, c.expected);
        f.calls->clear();
        f.physics->RunTriggerPass();
        EXPECT_EQ(*f.calls, c.nextStep);
    }
}

// An object none of whose components listens to lasting contacts is passed by from then on, until a component is
// added to it: the listener added is heard from its first contact.
TEST(TriggerPairTest, AListenerAddedToAQuietObjectHearsItsStays) {
    struct Case {
        const char* what;
        bool bySensor;  // added by the sensor's stay in the third pass, else before it
    };
    const Case cases[] = {{"between passes", false}, {"by the sensor's stay", true}};
    const Calls heard = {"S:T", "T:S"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field f;
        BoxCollider& sensor = f.Box("S", 0, "WEAPON_DEFENDER", true, true);
        GameObject& quiet = GameObject::Create("T");
        quiet.SetLayer(Layers::NameToLayer("ENEMY"));
        quiet.AddComponent<Rigidbody>().SetIsKinematic(true);
        quiet.AddComponent<BoxCollider>();
        SetBattleLayerMatrix(*f.physics);
        auto listen = [&] { quiet.AddComponent<StayRecorder>().calls = f.calls; };
        f.physics->RunTriggerPass();
        f.physics->RunTriggerPass();
        EXPECT_EQ(*f.calls, (Calls{"S:T", "S:T"}));
        f.calls->clear();
        if (c.bySensor) {
            Field::RecorderOf(sensor).react = [&](Component&) {
                if (quiet.GetComponent<StayRecorder>() == nullptr) {
                    listen();
                }
            };
        } else {
            listen();
        }
        f.physics->RunTriggerPass();
        EXPECT_EQ(*f.calls, heard);
        f.calls->clear();
        f.physics->RunTriggerPass();
        EXPECT_EQ(*f.calls, heard);
    }
}

TEST_F(TriggerTest, ABodyMovedInAStepMeetsInThatStepsPass) {
    BoxCollider& mover = Box("Mover", 0, "Default", true, true);
    Rigidbody& body = *mover.GetGameObject().GetComponent<Rigidbody>();
    body.SetIsKinematic(false);
    body.SetVelocity({25, 0, 0});  // half a unit a step
    Box("Wall", 2, "Default", false, false);
    h.Step();  // one step: at 0.5, a half unit short of the wall
    EXPECT_TRUE(calls->empty());
    h.Step();  // two steps: touching at 1, inside at 1.5
    EXPECT_EQ(mover.GetTransform().Position().x, 1.5f);
    EXPECT_EQ(*calls, (Calls{"Mover:Wall", "Wall:Mover", "Mover:Wall", "Wall:Mover"}));
}

TEST_F(TriggerTest, ManySensorsOverAFieldMeetWhatTheyOverlapAndNothingElse) {
    // Rows of unit sensors half a unit apart in x against one target per row: each target meets the sensors whose
    // boxes reach it, whatever the sweep's order.
    SetBattleLayerMatrix(*physics);
    for (int row = 0; row < 5; ++row) {
        for (int i = 0; i < 20; ++i) {
            BoxCollider& s = Box("S", 0.5f * static_cast<float>(i), "WEAPON_DEFENDER", true, true);
            s.GetTransform().SetPosition({0.5f * static_cast<float>(i), 0, 3.0f * static_cast<float>(row)});
        }
        BoxCollider& t = Box("T" + std::to_string(row), 4.0f, "ENEMY", false, false);
        t.GetTransform().SetPosition({4.0f, 0, 3.0f * static_cast<float>(row)});
    }
    physics->RunTriggerPass();
    // Sensors at 3.0 to 5.0 reach the target at 4 (touching at both ends): five a row, two callbacks each.
    EXPECT_EQ(physics->LastPairCount(), 25u);
    EXPECT_EQ(calls->size(), 50u);
    EXPECT_LT(physics->LastBoxTests(), 100u);  // the broad phase spares the other 475 sensor pairs
}

TEST_F(TriggerTest, CollidersMadeAfterManyWentMeetByTheirOwnBoxesAndSwitches) {
    // Sensors far off, each with a kept box (a foe in the field has the pass work them out), go; the colliders made
    // next take what the pass kept for the gone ones' places, and must meet by their own boxes, switches and
    // bodies: only the sensor at 0.5 and the target at 0.
    SetBattleLayerMatrix(*physics);
    Box("Foe", -100.0f, "ENEMY", false, false);
    std::vector<GameObject*> gone;
    for (int i = 0; i < 100; ++i) {
        BoxCollider& s = Box("Far", 1000.0f + 3.0f * static_cast<float>(i), "WEAPON_DEFENDER", true, true);
        gone.push_back(&s.GetGameObject());
    }
    physics->RunTriggerPass();
    for (GameObject* object : gone) {
        DestroyImmediate(object);
    }
    for (int i = 0; i < 100; ++i) {
        Box("T" + std::to_string(i), 3.0f * static_cast<float>(i), "ENEMY", false, false);
    }
    Box("S", 0.5f, "WEAPON_DEFENDER", true, true);
    physics->RunTriggerPass();
    EXPECT_EQ(*calls, (Calls{"S:T0", "T0:S"}));
}

// The pairs that the box test of every pair of boxes whose layers meet finds (one a trigger), by name.
std::set<std::pair<std::string, std::string>> PairsByBoxTests(const PhysicsSystem& physics,
                                                              const std::vector<BoxCollider*>& boxes) {
    std::set<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        for (std::size_t j = i + 1; j < boxes.size(); ++j) {
            const BoxCollider& a = *boxes[i];
            const BoxCollider& b = *boxes[j];
            if ((a.IsTrigger() || b.IsTrigger()) &&
                physics.LayersMeet(a.GetGameObject().Layer(), b.GetGameObject().Layer()) &&
                BoxesOverlap(a.WorldBox(), b.WorldBox())) {
                pairs.insert({a.Name(), b.Name()});
            }
        }
    }
    return pairs;
}

// The pairs the stays heard name, each once, the box made first ("B<n>" numbers them) first.
std::set<std::pair<std::string, std::string>> PairsMet(const Calls& calls) {
    std::set<std::pair<std::string, std::string>> met;
    for (const std::string& call : calls) {
        const std::string own = call.substr(0, call.find(':'));
        const std::string other = call.substr(call.find(':') + 1);
        const bool ownFirst = std::stoi(own.substr(1)) < std::stoi(other.substr(1));
        met.insert(ownFirst ? std::pair{own, other} : std::pair{other, own});
    }
    return met;
}

TEST(TriggerPairTest, TheSweepFindsWhatPairByPairTestsFindHoweverTheBoxesLie) {
    // Turned boxes of the battle's layers strewn along x, along z, or stacked up one vertical line (where the sweep
    // runs upwards), then moved past each other, nudged with some switched off, and switched back on with some on
    // other layers (the pass puts its boxes down in the last pass's order): each pass must meet exactly the pairs
    // that the box test of every pair of boxes on whose layers meet finds, once each.
    struct Layout {
        const char* what;
        glm::vec3 spread;
    };
    const std::vector<Layout> layouts = {
        {"along x", {12, 0.5f, 3}}, {"along z", {3, 0.5f, 12}}, {"stacked up", {0, 8, 0}}};
    const std::vector<const char*> layers = {"DEFENDER",     "ENEMY",          "WEAPON_DEFENDER",
                                             "WEAPON_ENEMY", "ARROW_DEFENDER", "ARROW_ENEMY"};
    for (const Layout& layout : layouts) {
        SCOPED_TRACE(layout.what);
        Field f;
        SetBattleLayerMatrix(*f.physics);
        std::vector<BoxCollider*> boxes;
        for (int i = 0; i < 60; ++i) {
            // Fixed pseudo-random places in [0, 1) per axis.
            const float u = std::fmod(0.6180339f * static_cast<float>(i), 1.0f);
            const float v = std::fmod(0.4142135f * static_cast<float>(i * 7 + 3), 1.0f);
            const float w = std::fmod(0.7320508f * static_cast<float>(i * 3 + 1), 1.0f);
            BoxCollider& box = f.Box("B" + std::to_string(i), 0, layers[static_cast<std::size_t>(i) % layers.size()],
                                     i % 3 != 0, true);
            box.GetTransform().SetPosition(glm::vec3(u, v, w) * layout.spread);
            box.GetTransform().SetEulerAngles({0, 37.0f * static_cast<float>(i), 11.0f * static_cast<float>(i % 4)});
            box.SetSize({0.4f + u, 0.6f, 0.3f + w});
            boxes.push_back(&box);
        }
        // Two unit boxes touching face to face along the way the boxes spread, past the far end of the field.
        const glm::vec3 along = glm::normalize(layout.spread * glm::vec3(1, layout.spread.x == 0.0f ? 1.0f : 0.0f, 1));
        const glm::vec3 far = layout.spread * 2.0f + glm::vec3(5.0f);
        f.Box("B60", 0, "WEAPON_DEFENDER", true, true).GetTransform().SetPosition(far);
        f.Box("B61", 0, "ENEMY", false, true).GetTransform().SetPosition(far + along);
        const std::vector<const char*> passes = {"first pass", "after the move", "nudged, some off",
                                                 "back on, some on other layers"};
        for (std::size_t pass = 0; pass < passes.size(); ++pass) {
            SCOPED_TRACE(passes[pass]);
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                Transform& t = boxes[i]->GetTransform();
                if (pass == 1 && i % 2 == 0) {
                    // Every other box slides the other way across the field.
                    t.SetPosition(layout.spread - t.Position());
                } else if (pass == 2) {
                    t.SetPosition(t.Position() + glm::vec3(i % 3 == 0 ? 0.3f : -0.2f, 0.1f, i % 2 == 0 ? 0.25f : 0));
                    boxes[i]->SetEnabled(i % 5 != 0);
                } else if (pass == 3) {
                    boxes[i]->SetEnabled(true);
                    if (i % 7 == 0) {
                        boxes[i]->GetGameObject().SetLayer(Layers::NameToLayer(layers[(i + 1) % layers.size()]));
                    }
                }
            }
            std::vector<BoxCollider*> on;
            std::copy_if(boxes.begin(), boxes.end(), std::back_inserter(on),
                         [](const BoxCollider* box) { return box->Enabled(); });
            std::set<std::pair<std::string, std::string>> expected = PairsByBoxTests(*f.physics, on);
            expected.insert({"B60", "B61"});
            f.calls->clear();
            f.physics->RunTriggerPass();
            const std::set<std::pair<std::string, std::string>> met = PairsMet(*f.calls);
            EXPECT_GT(expected.size(), 5u);
            EXPECT_EQ(met, expected);
            EXPECT_EQ(f.physics->LastPairCount(), expected.size());
            EXPECT_EQ(f.calls->size(), 2 * expected.size());
        }
    }
}

// A bone of a unit's chain under parent.
Transform& Bone(Transform& parent, glm::vec3 at, glm::vec3 scale = glm::vec3(1.0f)) {
    Transform& t = GameObject::Create("Bone").GetTransform();
    t.SetParent(&parent, false);
    t.SetLocalPosition(at);
    t.SetLocalScale(scale);
    return t;
}

TEST(TriggerPairTest, WeaponsOnTurningBoneChainsMeetWhatPairByPairTestsFind) {
    // Weapons at the ends of bone chains (offsets, a stretched arm, a mirrored hand, a centre off the weapon's
    // object) among targets near and far, pose after pose, and after a hand reaches further or an arm grows
    // between passes: the pass must meet exactly the pairs that every pair's box test finds.
    Field f;
    SetBattleLayerMatrix(*f.physics);
    std::vector<BoxCollider*> boxes;
    std::vector<Transform*> arms;
    std::vector<Transform*> hands;
    for (int i = 0; i < 40; ++i) {
        const float u = std::fmod(0.6180339f * static_cast<float>(i), 1.0f);
        const float w = std::fmod(0.7320508f * static_cast<float>(i * 3 + 1), 1.0f);
        boxes.push_back(&f.Box("B" + std::to_string(i), 0, "ENEMY", false, true));
        boxes.back()->GetTransform().SetPosition({8.0f * u, 1.5f, 8.0f * w});
    }
    for (int i = 0; i < 12; ++i) {
        Transform& root = GameObject::Create("Unit").GetTransform();
        root.SetPosition({0.7f * static_cast<float>(i), 0, 0.7f * static_cast<float>((i * 5) % 12)});
        Transform& body = Bone(root, {0, 0.8f, 0});
        Transform& arm = Bone(body, {0.4f, 0.5f, 0}, {1, 1.5f, 1});
        Transform& hand = Bone(arm, {0, 0.6f, 0}, {-1, 1, 1});
        BoxCollider& weapon = f.Box("B" + std::to_string(40 + i), 0, "WEAPON_DEFENDER", true, true);
        weapon.GetTransform().SetParent(&hand, false);
        weapon.GetTransform().SetLocalPosition({0.1f, 0.2f, 0});
        weapon.SetCenter({0, 0.5f, 0});
        weapon.SetSize({0.2f, 1.2f, 0.2f});
        boxes.push_back(&weapon);
        arms.push_back(&arm);
        hands.push_back(&hand);
    }
    for (int pose = 0; pose < 6; ++pose) {
        SCOPED_TRACE("pose " + std::to_string(pose));
        for (std::size_t i = 0; i < arms.size(); ++i) {
            const float turn = 47.0f * static_cast<float>(pose) + 29.0f * static_cast<float>(i);
            arms[i]->SetLocalEulerAngles({turn, 0.5f * turn, 0});
            hands[i]->SetLocalEulerAngles({0, 0, -1.5f * turn});
            if (pose == 3 && i % 2 == 0) {
                hands[i]->SetLocalPosition({0, 2.5f, 0});
            }
            if (pose == 4 && i % 3 == 0) {
                arms[i]->SetLocalScale({1, 3, 1});
            }
        }
        const std::set<std::pair<std::string, std::string>> expected = PairsByBoxTests(*f.physics, boxes);
        f.calls->clear();
        f.physics->RunTriggerPass();
        EXPECT_GT(expected.size(), 3u);
        EXPECT_EQ(PairsMet(*f.calls), expected);
    }
}

TEST(TriggerPairTest, TwoLinesOfUnitsMovingAndSwingingTogetherMeetInCreationOrder) {
    // Two facing lines of units, each a body box on its root and a weapon at the end of a bone chain, all moving,
    // turning and swinging between passes, as many at once as a battle moves; at one pose a unit's root goes
    // where no number is finite, and comes back. Each pass must deliver exactly the pairs every pair's box test
    // finds, weapon first, in the order of the weapons' creation, then the targets'.
    Field f;
    SetBattleLayerMatrix(*f.physics);
    std::vector<BoxCollider*> boxes;
    std::vector<Transform*> roots;
    std::vector<Transform*> arms;
    for (int i = 0; i < 64; ++i) {
        const bool defender = i % 2 == 0;
        BoxCollider& unit = f.Box("B" + std::to_string(boxes.size()), 0, defender ? "DEFENDER" : "ENEMY", false, true);
        unit.SetCenter({0, 1, 0});
        unit.SetSize({0.8f, 2, 0.8f});
        boxes.push_back(&unit);
        Transform& root = unit.GetTransform();
        roots.push_back(&root);
        Transform& arm = Bone(Bone(root, {0, 0.9f, 0}), {0.35f, 0.4f, 0});
        BoxCollider& weapon =
            f.Box("B" + std::to_string(boxes.size()), 0, defender ? "WEAPON_DEFENDER" : "WEAPON_ENEMY", true, true);
        weapon.GetTransform().SetParent(&Bone(arm, {0, 0.5f, 0}), false);
        weapon.SetCenter({0, 0.9f, 0});
        weapon.SetSize({0.15f, 1.9f, 0.15f});
        boxes.push_back(&weapon);
        arms.push_back(&arm);
    }
    const std::size_t lost = 17;
    for (int pose = 0; pose < 6; ++pose) {
        SCOPED_TRACE("pose " + std::to_string(pose));
        for (std::size_t i = 0; i < roots.size(); ++i) {
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            const float step = 0.13f * static_cast<float>(pose) * static_cast<float>(i % 5);
            // Each side faces the other across a narrow gap.
            roots[i]->SetPosition({side * (0.3f - 0.02f * step), 0, 0.55f * static_cast<float>(i / 2) + step});
            roots[i]->SetEulerAngles({0, -side * 90.0f + 7.0f * static_cast<float>(pose + static_cast<int>(i)), 0});
            arms[i]->SetLocalEulerAngles({53.0f * static_cast<float>(pose) + 31.0f * static_cast<float>(i), 0, 10});
        }
        if (pose == 2) {
            roots[lost]->SetPosition({std::nanf(""), 0, 0});
        }
        std::vector<std::pair<int, int>> expected;
        for (const auto& [a, b] : PairsByBoxTests(*f.physics, boxes)) {
            const int na = std::stoi(a.substr(1));
            const int nb = std::stoi(b.substr(1));
            // The weapon, a trigger, senses; of two weapons the one on the higher layer.
            const bool aSenses = boxes[na]->IsTrigger() != boxes[nb]->IsTrigger()
                                     ? boxes[na]->IsTrigger()
                                     : boxes[na]->GetGameObject().Layer() > boxes[nb]->GetGameObject().Layer();
            expected.push_back(aSenses ? std::pair{na, nb} : std::pair{nb, na});
        }
        std::sort(expected.begin(), expected.end());
        Calls order;
        for (const auto& [sensor, target] : expected) {
            order.push_back("B" + std::to_string(sensor) + ":B" + std::to_string(target));
            order.push_back("B" + std::to_string(target) + ":B" + std::to_string(sensor));
        }
        f.calls->clear();
        f.physics->RunTriggerPass();
        EXPECT_GT(expected.size(), 40u);
        EXPECT_EQ(*f.calls, order);
        if (pose == 2) {
            // The lost unit's body and weapon meet nothing.
            const int body = static_cast<int>(2 * lost);
            EXPECT_TRUE(std::none_of(expected.begin(), expected.end(), [&](const std::pair<int, int>& pair) {
                return pair.first / 2 == body / 2 || pair.second / 2 == body / 2;
            }));
        }
    }
}

TEST(TriggerPairTest, AWeaponWhoseChainReachesFurtherMeetsWhatItReachesNow) {
    // A weapon at the end of an arm pointed along +x, short of a target beyond any turn of its bones; between two
    // passes something below the unit's root reaches it further.
    struct Rig {
        Transform* root;
        Transform* body;
        Transform* arm;
        Transform* hand;
        BoxCollider* weapon;
    };
    struct Case {
        const char* what;
        std::function<void(Rig&)> change;
        bool met;
    };
    const std::vector<Case> cases = {
        {"nothing changed", [](Rig&) {}, false},
        {"the root moved over",
         [](Rig& r) {
             r.root->SetPosition({3.4f, 0, 0});
         },
         true},
        {"the hand reached further",
         [](Rig& r) {
             r.hand->SetLocalPosition({0, 4, 0});
         },
         true},
        {"the weapon slid along the hand",
         [](Rig& r) {
             r.weapon->GetTransform().SetLocalPosition({0, 3.6f, 0});
         },
         true},
        {"the body moved under the root",
         [](Rig& r) {
             r.body->SetLocalPosition({3.4f, 0.8f, 0});
         },
         true},
        {"the arm grew",
         [](Rig& r) {
             r.arm->SetLocalScale({1, 5, 1});
         },
         true},
        {"the body grew",
         [](Rig& r) {
             r.body->SetLocalScale({3.4f, 1, 1});
         },
         true},
        {"the weapon's box grew",
         [](Rig& r) {
             r.weapon->SetSize({0.2f, 7, 0.2f});
         },
         true},
        {"the weapon went to a longer hand",
         [](Rig& r) {
             Transform& far = GameObject::Create("Far").GetTransform();
             far.SetParent(r.arm, false);
             far.SetLocalPosition({0, 4, 0});
             r.weapon->GetTransform().SetParent(&far, false);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Field f;
        SetBattleLayerMatrix(*f.physics);
        Rig r{};
        r.root = &GameObject::Create("Unit").GetTransform();
        r.body = &Bone(*r.root, {0, 0.8f, 0});
        r.arm = &Bone(*r.body, {0.4f, 0.5f, 0});
        r.arm->SetLocalEulerAngles({0, 0, -90});
        r.hand = &Bone(*r.arm, {0, 0.6f, 0});
        r.weapon = &f.Box("Weapon", 0, "WEAPON_DEFENDER", true, true);
        r.weapon->GetTransform().SetParent(r.hand, false);
        r.weapon->GetTransform().SetLocalPosition({0, 0.2f, 0});
        r.weapon->SetCenter({0, 0.5f, 0});
        r.weapon->SetSize({0.2f, 1.2f, 0.2f});
        BoxCollider& target = f.Box("Target", 5, "ENEMY", false, true);
        target.GetTransform().SetPosition({5, 1.3f, 0});
        f.physics->RunTriggerPass();
        ASSERT_EQ(*f.calls, Calls{});
        c.change(r);
        ASSERT_EQ(BoxesOverlap(r.weapon->WorldBox(), target.WorldBox()), c.met);
        f.physics->RunTriggerPass();
        const Calls met = {"Weapon:Target", "Target:Weapon"};
        EXPECT_EQ(*f.calls, c.met ? met : Calls{});
    }
}

}  // namespace
}  // namespace fen::test
