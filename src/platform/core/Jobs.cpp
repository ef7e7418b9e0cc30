#include "platform/core/Jobs.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

#include <algorithm>
#include <chrono>
#include <utility>

namespace fen {
namespace {

// Set on the workers for good and on a caller while its loop runs: a loop asked from there runs serially.
thread_local bool t_inLoop = false;

// How long a waiting thread keeps looking before it sleeps: a frame's loops come soon one after another, and a
// worker woken from sleep comes too late to help with one. Past the first turns it lets others run between looks.
constexpr std::chrono::microseconds kWorkerLooks{1000};
constexpr std::chrono::microseconds kCallerLooks{200};
constexpr int kBareSpins = 256;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Sleeps while the word still holds expected (or until woken for no reason).
void Sleep(const std::atomic<std::uint32_t>& word, std::uint32_t expected) {
    syscall(SYS_futex, reinterpret_cast<const std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr,
            0);
}

}  // namespace

template <class Ready>
void Jobs::WaitFor(const std::atomic<std::uint32_t>& word, std::chrono::microseconds looks, Ready ready) {
    for (int spin = 0; spin < kBareSpins; ++spin) {
        if (ready(word.load(std::memory_order_acquire))) {
            return;
        }
        Pause();
    }
    const auto until = std::chrono::steady_clock::now() + looks;
    while (std::chrono::steady_clock::now() < until) {
        for (int spin = 0; spin < 16; ++spin) {
            if (ready(word.load(std::memory_order_acquire))) {
                return;
            }
            Pause();
        }
        std::this_thread::yield();
    }
    for (;;) {
        // Counted as sleeping before the last look: whoever changes the word after it sees the count and wakes us.
        m_sleepers.fetch_add(1, std::memory_order_seq_cst);
        const std::uint32_t now = word.load(std::memory_order_seq_cst);
        if (ready(now)) {
            m_sleepers.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        Sleep(word, now);
        m_sleepers.fetch_sub(1, std::memory_order_relaxed);
    }
}

void Jobs::Wake(std::atomic<std::uint32_t>& word) {
    if (m_sleepers.load(std::memory_order_seq_cst) > 0) {
        syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
    }
}

std::size_t Jobs::UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        return std::max(1, CPU_COUNT(&set));
    }
    return std::max(1u, std::thread::hardware_concurrency());
}

Jobs& Jobs::Shared() {
    static Jobs jobs(UsableCores());
    return jobs;
}

Jobs::Jobs(std::size_t threads) {
    const std::size_t total = std::clamp<std::size_t>(threads, 1, kMaxThreads);
    m_workers.reserve(total - 1);
    for (std::size_t i = 1; i < total; ++i) {
        m_workers.emplace_back([this] { Work(); });
    }
}

Jobs::~Jobs() {
    m_stopping.store(true, std::memory_order_seq_cst);
    m_generation.fetch_add(2, std::memory_order_seq_cst);
    Wake(m_generation);
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

void Jobs::Run(std::size_t count, std::size_t grain, Call call, void* context) {
    grain = std::clamp<std::size_t>(grain, 1, std::max<std::size_t>(count, 1));
    const bool serial = m_workers.empty() || count <= grain || t_inLoop;
    std::unique_lock running(m_running, std::defer_lock);
    if (serial || !running.try_lock()) {
        for (std::size_t begin = 0; begin < count; begin += grain) {
            call(context, begin, std::min(count, begin + grain));
        }
        return;
    }
    // An odd generation tells a worker that wakes now to keep away while the loop is written; those still in the
    // last loop leave it first (they only find its ranges all handed out).
    const std::uint32_t generation = m_generation.load(std::memory_order_relaxed);
    m_generation.store(generation + 1, std::memory_order_seq_cst);
    WaitFor(m_busy, kCallerLooks, [](std::uint32_t busy) { return busy == 0; });
    m_call = call;
    m_context = context;
    m_count = count;
    m_grain = grain;
    m_next.store(0, std::memory_order_relaxed);
    m_done.store(0, std::memory_order_relaxed);
    const std::uint32_t finished = m_finished.load(std::memory_order_relaxed);
    m_error = nullptr;
    m_generation.store(generation + 2, std::memory_order_seq_cst);
    Wake(m_generation);

    t_inLoop = true;
    Share();
    t_inLoop = false;
    WaitFor(m_finished, kCallerLooks, [finished](std::uint32_t now) { return now != finished; });
    if (m_error) {
        std::rethrow_exception(std::exchange(m_error, nullptr));
    }
}

void Jobs::Share() {
    for (;;) {
        const std::size_t begin = m_next.fetch_add(m_grain, std::memory_order_relaxed);
        if (begin >= m_count) {
            return;
        }
        const std::size_t end = std::min(m_count, begin + m_grain);
        try {
            m_call(m_context, begin, end);
        } catch (...) {
            const std::lock_guard lock(m_errorMutex);
            if (!m_error) {
                m_error = std::current_exception();
            }
        }
        if (m_done.fetch_add(end - begin, std::memory_order_seq_cst) + (end - begin) == m_count) {
            m_finished.store(m_finished.load(std::memory_order_relaxed) + 1, std::memory_order_seq_cst);
            Wake(m_finished);
        }
    }
}

void Jobs::Work() {
    t_inLoop = true;
    // A worker woken by the caller must not take the caller's core from it, which then waits for the worker
    // to give it back: as a batch thread it runs on a free core or once the caller waits.
    sched_param batch{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &batch);
    std::uint32_t seen = 0;
    for (;;) {
        WaitFor(m_generation, kWorkerLooks,
                [seen](std::uint32_t generation) { return generation != seen && generation % 2 == 0; });
        // Counted in before the loop is looked at: the caller writes the next loop only with nobody counted in.
        m_busy.fetch_add(1, std::memory_order_seq_cst);
        const std::uint32_t generation = m_generation.load(std::memory_order_seq_cst);
        // Looked at after the generation: the pool's end raises it too, and a worker that took that raise for a loop
        // would sleep through the end.
        if (m_stopping.load(std::memory_order_seq_cst)) {
            m_busy.fetch_sub(1, std::memory_order_relaxed);
            return;
        }
        if (generation % 2 == 0 && generation != seen) {
            seen = generation;
            Share();
        }
        if (m_busy.fetch_sub(1, std::memory_order_seq_cst) == 1) {
            Wake(m_busy);
        }
    }
}

}  // namespace fen
