/*
 * Steps routines by hand, without an engine. MoveNext runs the body to its next co_yield and
 * returns whether it reached one; Current then holds the yielded value, which can be asked for by
 * type. The tests follow this through plain, custom and nested yields, an exception, and steps
 * taken after the end.
 */
#include "platform/core/Routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace fen {
namespace {

// Deriving from Yieldable lets a test's own type be yielded and fetched back with As.
struct YieldMark : Yieldable {
    int value = 0;
    explicit YieldMark(int v) : value(v) {}
};

Routine Counting(std::vector<int>& trace) {
    trace.push_back(1);
    co_yield true;
    trace.push_back(2);
    co_yield YieldMark(5);
    trace.push_back(3);
}

Routine Throwing() {
    co_yield nullptr;
    throw std::runtime_error("boom");
}

TEST(RoutineTest, StartsSuspendedAndStepsSegmentBySegment) {
    std::vector<int> trace;
    Routine r = Counting(trace);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(r.Current().IsNone());
    EXPECT_TRUE(r.MoveNext());
    EXPECT_TRUE(r.Current().AsBool());
    EXPECT_TRUE(r.MoveNext());
    ASSERT_NE(r.Current().As<YieldMark>(), nullptr);
    EXPECT_EQ(r.Current().As<YieldMark>()->value, 5);
    // The last segment runs to the end of the body, hence false. Asking again stays false and runs
    // nothing, as the trace keeps its three entries.
    EXPECT_FALSE(r.MoveNext());
    EXPECT_FALSE(r.MoveNext());
    EXPECT_EQ(trace, (std::vector<int>{1, 2, 3}));
}

TEST(RoutineTest, ExceptionIsRethrownFromTheStepThatRaisedIt) {
    Routine r = Throwing();
    EXPECT_TRUE(r.MoveNext());
    EXPECT_THROW(r.MoveNext(), std::runtime_error);
    // The exception has ended the routine, so a further step reports the end and does not throw
    // again.
    EXPECT_FALSE(r.MoveNext());
    EXPECT_THROW(r.Reset(), NotSupportedError);
}

Routine Outer(std::vector<int>& trace) {
    co_yield Counting(trace);
}

TEST(RoutineTest, NestedRoutineCanBeYieldedAsAnObject) {
    std::vector<int> trace;
    Routine outer = Outer(trace);
    EXPECT_TRUE(outer.MoveNext());
    auto inner = outer.Current().As<Routine>();
    ASSERT_NE(inner, nullptr);
    // Stepping the outer routine does not step the one it yielded; whoever drives it has to do
    // that.
    while (inner->MoveNext()) {
    }
    EXPECT_EQ(trace.size(), 3u);
    EXPECT_FALSE(outer.MoveNext());
}

}  // namespace
}  // namespace fen
