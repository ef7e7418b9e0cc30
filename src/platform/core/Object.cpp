#include "platform/core/Object.h"

#include <atomic>
#include <utility>

namespace fen {
namespace {

std::int64_t NextInstanceId() {
    static std::atomic<std::int64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace

Object::Object() : m_instanceId(NextInstanceId()), m_life(std::make_shared<ObjectLife>()) {}

Object::Object(std::shared_ptr<ObjectLife> life) : m_instanceId(NextInstanceId()), m_life(std::move(life)) {}

}  // namespace fen
