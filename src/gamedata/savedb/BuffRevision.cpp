#include "gamedata/savedb/BuffRevision.h"

#include <atomic>

namespace BuffRevision {
namespace {

// A save may be loaded on a read-ahead thread.
std::atomic<std::uint64_t> g_writes{0};

}  // namespace

std::uint64_t Count() {
    return g_writes.load(std::memory_order_relaxed);
}

void Note() {
    g_writes.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace BuffRevision
