// Picking: what a tap, long tap or drag reports, in which frame and order, the deselection's flag, listeners
// removed, colliders that are not pickable, and touches another claimant keeps.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#include "InputScript.h"
#include "TouchSupport.h"
#include "support/FrameProbes.h"

namespace fen::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// The logo camera: world (x, y) is screen (640 + 100 x, 360 + 100 y).
class PickingTest : public ::testing::Test {
  protected:
    // The members are initialised in the order they are declared, so the harness h exists by the
    // time engine is bound to what it starts.
    PickingTest() : engine(h.StartTouch()) {
        // Half the view, 360 pixels, spans 3.6 units, which gives 100 pixels to a unit. A at x =
        // -3 therefore shows at 640 - 300 = 340.
        Camera& camera = h.MakeCamera({0, 0, -10}, glm::quat(1, 0, 0, 0), true, 3.6f);
        picking = &camera.GetGameObject().AddComponent<TouchPicking>();
        // "A": the marker on the object, the collider on its child (a weapon); "B" plain; "D" behind a collider
        // that is not pickable.
        GameObject& a = Pickable("A", {-3, 0, 0});
        GameObject& weapon = engine.CreateObject("Weapon");
        // The weapon keeps its offset of zero from the parent, so its collider lies at A's place,
        // under the point 340,360 that the cases tap.
        weapon.GetTransform().SetParent(&a.GetTransform(), false);
        // A is tapped through a trigger collider, so the picking must not leave triggers out.
        weapon.AddComponent<BoxCollider>().SetIsTrigger(true);
        Pickable("B", {3, 0, 0}).AddComponent<BoxCollider>();
        Pickable("D", {0, 2, 0}).AddComponent<BoxCollider>();
        GameObject& wall = engine.CreateObject("Wall");
        // At z = -5 the wall stands between the camera at z = -10 and D at z = 0, so a ray toward
        // D meets the wall first.
        wall.GetTransform().SetPosition({0, 2, -5});
        wall.AddComponent<BoxCollider>();

        // The events are held by shared pointers, so tests can add or remove listeners through
        // this struct after SetEvents and the picker calls the changed set.
        events.selected = std::make_shared<PickSelectedEvent>();
        events.selectedLongTap = std::make_shared<PickSelectedLongTapEvent>();
        events.deselected = std::make_shared<PickDeselectedEvent>();
        events.moveStart = std::make_shared<PickMoveEvent>();
        events.moveUpdate = std::make_shared<PickMoveEvent>();
        events.moveEnded = std::make_shared<PickMoveEvent>();
        events.selected->AddListener([this](Transform& t) { Write("selected " + t.GetGameObject().Name()); });
        events.selectedLongTap->AddListener([this](Transform& t, const PickLongTap& tap) {
            char held[32];
            // Two decimals are enough to tell the hold time: 24 frames of 1/30 s print as 0.80.
            std::snprintf(held, sizeof held, "%.2f", tap.heldSeconds);
            Write("long tap " + t.GetGameObject().Name() + " " + held);
        });
        events.deselected->AddListener([this](Transform& t, bool empty) {
            Write("deselected " + t.GetGameObject().Name() + (empty ? " (empty tap)" : ""));
        });
        // Makes one listener for each of the three drag events. They differ only in the word they
        // write; what is captured by value because this call's parameter is gone when the listener
        // runs.
        auto drag = [this](const char* what) {
            return [this, what](Transform& t, const PickDrag& d) {
                Write(std::string(what) + " " + t.GetGameObject().Name() + " at " + Point(d.screenPosition) + " from " +
                      Point(d.startPosition));
            };
        };
        events.moveStart->AddListener(drag("move start"));
        events.moveUpdate->AddListener(drag("move"));
        events.moveEnded->AddListener(drag("move ended"));
        picking->SetEvents(events);
    }

    // Adds the marker but no collider, so the caller decides whether the collider sits on the
    // object or on a child.
    GameObject& Pickable(const std::string& name, glm::vec3 position) {
        GameObject& object = engine.CreateObject(name);
        object.GetTransform().SetPosition(position);
        // The qualified name is needed because inside this class Pickable means the method.
        object.AddComponent<fen::Pickable>();
        return object;
    }
    static std::string Point(glm::vec2 p) {
        // The cast cuts off fractions, which costs nothing while the scripts use whole pixels.
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }
    // Frames are counted from base.
    void Write(const std::string& text) {
        log.push_back(std::to_string(engine.GetTimeState().frameCount - base) + " " + text);
    }

