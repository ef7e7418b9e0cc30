#pragma once
// ReadAhead: work queued by key and run in the order queued on a few threads of its own, started with the first
// work. Whoever takes a key's result gets it once: it waits for work a thread has begun, and runs work no thread has
// begun itself, so nobody waits behind work queued before theirs. The threads end with the queue: work running
// then is finished, work not begun is dropped.

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace fen {

template <class Key, class Result>
class ReadAhead {
  public:
    using Work = std::function<Result()>;

    explicit ReadAhead(std::size_t threads) : m_threadCount(threads) {}
    ~ReadAhead() { Stop(); }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // Queues the work; false, and nothing queued, when the key has work not yet taken or the queue is ending (work
    // may queue more work).
    bool Add(const Key& key, Work work) {
        auto job = std::make_shared<Job>(key, std::move(work));
        job->result = job->done.get_future();
        {
            const std::lock_guard lock(m_mutex);
            if (m_stopping || !m_jobs.emplace(key, job).second) {
                return false;
            }
            m_queue.push_back(job);
            StartThreads();
        }
        m_wake.notify_one();
        return true;
    }

    bool Has(const Key& key) const {
        const std::lock_guard lock(m_mutex);
        return m_jobs.contains(key);
    }

    // The key's result, waited for or made here; none when no work for the key is queued. An exception the work
    // threw is thrown here.
    std::optional<Result> Take(const Key& key) {
        std::shared_ptr<Job> job;
        bool here = false;
        {
            const std::lock_guard lock(m_mutex);
            auto it = m_jobs.find(key);
            if (it == m_jobs.end()) {
                return std::nullopt;
            }
            job = std::move(it->second);
            m_jobs.erase(it);
            if (!job->begun) {
                job->begun = true;
                here = true;
                std::erase(m_queue, job);
                NotifyIfIdle();
            }
        }
        if (here) {
            return job->work();
        }
        return job->result.get();
    }

    // Ends the threads as the destructor does, for an owner that frees what they read before the queue ends.
    void Stop() {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        // No thread is started once stopping is set, so the list stays as it is while they are joined.
        for (std::thread& thread : m_threads) {
            thread.join();
        }
        const std::lock_guard lock(m_mutex);
        m_threads.clear();
    }

    // Waits until no thread runs work and none is queued for them (work queued by work included).
    void WaitIdle() {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return m_running == 0 && (m_queue.empty() || m_threads.empty()); });
    }

    // Forgets the key's work, if any; work running goes on, its result unused.
    void Forget(const Key& key) {
        const std::lock_guard lock(m_mutex);
        auto it = m_jobs.find(key);
        if (it == m_jobs.end()) {
            return;
        }
        std::erase(m_queue, it->second);
        m_jobs.erase(it);
        NotifyIfIdle();
    }

    // Forgets the work of every key picked; work running goes on, its result unused.
    template <class Pick>
    void Drop(Pick pick) {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_jobs, [&pick](const auto& entry) { return pick(entry.first); });
        std::erase_if(m_queue, [&pick](const std::shared_ptr<Job>& job) { return pick(job->key); });
        NotifyIfIdle();
    }

  private:
    struct Job {
        Job(Key k, Work w) : key(std::move(k)), work(std::move(w)) {}
        Key key;
        Work work;
        bool begun = false;  // by a thread or by Take, under the mutex
        std::promise<Result> done;
        std::future<Result> result;
    };

    // Under the mutex: one more thread for each work queued, up to the count.
    void StartThreads() {
        if (m_threads.size() < m_threadCount) {
            try {
                m_threads.emplace_back([this] { Serve(); });
            } catch (const std::system_error&) {
                // No thread to spare: Take runs the work itself.
            }
        }
    }

    // Under the mutex.
    void NotifyIfIdle() {
        if (m_running == 0 && m_queue.empty()) {
            m_idle.notify_all();
        }
    }

    void Serve() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping) {
                return;
            }
            std::shared_ptr<Job> job = std::move(m_queue.front());
            m_queue.pop_front();
            job->begun = true;
            ++m_running;
            lock.unlock();
            try {
                job->done.set_value(job->work());
            } catch (...) {
                job->done.set_exception(std::current_exception());
            }
            lock.lock();
            --m_running;
            NotifyIfIdle();
        }
    }

    const std::size_t m_threadCount;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::size_t m_running = 0;                   // work begun by the threads and not yet done
    std::map<Key, std::shared_ptr<Job>> m_jobs;  // not yet taken
    std::deque<std::shared_ptr<Job>> m_queue;    // not yet begun, oldest first
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

}  // namespace fen
