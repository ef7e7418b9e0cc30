#include "platform/core/Object.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <new>
#include <thread>
#include <utility>
#include <vector>

namespace fen {
namespace {

std::int64_t NextInstanceId() {
    static std::atomic<std::int64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

// Blocks of one size carved from large pages and kept on a free list once let go. A screen's build makes a life
// block for each of its thousands of objects and components: one allocation each cost far more than the rest of
// their making. Pages are never given back; the list is shared by every thread that makes or drops objects.
class BlockPool {
  public:
    BlockPool(std::size_t size, std::size_t align) : m_size(RoundUp(size, align)) {}

    void* Take() {
        const Lock lock(m_busy);
        if (m_free != nullptr) {
            FreeBlock* block = m_free;
            m_free = block->next;
            return block;
        }
        if (m_left < m_size) {
            m_next = static_cast<std::byte*>(::operator new(kPageBytes));
            m_pages.push_back(m_next);
            m_left = kPageBytes;
        }
        void* block = m_next;
        m_next += m_size;
        m_left -= m_size;
        return block;
    }
    void Give(void* block) {
        const Lock lock(m_busy);
        m_free = new (block) FreeBlock{m_free};
    }

  private:
    struct FreeBlock {
        FreeBlock* next;
    };
    // Held for a few instructions, and nearly always by the engine's thread alone: a spin costs less than a mutex.
    class Lock {
      public:
        explicit Lock(std::atomic_flag& busy) : m_busy(busy) {
            while (m_busy.test_and_set(std::memory_order_acquire)) {
                std::this_thread::yield();
            }
        }
        ~Lock() { m_busy.clear(std::memory_order_release); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        std::atomic_flag& m_busy;
    };
    static constexpr std::size_t kPageBytes = 64 * 1024;
    static std::size_t RoundUp(std::size_t size, std::size_t align) {
        align = std::max(align, alignof(FreeBlock));
        size = std::max(size, sizeof(FreeBlock));
        return (size + align - 1) / align * align;
    }

    const std::size_t m_size;
    std::atomic_flag m_busy;
    FreeBlock* m_free = nullptr;
    std::byte* m_next = nullptr;
    std::size_t m_left = 0;
    std::vector<std::byte*> m_pages;  // kept reachable
};

// The allocator of the shared life blocks (the control block with the life in it).
template <class T>
struct LifeAllocator {
    using value_type = T;
    LifeAllocator() = default;
    template <class U>
    LifeAllocator(const LifeAllocator<U>&) {}
    static BlockPool& Pool() {
        // Never destroyed: a handle may let its life go while statics are torn down.
        static BlockPool* pool = new BlockPool(sizeof(T), alignof(T));
        return *pool;
    }
    T* allocate(std::size_t n) {
        if (n != 1) {
            return static_cast<T*>(::operator new(n * sizeof(T)));
        }
        return static_cast<T*>(Pool().Take());
    }
    void deallocate(T* block, std::size_t n) {
        if (n != 1) {
            ::operator delete(block);
            return;
        }
        Pool().Give(block);
    }
    template <class U>
    bool operator==(const LifeAllocator<U>&) const {
        return true;
    }
};

}  // namespace

Object::Object()
    : m_instanceId(NextInstanceId()), m_life(std::allocate_shared<ObjectLife>(LifeAllocator<ObjectLife>())) {}

Object::Object(std::shared_ptr<ObjectLife> life) : m_instanceId(NextInstanceId()), m_life(std::move(life)) {}

}  // namespace fen
