// Waking, enabling, activation, component lookups, handles, find, layers and application messages.

#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Recorder.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"

namespace fen::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Builds small object trees in a live Engine and checks which hooks run, in what order and in
// which frame. The fixture owns the engine and a CallLog; Recorder components write their hooks
// into that log, and the number after the @ moves from 0 to 1 once a frame has run. Tests change
// activity, parents or components, step with Frame where an effect waits for the end of the frame,
// and then read the log or look objects up. Other tests use plain marker components to check
// lookups by type, where the place in the tree and the class hierarchy decide the answer.
class LifecycleTest : public ::testing::Test {
  protected:
    CallLog log;  // outlives the engine, whose teardown still records
    Engine engine;

    // The object is created at the top level first and joined to its parent afterwards, so each
    // tree built here also goes through SetParent.
    GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject& o = engine.CreateObject(name);
        if (parent != nullptr) {
            o.GetTransform().SetParent(&parent->GetTransform());
        }
        return o;
    }
};

TEST_F(LifecycleTest, DisabledComponentWakesButIsNotEnabled) {
    GameObject& o = Make("O");
    // Switched off before the component is added, so that neither hook can run yet. Awake waits
    // for the object to be active; OnEnable needs the component to be enabled as well.
    o.SetActive(false);
    Recorder& r = o.AddComponent<Recorder>(log, "R");
    r.SetEnabled(false);
    EXPECT_THAT(log.Of(), IsEmpty());
    o.SetActive(true);
    EXPECT_THAT(log.Of(), ElementsAre("Awake@0"));
    r.SetEnabled(true);
    EXPECT_THAT(log.Of(), ElementsAre("Awake@0", "OnEnable@0"));
}

TEST_F(LifecycleTest, ActivationWalksTheTreeAndStopsRoutines) {
    GameObject& parent = Make("Parent");
    GameObject& child = Make("Child", &parent);
    GameObject& grandChild = Make("GrandChild", &child);
    parent.SetActive(false);
    parent.AddComponent<Recorder>(log, "P");
    grandChild.AddComponent<Recorder>(log, "G");
    // Gives the grandchild its own reason to be off, besides the inactive parent above it. Both
    // have to go before its Recorder wakes.
    grandChild.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());

    parent.SetActive(true);
    // Of without a name takes in all recorders, so the two calls from P also show that G has
    // stayed silent.
    EXPECT_THAT(log.Of(), ElementsAre("Awake@0", "OnEnable@0"));  // the grandchild is still off itself
    grandChild.SetActive(true);
    EXPECT_THAT(log.Of("G"), ElementsAre("Awake@0", "OnEnable@0"));

    parent.SetActive(false);
    // The grandchild is disabled through an ancestor two levels up, yet its own flag stays true,
    // as the checks below show.
    EXPECT_THAT(log.Of("G"), ElementsAre("Awake@0", "OnEnable@0", "OnDisable@0"));
    EXPECT_FALSE(grandChild.ActiveInHierarchy());
    EXPECT_TRUE(grandChild.ActiveSelf());
}

TEST_F(LifecycleTest, ReparentingChangesActivity) {
    GameObject& off = Make("Off");
    off.SetActive(false);
    GameObject& mover = Make("Mover");
    mover.AddComponent<Recorder>(log, "M");
    // Joining an inactive parent disables the component and leaving it enables it again, while
    // Awake runs just once over both moves.
    mover.GetTransform().SetParent(&off.GetTransform());
    EXPECT_FALSE(mover.ActiveInHierarchy());
    mover.GetTransform().SetParent(nullptr);
    EXPECT_TRUE(mover.ActiveInHierarchy());
    EXPECT_THAT(log.Of("M"), ElementsAre("Awake@0", "OnEnable@0", "OnDisable@0", "OnEnable@0"));
}

// On waking, looks below itself for a child with a Peeker and notes whether that one already
// carries the value 7. The test sets this value only after adding the component, so seeing it
// proves that waking waited for the tree to be finished.
class Peeker : public Component {
  public:
    int value = 0;
    bool childSeenUnawake = false;
    bool awake = false;

