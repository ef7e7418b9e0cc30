// The short lists of table rows keep their values whether they stay inside the row or outgrow it, through copies,
// moves and the vector forms callers use.

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "gamedata/tables/InlineList.h"

namespace {

using List = InlineList<std::int64_t, 4>;

std::vector<std::int64_t> Counting(std::size_t count) {
    std::vector<std::int64_t> values;
    for (std::size_t i = 0; i < count; ++i) {
        values.push_back(static_cast<std::int64_t>(i * 7 + 1));
    }
    return values;
}

TEST(InlineListTest, ValuesSurviveGrowthCopiesAndMovesInsideAndOutside) {
    // Below, at and past the room inside the list.
    for (const std::size_t count : {0, 1, 4, 5, 9, 40}) {
        SCOPED_TRACE(count);
        const std::vector<std::int64_t> expected = Counting(count);
        List pushed;
        for (const std::int64_t value : expected) {
            pushed.push_back(value);
        }
        EXPECT_EQ(pushed, expected);
        EXPECT_EQ(pushed.size(), count);

        const List copied = pushed;
        List assigned;
        assigned = {99, 98, 97, 96, 95, 94};
        assigned = copied;
        EXPECT_EQ(copied, expected);
        EXPECT_EQ(assigned, expected);

        List moved = std::move(pushed);
        EXPECT_EQ(moved, expected);
        EXPECT_TRUE(pushed.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
        List movedOver{5};
        movedOver = std::move(moved);
        EXPECT_EQ(movedOver, expected);

        const std::vector<std::int64_t> back = copied;
        EXPECT_EQ(back, expected);
        const List fromVector = expected;
        EXPECT_EQ(fromVector, copied);
    }
}

TEST(InlineListTest, AssignFillsAndResizeKeepsTheFront) {
    List list{1, 2, 3};
    list.assign(6, -1);
    EXPECT_EQ(list, (std::vector<std::int64_t>(6, -1)));
    list.resize(2);
    EXPECT_EQ(list, (std::vector<std::int64_t>{-1, -1}));
    list.resize(5, 8);
    EXPECT_EQ(list, (std::vector<std::int64_t>{-1, -1, 8, 8, 8}));
    list[4] = 3;
    EXPECT_EQ(list.back(), 3);
    EXPECT_FALSE(list == (std::vector<std::int64_t>{-1, -1, 8, 8}));
}

}  // namespace
