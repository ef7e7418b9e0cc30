/*
 * Checks in which pass of a Yielder each piece of a coroutine runs. Routines write marks into a
 * PassTrace, whose pass number the tests set by hand before calling Pass. A started task runs its
 * first segment at once, joins the running tasks in the next pass and is stepped from the pass
 * after that. WaitForCount and WaitSerialTasks are waits that run as tasks themselves, the latter
 * working through a queue one entry at a time. The last tests contrast an exception in a parallel
 * task, which leaves the pass, with one in a queue, which is reported and passed over.
 */
#include "framework/CoTask/CoTask.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace ORVO::Framework::CoTask {
namespace {

using fen::Routine;

// Records the pass number in which each segment after the first runs.
struct PassTrace {
    // Stays 0 until a test changes it, so marks made while tasks are created or started carry pass
    // 0.
    int pass = 0;
    // Kept in the order the marks were made, so it also shows which task ran first within a pass.
    std::vector<std::pair<std::string, int>> events;
    void Mark(const std::string& what) { events.emplace_back(what, pass); }
};

// A count of n gives n marks with n - 1 yields between them: "a" with 3 marks a.0, a.1 and a.2.
// The name is taken by value because the coroutine outlives the call, while the trace is a
// reference and must live longer than the routine.
Routine Segments(PassTrace& trace, std::string name, int segments) {
    trace.Mark(name + ".0");
    for (int i = 1; i < segments; ++i) {
        co_yield true;
        trace.Mark(name + "." + std::to_string(i));
    }
}

// The co_return makes this a coroutine although it never yields, so it is already finished after
// its first segment.
Routine EndsAtOnce(PassTrace& trace) {
    trace.Mark("once");
    co_return;
}

Routine WaitsForCount(PassTrace& trace, int count) {
    trace.Mark("before");
    // Yielding another task suspends this routine until that task has ended.
    co_yield std::make_shared<WaitForCount>(count);
    trace.Mark("after");
}

Routine Raises(PassTrace& trace) {
    trace.Mark("raise.0");
    // Puts the throw into the second segment. Without this yield it would happen in the first
    // segment, before any pass runs.
    co_yield nullptr;
    throw std::runtime_error("broken step");
}

// Opens the base class's internals to the tests. Running counts only tasks that have joined,
// whereas CountCoTask also includes those started since the last pass.
class TestYielder : public Yielder {
  public:
    bool Pass() { return ProcessCoTasksInternal(); }
    std::size_t Running() const { return _coTasks.size(); }
};

// Gives the pass of the first mark with this name, or -1 if there is none. Zero could not serve
// for that, being the pass of the first segments.
int PassOf(const PassTrace& trace, const std::string& what) {
    for (const auto& [name, pass] : trace.events) {
        if (name == what) {
            return pass;
        }
    }
    return -1;
}

TEST(CoTaskTest, ParallelTaskFirstSegmentRunsWhenStartedAndLeavesInItsLastPass) {
    PassTrace trace;
    TestYielder yielder;
    yielder.StartTaskPararell(EndsAtOnce(trace));
    EXPECT_EQ(PassOf(trace, "once"), 0);
    EXPECT_EQ(yielder.CountCoTask, 1);
    trace.pass = 1;
    EXPECT_TRUE(yielder.Pass());  // moved into the running tasks, not stepped
    EXPECT_EQ(yielder.CountCoTask, 1);
    trace.pass = 2;
    EXPECT_FALSE(yielder.Pass());  // stepped, ends, dropped
    EXPECT_EQ(yielder.CountCoTask, 0);
}

// Task a joins in pass 1. Tasks b and c start after it, so they join in pass 2 while a.1 runs, and
// are first stepped in pass 3, behind a.2.
TEST(CoTaskTest, TasksStartedInOnePassRunAfterTheRunningOnesInStartOrder) {
    PassTrace trace;
    TestYielder yielder;
    yielder.StartTaskPararell(Segments(trace, "a", 3));
    trace.pass = 1;
    yielder.Pass();
    yielder.StartTaskPararell(Segments(trace, "b", 2));
    yielder.StartTaskPararell(Segments(trace, "c", 2));
    EXPECT_EQ(yielder.CountCoTask, 3);
    trace.pass = 2;
    yielder.Pass();
    trace.pass = 3;
    yielder.Pass();
    EXPECT_EQ(PassOf(trace, "a.1"), 2);
    EXPECT_EQ(PassOf(trace, "a.2"), 3);
    EXPECT_EQ(PassOf(trace, "b.1"), 3);
    EXPECT_EQ(PassOf(trace, "c.1"), 3);
    std::vector<std::string> order;
    for (const auto& [name, pass] : trace.events) {
        if (pass == 3) {
            order.push_back(name);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"a.2", "b.1", "c.1"}));
}