  protected:
    void Awake() override {
        awake = true;
        Transform* child = GetTransform().Find("Child");
        // The child's own Peeker finds nothing below it and leaves childSeenUnawake false.
        if (child != nullptr) {
            auto* other = child->GetGameObject().GetComponent<Peeker>();
            childSeenUnawake = other != nullptr && other->value == 7;
        }
    }
};

TEST_F(LifecycleTest, ConstructionScopeBuildsTheWholeTreeBeforeAnyWakes) {
    Peeker* parentPeeker = nullptr;
    Peeker* childPeeker = nullptr;
    {
        // Holds back waking until the closing brace destroys it. Without it AddComponent would
        // wake the parent at once, before the child exists. The two pointers are declared outside
        // the block because they are read after it.
        ConstructionScope scope(engine);
        GameObject& parent = Make("Parent");
        parentPeeker = &parent.AddComponent<Peeker>();
        GameObject& child = Make("Child", &parent);
        childPeeker = &child.AddComponent<Peeker>();
        childPeeker->value = 7;
        EXPECT_FALSE(parentPeeker->awake);
        EXPECT_EQ(GameObject::Find("Parent"), nullptr);  // not findable while being built
    }
    EXPECT_TRUE(parentPeeker->awake);
    EXPECT_TRUE(childPeeker->awake);
    EXPECT_TRUE(parentPeeker->childSeenUnawake);
}

// Never ends by itself, so only the engine can stop it. It counts before it yields, which makes
// steps the number of times it was resumed, the start included. The reference means steps must
// outlive the routine.
Routine Forever(int& steps) {
    for (;;) {
        ++steps;
        co_yield nullptr;
    }
}

TEST_F(LifecycleTest, RoutinesEndWhenTheObjectIsDeactivatedAndCannotStartOnAnInactiveOne) {
    ScopedLogCapture capture;
    GameObject& o = Make("O");
    Recorder& r = o.AddComponent<Recorder>(log, "R");
    int steps = 0;
    RoutineHandle handle = r.StartCoroutine(Forever(steps).Named("Forever"));
    engine.RunFrames(2);
    // Starting runs the routine up to its first yield, so one step at the start and two frames
    // make 3.
    EXPECT_EQ(steps, 3);
    r.SetEnabled(false);  // a disabled component keeps its routines
    engine.Frame();
    EXPECT_EQ(steps, 4);
    o.SetActive(false);
    // The routine is gone as soon as the object is switched off, without waiting for a frame.
    EXPECT_FALSE(engine.GetRoutines().IsRunning(handle));
    engine.Frame();
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(r.StartCoroutine(Forever(steps).Named("Again")).Valid());
    // A refused routine does not run even its first step.
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(capture->Has("PLATFORM, Routine Again cannot start: object O is not active"));
}

class Marker : public Component {};
// Derives from Marker so that a lookup for the base must also accept it, while a lookup for
// OtherMarker must pass over a plain Marker.
class OtherMarker : public Marker {};

TEST_F(LifecycleTest, ComponentLookupsSearchSelfParentsAndChildren) {
    GameObject& root = Make("Root");
    GameObject& mid = Make("Mid", &root);
    GameObject& leafA = Make("LeafA", &mid);
    GameObject& leafB = Make("LeafB", &mid);
    Marker& rootMarker = root.AddComponent<Marker>();
    OtherMarker& midMarker = mid.AddComponent<OtherMarker>();
    Marker& leafBMarker = leafB.AddComponent<Marker>();
    // Turns off both leaves as well; the lookups below must give the same components regardless.
    mid.SetActive(false);

    EXPECT_EQ(leafA.GetComponentInParent<Marker>(), &midMarker);  // nearest, inactive included
    EXPECT_EQ(leafA.GetComponentInParent<OtherMarker>(), &midMarker);
    // The search upwards starts at the object itself, so root finds its own marker without having
    // a parent.
    EXPECT_EQ(root.GetComponentInParent<Marker>(), &rootMarker);
    EXPECT_EQ(leafA.GetComponent<Marker>(), nullptr);
    // The order is part of the result: a parent comes before its children.
    EXPECT_EQ(root.GetComponentsInChildren<Marker>(), (std::vector<Marker*>{&rootMarker, &midMarker, &leafBMarker}));
    EXPECT_EQ(mid.GetComponentInChildren<Marker>(), &midMarker);
    EXPECT_EQ(leafA.GetComponentInChildren<Marker>(), nullptr);
    EXPECT_EQ(root.GetComponents<OtherMarker>(), std::vector<OtherMarker*>{});
    EXPECT_EQ(leafBMarker.GetComponentInParent<OtherMarker>(), &midMarker);
}

