// The recycling grid on real widgets, headless: the pool, binding and placing, rebinding while the panel scrolls,
// the per-frame pass limit, the memory clean, over-scroll at the ends, and its failures.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "GridFixture.h"
#include "platform/core/Time.h"

namespace ScrollGrid::test {
namespace {

// Runs a grid inside GridHarness: Init hands it a list, Scroll moves the panel, and Step runs the
// frames in which the grid notices the move and rebinds rows. The tests then compare the shown
// indices, the row positions, the running count of rebinds and the log with numbers worked out
// from cell size, view size and cells per line. Scroll alone changes no row, so a Step follows
// before anything is checked. Positions are compared by distance with a tolerance of 0.001, as
// they come from float arithmetic.
void ExpectNear(glm::vec3 a, glm::vec3 b, const std::string& what = "") {
    EXPECT_LT(glm::length(a - b), 1e-3f) << what << ": " << a.x << "," << a.y << "," << a.z;
}

TEST(CustomGridTest, PoolHoldsAViewfulAndFourLinesWhateverTheDataCount) {
    struct Case {
        const char* what;
        GridSetup setup;
        int items;
        int pool;
    };
    // The pool is (view / cell, rounded up, + 4) lines times the cells per line. 600 / 200 gives 3
    // + 4 = 7; 650 / 200 gives 4 + 4 = 8; 1000 / 200 gives 5 + 4 = 9 columns, and with two per
    // column 18.
    const Case cases[] = {
        {"600 high, 200 high cells, one per line", {}, 50, 7},
        {"the same with fewer items than rows", {}, 2, 7},
        {"a part cell counts whole", {.region = {0, 0, 200, 650}}, 50, 8},
        {"ten per line", {.maxPerLine = 10}, 50, 70},
        {"maxPerLine 0 counts as 1", {.maxPerLine = 0}, 50, 7},
        {"maxPerLine -3 counts as 1", {.maxPerLine = -3}, 50, 7},
        {"horizontal by width", {.arrangement = Arrangement::Horizontal, .region = {0, 0, 1000, 200}}, 50, 9},
        {"horizontal two per column",
         {.arrangement = Arrangement::Horizontal, .region = {0, 0, 1000, 400}, .maxPerLine = 2},
         50,
         18},
    };
    for (const Case& c : cases) {
        GridHarness h(c.setup);
        h.Init(Items(c.items));
        // Has to stop the test on a mismatch, since the loop below indexes the pool up to the
        // expected size.
        ASSERT_EQ(static_cast<int>(h.grid->Pool().size()), c.pool) << c.what;
        for (int i = 0; i < c.pool; ++i) {
            const RollingObject& row = h.grid->Pool()[static_cast<std::size_t>(i)];
            EXPECT_EQ(row._obj->Name(), "TestRow_" + std::to_string(i)) << c.what;
            EXPECT_EQ(&*row._obj->GetTransform().Parent(), &h.gridObject->GetTransform()) << c.what;
        }
        // Whichever is smaller sets the end: 2 items in a pool of 7 show 0 to 1, 50 items in a
        // pool of 70 show 0 to 49, and 50 in a pool of 7 show 0 to 6.
        EXPECT_EQ(h.ShownIndices(), Range(0, std::min(c.items, c.pool) - 1)) << c.what;
    }
}

TEST(CustomGridTest, InitBindsFromTheFirstItemAndPlacesCellsAndMarkers) {
    struct Case {
        const char* what;
        GridSetup setup;
        int items;
        // Puts the centre of the first cell half a cell inside the view's edge. A 600 high view
        // has its top at 300, so y is 300 - 100 = 200; a 1000 wide one starts at -500, so x is
        // -500 + 100 = -400.
        glm::vec3 gridPosition;
        glm::vec3 lastMarker;
        // Index / cells per line gives the line, the remainder the place in it. With two per line,
        // index 1 goes to the right in a vertical grid and down in a horizontal one.
        std::vector<glm::vec3> cells;  // of indices 0, 1, ...
    };
    const Case cases[] = {
        {"vertical", {}, 3, {0, 200, 0}, {0, -400, 0}, {{0, 0, 0}, {0, -200, 0}, {0, -400, 0}}},
        {"vertical, two per row",
         {.region = {0, 0, 400, 600}, .maxPerLine = 2},
         3,
         {0, 200, 0},
         {0, -200, 0},
         {{0, 0, 0}, {200, 0, 0}, {0, -200, 0}}},
        {"horizontal, two per column",
         {.arrangement = Arrangement::Horizontal, .region = {0, 0, 1000, 400}, .maxPerLine = 2},
         3,
         {-400, 0, 0},
         {200, 0, 0},
         {{0, 0, 0}, {0, -200, 0}, {200, 0, 0}}},
    };
    for (const Case& c : cases) {
        GridHarness h(c.setup);
        // Values start at 100, so a row that drew its index in place of its value would be caught.
        h.Init(Items(c.items, 100));
        ExpectNear(h.gridObject->GetTransform().LocalPosition(), c.gridPosition, c.what);
        const StandardObjManager& markers = *h.grid->Markers();
        ASSERT_NE(markers.StartObject(), nullptr) << c.what;
        ASSERT_NE(markers.LastObject(), nullptr) << c.what;
        EXPECT_EQ(markers.StartObject()->Name(), "StandardStart");
        EXPECT_EQ(markers.LastObject()->Name(), "StandardLast");
        const auto* widget = markers.LastObject()->GetComponent<fen::Widget>();
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->Width(), static_cast<int>(c.setup.cellWidth));
        ExpectNear(markers.StartObject()->GetTransform().LocalPosition(), {0, 0, 0}, c.what);
        ExpectNear(markers.LastObject()->GetTransform().LocalPosition(), c.lastMarker, c.what);
        for (const RollingObject& row : h.grid->Pool()) {
            // A pool larger than the list leaves rows over. They carry a negative index and must
            // be inactive.
            if (row._idx < 0) {
                EXPECT_FALSE(row._obj->ActiveSelf()) << c.what;
                continue;
            }
            // Fatal, because the index picks the expected cell in the next line.
            ASSERT_LT(row._idx, c.items);
            ExpectNear(row._obj->GetTransform().LocalPosition(), c.cells[static_cast<std::size_t>(row._idx)], c.what);
            const TestRow* drawn = row._obj->GetComponent<TestRow>();
            EXPECT_EQ(drawn->index, row._idx) << c.what;
            EXPECT_EQ(drawn->value, 100 + row._idx) << c.what;
        }
    }
}

TEST(CustomGridTest, AnEmptyListHasNoMarkersAndNeverShowsOrRebinds) {
    GridHarness h;
    h.Init(Items(0));
    // The pool does not depend on the data, so it is built for an empty list as well; just the
    // markers are left out.
    EXPECT_EQ(h.grid->Pool().size(), 7u);
    EXPECT_EQ(h.grid->Markers()->StartObject(), nullptr);
    EXPECT_EQ(h.grid->Markers()->LastObject(), nullptr);
    for (int frame = 0; frame < 5; ++frame) {
        h.Scroll({0, 300});
        h.Step();
    }
    EXPECT_TRUE(h.ShownIndices().empty());
    EXPECT_EQ(h.grid->RollingDataCount(), 0);
    for (const RollingObject& row : h.grid->Pool()) {
        // Not a single binding call reached the rows, neither at Init nor while scrolling.
        EXPECT_EQ(row._obj->GetComponent<TestRow>()->calls, 0);
    }
}

TEST(CustomGridTest, AListShorterThanThePoolRebindsNothingWhenScrolled) {
    GridHarness h;
    h.Init(Items(4));
    h.Step();
    // 4 items span 800 in a 600 view, so the panel has 200 to move. The moves lead to 300, -200
    // and 0, past both ends, and the four rows stay bound as they were.
    for (glm::vec2 delta : {glm::vec2(0, 300), glm::vec2(0, -500), glm::vec2(0, 200)}) {
        h.Scroll(delta);
        h.Step();
        EXPECT_EQ(h.ShownIndices(), Range(0, 3));
    }
    EXPECT_EQ(h.grid->RollingDataCount(), 0);
}

TEST(CustomGridTest, ScrollingToTheEndAndBackRebindsTheRowsOnTheFarSide) {
    GridHarness h;
    h.Init(Items(50));
    h.Step();
    // 50 items of 200 in a 600 view: the panel can move 9400.
    for (int moved = 0; moved < 9400; moved += 100) {
        h.Scroll({0, 100});
        h.Step();
        // A row is reused once it has left the view completely: after 100 the first index is still
        // 0, after 200 it is 1. It stops at 43, as 50 items less 7 rows leave no later start, so
        // the last stretch of the scroll rebinds nothing.
        const int first = std::min((moved + 100) / 200, 43);
        EXPECT_EQ(h.ShownIndices(), Range(first, first + 6)) << "moved " << moved + 100;
    }
    for (const RollingObject& row : h.grid->Pool()) {
        // A position follows from the data index, not from the place in the pool, so it must still
        // fit after many reuses.
        ExpectNear(row._obj->GetTransform().LocalPosition(), {0, -200.0f * static_cast<float>(row._idx), 0});
        EXPECT_EQ(row._obj->GetComponent<TestRow>()->value, row._idx);
    }
    for (int moved = 9400; moved > 0; moved -= 100) {
        h.Scroll({0, -100});
        h.Step();
    }
    EXPECT_EQ(h.ShownIndices(), Range(0, 6));
    // Frames without a move rebind nothing.
    const int rebinds = h.grid->RollingDataCount();
    h.Step(3);
    EXPECT_EQ(h.grid->RollingDataCount(), rebinds);
}

TEST(CustomGridTest, HorizontalGridRebindsColumnsBothWays) {
    GridHarness h({.arrangement = Arrangement::Horizontal, .region = {0, 0, 1000, 400}, .maxPerLine = 2});
    h.Init(Items(30));
    h.Step();
    // 15 columns of 200 in a 1000 view: the panel can move 2000 to the left.
    for (int moved = 0; moved < 2000; moved += 100) {
        h.Scroll({-100, 0});
        h.Step();
    }
    // The pool has 9 columns of two, 18 rows. Ten columns have passed, which would put the start
    // at index 20, but it is held at 30 - 18 = 12 so that the pool stays within the list.
    EXPECT_EQ(h.ShownIndices(), Range(12, 29));
    for (int moved = 0; moved < 2000; moved += 100) {
        h.Scroll({100, 0});
        h.Step();
    }
    EXPECT_EQ(h.ShownIndices(), Range(0, 17));
}

TEST(CustomGridTest, AFarMoveRunsAtMostTenPassesAFrameAndTheRestWhenItMovesAgain) {
    GridHarness h;
    h.Init(Items(500));
    h.Step();
    EXPECT_EQ(h.grid->MaxRollingCountPerFrame(), 10);
    h.Scroll({0, 20000});  // 100 rows at once
    h.Step();
    // Ten passes of seven rows.
    EXPECT_EQ(h.grid->RollingDataCount(), 70);
    EXPECT_EQ(h.ShownIndices(), Range(70, 76));
    h.Step();  // the panel did not move: nothing more
    EXPECT_EQ(h.ShownIndices(), Range(70, 76));
    // The smallest move is enough to wake the grid again. The remaining 30 rows need five passes,
    // within the limit, and bring the total to 100, one rebind for each row passed.
    h.Scroll({0, 1});
    h.Step();
    EXPECT_EQ(h.ShownIndices(), Range(100, 106));
    EXPECT_EQ(h.grid->RollingDataCount(), 100);
}

TEST(CustomGridTest, KeepWithinPanelPullsTheGridBackAfterRebinding) {
    struct Case {
        bool keep;
        float gridY;  // after scrolling 200 past the end
    };
    // The content spans 10000 below its top at 300; scrolled 9600 the view ends 200 below it.
    const Case cases[] = {{false, 200}, {true, 0}};
    for (const Case& c : cases) {
        GridHarness h;
        h.grid->Info().keepWithinPanel = c.keep;
        h.Init(Items(50));
        h.Step();
        // One frame is enough for this jump: the first index stops at 43, and 43 rows take seven
        // passes, below the limit of ten.
        h.Scroll({0, 9600});
        h.Step();
        EXPECT_NEAR(h.gridObject->GetTransform().LocalPosition().y, c.gridY, 1e-3f) << c.keep;
    }
}

TEST(CustomGridTest, MemoryIsCleanedWhenAScrollOfMoreThanTwentyRebindsStops) {
    struct Case {
        int rows;  // rebinds of the scroll
        bool useMemoryClear;
        bool cleaned;
    };
    // The limit is exclusive: 21 rebinds trigger the clean and 20 do not. With the option off,
    // even 30 do nothing.
    const Case cases[] = {{21, true, true}, {20, true, false}, {30, false, false}};
    for (const Case& c : cases) {
        GridHarness h;
        h.grid->Info().memoryClear->_useMemoryClear = c.useMemoryClear;
        h.Init(Items(50));
        h.Step();
        for (int i = 0; i < c.rows; ++i) {
            // One cell a frame gives one rebind a frame, so the number of moves is the number of
            // rebinds. 30 stays below the 43 after which the end of the list would stop them.
            h.Scroll({0, 200});
            h.Step();
        }
        EXPECT_EQ(h.grid->RollingDataCount(), c.rows);
        EXPECT_FALSE(h.log->Contains("--- Scroll End ---")) << "mid-scroll, " << c.rows;
        // Worked out before stepping: the first frame without a move is the one that counts as the
        // stop.
        const std::int64_t stopFrame = fen::Time::FrameCount() + 1;
        // Three still frames, to show that the clean runs once and is not repeated while the panel
        // rests.
        h.Step(3);
        EXPECT_EQ(h.log->Count("--- Scroll End ---"), c.cleaned ? 1u : 0u) << c.rows;
        if (c.cleaned) {
            EXPECT_EQ(h.log->FrameOf("--- Scroll End ---"), stopFrame);
            // The clean sets the count back, so the next scroll has to reach the limit anew.
            EXPECT_EQ(h.grid->RollingDataCount(), 0);
        }
    }
}

TEST(CustomGridTest, ASecondInitKeepsTheFirstList) {
    GridHarness h;
    h.Init(Items(10));
    // Values from 500 would give the second list away; the rows must still show values equal to
    // their index.
    h.Init(Items(3, 500));
    EXPECT_EQ(h.grid->DataCount(), 10);
    EXPECT_EQ(h.ShownIndices(), Range(0, 6));
    for (const RollingObject& row : h.grid->Pool()) {
        EXPECT_EQ(row._obj->GetComponent<TestRow>()->value, row._idx);
    }
}

TEST(CustomGridTest, TheListIsTheCallersOwn) {
    GridHarness h;
    auto items = Items(3);
    h.Init(items);
    // The grid shares the caller's list and does not copy it, so an item added after Init counts
    // at once, without another Init.
    items->push_back(3);
    EXPECT_EQ(h.grid->DataCount(), 4);
    EXPECT_EQ(&h.grid->Data()->_TotalDataList(), items.get());
}

TEST(CustomGridTest, FailuresAreLoggedAndTheGridShowsNothing) {
    struct Case {
        const char* what;
        std::function<void(GridHarness&)> init;
        GridSetup setup;
        const char* line;
        std::size_t lines;
        std::size_t pool;
        std::size_t children = 0;  // the two invisible markers when made
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The usual Init for the cases whose fault lies in the set-up; the missing row layout needs
    // its own call.
    const auto plain = [](GridHarness& h) { h.Init(Items(5)); };
    // The missing layout is logged once per pool row, 7 times, after the two markers were made,
    // hence its 2 children. The other cases stop before making anything and log one line. NaN is
    // among them because it fails each ordered comparison: a test for "at or below 0" would let it
    // through, one for "above 0" does not.
    const Case cases[] = {
        {"no scroll view",
         plain,
         {.scrollView = false},
         "UIScrollViewEx Component 가 없습니다. Component 를 확인하여 주세요.",
         1,
         0},
        {"no row layout",
         [](GridHarness& h) { h.grid->Init(Items(5), nullptr); },
         {},
         " ListGrid Rolling Obj Is NULL ",
         7,
         0,
         2},
        {"cell height 0",
         plain,
         {.cellHeight = 0},
         "ERROR, ScrollGrid.CustomGrid, Init(), cell size is not above 0",
         1,
         0},
        {"cell width below 0", plain, {.cellWidth = -200}, "ERROR, ScrollGrid.CustomGrid, Init(), cell size", 1, 0},
        {"cell height NaN", plain, {.cellHeight = nan}, "ERROR, ScrollGrid.CustomGrid, Init(), cell size", 1, 0},
    };
    for (const Case& c : cases) {
        GridHarness h(c.setup);
        c.init(h);
        // Scrolling and stepping a grid that failed to set up must add no further log lines and no
        // rows, which the exact counts below confirm.
        h.Scroll({0, 400});
        h.Step(2);
        EXPECT_EQ(h.log->Count(c.line), c.lines) << c.what;
        EXPECT_EQ(h.grid->Pool().size(), c.pool) << c.what;
        EXPECT_EQ(h.gridObject->GetTransform().ChildCount(), c.children) << c.what;
    }
}

TEST(CustomGridTest, AClipOffsetAtSetUpIsLoggedAndTheGridGoesOn) {
    // Unlike the failures above, a clip offset is just reported: the line appears once and the
    // five items are bound as usual.
    GridHarness h({.clipOffset = {0, 50}});
    h.Init(Items(5));
    EXPECT_EQ(h.log->Count("Grid Erro : clipOffset.x, y should be 0"), 1u);
    EXPECT_EQ(h.ShownIndices(), Range(0, 4));
}

}  // namespace
}  // namespace ScrollGrid::test