TEST(CoTaskTest, WaitForCountHoldsTheYieldingRoutine) {
    struct Case {
        int count;
        int resumePass;
    };
    // The routine resumes in pass 2 plus the count, with negative counts treated as 0. For 3,
    // passes 2 to 4 use up the count and pass 5 resumes; 0 and -2 both resume in pass 2.
    for (Case c : {Case{3, 5}, Case{1, 3}, Case{0, 2}, Case{-2, 2}}) {
        PassTrace trace;
        TestYielder yielder;
        yielder.StartTaskPararell(WaitsForCount(trace, c.count));
        for (int pass = 1; pass <= 8; ++pass) {
            trace.pass = pass;
            yielder.Pass();
        }
        // Pass 1 only joins; from pass 2 the count is stepped; the routine resumes in the pass the count ends.
        EXPECT_EQ(PassOf(trace, "after"), c.resumePass) << "count " << c.count;
    }
}

TEST(CoTaskTest, SerialQueueRunsEntriesOneAfterAnotherWithTheStatedSteps) {
    PassTrace trace;
    TestYielder yielder;
    auto serial = std::make_shared<WaitSerialTasks>();
    serial->Add(Segments(trace, "s1", 2));
    serial->Add(Segments(trace, "s2", 3));
    serial->Add(EndsAtOnce(trace));
    EXPECT_EQ(serial->Count(), 3);
    yielder.StartTaskPararell(serial);
    for (int pass = 1; pass <= 9; ++pass) {
        trace.pass = pass;
        yielder.Pass();
    }
    // Pass 1 joins, pass 2 picks s1, pass 3 runs it to its end and picks s2, s2 takes passes 4 and 5,
    // pass 6 removes the entry that had already ended and the queue is empty in pass 7.
    EXPECT_EQ(PassOf(trace, "s1.0"), 0);
    EXPECT_EQ(PassOf(trace, "s1.1"), 3);
    EXPECT_EQ(PassOf(trace, "s2.1"), 4);
    EXPECT_EQ(PassOf(trace, "s2.2"), 5);
    EXPECT_EQ(serial->Count(), 0);
    // The queue is itself a task of the yielder, so it has to drop out once its entries are used
    // up.
    EXPECT_EQ(yielder.Running(), 0u);
}

TEST(CoTaskTest, AddFirstPutsTheNewEntryInFront) {
    PassTrace trace;
    WaitSerialTasks empty;
    // An empty queue has no front entry to go before, so this case is checked separately.
    empty.AddFirst(Segments(trace, "only", 2));
    EXPECT_EQ(empty.Count(), 1);

    WaitSerialTasks serial;
    serial.Add(Segments(trace, "1", 2));
    serial.Add(Segments(trace, "2", 2));
    serial.Add(Segments(trace, "3", 2));
    serial.AddFirst(Segments(trace, "new", 2));
    // Changed after the adding is done, so the first segments keep pass 0 and the filter below
    // sees just the segments run by MoveNext.
    trace.pass = 1;
    std::vector<std::string> order;
    // The condition does the work, stepping the queue directly without a yielder. The limit of 12
    // ends the test even if the queue never reports that it is done.
    for (int step = 0; step < 12 && serial.MoveNext(); ++step) {
    }
    for (const auto& [name, pass] : trace.events) {
        if (pass == 1) {
            order.push_back(name);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"new.1", "1.1", "2.1", "3.1"}));
}

