// The job pool's loops: every index once, in ranges no larger than asked, the same results as a serial loop,
// whatever the threads, and loops asked from inside a loop or from two threads at once.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/Jobs.h"

namespace fen {
namespace {

// What a loop over count indices did: how often each index was visited, the largest range, a value by index.
struct Visits {
    // make_unique value-initializes the array, so the counts start at zero. A plain array is used
    // because atomics can be neither copied nor moved, which rules out a vector that might grow.
    explicit Visits(std::size_t count) : times(std::make_unique<std::atomic<int>[]>(count)), values(count) {}
    std::unique_ptr<std::atomic<int>[]> times;
    std::vector<std::uint64_t> values;
    std::atomic<std::size_t> widest{0};

    // Runs on several threads at once. The counts are atomic so that an index visited twice is
    // counted, not lost; values is plain because each index should have a single writer.
    void Range(std::size_t begin, std::size_t end) {
        std::size_t seen = widest.load();
        // Keeps a running maximum without a lock: a failed exchange reloads seen, so the loop ends
        // once this range is stored or another thread has stored one at least as wide.
        while (end - begin > seen && !widest.compare_exchange_weak(seen, end - begin)) {
        }
        for (std::size_t i = begin; i < end; ++i) {
            times[i].fetch_add(1);
            values[i] = Value(i);
        }
    }
    // Depends on the index alone and wraps as unsigned arithmetic does, so whichever thread
    // computes it gets the serial result.
    static std::uint64_t Value(std::size_t i) { return (i * 0x9E3779B97F4A7C15ull) ^ (i >> 3); }
};

void ExpectEachOnceLikeSerial(const Visits& visits, std::size_t count, std::size_t grain) {
    for (std::size_t i = 0; i < count; ++i) {
        ASSERT_EQ(visits.times[i].load(), 1) << "index " << i;
        ASSERT_EQ(visits.values[i], Visits::Value(i)) << "index " << i;
    }
    // A grain of 0 is held to the same limit as a grain of 1.
    EXPECT_LE(visits.widest.load(), std::max<std::size_t>(grain, 1));
}

TEST(JobsTest, CoversEveryIndexOnceInRangesOfTheGrain) {
    // The sizes mix empty loops, even splits and remainders: 4099 by 64 is 64 full ranges and 3
    // indices over. A grain of 5000 exceeds every count.
    const std::size_t counts[] = {0, 1, 2, 7, 64, 1000, 4099};
    const std::size_t grains[] = {0, 1, 3, 64, 5000};
    for (std::size_t threads = 1; threads <= Jobs::kMaxThreads; ++threads) {
        Jobs jobs(threads);
        for (const std::size_t count : counts) {
            for (const std::size_t grain : grains) {
                SCOPED_TRACE(testing::Message() << threads << " threads, " << count << " by " << grain);
                Visits visits(count);
                jobs.For(count, grain, [&visits](std::size_t begin, std::size_t end) { visits.Range(begin, end); });
                ExpectEachOnceLikeSerial(visits, count, grain);
            }
        }
    }
}

TEST(JobsTest, LoopsOneAfterAnotherEachSeeTheirOwnBody) {
    // Workers that wake late or leave late must never run a range of one loop with another loop's body.
    Jobs jobs(Jobs::kMaxThreads);
    for (int round = 0; round < 3000; ++round) {
        const std::size_t count = 1 + static_cast<std::size_t>(round % 37);
        // Lives for one round only, so a worker still running an earlier body would write to a
        // vector that is gone.
        std::vector<int> marks(count, 0);
        jobs.For(count, 1 + static_cast<std::size_t>(round % 3), [&marks, round](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                // Adding a number that belongs to the round exposes both errors: a repeated index
                // gives twice the number, a body from another round a different one.
                marks[i] += round + 1;
            }
        });
        for (std::size_t i = 0; i < count; ++i) {
            ASSERT_EQ(marks[i], round + 1) << "round " << round << " index " << i;
        }
    }
}

TEST(JobsTest, ThreadsAreBoundedAndOneThreadRunsOnTheCaller) {
    EXPECT_EQ(Jobs(0).Threads(), 1u);
    EXPECT_EQ(Jobs(2).Threads(), 2u);
    EXPECT_EQ(Jobs(99).Threads(), Jobs::kMaxThreads);
    EXPECT_GE(Jobs::UsableCores(), 1u);
    EXPECT_EQ(Jobs::Shared().Threads(), std::min(Jobs::UsableCores(), Jobs::kMaxThreads));

    Jobs single(1);
    const std::thread::id caller = std::this_thread::get_id();
    bool elsewhere = false;
    single.For(100, 1, [&](std::size_t, std::size_t) { elsewhere |= std::this_thread::get_id() != caller; });
    EXPECT_FALSE(elsewhere);
}

TEST(JobsTest, ALoopInsideALoopRunsSeriallyWhereItIsAsked) {
    Jobs jobs(Jobs::kMaxThreads);
    Jobs other(2);
    constexpr std::size_t kOuter = 16;
    constexpr std::size_t kInner = 50;
    Visits visits(kOuter * kInner * 2);
    std::atomic<int> innerElsewhere{0};
    jobs.For(kOuter, 1, [&](std::size_t begin, std::size_t end) {
        for (std::size_t outer = begin; outer < end; ++outer) {
            const std::thread::id here = std::this_thread::get_id();
            // The same pool and another one alike.
            for (Jobs* pool : {&jobs, &other}) {
                // Gives each outer index and pool its own block of 50. For outer 3 the first pool
                // starts at 6 * 50 = 300 and the other at 350, so no index is shared.
                const std::size_t base = (outer * 2 + (pool == &other ? 1 : 0)) * kInner;
                pool->For(kInner, 7, [&, base, here](std::size_t b, std::size_t e) {
                    innerElsewhere += std::this_thread::get_id() != here ? 1 : 0;
                    visits.Range(base + b, base + e);
                });
            }
        }
    });
    // The limit is the inner grain of 7, since only the inner loops record their ranges.
    ExpectEachOnceLikeSerial(visits, kOuter * kInner * 2, 7);
    EXPECT_EQ(innerElsewhere.load(), 0);
}

TEST(JobsTest, TwoCallersAtOnceBothGetWholeLoops) {
    Jobs jobs(Jobs::kMaxThreads);
    constexpr std::size_t kCount = 997;
    // Reports by return value, because gtest's ASSERT macros need a function returning void.
    auto run = [&jobs] {
        for (int round = 0; round < 200; ++round) {
            Visits visits(kCount);
            jobs.For(kCount, 5, [&visits](std::size_t begin, std::size_t end) { visits.Range(begin, end); });
            for (std::size_t i = 0; i < kCount; ++i) {
                if (visits.times[i].load() != 1 || visits.values[i] != Visits::Value(i)) {
                    return false;
                }
            }
        }
        return true;
    };
    bool otherWhole = false;
    std::thread other([&] { otherWhole = run(); });
    const bool whole = run();
    // The join must come before otherWhole is read, as the other thread writes it without a lock.
    other.join();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(otherWhole);
}

// A worker still waking for the last loop when the pool is let go must see the end, not take it for a loop.
TEST(JobsTest, APoolLetGoRightAfterALoopStopsItsWorkers) {
    for (int round = 0; round < 300; ++round) {
        Jobs jobs(Jobs::kMaxThreads);
        std::atomic<int> ran{0};
        // ran is destroyed before jobs, so no body may still be running when For returns.
        jobs.For(2, 1, [&ran](std::size_t begin, std::size_t end) { ran += static_cast<int>(end - begin); });
        ASSERT_EQ(ran.load(), 2);
    }
}

TEST(JobsTest, ABodysExceptionReachesTheCallerAfterTheOtherRanges) {
    for (std::size_t threads = 1; threads <= Jobs::kMaxThreads; threads += 3) {
        SCOPED_TRACE(threads);
        Jobs jobs(threads);
        std::atomic<int> ran{0};
        EXPECT_THROW(jobs.For(64, 1,
                              [&ran](std::size_t begin, std::size_t) {
                                  // With a grain of 1, begin is the index itself. Range 0 throws
                                  // before it counts, which leaves 64 - 1 = 63 for the others.
                                  if (begin == 0) {
                                      throw std::runtime_error("range 0");
                                  }
                                  ++ran;
                              }),
                     std::runtime_error);
        // The count is pinned only for pools with more than one thread; with one thread only the
        // exception is checked.
        if (threads > 1) {
            EXPECT_EQ(ran.load(), 63);
        }
        // The pool stays whole for the next loop.
        Visits visits(300);
        jobs.For(300, 4, [&visits](std::size_t begin, std::size_t end) { visits.Range(begin, end); });
        ExpectEachOnceLikeSerial(visits, 300, 4);
    }
}

}  // namespace
}  // namespace fen