    // Must stay declared before engine, which refers to the engine this harness owns.
    TouchHarness h;
    Engine& engine;
    TouchPicking* picking = nullptr;
    PickingEvents events;
    std::vector<std::string> log;
    // While it is 0, frames count from the engine's start. A test that runs several scripts sets
    // it before each, so the first frame of a script is 1.
    std::int64_t base = 0;
};

// Screen points: A (340, 360), B (940, 360), D behind the wall (640, 560), nothing (640, 100).
InputAction Tap(int id, float x, float y) {
    // Only puts the finger down. It takes an End in a later frame, before the long tap is due and
    // without a long move, to make a tap of it.
    return Begin(id, x, y);
}

TEST_F(PickingTest, TapsLongTapsAndDragsReportInTheirFrameAndOrder) {
    // The limits are tested from both sides. From 335 to 345 is 10 pixels and still a tap; 346
    // makes 11 and starts a drag. Held from frame 1, the long tap is reported in frame 25, after
    // 24 / 30 = 0.8 s, with the finger still down; a release in frame 24 is still a tap.
    const struct {
        const char* name;
        std::multimap<int, InputAction> script;
        std::vector<std::string> log;
    } cases[] = {
        {"a tap on the weapon names the marked object",
         {{1, Tap(0, 340, 360)}, {2, End(0, 340, 360)}},
         {"2 selected A"}},
        {"a second tap on it reports it again",
         {{1, Tap(0, 340, 360)}, {2, End(0, 340, 360)}, {3, Tap(0, 345, 362)}, {4, End(0, 345, 362)}},
         {"2 selected A", "4 selected A"}},
        {"another pickable: the old one is deselected first",
         {{1, Tap(0, 340, 360)}, {2, End(0, 340, 360)}, {3, Tap(0, 940, 360)}, {4, End(0, 940, 360)}},
         {"2 selected A", "4 deselected A", "4 selected B"}},
        {"an empty tap deselects and leaves nothing selected",
         {{1, Tap(0, 340, 360)},
          {2, End(0, 340, 360)},
          {3, Tap(0, 640, 100)},
          {4, End(0, 640, 100)},
          {5, Tap(0, 640, 100)},
          {6, End(0, 640, 100)},
          {7, Tap(0, 940, 360)},
          {8, End(0, 940, 360)}},
         {"2 selected A", "4 deselected A (empty tap)", "8 selected B"}},
        {"a collider that is not pickable is looked past",
         {{1, Tap(0, 640, 560)}, {2, End(0, 640, 560)}},
         {"2 selected D"}},
        {"moved 10 px it is still a tap",
         {{1, Tap(0, 335, 360)}, {3, Move(0, 345, 360)}, {4, End(0, 345, 360)}},
         {"4 selected A"}},
        {"moved past 10 px it is a drag from where it began",
         {{1, Tap(0, 335, 360)}, {3, Move(0, 346, 360)}, {4, Move(0, 600, 300)}, {5, End(0, 600, 300)}},
         {"3 move start A at 346,360 from 335,360", "4 move A at 600,300 from 335,360",
          "5 move ended A at 600,300 from 335,360"}},
        {"a drag that begins on nothing reports nothing",
         {{1, Tap(0, 640, 100)}, {2, Move(0, 340, 360)}, {3, End(0, 340, 360)}},
         {}},
        {"held until frame f + 24 it is a long tap and no tap",
         {{1, Tap(0, 340, 360)}, {26, End(0, 340, 360)}},
         {"25 long tap A 0.80"}},
        {"released in frame f + 23 it is a tap", {{1, Tap(0, 340, 360)}, {24, End(0, 340, 360)}}, {"24 selected A"}},
        {"a long tap on nothing reports nothing", {{1, Tap(0, 640, 100)}, {30, End(0, 640, 100)}}, {}},
    };
    for (const auto& c : cases) {
        // The cases share one engine, so the log is emptied and the frame count restarted for
        // each. The expected numbers are then the script's own frames.
        log.clear();
        base = engine.GetTimeState().frameCount;
        // One frame more than the last action needs, so that a report coming late or twice would
        // show in the log.
        RunScript(engine, c.script, c.script.rbegin()->first + 1);
        EXPECT_THAT(log, ElementsAreArray(c.log)) << c.name;
        // Each case starts with nothing selected.
        RunScript(engine, {{1, Tap(0, 640, 100)}, {2, End(0, 640, 100)}}, 2);
    }
}

