// Scrolling: the spring panel's easing and landing, a drag through a forwarder moving the panel and its clip offset
// by opposite amounts, momentum, the spring back inside the bounds, the pressed state and the drag-finished
// notification; the grid layout.

#include <gtest/gtest.h>

#include <cmath>

#include "WidgetTestSupport.h"
#include "platform/widgets/BoxCollider2D.h"
#include "platform/widgets/ScrollView.h"

namespace fen::test {
namespace {

// A frame is 1/30 of a second and the strength is 13, so the distance left shrinks by e^(-13/30),
// about 0.65, each frame. For 100 the limit of 0.001 needs ln(100000) x 30 / 13 = 26.6 frames,
// hence 27.
TEST(ScrollViewTest, TheSpringCoversItsShareOfTheWayEachFrameAndLandsWithinAThousandth) {
    struct Case {
        float distance;
        int landsAt;  // the first frame n with distance x e^(-13 n / 30) below 0.001
    } cases[] = {{100.0f, 27}, {1.0f, 16}, {-40.0f, 25}};
    for (const Case& c : cases) {
        WidgetHarness h;
        Engine& engine = h.StartWidgets();
        UICamera& camera = MakeUICamera(engine, "UI Root");
        Panel& panel = MakePanel(engine, camera.GetTransform(), "P", 0);
        int finished = 0;
        int finishedAt = 0;
        SpringPanel& spring = SpringPanel::Begin(panel.GetGameObject(), {c.distance, 0, 0}, 13.0f);
        spring.onFinished.AddListener([&] { ++finished; });
        // Forty frames go well past the latest landing at 27, so a second notice or a spring that
        // stays enabled would be caught.
        for (int n = 1; n <= 40; ++n) {
            h.Step();
            if (finished > 0 && finishedAt == 0) {
                finishedAt = n;
            }
            // Up to the landing the panel follows the curve. On the landing frame it jumps the
            // last bit to the target, which is why the position is compared exactly after the
            // loop.
            if (n < c.landsAt) {
                const float left = c.distance * std::exp(-13.0f * static_cast<float>(n) / 30.0f);
                EXPECT_NEAR(panel.GetTransform().LocalPosition().x, c.distance - left, 1e-3f) << c.distance << " " << n;
            }
        }
        EXPECT_EQ(finishedAt, c.landsAt) << c.distance;
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(panel.GetTransform().LocalPosition().x, c.distance);
        EXPECT_EQ(panel.ClipOffset().x, -c.distance) << "the clip offset moves the opposite way";
        EXPECT_FALSE(spring.Enabled());
    }
}

// The content reaches from -100 to 500 and the view from -100 to 100, so the panel may rest
// anywhere from x -400, right edges level, to 0, left edges level.
struct ScrollFixture {
    WidgetHarness h;
    Panel* panel = nullptr;
    ScrollView* view = nullptr;
    int finished = 0;

