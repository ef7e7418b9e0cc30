// Work read ahead on threads of its own: each result taken once, work no thread has begun run by the taker.

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/resources/ReadAhead.h"

namespace fen::test {
namespace {

using Queue = ReadAhead<std::string, std::thread::id>;

TEST(ReadAheadTest, EachResultIsTakenOnceWhereverItRan) {
    // The one thread is held in the first work, so the second is still queued when taken.
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::promise<void> began;
    Queue queue(1);
    EXPECT_TRUE(queue.Add("held", [&began, released] {
        began.set_value();
        released.wait();
        return std::this_thread::get_id();
    }));
    EXPECT_TRUE(queue.Add("queued", [] { return std::this_thread::get_id(); }));
    EXPECT_FALSE(queue.Add("queued", [] { return std::thread::id(); }));  // already there
    began.get_future().wait();

    EXPECT_EQ(queue.Take("queued"), std::this_thread::get_id());  // not begun: run by the taker
    EXPECT_FALSE(queue.Has("queued"));
    EXPECT_FALSE(queue.Take("queued"));
    EXPECT_FALSE(queue.Take("never"));
    release.set_value();
    const std::optional<std::thread::id> held = queue.Take("held");
    ASSERT_TRUE(held);
    EXPECT_NE(*held, std::this_thread::get_id());  // begun: waited for
}

TEST(ReadAheadTest, ThrownErrorsReachTheTakerAndDroppedWorkIsForgotten) {
    Queue queue(2);
    queue.Add("bad", []() -> std::thread::id { throw std::runtime_error("unreadable"); });
    queue.Add("kept", [] { return std::this_thread::get_id(); });
    queue.Add("dropped", [] { return std::this_thread::get_id(); });
    EXPECT_THROW(queue.Take("bad"), std::runtime_error);
    queue.Drop([](const std::string& key) { return key == "dropped"; });
    EXPECT_FALSE(queue.Has("dropped"));
    EXPECT_FALSE(queue.Take("dropped"));
    EXPECT_TRUE(queue.Take("kept"));
}

// Work may queue more; waiting for the threads waits for that too, and a forgotten key is gone.
TEST(ReadAheadTest, WaitingForTheThreadsWaitsForTheWorkTheirWorkQueued) {
    Queue queue(2);
    queue.Add("first", [&queue] {
        queue.Add("second", [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return std::this_thread::get_id();
        });
        return std::this_thread::get_id();
    });
    queue.WaitIdle();
    const std::optional<std::thread::id> second = queue.Take("second");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, std::this_thread::get_id());  // run by a thread before the wait ended
    queue.Forget("first");
    EXPECT_FALSE(queue.Has("first"));
    EXPECT_FALSE(queue.Take("first"));
    queue.WaitIdle();  // nothing left: returns at once
}

// Work still queued at the end does not hold it up (a thread that reaches it first runs it to no one).
TEST(ReadAheadTest, EndingTheQueueWaitsForTheWorkRunning) {
    std::promise<void> began;
    bool finished = false;
    {
        Queue queue(1);
        queue.Add("running", [&began, &finished] {
            began.set_value();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            finished = true;
            return std::thread::id();
        });
        queue.Add("queued", []() -> std::thread::id { throw std::logic_error("nobody takes this"); });
        began.get_future().wait();
    }
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace fen::test