TEST_F(PickingTest, EventsComeBeforeStartAndTheUpdatesOfTheirFrame) {
    RunScript(engine, {{1, Tap(0, 340, 360)}}, 1);
    // Created after the press and before the release, so its Start falls in the frame that reports
    // the tap. It writes to the same log, which makes the order between them visible.
    engine.CreateObject("U").AddComponent<Updater>(log);
    RunScript(engine, {{1, End(0, 340, 360)}}, 1);
    EXPECT_THAT(log, ElementsAre("2 selected A", "2 Start", "2 Update"));
}

TEST_F(PickingTest, TheDeselectionSaysWhetherTheTapHitNothingPickable) {
    std::vector<bool> flags;
    // The fixture's own listener is taken off, and this one keeps only the flag.
    events.deselected->RemoveAllListeners();
    events.deselected->AddListener([&](Transform&, bool empty) { flags.push_back(empty); });
    RunScript(engine,
              {{1, Tap(0, 340, 360)},
               {2, End(0, 340, 360)},
               {3, Tap(0, 940, 360)},
               {4, End(0, 940, 360)},
               {5, Tap(0, 640, 100)},
               {6, End(0, 640, 100)}},
              6);
    // The tap on B replaces A and gives false; the tap on nothing drops B and gives true. The
    // first tap has nothing to deselect, so there are two entries for three taps.
    EXPECT_THAT(flags, ElementsAre(false, true));
    EXPECT_EQ(picking->Selected(), nullptr);
}

TEST_F(PickingTest, ARemovedListenerIsNoLongerCalled) {
    int first = 0;
    int second = 0;
    // AddListener returns the id that RemoveListener needs later.
    const auto id = events.selected->AddListener([&](Transform&) { ++first; });
    events.selected->AddListener([&](Transform&) {
        ++second;
        events.selected->RemoveListener(id);  // from its next invocation
    });
    RunScript(engine, {{1, Tap(0, 340, 360)}, {2, End(0, 340, 360)}, {3, Tap(0, 340, 360)}, {4, End(0, 340, 360)}}, 4);
    // The first listener was added earlier and has run by the time the second removes it, so it
    // counts the first tap and misses the second one.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

// Keeps every touch that begins left of the screen's middle, like the UI toolkit over its colliders.
class LeftHalfClaimant : public TouchClaimant {
  public:
    // Picks by where the touch is when the question is asked. A at x = 340 lies in the claimed
    // half, B at 940 does not.
    bool ClaimTouch(const Touch& touch) override { return touch.position.x < 640.0f; }
    void RouteTouches(const RoutedTouches&) override {}
};

TEST_F(PickingTest, TouchesAnEarlierClaimantKeepsAreUnseen) {
    LeftHalfClaimant ui;
    // This rank puts the claimant ahead of both the picking and the camera controller.
    InputSystem::Find(engine)->AddClaimant(ui, TouchRank::UiDispatch);
    auto& controller = picking->GetGameObject().AddComponent<TouchCameraController>();
    // Without the claimant, the tap would select A, and the move of 300 pixels would start a drag
    // of the camera.
    RunScript(engine, {{1, Tap(0, 340, 360)}, {2, End(0, 340, 360)}, {3, Tap(0, 300, 200)}, {4, Move(0, 600, 200)}}, 5);
    EXPECT_FALSE(controller.IsDragging());
    RunScript(engine, {{1, End(0, 600, 200)}, {2, Tap(0, 940, 360)}, {3, End(0, 940, 360)}}, 3);
    // The second script starts after five frames, so its frame 3 is the engine's frame 8. B's tap
    // also shows that touches nobody claimed still reach the picking.
    EXPECT_THAT(log, ElementsAre("8 selected B"));
    // The engine belongs to the fixture and outlives this local claimant, so it has to be taken
    // out before the test body ends.
    InputSystem::Find(engine)->RemoveClaimant(ui);
}

}  // namespace
}  // namespace fen::test