    // A 200 x 200 clip at the centre over content spanning x -100..500, with a forwarder over the whole clip.
    ScrollFixture() {
        Engine& engine = h.StartWidgets();
        UICamera& camera = MakeUICamera(engine, "UI Root");
        panel = &MakePanel(engine, camera.GetTransform(), "Scroll", 0);
        panel->SetClipping(Panel::Clipping::SoftClip);
        panel->SetBaseClipRegion({0, 0, 200, 200});
        view = &panel->GetGameObject().AddComponent<ScrollView>();
        // The listener holds this, so the fixture has to stay at the address where it was built.
        view->onDragFinished.AddListener([this] { ++finished; });
        Widget& content = MakeWidget<Widget>(engine, panel->GetTransform(), "Content", 600, 100);
        content.GetTransform().SetLocalPosition({200, 0, 0});
        // The forwarder sits beside the content, under the camera, so moving the content does not move it.
        GameObject& blocker = engine.CreateObject("Forwarder");
        blocker.GetTransform().SetParent(&MakePanel(engine, camera.GetTransform(), "Front", 1).GetTransform(), false);
        blocker.AddComponent<BoxCollider2D>().SetSize({200, 200});
        blocker.AddComponent<DragForwarder>().SetScrollView(view);
        // One frame runs before any touch, so the tests start from a settled scene.
        h.Step();
    }
    float X() const { return panel->GetTransform().LocalPosition().x; }
    // Drags from the centre by dx over n frames; the finger lifts in the frame after.
    void Drag(float dx, int n) {
        InputState& input = h.GetEngine().GetInput();
        input.BeginTouch(0, {640, 360});
        h.Step();
        for (int i = 1; i <= n; ++i) {
            // The finger's path is cut into n equal parts and the last one lands exactly on dx.
            // The number of frames sets the speed: -120 over 4 frames is 30 pixels a frame.
            input.MoveTouch(0, {640 + dx * static_cast<float>(i) / static_cast<float>(n), 360});
            h.Step();
            EXPECT_TRUE(view->IsPressed());
        }
        input.EndTouch(0, {640 + dx, 360});
        // This frame handles the release, so it already holds the first move made by momentum or
        // the spring.
        h.Step();
        EXPECT_FALSE(view->IsPressed());
    }
};

TEST(ScrollViewTest, ADragMovesThePanelAndItsClipOffsetOppositeWaysThenMomentumCarriesIt) {
    ScrollFixture f;
    // The content is 600 wide in a view of 200, but 100 high in a view of 200, so there is nothing
    // to scroll vertically.
    EXPECT_TRUE(f.view->CanMoveHorizontally());
    EXPECT_FALSE(f.view->CanMoveVertically());
    f.Drag(-120.0f, 4);
    EXPECT_EQ(f.finished, 1) << "once per drag";
    const float released = f.X();
    EXPECT_LT(released, -120.0f + 1e-3f) << "the drag and the first frame of momentum";
    EXPECT_FLOAT_EQ(f.panel->ClipOffset().x, -released);
    EXPECT_FLOAT_EQ(f.panel->GetTransform().LocalPosition().y, 0.0f) << "horizontal only";
    f.h.Step(60);
    EXPECT_LT(f.X(), released - 10.0f) << "momentum carried it on";
    // At -400 the content's right edge, 500, meets the view's at 100.
    EXPECT_GE(f.X(), -400.0f - 1e-2f) << "and it stays inside the bounds";
    EXPECT_EQ(f.finished, 1);
}

TEST(ScrollViewTest, ContentDraggedOutOfItsBoundsSpringsBack) {
    ScrollFixture f;
    f.Drag(80.0f, 4);
    // A loose limit: the position is read a frame after release, when the spring may have begun to
    // pull back. The panel must still be well outside its resting range, which ends at 0.
    EXPECT_GT(f.X(), 40.0f);
    f.h.Step(60);
    EXPECT_NEAR(f.X(), 0.0f, 1e-3f);
    EXPECT_NEAR(f.panel->ClipOffset().x, 0.0f, 1e-3f);
    EXPECT_EQ(f.finished, 1);
}

TEST(ScrollViewTest, ATapWithoutADragMovesNothingAndFinishesNoDrag) {
    ScrollFixture f;
    // Six pixels in a single move are too few to count as a drag, so the press stays a tap.
    f.Drag(6.0f, 1);
    f.h.Step(5);
    EXPECT_EQ(f.X(), 0.0f);
    EXPECT_EQ(f.finished, 0);
}

// The limit counts columns when horizontal and rows when vertical, and 0 means one endless line.
// Rows go downwards, so y falls by the cell height of 20.
TEST(ScrollViewTest, TheGridPlacesItsChildrenLineByLine) {
    struct Case {
        GridLayout::Arrangement arrangement;
        int perLine;
        std::vector<glm::vec2> at;  // of the four active children (the second of five is inactive)
    } cases[] = {
        {GridLayout::Arrangement::Horizontal, 2, {{0, 0}, {10, 0}, {0, -20}, {10, -20}}},
        {GridLayout::Arrangement::Vertical, 3, {{0, 0}, {0, -20}, {0, -40}, {10, 0}}},
        {GridLayout::Arrangement::Horizontal, 0, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
    };
    for (const Case& c : cases) {
        WidgetHarness h;
        Engine& engine = h.StartWidgets();
        GameObject& root = engine.CreateObject("Grid");
        std::vector<Transform*> children;
        for (int i = 0; i < 5; ++i) {
            GameObject& child = engine.CreateObject("Cell");
            child.GetTransform().SetParent(&root.GetTransform(), false);
            // The inactive second child must not use up a cell: the third child takes (10, 0) in
            // the first case.
            child.SetActive(i != 1);
            if (i != 1) {
                children.push_back(&child.GetTransform());
            }
        }
        GridLayout& grid = root.AddComponent<GridLayout>();
        grid.SetArrangement(c.arrangement);
        grid.SetMaxPerLine(c.perLine);
        grid.SetCellWidth(10);
        grid.SetCellHeight(20);
        grid.Reposition();
        for (std::size_t i = 0; i < children.size(); ++i) {
            EXPECT_EQ(glm::vec2(children[i]->LocalPosition()), c.at[i]) << c.perLine << " child " << i;
        }
    }
}

}  // namespace
}  // namespace fen::test