// A base ahead of the component's own puts its Component part away from the object's start.
struct Tagged {
    // Gives Tagged a vtable of its own. Without one, common ABIs may place the polymorphic Marker
    // part first, and the offset this type is meant to create would be gone.
    virtual ~Tagged() = default;
    int tag = 7;
};
// Can be reached as Tagged, which is no Component, as well as through OtherMarker and Marker, so
// one object must answer to pointers with different addresses.
class TaggedMarker : public Tagged, public OtherMarker {};
// Each N makes a distinct type, related to the others only through Marker.
template <int N>
class NumberedMarker : public Marker {};
class Unmarked : public Component {};

// The fold over the comma runs from left to right, so components are added and recorded in the
// order of N.
template <int... N>
void AddNumbered(GameObject& object, std::vector<Marker*>& markers, std::integer_sequence<int, N...>) {
    (markers.push_back(&object.AddComponent<NumberedMarker<N>>()), ...);
}

TEST_F(LifecycleTest, LookupsOverManyComponentTypesGiveEachAsTheTypeAsked) {
    // More types than a scan keeps its answers for, asked again and again, and types cast across or at an offset.
    GameObject& root = Make("Root");
    GameObject& child = Make("Child", &root);
    std::vector<Marker*> markers;
    Unmarked& unmarked = root.AddComponent<Unmarked>();
    AddNumbered(root, markers, std::make_integer_sequence<int, 12>());
    TaggedMarker& tagged = child.AddComponent<TaggedMarker>();
    markers.push_back(&tagged);
    // This fixes the positions used below: 0 to 11 are root's numbered markers, 12 is tagged, and
    // 13 to 36 are the child's numbers 0 to 23.
    AddNumbered(child, markers, std::make_integer_sequence<int, 24>());
    // Neither Unmarked may turn up in the lists of markers, although both sit among them.
    child.AddComponent<Unmarked>();
    // The later passes ask the same questions of an unchanged tree, so remembered answers are
    // checked as well as first ones.
    for (int pass = 0; pass < 3; ++pass) {
        EXPECT_EQ(root.GetComponentsInChildren<Marker>(), markers);
        EXPECT_EQ(root.GetComponentsInChildren<OtherMarker>(), std::vector<OtherMarker*>{&tagged});
        EXPECT_EQ(root.GetComponentsInChildren<TaggedMarker>(), std::vector<TaggedMarker*>{&tagged});
        const std::vector<Tagged*> across = root.GetComponentsInChildren<Tagged>();
        ASSERT_EQ(across, std::vector<Tagged*>{&tagged});
        // Reading the member tests the address too: a pointer that was not adjusted to the Tagged
        // part would read other memory.
        EXPECT_EQ(across.front()->tag, 7);
        EXPECT_EQ(root.GetComponent<Unmarked>(), &unmarked);
        EXPECT_EQ(child.GetComponent<OtherMarker>(), &tagged);
        EXPECT_EQ(child.GetComponent<NumberedMarker<23>>(), markers.back());
        // Root holds only the numbers 0 to 11; 13 exists on the child, which GetComponent must not
        // search.
        EXPECT_EQ(root.GetComponent<NumberedMarker<13>>(), nullptr);
        // Both objects have number 0, and the child's own at position 13 wins over root's at
        // position 0.
        EXPECT_EQ(child.GetComponentInParent<NumberedMarker<0>>(), markers[13]);
        // Root has no number 20, so the search goes down to the child: 13 + 20 = 33.
        EXPECT_EQ(root.GetComponentInChildren<NumberedMarker<20>>(), markers[33]);
    }
}