TEST(CoTaskTest, StatusTexts) {
    PassTrace trace;
    WaitForCount count(3);
    EXPECT_EQ(count.ToStringStatus(">"), ">WaitCount: 3");
    WaitSerialTasks serial;
    // An empty queue gives just its count; the part naming the current entry appears once there is
    // an entry.
    EXPECT_EQ(serial.ToStringStatus(""), "WaitSerialTasks:0");
    serial.Add(Segments(trace, "s", 2).Named("LoadTable"));
    EXPECT_EQ(serial.ToStringStatus("x"), "xWaitSerialTasks:1 Current\nx\tLoadTable");
    TestYielder yielder;
    yielder.StartTaskPararell(std::make_shared<WaitForCount>(2));
    // No pass has run yet, so a task that was started but has not joined is listed too.
    EXPECT_EQ(yielder.ToStringStatus(""), "\tWaitCount: 2\n");
}

TEST(CoTaskTest, ErrorInAParallelTaskLeavesThePassAtOnce) {
    PassTrace trace;
    TestYielder yielder;
    yielder.StartTaskPararell(Segments(trace, "a", 4));
    yielder.StartTaskPararell(Raises(trace));
    yielder.StartTaskPararell(Segments(trace, "c", 4));
    // This pass just joins the three tasks, so the error can first occur in the next one.
    yielder.Pass();
    EXPECT_EQ(yielder.Running(), 3u);
    trace.pass = 2;
    // Task a is stepped and put back at the end, then the raising task throws before c gets its
    // turn.
    EXPECT_THROW(yielder.Pass(), std::runtime_error);
    // The raising task is gone; c, not yet stepped, stands in front of a, already put back.
    EXPECT_EQ(yielder.Running(), 2u);
    EXPECT_EQ(PassOf(trace, "a.1"), 2);
    EXPECT_EQ(PassOf(trace, "c.1"), -1);
    trace.pass = 3;
    yielder.Pass();
    EXPECT_EQ(PassOf(trace, "c.1"), 3);
    // The failed pass costs c one step but loses nothing: both remaining tasks advance in the
    // following pass.
    EXPECT_EQ(PassOf(trace, "a.2"), 3);
}

TEST(CoTaskTest, FailingSerialStepIsLoggedAndTheQueueGoesOn) {
    fen::ScopedLogCapture capture;
    std::vector<std::tuple<std::string, bool>> reported;
    // The handler is shared by all queues and captures a local vector by reference, so it is
    // cleared at the end of the test before the vector goes.
    WaitSerialTasks::SetStepErrorHandler(
        [&](const std::string& name, const std::string&, bool critical) { reported.emplace_back(name, critical); });
    PassTrace trace;
    TestYielder yielder;
    auto serial = std::make_shared<WaitSerialTasks>();
    serial->Add(Raises(trace).Named("LoadUI"));
    serial->Add(Segments(trace, "next", 2));
    // Add returns the new entry, so the critical mark belongs to this one step and reaches the
    // handler as its last argument.
    serial->Add(Raises(trace).Named("LoadLocalDB"))->SetCritical(true);
    yielder.StartTaskPararell(serial);
    for (int pass = 1; pass <= 8; ++pass) {
        trace.pass = pass;
        EXPECT_NO_THROW(yielder.Pass());
    }
    EXPECT_TRUE(capture->Has("ERROR, LoadUI(), load step failed : broken step"));
    // Pass 1 joins, pass 2 picks LoadUI, pass 3 takes its error and moves on to the next entry,
    // and pass 4 steps that entry.
    EXPECT_EQ(PassOf(trace, "next.1"), 4);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[0], std::make_tuple(std::string("LoadUI"), false));
    EXPECT_EQ(reported[1], std::make_tuple(std::string("LoadLocalDB"), true));
    EXPECT_EQ(serial->Count(), 0);
    WaitSerialTasks::SetStepErrorHandler(nullptr);
}

}  // namespace
}  // namespace ORVO::Framework::CoTask
