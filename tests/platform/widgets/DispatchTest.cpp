// UI touches: which collider a point hits, what the pressed object hears (press, release, click, drag), that UI
// touches stay hidden from the camera controller, the 2D queries, and buttons and listeners on top of it.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "WidgetTestSupport.h"
#include "platform/input/TouchCameraController.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/UIDispatch.h"
#include "platform/widgets/UIEventListener.h"

namespace fen::test {
namespace {

// Headless the screen is 1280 x 720 and a UI camera at the origin maps screen (x, y) to world (x - 640, y - 360).
glm::vec2 Screen(float worldX, float worldY) {
    return {worldX + 640.0f, worldY + 360.0f};
}

// The collider is given no size of its own and so follows the widget's rectangle, centred on the
// given position in the parent's space. The depth is the widget's and ranks it among the colliders
// of one panel. The returned reference lets a case disable, move or resize the collider
// afterwards.
BoxCollider2D& MakeCollider(Engine& engine, Transform& parent, const std::string& name, glm::vec2 at, glm::vec2 size,
                            int depth = 0) {
    GameObject& object = engine.CreateObject(name);
    object.GetTransform().SetParent(&parent, false);
    object.GetTransform().SetLocalPosition({at, 0.0f});
    Widget& widget = object.AddComponent<Widget>();
    widget.SetDimensions(static_cast<int>(size.x), static_cast<int>(size.y));
    widget.SetDepth(depth);
    return object.AddComponent<BoxCollider2D>();
}

// Asks the dispatcher directly, without a touch. A miss becomes "none", so that the tables can
// list hits and misses alike as plain names.
std::string HitName(WidgetSystem& widgets, glm::vec2 screen) {
    const auto hit = widgets.Dispatch().HitTest(screen);
    return hit ? hit->collider->GetGameObject().Name() : "none";
}

// Records what each object's listener hears, one word a notification.
struct Journal {
    std::vector<std::string> lines;
    // The callbacks hold a pointer to this journal, so it must stay at its address while the
    // watched object can still notify. The name is copied into them, which lets one journal follow
    // several objects. The drag's vector is dropped: the lines tell that a drag came, not how far.
    void Watch(GameObject& object) {
        UIEventListener& listener = UIEventListener::Get(object);
        const std::string name = object.Name();
        listener.onPress.AddListener(
            [this, name](GameObject&, bool down) { lines.push_back(name + (down ? " press" : " release")); });
        listener.onClick.AddListener([this, name](GameObject&) { lines.push_back(name + " click"); });
        listener.onDragStart.AddListener([this, name](GameObject&) { lines.push_back(name + " dragstart"); });
        listener.onDrag.AddListener([this, name](GameObject&, glm::vec2) { lines.push_back(name + " drag"); });
        listener.onDragEnd.AddListener([this, name](GameObject&) { lines.push_back(name + " dragend"); });
    }
    // Hands over the lines and leaves the list empty, so a call per frame returns what that frame
    // alone produced.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

TEST(DispatchTest, TheHitIsTheHighestPanelThenTheDeepestWidgetAndClippedPointsTakeNothing) {
    struct Case {
        const char* what;
        std::function<void(Engine&, Transform& root)> build;
        glm::vec2 at;  // world point
        const char* hit;
    };
    // The root passed to a case is the UI camera's transform at the origin, so local positions
    // directly under it or its panels are also world positions.
    const Case cases[] = {
        {"higher panel order wins over widget depth",
         [](Engine& e, Transform& root) {
             Panel& low = MakePanel(e, root, "Low", 1);
             Panel& high = MakePanel(e, root, "High", 2);
             // The widget depths, 50 against 0, point the other way from the panels, 1 against 2:
             // depth is compared only between colliders of equal panels.
             MakeCollider(e, low.GetTransform(), "Deep", {0, 0}, {100, 100}, 50);
             MakeCollider(e, high.GetTransform(), "Shallow", {0, 0}, {100, 100}, 0);
         },
         {0, 0},
         "Shallow"},
        {"explicit order counts as drawn",
         [](Engine& e, Transform& root) {
             Panel& a = MakePanel(e, root, "A", 10);
             Panel& b = MakePanel(e, root, "B", 0);
             // With the explicit order A counts as -1 instead of 10 and falls below B at 0.
             a.SetRenderOrder(Panel::RenderOrder::Explicit);
             a.SetExplicitOrder(-1);
             MakeCollider(e, a.GetTransform(), "InA", {0, 0}, {100, 100});
             MakeCollider(e, b.GetTransform(), "InB", {0, 0}, {100, 100});
         },
         {0, 0},
         "InB"},
        {"same panel: deeper widget wins",
         [](Engine& e, Transform& root) {
             Panel& p = MakePanel(e, root, "P", 0);
             MakeCollider(e, p.GetTransform(), "Top", {0, 0}, {100, 100}, 5);
             MakeCollider(e, p.GetTransform(), "Under", {0, 0}, {100, 100}, 4);
         },
         {10, 10},
         "Top"},
        {"only what lies under the point",
         [](Engine& e, Transform& root) {
             Panel& p = MakePanel(e, root, "P", 0);
             // Left has the greater depth but ends at x = -150. Right covers x from 150 to 250 and
             // y from -50 to 50, so the point (249, -49) is just inside its corner.
             MakeCollider(e, p.GetTransform(), "Left", {-200, 0}, {100, 100}, 9);
             MakeCollider(e, p.GetTransform(), "Right", {200, 0}, {100, 100}, 0);
         },
         {249, -49},
         "Right"},
        {"outside the panel clip the lower panel takes it",
         [](Engine& e, Transform& root) {
             Panel& low = MakePanel(e, root, "Low", 0);
             Panel& clipped = MakePanel(e, root, "Clipped", 5);
             clipped.SetClipping(Panel::Clipping::SoftClip);
             clipped.SetBaseClipRegion({0, 0, 100, 100});
             MakeCollider(e, low.GetTransform(), "Below", {0, 0}, {400, 400});
             // Row spans y from 50 to 150 and contains the point (0, 100), but the panel's clip
             // cuts it away there. The search then goes on to the lower panel instead of ending in
             // a miss.
             MakeCollider(e, clipped.GetTransform(), "Row", {0, 100}, {100, 100});
         },
         {0, 100},
         "Below"},
        {"inside the panel clip the clipped collider takes it",
         [](Engine& e, Transform& root) {
             Panel& low = MakePanel(e, root, "Low", 0);
             Panel& clipped = MakePanel(e, root, "Clipped", 5);
             clipped.SetClipping(Panel::Clipping::SoftClip);
             clipped.SetBaseClipRegion({0, 0, 100, 100});
             MakeCollider(e, low.GetTransform(), "Below", {0, 0}, {400, 400});
             // Row now spans y from -20 to 80, and the point at y = 40 lies in both the collider
             // and the clip.
             MakeCollider(e, clipped.GetTransform(), "Row", {0, 30}, {100, 100});
         },
         {0, 40},
         "Row"},
        {"disabled colliders and inactive objects take nothing",
         [](Engine& e, Transform& root) {
             Panel& p = MakePanel(e, root, "P", 0);
             MakeCollider(e, p.GetTransform(), "Below", {0, 0}, {100, 100}, 0);
             // Both ways of switching off are covered, the component and its object. The two lie
             // deeper than "Below" and would win if they still counted.
             MakeCollider(e, p.GetTransform(), "Off", {0, 0}, {100, 100}, 3).SetEnabled(false);
             MakeCollider(e, p.GetTransform(), "Hidden", {0, 0}, {100, 100}, 4).GetGameObject().SetActive(false);
         },
         {0, 0},
         "Below"},
        {"of equals the one woken last wins, also switched off and on again",
         [](Engine& e, Transform& root) {
             Panel& p = MakePanel(e, root, "P", 0);
             BoxCollider2D& first = MakeCollider(e, p.GetTransform(), "First", {0, 0}, {100, 100});
             BoxCollider2D& last = MakeCollider(e, p.GetTransform(), "Last", {0, 0}, {100, 100});
             // First is the last to be switched on again, and still Last wins: the tie is settled
             // by the order of first waking, which neither enabling nor activating changes.
             first.SetEnabled(false);
             first.SetEnabled(true);
             last.GetGameObject().SetActive(false);
             last.GetGameObject().SetActive(true);
             first.GetGameObject().SetActive(false);
             first.GetGameObject().SetActive(true);
         },
         {0, 0},
         "Last"},
        {"a collider switched on again takes the point",
         [](Engine& e, Transform& root) {
             Panel& p = MakePanel(e, root, "P", 0);
             MakeCollider(e, p.GetTransform(), "Below", {0, 0}, {100, 100}, 0);
             BoxCollider2D& back = MakeCollider(e, p.GetTransform(), "Back", {0, 0}, {100, 100}, 3);
             // The object comes back while the component is still off, so the collider has to
             // return through its own enabling and not through the object's activation.
             back.GetGameObject().SetActive(false);
             back.SetEnabled(false);
             back.GetGameObject().SetActive(true);
             back.SetEnabled(true);
         },
         {0, 0},
         "Back"},
        {"a panel switched off takes nothing",
         [](Engine& e, Transform& root) {
             Panel& low = MakePanel(e, root, "Low", 0);
             Panel& off = MakePanel(e, root, "Off", 5);
             MakeCollider(e, low.GetTransform(), "Below", {0, 0}, {100, 100});
             MakeCollider(e, off.GetTransform(), "Gone", {0, 0}, {100, 100});
             // Only the panel component is off; the object and its collider stay active. The hit
             // test must therefore look at the panel's state as well as the collider's.
             off.SetEnabled(false);
         },
         {0, 0},
         "Below"},
        {"a panel above the UI camera is not its own: what lies under it takes nothing",
         [](Engine& e, Transform& root) {
             GameObject& outside = e.CreateObject("Outside");
             outside.AddComponent<Panel>().SetDepth(9);
             // Bare has no panel between itself and the camera. The one above the camera, though
             // its depth is 9, must not be taken for it, so the collider belongs to no panel and
             // is skipped.
             root.SetParent(&outside.GetTransform(), false);
             MakeCollider(e, root, "Bare", {0, 0}, {100, 100});
         },
         {0, 0},
         "none"},
        {"the explicit size and offset",
         [](Engine& e, Transform& root) {
             Panel& p = MakePanel(e, root, "P", 0);
             BoxCollider2D& c = MakeCollider(e, p.GetTransform(), "Moved", {0, 0}, {10, 10});
             // The explicit size replaces the widget's 10 x 10. With the offset the box covers x
             // from 275 to 325 and y from -25 to 25, which holds (320, 20); with either setting
             // ignored the point would miss.
             c.SetOffset({300, 0});
             c.SetSize({50, 50});
         },
         {320, 20},
         "Moved"},
        {"nothing under the point",
         [](Engine& e, Transform& root) {
             Panel& p = MakePanel(e, root, "P", 0);
             MakeCollider(e, p.GetTransform(), "Far", {300, 300}, {10, 10});
         },
         {0, 0},
         "none"},
    };
    for (const Case& c : cases) {
        // A new engine for each case keeps colliders and waking order of one case out of the next.
        WidgetHarness h;
        Engine& engine = h.StartWidgets();
        UICamera& camera = MakeUICamera(engine, "UI Root");
        c.build(engine, camera.GetTransform());
        h.Step();
        EXPECT_EQ(HitName(h.Widgets(), Screen(c.at.x, c.at.y)), c.hit) << c.what;
    }
}

TEST(DispatchTest, TheTopmostUICameraIsAskedFirst) {
    for (const bool overlayAbove : {true, false}) {
        WidgetHarness h;
        Engine& engine = h.StartWidgets();
        UICamera& main = MakeUICamera(engine, "Main");
        UICamera& overlay = MakeUICamera(engine, "Overlay", false);
        // The overlay's world lies 5000 units away, so neither camera's widgets stand in the
        // other's view. The screen centre still falls on both colliders, since a screen point is
        // turned into world space by each camera for itself.
        overlay.GetTransform().SetPosition({5000, 0, 0});
        overlay.GetCamera().SetDepth(overlayAbove ? 10.0f : -10.0f);
        // By panel (40 against 0) and by widget depth (9 against 0) MainButton would win both
        // rounds. If Blocker is hit, the camera's depth must have been compared before either.
        MakeCollider(engine, MakePanel(engine, main.GetTransform(), "P", 40).GetTransform(), "MainButton", {0, 0},
                     {100, 100}, 9);
        MakeCollider(engine, MakePanel(engine, overlay.GetTransform(), "Q", 0).GetTransform(), "Blocker", {0, 0},
                     {2000, 2000});
        h.Step();
        EXPECT_EQ(HitName(h.Widgets(), Screen(0, 0)), overlayAbove ? "Blocker" : "MainButton");
    }
}

// Hover asks every frame: a camera's depth, its enabling or its removal between frames still reorders the cameras.
TEST(DispatchTest, TheCamerasOrderFollowsTheirChangesBetweenFrames) {
    WidgetHarness h;
    Engine& engine = h.StartWidgets();
    UICamera& main = MakeUICamera(engine, "Main");
    UICamera& overlay = MakeUICamera(engine, "Overlay", false);
    overlay.GetTransform().SetPosition({5000, 0, 0});
    MakeCollider(engine, MakePanel(engine, main.GetTransform(), "P", 40).GetTransform(), "MainButton", {0, 0},
                 {100, 100}, 9);
    MakeCollider(engine, MakePanel(engine, overlay.GetTransform(), "Q", 0).GetTransform(), "Blocker", {0, 0},
                 {2000, 2000});
    GameObject* extra = nullptr;
    // The steps share one scene and build on each other: each starts from the depths and enabled
    // states the former left, so they can't be reordered or dropped singly. For example, both
    // cameras stay at depth -1 from the fourth step on, and every later result between the two
    // rests on which was enabled last.
    const struct {
        const char* what;
        std::function<void()> change;
        const char* hit;
    } steps[] = {
        {"equal depths, the overlay enabled last", [] {}, "Blocker"},
        {"the overlay below", [&] { overlay.GetCamera().SetDepth(-1.0f); }, "MainButton"},
        {"the main camera below it", [&] { main.GetCamera().SetDepth(-2.0f); }, "Blocker"},
        {"both at one depth again", [&] { main.GetCamera().SetDepth(-1.0f); }, "Blocker"},
        {"the main camera enabled again, so last",
         [&] {
             // Among cameras of equal depth the one enabled last is asked first, so switching off
             // and on moves the main camera to the front. Colliders differ: there the same switch
             // leaves the tie as it was.
             main.SetEnabled(false);
             main.SetEnabled(true);
         },
         "MainButton"},
        {"the main camera off", [&] { main.SetEnabled(false); }, "Blocker"},
        {"the main camera on, the overlay's object off",
         [&] {
             main.SetEnabled(true);
             // With its object inactive the overlay drops out. Activating the object again in the
             // next step counts as enabling, which puts the overlay ahead of the main camera at
             // the same depth.
             overlay.GetGameObject().SetActive(false);
         },
         "MainButton"},
        {"the overlay's object on again", [&] { overlay.GetGameObject().SetActive(true); }, "Blocker"},
        {"a third camera above both",
         [&] {
             // Depth 5 lies above the -1 of the other two, so the order of enabling plays no part
             // here.
             UICamera& top = MakeUICamera(engine, "Top", false);
             top.GetTransform().SetPosition({-5000, 0, 0});
             top.GetCamera().SetDepth(5.0f);
             MakeCollider(engine, MakePanel(engine, top.GetTransform(), "T", 0).GetTransform(), "TopButton", {0, 0},
                          {100, 100});
             // Kept outside the lambda because the next step destroys this object.
             extra = &top.GetGameObject();
         },
         "TopButton"},
        {"the third camera removed", [&] { engine.DestroyImmediate(extra); }, "Blocker"},
        {"the overlay removed", [&] { engine.DestroyImmediate(&overlay.GetGameObject()); }, "MainButton"},
    };
    for (const auto& step : steps) {
        step.change();
        h.Step();
        EXPECT_EQ(HitName(h.Widgets(), Screen(0, 0)), step.hit) << step.what;
    }
}

// One entry of a touch script. Frames count from 1, and the position of a Cancel is not used.
struct Step {
    int frame;
    enum { Begin, Move, End, Cancel } kind;
    glm::vec2 at;  // world point
};

// Plays a script with a single finger, touch 0. For each frame it applies that frame's entries in
// list order, steps the engine, then calls after with the frame number, so the callback sees what
// these inputs caused. Entries needn't be sorted by frame, but one numbered above the frame count
// is never played.
void RunTouches(WidgetHarness& h, const std::vector<Step>& steps, int frames, const std::function<void(int)>& after) {
    InputState& input = h.GetEngine().GetInput();
    for (int frame = 1; frame <= frames; ++frame) {
        for (const Step& s : steps) {
            if (s.frame != frame) {
                continue;
            }
            const glm::vec2 p = Screen(s.at.x, s.at.y);
            switch (s.kind) {
                case Step::Begin:
                    input.BeginTouch(0, p);
                    break;
                case Step::Move:
                    input.MoveTouch(0, p);
                    break;
                case Step::End:
                    input.EndTouch(0, p);
                    break;
                case Step::Cancel:
                    input.CancelTouch(0);
                    break;
            }
        }
        h.Step();
        after(frame);
    }
}

TEST(DispatchTest, ThePressedObjectHearsTheReleaseAndClicksOnlyWithinTenPixels) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::vector<std::string>> frames;  // what was heard after each frame
    };
    // The limit is inclusive: (6, 8) is sqrt(36 + 64) = 10 pixels away and still clicks, 11 pixels
    // starts a drag. Once a drag has begun the click is lost, even if the finger returns. A drag
    // is heard when the position changed: lifting at (0, 0) after a move to (30, 0) gives one more
    // drag before the dragend, while lifting where the last move ended gives none. A's box reaches
    // 50 units from the origin and B's covers x from 150 to 250, so a touch begun at (500, 0)
    // belongs to neither.
    const Case cases[] = {
        {"a tap presses in its frame and clicks in the next",
         {{1, Step::Begin, {0, 0}}, {2, Step::End, {0, 0}}},
         {{"A press"}, {"A release", "A click"}}},
        {"exactly 10 px away still clicks",
         {{1, Step::Begin, {0, 0}}, {2, Step::Move, {6, 8}}, {3, Step::End, {6, 8}}},
         {{"A press"}, {}, {"A release", "A click"}}},
        {"past 10 px it drags and does not click",
         {{1, Step::Begin, {0, 0}}, {2, Step::Move, {11, 0}}, {3, Step::Move, {20, 0}}, {4, Step::End, {20, 0}}},
         {{"A press"}, {"A dragstart", "A drag"}, {"A drag"}, {"A dragend", "A release"}}},
        {"coming back within 10 px after a drag does not click",
         {{1, Step::Begin, {0, 0}}, {2, Step::Move, {30, 0}}, {3, Step::End, {0, 0}}},
         {{"A press"}, {"A dragstart", "A drag"}, {"A drag", "A dragend", "A release"}}},
        {"released over another collider: the pressed one hears it",
         {{1, Step::Begin, {0, 0}}, {2, Step::Move, {200, 0}}, {3, Step::End, {200, 0}}},
         {{"A press"}, {"A dragstart", "A drag"}, {"A dragend", "A release"}}},
        {"a touch begun elsewhere never reaches the UI",
         {{1, Step::Begin, {500, 0}}, {2, Step::Move, {0, 0}}, {3, Step::End, {0, 0}}},
         {{}, {}, {}}},
        {"a cancelled touch releases without a click",
         {{1, Step::Begin, {0, 0}}, {2, Step::Cancel, {0, 0}}},
         {{"A press"}, {"A release"}}},
    };
    for (const Case& c : cases) {
        WidgetHarness h;
        Engine& engine = h.StartWidgets();
        UICamera& camera = MakeUICamera(engine, "UI Root");
        Panel& panel = MakePanel(engine, camera.GetTransform(), "P", 0);
        Journal journal;
        journal.Watch(MakeCollider(engine, panel.GetTransform(), "A", {0, 0}, {100, 100}).GetGameObject());
        // B is watched too, so a notification sent to the collider under the lifted finger would
        // show up as a line with B's name.
        journal.Watch(MakeCollider(engine, panel.GetTransform(), "B", {200, 0}, {100, 100}).GetGameObject());
        // The number of expected lists also sets how many frames are run. Taking the journal after
        // each of them makes a notification that comes a frame early or late fail, not just one
        // that is missing.
        RunTouches(h, c.steps, static_cast<int>(c.frames.size()), [&](int frame) {
            EXPECT_EQ(journal.Take(), c.frames[static_cast<std::size_t>(frame - 1)]) << c.what << ", frame " << frame;
        });
    }
}

TEST(DispatchTest, ATouchBegunOverTheUIIsHiddenFromTheCameraController) {
    // The second round is the control: the same gesture begun beside the blocker must move the
    // controller, which shows that the stillness in the first round comes from the UI and not from
    // a gesture too small to count.
    for (const bool overUI : {true, false}) {
        WidgetHarness h;
        Engine& engine = h.StartWidgets();
        InputSystem::Install(engine);
        GameObject& cameraObject = engine.CreateObject("Main Camera");
        Camera& camera3D = cameraObject.AddComponent<Camera>();
        camera3D.SetOrthographic(true);
        cameraObject.GetTransform().SetPosition({0, 20, 0});
        cameraObject.GetTransform().SetRotation(glm::quat(glm::radians(glm::vec3(90, 0, 0))));
        auto& controller = cameraObject.AddComponent<TouchCameraController>();
        UICamera& ui = MakeUICamera(engine, "UI Root");
        // The blocker reaches 100 units from the centre. The first gesture begins inside it but
        // ends at x = 120, outside: what hides a touch is where it began, not where it is now. The
        // second begins at x = 400 and never comes near.
        MakeCollider(engine, MakePanel(engine, ui.GetTransform(), "P", 0).GetTransform(), "Blocker", {0, 0},
                     {200, 200});
        const glm::vec2 from = overUI ? glm::vec2(0, 0) : glm::vec2(400, 0);
        // Collected over all frames, because a drag that ended with the lift would no longer show
        // after the last one.
        bool dragged = false;
        RunTouches(h,
                   {{1, Step::Begin, from},
                    {2, Step::Move, from + glm::vec2(50, 0)},
                    {3, Step::Move, from + glm::vec2(120, 0)},
                    {4, Step::End, from + glm::vec2(120, 0)}},
                   4, [&](int) { dragged = dragged || controller.IsDragging(); });
        EXPECT_EQ(dragged, !overUI) << (overUI ? "over the UI" : "beside it");
        // Measured from the camera's starting point (0, 20, 0). The tolerance of 0.01 keeps
        // rounding from counting as movement.
        const float moved = glm::length(controller.TargetPosition() - glm::vec3(0, 20, 0));
        EXPECT_EQ(moved > 0.01f, !overUI) << moved;
    }
}

TEST(DispatchTest, PointAndRayQueries) {
    WidgetHarness h;
    Engine& engine = h.StartWidgets();
    UICamera& camera = MakeUICamera(engine, "UI Root");
    Panel& panel = MakePanel(engine, camera.GetTransform(), "P", 0);
    BoxCollider2D& near = MakeCollider(engine, panel.GetTransform(), "Near", {100, 0}, {20, 20});
    BoxCollider2D& far = MakeCollider(engine, panel.GetTransform(), "Far", {300, 0}, {20, 20});
    h.Step();
    // Near covers x from 90 to 110 and Far from 290 to 310, both with y from -10 to 10. A zero
    // direction with distance 0 asks about the point itself. A ray returns the first box it meets,
    // so the one from x = 400 to the left meets Far, and one of length 50 from the origin stops
    // short of Near. The last row has a direction of length 2 and no end: the direction needn't be
    // a unit vector.
    const struct {
        glm::vec2 origin;
        glm::vec2 direction;
        float distance;
        BoxCollider2D* hit;
    } cases[] = {
        {{100, 5}, {0, 0}, 0.0f, &near},   {{0, 0}, {1, 0}, 1000.0f, &near},   {{400, 0}, {-1, 0}, 1000.0f, &far},
        {{0, 0}, {1, 0}, 50.0f, nullptr},  {{0, 0}, {0, 1}, 1000.0f, nullptr}, {{200, 0}, {0, 0}, 0.0f, nullptr},
        {{0, 0}, {2, 0}, INFINITY, &near},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Raycast2D(engine, c.origin, c.direction, c.distance), c.hit)
            << c.origin.x << "," << c.origin.y << " along " << c.direction.x << "," << c.direction.y;
    }
    // Without a size of its own a collider takes its widget's rectangle as it is now, also once the widget was
    // replaced.
    GameObject& object = near.GetGameObject();
    const glm::vec2 at(130, 0);
    EXPECT_FALSE(near.OverlapPoint(at));
    // At 20 wide the box ended at x = 110 and missed 130; at 80 it covers 60 to 140. No frame is
    // stepped, so the collider has to read the widget when it is asked.
    object.GetComponent<Widget>()->SetDimensions(80, 20);
    EXPECT_TRUE(near.OverlapPoint(at));
    // The collider outlives its widget here and must not go on using the destroyed one.
    engine.DestroyImmediate(object.GetComponent<Widget>());
    EXPECT_FALSE(near.OverlapPoint(at)) << "no widget: an empty box at the offset";
    // The new widget, 100 wide, gives a box from x = 50 to 150. The collider finds it without
    // being told or enabled again.
    object.AddComponent<Widget>().SetDimensions(100, 10);
    EXPECT_TRUE(near.OverlapPoint(at));
    EXPECT_EQ(near.Size(), glm::vec2(100, 10));
}

}  // namespace
}  // namespace fen::test
