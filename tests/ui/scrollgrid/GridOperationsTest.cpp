// The grid's further operations and its row contract: insert and remove, scripted scrolling, over-scroll at the
// ends, the last-row query, the layout's fields.

#include <gtest/gtest.h>

#include "GridFixture.h"
#include "platform/resources/Template.h"
#include "ui/scrollgrid/DebugLogDeprecated.h"
#include "ui/scrollgrid/MovePanelSetter.h"
#include "ui/scrollgrid/Register.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ScrollGrid::test {
namespace {

TEST(GridRowTest, RowStepsRefuseAnythingButAPair) {
    struct Case {
        const char* what;
        std::optional<GridArgs> args;
        bool drawn;
    };
    const Case cases[] = {
        {"missing", std::nullopt, false},
        {"one element", GridArgs{GridItem(0)}, false},
        {"three elements", GridArgs{GridItem(0), GridItem(1), GridItem(2)}, false},
        {"a pair", GridArgs{GridItem(4), GridItem(40)}, true},
    };
    for (const Case& c : cases) {
        GridHarness h;
        fen::GameObject& rowObject = h.GetEngine().CreateObject("Row");
        rowObject.GetTransform().SetParent(&h.gridObject->GetTransform(), false);
        fen::Widget& widget = rowObject.AddComponent<fen::Widget>();
        TestRow& row = rowObject.AddComponent<TestRow>();
        widget.Geometry({});  // built as the last frame drew it
        ASSERT_FALSE(widget.HasChanged());
        row.SetGridData(c.args ? &*c.args : nullptr);
        EXPECT_TRUE(widget.HasChanged()) << c.what;
        EXPECT_EQ(h.log->Count("ERROR, UISearchPopUpListItem Stage Param is null"), c.drawn ? 0u : 1u) << c.what;
        EXPECT_EQ(row.value, c.drawn ? 40 : -1) << c.what;
    }
}

TEST(GridRowTest, RowStepsHandTheDragForwardersTheScrollViewAbove) {
    GridHarness h;
    fen::GameObject& rowObject = h.GetEngine().CreateObject("Row");
    rowObject.GetTransform().SetParent(&h.gridObject->GetTransform(), false);
    TestRow& row = rowObject.AddComponent<TestRow>();
    fen::GameObject& button = h.GetEngine().CreateObject("Button");
    button.GetTransform().SetParent(&rowObject.GetTransform(), false);
    fen::DragForwarder& forwarder = button.AddComponent<fen::DragForwarder>();
    const GridArgs pair{GridItem(0), GridItem(1)};
    row.SetGridData(&pair);
    EXPECT_EQ(forwarder.GetScrollView(), h.scrollView);
}

TEST(GridRowTest, ARowWithoutTheContractIsSkippedSilently) {
    GridHarness h;
    h.grid->Init(Items(3), fen::Resources::Load<fen::Template>("UI/PlainRow"));
    EXPECT_EQ(h.ShownIndices(), Range(0, 2));
    EXPECT_TRUE(h.log->Records().empty());
}

TEST(GridOperationsTest, InsertAndRemoveBindThePoolAgain) {
    struct Case {
        const char* what;
        int items;
        std::function<void(CustomGrid&)> change;
        int count;
        std::vector<int> shown;
        std::vector<int> values;  // of the shown rows, in index order
        std::vector<std::string> lines;
    };
    const GridDataList two{GridItem(90), GridItem(91)};
    const Case cases[] = {
        {"insert inside", 3, [&](CustomGrid& g) { g.InsertRange(1, &two); }, 5, Range(0, 4), {0, 90, 91, 1, 2}, {}},
        {"insert at the end", 3, [&](CustomGrid& g) { g.InsertRange(3, &two); }, 5, Range(0, 4), {0, 1, 2, 90, 91}, {}},
        {"insert past the end",
         3,
         [&](CustomGrid& g) { g.InsertRange(4, &two); },
         3,
         Range(0, 2),
         {0, 1, 2},
         {"Index is Error. Data Count : 3, Idx : 4"}},
        {"insert before the start",
         3,
         [&](CustomGrid& g) { g.InsertRange(-1, &two); },
         3,
         Range(0, 2),
         {0, 1, 2},
         {"Index is Error. Data Count : 3, Idx : -1"}},
        {"insert into an empty list", 0, [&](CustomGrid& g) { g.InsertRange(0, &two); }, 2, Range(0, 1), {90, 91}, {}},
        {"remove inside",
         3,
         [](CustomGrid& g) { g.RemoveRange(1, 1); },
         2,
         Range(0, 1),
         {0, 2},
         {"RemoveRange PrevDataCount : 3", "RemoveRange PostDataCount : 2"}},
        {"remove past the end",
         3,
         [](CustomGrid& g) { g.RemoveRange(2, 5); },
         3,
         Range(0, 2),
         {0, 1, 2},
         {"Index is Error. Data idx Exceed : 3, Idx : 2, count : 5"}},
        {"remove before the start",
         3,
         [](CustomGrid& g) { g.RemoveRange(-1, 2); },
         3,
         Range(0, 2),
         {0, 1, 2},
         {"Index is Error. Data idx Exceed : 3, Idx : -1, count : 2"}},
        {"remove all",
         3,
         [](CustomGrid& g) { g.RemoveRange(0, 3); },
         0,
         {},
         {},
         {"RemoveRange PrevDataCount : 3", "RemoveRange PostDataCount : 0"}},
    };
    for (const Case& c : cases) {
        GridHarness h;
        h.Init(Items(c.items));
        c.change(*h.grid);
        EXPECT_EQ(h.grid->DataCount(), c.count) << c.what;
        EXPECT_EQ(h.ShownIndices(), c.shown) << c.what;
        std::vector<int> values(c.shown.size());
        for (const RollingObject& row : h.grid->Pool()) {
            if (row._obj->ActiveSelf()) {
                values[static_cast<std::size_t>(row._idx)] = row._obj->GetComponent<TestRow>()->value;
                EXPECT_NEAR(row._obj->GetTransform().LocalPosition().y, -200.0f * static_cast<float>(row._idx), 1e-3f)
                    << c.what;
            }
        }
        EXPECT_EQ(values, c.values) << c.what;
        for (const std::string& line : c.lines) {
            EXPECT_TRUE(h.log->Has(line)) << c.what << ": " << line;
        }
        if (c.count > 0) {
            ASSERT_NE(h.grid->Markers()->LastObject(), nullptr) << c.what;
            EXPECT_NEAR(h.grid->Markers()->LastObject()->GetTransform().LocalPosition().y,
                        -200.0f * static_cast<float>(c.count - 1), 1e-3f)
                << c.what;
        }
    }
}

TEST(GridOperationsTest, OperationsBeforeInitDoNothing) {
    GridHarness h;
    const GridDataList one{GridItem(1)};
    h.grid->InsertRange(0, &one);
    h.grid->RemoveRange(0, 1);
    h.grid->CenterOnTarget(0);
    h.grid->CenterOnTargetImmediate(0);
    EXPECT_EQ(h.grid->DataCount(), 0);
    EXPECT_TRUE(h.log->Records().empty());
    EXPECT_EQ(h.panel->GetTransform().LocalPosition(), glm::vec3(0.0f));
}

TEST(GridOperationsTest, ScrollTargetsAreHeldWithinTheContent) {
    struct Case {
        int idx;
        bool centred;
        float y;
    };
    // 50 items of 200 in a 600 view: the panel moves between 0 and 9400.
    const Case cases[] = {{0, false, 0},    {0, true, 0},      {20, false, 4000},
                          {20, true, 3800}, {49, false, 9400}, {49, true, 9400}};
    for (const Case& c : cases) {
        GridHarness h;
        h.Init(Items(50));
        EXPECT_NEAR(MovePanelSetter::Target(*h.grid, c.idx, c.centred).y, c.y, 1e-3f) << c.idx << c.centred;
        h.grid->CenterOnTarget(c.centred ? c.idx : 0);
        h.Step(60);
        if (c.centred) {
            // The panel comes to rest there, its clip offset the opposite way.
            EXPECT_NEAR(h.panel->GetTransform().LocalPosition().y, c.y, 1e-3f) << c.idx;
            EXPECT_NEAR(h.panel->ClipOffset().y, -c.y, 1e-3f) << c.idx;
        }
    }
}

TEST(GridOperationsTest, CenterOnTargetSpringsThePanelThere) {
    GridHarness h;
    h.Init(Items(50));
    h.grid->CenterOnTarget(20);
    const fen::SpringPanel* spring = h.panel->GetComponent<fen::SpringPanel>();
    ASSERT_NE(spring, nullptr);
    EXPECT_EQ(spring->Strength(), 13.0f);
    EXPECT_EQ(h.panel->GetTransform().LocalPosition().y, 0.0f);  // nothing moves before the frame
    h.Step();
    // One 1/30 s frame covers 1 - e^(-13/30) of the way.
    EXPECT_NEAR(h.panel->GetTransform().LocalPosition().y, 3800.0f * (1.0f - std::exp(-13.0f / 30.0f)), 0.05f);
    int frames = 1;
    while (spring->Enabled() && frames < 100) {
        h.Step();
        ++frames;
    }
    EXPECT_FALSE(spring->Enabled());
    EXPECT_EQ(frames, 35);  // 3800 x e^(-13/30 x n) first falls below 0.001 at n = 35
    EXPECT_EQ(h.panel->GetTransform().LocalPosition().y, 3800.0f);
    EXPECT_EQ(h.panel->ClipOffset().y, -3800.0f);
    const std::vector<int> shown = h.ShownIndices();
    EXPECT_NE(std::find(shown.begin(), shown.end(), 20), shown.end());
}

TEST(GridOperationsTest, RepositionLaysOutTheChildrenOnceWithTheGridLayout) {
    struct Case {
        Arrangement arrangement;
        glm::vec3 second;
    };
    const Case cases[] = {{Arrangement::Vertical, {0, -150, 0}}, {Arrangement::Horizontal, {120, 0, 0}}};
    for (const Case& c : cases) {
        GridHarness h({.arrangement = c.arrangement, .cellWidth = 120, .cellHeight = 150});
        for (const char* name : {"A", "B"}) {
            fen::GameObject& child = h.GetEngine().CreateObject(name);
            child.GetTransform().SetParent(&h.gridObject->GetTransform(), false);
            child.GetTransform().SetLocalPosition({7, 7, 0});
        }
        h.grid->Reposition();
        fen::Transform& t = h.gridObject->GetTransform();
        EXPECT_EQ(t.GetChild(0)->LocalPosition(), glm::vec3(0.0f));
        EXPECT_EQ(t.GetChild(1)->LocalPosition(), c.second);
        EXPECT_EQ(h.gridObject->GetComponent<fen::GridLayout>(), nullptr);
    }
}

TEST(GridOperationsTest, CenterOnTargetImmediateMovesOnlyHorizontalGrids) {
    struct Case {
        Arrangement arrangement;
        int idx;
        float panelX;
    };
    const Case cases[] = {
        {Arrangement::Horizontal, 3, -600}, {Arrangement::Horizontal, 30, 0}, {Arrangement::Vertical, 3, 0}};
    for (const Case& c : cases) {
        GridHarness h({.arrangement = c.arrangement, .region = {0, 0, 1000, 600}});
        h.Init(Items(10));
        h.grid->CenterOnTargetImmediate(c.idx);
        EXPECT_NEAR(h.panel->GetTransform().LocalPosition().x, c.panelX, 1e-3f) << c.idx;
        EXPECT_NEAR(h.panel->ClipOffset().x, -c.panelX, 1e-3f) << c.idx;
    }
}

TEST(GridOperationsTest, ADragEndingPastAnEndRunsThatEndsCallback) {
    struct Case {
        const char* what;
        float moved;
        bool pressed;
        int front;
        int rear;
    };
    const Case cases[] = {
        {"pulled past the front", -100, true, 1, 0},
        {"pushed past the rear", 9500, true, 0, 1},
        {"inside", 500, true, 0, 0},
        {"past the front without a press", -100, false, 0, 0},
    };
    for (const Case& c : cases) {
        GridHarness h;
        int front = 0;
        int rear = 0;
        h.grid->SetLimitOverCallback([&] { ++front; }, [&] { ++rear; });
        h.Init(Items(50));
        if (c.pressed) {
            h.scrollView->Press(true);
        }
        h.Step();
        h.Scroll({0, c.moved});
        h.scrollView->Press(false);
        h.scrollView->onDragFinished.Invoke();
        EXPECT_EQ(front, c.front) << c.what;
        EXPECT_EQ(rear, c.rear) << c.what;
    }
}

TEST(GridOperationsTest, ADragOnARowScrollsTheGridThroughTheToolkit) {
    struct Case {
        const char* what;
        float dy;    // screen pixels, up positive
        bool later;  // rows past the first view are bound
        int front;
    };
    const Case cases[] = {
        {"dragged up", 450, true, 0},
        {"pulled past the front", -120, false, 1},
    };
    for (const Case& c : cases) {
        GridHarness h;
        int front = 0;
        h.grid->SetLimitOverCallback([&] { ++front; }, [] {});
        h.grid->Init(Items(50), fen::Resources::Load<fen::Template>("UI/DragRow"));
        h.Step();
        auto& input = h.GetEngine().GetInput();
        input.BeginTouch(0, {640, 360});
        h.Step();
        for (int i = 1; i <= 3; ++i) {
            input.MoveTouch(0, {640, 360 + c.dy * static_cast<float>(i) / 3.0f});
            h.Step();
            EXPECT_TRUE(h.scrollView->_Pressed()) << c.what;
        }
        EXPECT_NEAR(h.panel->GetTransform().LocalPosition().y, c.dy, 1e-2f) << c.what;
        EXPECT_NEAR(h.panel->ClipOffset().y, -c.dy, 1e-2f) << c.what;
        input.EndTouch(0, {640, 360 + c.dy});
        h.Step();
        EXPECT_FALSE(h.scrollView->_Pressed()) << c.what;
        EXPECT_EQ(h.ShownIndices().back() > 6, c.later) << c.what;
        EXPECT_EQ(front, c.front) << c.what;
    }
}

TEST(GridOperationsTest, LastDataIsShownOnceTheLastRowIsWhollyInView) {
    GridHarness h;
    h.Init(Items(5));
    EXPECT_FALSE(h.grid->GetInterface()->LastDataIsShown());
    h.Scroll({0, 400});
    h.Step();
    EXPECT_TRUE(h.grid->GetInterface()->LastDataIsShown());
    Interface none;
    EXPECT_FALSE(none.Create(nullptr));
    EXPECT_TRUE(h.log->Has("ERROR, ScrollGrid.Interface, Create(), owner is Null"));
}

TEST(GridOperationsTest, DebugLogNamesTheFirstAndLastIndex) {
    GridHarness h;
    h.Init(Items(50));
    DebugLogDeprecated::Log(*h.grid);
    EXPECT_TRUE(h.log->Has("Data Start Idx : 0"));
    EXPECT_TRUE(h.log->Has("Data Last Idx : 6"));
}

TEST(GridOperationsTest, TheScrollViewReadsEveryMovement) {
    struct Case {
        const char* name;
        UIScrollViewEx::Movement movement;
        fen::ScrollView::Movement moves;
    };
    const Case cases[] = {
        {"Horizontal", UIScrollViewEx::Movement::Horizontal, fen::ScrollView::Movement::Horizontal},
        {"Vertical", UIScrollViewEx::Movement::Vertical, fen::ScrollView::Movement::Vertical},
        {"Unrestricted", UIScrollViewEx::Movement::Unrestricted, fen::ScrollView::Movement::Unrestricted},
        {"Custom", UIScrollViewEx::Movement::Custom, fen::ScrollView::Movement::Unrestricted},
    };
    for (const Case& c : cases) {
        GridHarness h;
        h.scrollView->ReadFields({{"movement", c.name}, {"momentumAmount", 10}});
        EXPECT_EQ(h.scrollView->GetMovement(), c.movement) << c.name;
        EXPECT_EQ(static_cast<const fen::ScrollView*>(h.scrollView)->GetMovement(), c.moves) << c.name;
        EXPECT_EQ(h.scrollView->MomentumAmount(), 10.0f) << c.name;
    }
}

TEST(GridOperationsTest, TheLayoutGivesTheGridsValues) {
    fen::test::EngineHarness h;
    h.WriteAsset("UI/GridLayout.json", R"({"name": "SCROLL_VIEW", "components": [
        {"type": "Panel"}, {"type": "UIScrollViewEx", "movement": "Vertical"}],
        "children": [{"name": "Grid", "components": [{"type": "CustomGrid", "arrangement": "Vertical",
            "cellWidth": 320, "cellHeight": "tall", "keepWithinPanel": true, "maxPerLine": 3,
            "memoryClear": {"_useMemoryClear": true, "_clearMeoryRollingDataCount": 5}}]}]})");
    fen::ScopedLogCapture log;
    fen::Engine& engine = h.Start();
    fen::WidgetSystem::Install(engine);
    RegisterComponents();
    fen::GameObject* root = fen::Instantiate(fen::Resources::Load<fen::Template>("UI/GridLayout"));
    ASSERT_NE(root, nullptr);
    const CustomGrid* grid = root->GetComponentInChildren<CustomGrid>();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(root->GetComponent<UIScrollViewEx>()->GetMovement(), UIScrollViewEx::Movement::Vertical);
    const SerializeInfo& info = grid->Info();
    EXPECT_EQ(info.arrangement, Arrangement::Vertical);
    EXPECT_EQ(info.cellWidth, 320.0f);
    EXPECT_EQ(info.cellHeight, 200.0f);  // the wrong type keeps the default
    EXPECT_TRUE(info.keepWithinPanel);
    EXPECT_EQ(info.maxPerLine, 3);
    EXPECT_TRUE(info.memoryClear->_useMemoryClear);
    EXPECT_EQ(info.memoryClear->_clearMeoryRollingDataCount, 5);
    EXPECT_TRUE(log->Contains("cellHeight"));
}

}  // namespace
}  // namespace ScrollGrid::test
