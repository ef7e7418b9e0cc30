#pragma once
// Jobs: a few worker threads that share out a loop over index ranges with the thread that asks. For(count, grain,
// body) calls body(begin, end) on ranges that cover [0, count) once each, on the caller and the workers, and returns
// when every range is done (the caller takes a share and waits for the rest). Ranges are handed out as threads come
// free, so which thread runs which range differs from run to run: a body writes only what its own indices own, and
// then the results equal a serial loop's. A For asked from inside a body, from another thread while one runs, or
// on a pool without workers runs serially on the asking thread. Nothing is allocated per loop. An exception a body
// throws reaches the caller: at once from a serial loop, from a shared one the first thrown once every range ran.
// Workers look for the next loop for a millisecond after one (letting other threads run between looks), then sleep
// until a loop wakes them.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace fen {

class Jobs {
  public:
    // The most threads a loop runs on, the caller included.
    static constexpr std::size_t kMaxThreads = 4;

    // The process's pool: as many threads as the cores this process may run on, at most kMaxThreads; no worker on
    // one core. Started at first use.
    static Jobs& Shared();
    // The cores this process may run on (its affinity), at least 1.
    static std::size_t UsableCores();

    // A pool whose loops run on `threads` threads, the caller's included (0 counts as 1, at most kMaxThreads).
    explicit Jobs(std::size_t threads);
    ~Jobs();
    Jobs(const Jobs&) = delete;
    Jobs& operator=(const Jobs&) = delete;

    // Threads a loop may run on, the caller's included.
    std::size_t Threads() const { return m_workers.size() + 1; }

    // Calls body(begin, end) over [0, count) in ranges of at most grain indices (0 counts as 1).
    template <class Body>
    void For(std::size_t count, std::size_t grain, Body&& body) {
        using Plain = std::remove_reference_t<Body>;
        Run(
            count, grain,
            [](void* context, std::size_t begin, std::size_t end) { (*static_cast<Plain*>(context))(begin, end); },
            const_cast<void*>(static_cast<const void*>(&body)));
    }

  private:
    using Call = void (*)(void* context, std::size_t begin, std::size_t end);

    void Run(std::size_t count, std::size_t grain, Call call, void* context);
    // Runs ranges of the current loop until none is left.
    void Share();
    void Work();
    // Waits until ready(word) holds: spins a while, then sleeps; Wake wakes those asleep on a word after changing it.
    template <class Ready>
    void WaitFor(const std::atomic<std::uint32_t>& word, std::chrono::microseconds looks, Ready ready);
    void Wake(std::atomic<std::uint32_t>& word);

    std::vector<std::thread> m_workers;
    // Held by the thread whose loop the workers share.
    std::mutex m_running;
    // The current loop, written before m_generation moves on.
    Call m_call = nullptr;
    void* m_context = nullptr;
    std::size_t m_count = 0;
    std::size_t m_grain = 1;
    std::atomic<std::size_t> m_next{0};
    // Indices whose range is done; raised by the range that finishes a loop.
    std::atomic<std::size_t> m_done{0};
    std::atomic<std::uint32_t> m_finished{0};
    std::exception_ptr m_error;
    std::mutex m_errorMutex;
    // Raised for each loop and at the end; workers wait for it to move.
    std::atomic<std::uint32_t> m_generation{0};
    // Workers not yet done with the current loop.
    std::atomic<std::uint32_t> m_busy{0};
    std::atomic<bool> m_stopping{false};
    // Threads asleep in WaitFor, on any word.
    std::atomic<std::uint32_t> m_sleepers{0};
};

}  // namespace fen