// The answer from above is remembered: every add, death and move in the tree above must still show in the next one.
TEST_F(LifecycleTest, ComponentInParentFollowsChangesAbove) {
    GameObject& root = Make("Root");
    GameObject& mid = Make("Mid", &root);
    GameObject& leaf = Make("Leaf", &mid);
    GameObject& elsewhere = Make("Elsewhere");
    Marker& rootMarker = root.AddComponent<Marker>();
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &rootMarker);
    // Nothing found is an answer too, and it must give way once a match is added above.
    EXPECT_EQ(leaf.GetComponentInParent<OtherMarker>(), nullptr);

    OtherMarker& midMarker = mid.AddComponent<OtherMarker>();
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &midMarker);
    EXPECT_EQ(leaf.GetComponentInParent<OtherMarker>(), &midMarker);
    // Takes effect without a frame, so the very next lookup has to fall back to root.
    DestroyImmediate(&midMarker);
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &rootMarker);
    EXPECT_EQ(leaf.GetComponentInParent<OtherMarker>(), nullptr);

    // Leaf itself does not move here, only its parent does, yet its answer has to change.
    mid.GetTransform().SetParent(&elsewhere.GetTransform());
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), nullptr);
    Marker& elsewhereMarker = elsewhere.AddComponent<Marker>();
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &elsewhereMarker);
    // Leaf now hangs under root while mid stays under elsewhere, which is why the check after root
    // is destroyed uses mid.
    leaf.GetTransform().SetParent(&root.GetTransform());
    EXPECT_EQ(leaf.GetComponentInParent<Marker>(), &rootMarker);
    engine.Destroy(&root);
    engine.Frame();
    EXPECT_EQ(mid.GetComponentInParent<Marker>(), &elsewhereMarker);
}

TEST_F(LifecycleTest, HandlesConvertCompareAndFollowRemoval) {
    GameObject& o = Make("O");
    OtherMarker& m = o.AddComponent<OtherMarker>();
    Ref<OtherMarker> derived(&m);
    Ref<Component> base = derived;
    Ref<Transform> transform(&o.GetTransform());
    EXPECT_TRUE(base == derived);
    EXPECT_EQ(base.Cast<OtherMarker>().Get(), &m);
    // A cast to an unrelated type gives an empty handle.
    EXPECT_FALSE(base.Cast<Peeker>());
    EXPECT_FALSE(Ref<Marker>());
    EXPECT_TRUE(Ref<Marker>() == nullptr);
    engine.Destroy(&o);
    // Destroy takes effect at the end of the frame, so the handle still holds here and lets go
    // only after Frame.
    EXPECT_TRUE(transform);
    engine.Frame();
    EXPECT_FALSE(transform);
    EXPECT_FALSE(base);
    // A handle whose target has died compares equal to one that never had a target.
    EXPECT_TRUE(base == Ref<Marker>());
}

TEST_F(LifecycleTest, FindGivesActiveObjectsByNameOrPathSuffix) {
    GameObject& ui = Make("UI");
    GameObject& panel = Make("Panel", &ui);
    GameObject& button = Make("Button", &panel);
    GameObject& otherButton = Make("Button");
    GameObject& hidden = Make("Hidden", &ui);
    hidden.SetActive(false);

    // A null expected means that the query must find nothing.
    struct Case {
        const char* query;
        GameObject* expected;
    };
    const Case cases[] = {
        {"Button", &button},  // first in creation order
        {"Panel/Button", &button},  {"UI/Panel/Button", &button}, {"/UI/Panel/Button", &button},
        {"/Panel/Button", nullptr},  // anchored at the top: Panel is not a top-level object
        {"UI/Button", nullptr},     {"Hidden", nullptr},          {"", nullptr},
        {"Nothing", nullptr},
    };
    // Each step of a path names the direct parent, so UI/Button fails with Panel in between.
    // Hidden is skipped because it is inactive.
    for (const Case& c : cases) {
        EXPECT_EQ(GameObject::Find(c.query), c.expected) << c.query;
    }
    // Inactive objects are passed over, so the second Button, hidden behind the first until now,
    // becomes the answer.
    button.SetActive(false);
    EXPECT_EQ(GameObject::Find("Button"), &otherButton);
    engine.Destroy(&otherButton);
    EXPECT_EQ(GameObject::Find("Button"), &otherButton);  // until the end of the frame
    engine.Frame();
    EXPECT_EQ(GameObject::Find("Button"), nullptr);
}

TEST(LayersTest, NamesAndNumbers) {
    struct Case {
        const char* name;
        int layer;
    };
    const Case cases[] = {{"Default", 0},         {"UI", 5},          {"MapClick", 8},         {"DEFENDER", 9},
                          {"ENEMY", 10},          {"BUILDING", 11},   {"WEAPON_DEFENDER", 12}, {"WEAPON_ENEMY", 13},
                          {"ARROW_DEFENDER", 14}, {"ARROW_ENEMY", 15}};
    for (const Case& c : cases) {
        EXPECT_EQ(Layers::NameToLayer(c.name), c.layer) << c.name;
        EXPECT_EQ(Layers::LayerToName(c.layer), c.name);
    }
    EXPECT_EQ(Layers::NameToLayer("enemy"), -1);  // names are exact
    EXPECT_EQ(Layers::NameToLayer(""), -1);
    // 31 is the last number in the range SetLayer names in its message, while 32 and -1 lie
    // outside it; all three must be answered alike.
    EXPECT_EQ(Layers::LayerToName(31), "");
    EXPECT_EQ(Layers::LayerToName(32), "");
    EXPECT_EQ(Layers::LayerToName(-1), "");
}

TEST_F(LifecycleTest, LayersOnOneObjectOrATree) {
    ScopedLogCapture capture;
    GameObject& root = Make("Root");
    GameObject& child = Make("Child", &root);
    GameObject& grandChild = Make("GrandChild", &child);
    child.SetLayer(Layers::NameToLayer("ENEMY"));
    EXPECT_EQ(root.Layer(), 0);
    EXPECT_EQ(child.Layer(), 10);
    root.SetLayerRecursively(Layers::NameToLayer("DEFENDER"));
    EXPECT_EQ(root.Layer(), 9);
    EXPECT_EQ(grandChild.Layer(), 9);
    root.SetLayer(-1);
    // A refused number leaves the earlier layer in place and is logged.
    EXPECT_EQ(root.Layer(), 9);
    EXPECT_TRUE(capture->Contains("Layer -1 is not 0..31"));
}

TEST_F(LifecycleTest, TriggerMessagesReachEveryAwakeComponentOfAnActiveObject) {
    GameObject& target = Make("Target");
    Recorder& on = target.AddComponent<Recorder>(log, "On");
    Recorder& off = target.AddComponent<Recorder>(log, "Off");
    // A disabled component still hears triggers, so each phase appears twice in the log below.
    off.SetEnabled(false);
    Marker& other = Make("Arrow").AddComponent<Marker>();
    log.Clear();
    engine.SendTrigger(TriggerPhase::Enter, target, other);
    engine.SendTrigger(TriggerPhase::Stay, target, other);
    engine.SendTrigger(TriggerPhase::Exit, target, other);
    EXPECT_THAT(log.Of(), ElementsAre("OnTriggerEnter:Arrow@0", "OnTriggerEnter:Arrow@0", "OnTriggerStay:Arrow@0",
                                      "OnTriggerStay:Arrow@0", "OnTriggerExit:Arrow@0", "OnTriggerExit:Arrow@0"));
    target.SetActive(false);
    // Clears after switching off, because that itself records OnDisable calls.
    log.Clear();
    engine.SendTrigger(TriggerPhase::Stay, target, other);
    EXPECT_THAT(log.Of(), IsEmpty());
    (void)on;
}

TEST_F(LifecycleTest, StaysReachTheListenersAmongQuietComponentsAsComponentsComeAndGo) {
    GameObject& target = Make("Target");
    target.AddComponent<Marker>();
    Recorder& first = target.AddComponent<Recorder>(log, "A");
    target.AddComponent<Marker>();
    target.AddComponent<Recorder>(log, "B");
    Marker& other = Make("Arrow").AddComponent<Marker>();
    // Sends one Stay and returns who heard it, in order of delivery. Clearing first drops the
    // hooks recorded while components were added or removed between calls.
    auto heard = [&] {
        log.Clear();
        engine.SendTrigger(TriggerPhase::Stay, target, other);
        std::vector<std::string> who;
        for (const HookCall& call : log.All()) {
            who.push_back(call.who);
        }
        return who;
    };
    EXPECT_THAT(heard(), ElementsAre("A", "B"));
    // Asks again with nothing changed, so that a repeated Stay is covered as well as the first.
    EXPECT_THAT(heard(), ElementsAre("A", "B"));
    // An added listener hears from then on in its place; a removed one no longer does.
    Recorder& added = target.AddComponent<Recorder>(log, "C");
    EXPECT_THAT(heard(), ElementsAre("A", "B", "C"));
    DestroyImmediate(&first);
    EXPECT_THAT(heard(), ElementsAre("B", "C"));
    // Adds a quiet component and removes a listener before the next Stay, so both changes must
    // show up together.
    target.AddComponent<Marker>();
    DestroyImmediate(&added);
    EXPECT_THAT(heard(), ElementsAre("B"));
}

TEST_F(LifecycleTest, ApplicationMessagesAndShutdown) {
    GameObject& a = Make("A");
    a.AddComponent<Recorder>(log, "A");
    Recorder& disabled = Make("B").AddComponent<Recorder>(log, "B");
    // B is awake but disabled: unlike trigger messages, pause and focus must not reach it.
    disabled.SetEnabled(false);
    engine.Frame();
    log.Clear();
    engine.SendApplicationPause(true);
    engine.SendApplicationFocus(false);
    EXPECT_TRUE(engine.GetApp().IsPaused());
    EXPECT_FALSE(engine.GetApp().IsFocused());
    EXPECT_THAT(log.Of(), ElementsAre("Pause:true@1", "Focus:false@1"));
    log.Clear();
    Ref<GameObject> ref(&a);
    engine.Shutdown();
    // A gives the quit, the disable and one destroy. B was never enabled when this began, so it
    // adds only the other OnDestroy.
    EXPECT_THAT(log.Of(), ElementsAre("OnApplicationQuit@1", "OnDisable@1", "OnDestroy@1", "OnDestroy@1"));
    EXPECT_FALSE(ref);
    // A second Shutdown and a Frame after it must do nothing and leave no objects.
    engine.Shutdown();
    engine.Frame();
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST_F(LifecycleTest, DontDestroyOnLoadTakesOnlyTopLevelObjects) {
    ScopedLogCapture capture;
    GameObject& root = Make("Root");
    GameObject& child = Make("Child", &root);
    // The refused child stays in the active scene, where root still is.
    engine.DontDestroyOnLoad(&child);
    EXPECT_TRUE(capture->Has("PLATFORM, DontDestroyOnLoad works only for top-level objects: Child"));
    EXPECT_EQ(child.SceneHandle(), engine.GetScenes().GetActiveScene().handle);
    DontDestroyOnLoad(&root);
    EXPECT_EQ(root.SceneHandle(), SceneManager::kKeptSceneHandle);
    EXPECT_EQ(child.SceneHandle(), SceneManager::kKeptSceneHandle);
    // A child that joins a kept object is kept as well.
    GameObject& late = Make("Late");
    late.GetTransform().SetParent(&root.GetTransform());
    EXPECT_EQ(late.SceneHandle(), SceneManager::kKeptSceneHandle);
}

TEST_F(LifecycleTest, EngineTeardownRunsDestroyHooks) {
    // Declared outside the block so that it outlives the inner engine, whose teardown writes the
    // last two entries.
    CallLog teardown;
    {
        // The newest engine becomes the current one, and the fixture's engine must take that place
        // again when this one is destroyed.
        Engine own;
        own.CreateObject("X").AddComponent<Recorder>(teardown, "X");
        EXPECT_EQ(Engine::Current(), &own);
    }
    EXPECT_EQ(Engine::Current(), &engine);
    EXPECT_THAT(teardown.Of(), ElementsAre("Awake@0", "OnEnable@0", "OnDisable@0", "OnDestroy@0"));
}

}  // namespace
}  // namespace fen::test
