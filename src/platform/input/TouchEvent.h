#pragma once
// TouchEvent: a list of listeners the game owns and hands to the picking component, which invokes it. Listeners run
// in the order they were added; one added or removed while the event runs takes effect from its next invocation.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace fen {

template <class... Args>
class TouchEvent {
  public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    // Adds a listener; the id removes it again. An empty function is not added (id 0).
    ListenerId AddListener(Listener listener) {
        if (!listener) {
            return 0;
        }
        m_listeners.push_back({m_nextId, std::move(listener)});
        return m_nextId++;
    }
    // Removes the listener with that id; nothing for an unknown one.
    void RemoveListener(ListenerId id) {
        std::erase_if(m_listeners, [id](const Entry& e) { return e.id == id; });
    }
    void RemoveAllListeners() { m_listeners.clear(); }
    std::size_t ListenerCount() const { return m_listeners.size(); }

    // Calls every listener present when it began that has not been removed meanwhile.
    void Invoke(Args... args) const {
        const std::vector<Entry> listeners = m_listeners;
        for (const Entry& entry : listeners) {
            if (std::any_of(m_listeners.begin(), m_listeners.end(), [&](const Entry& e) { return e.id == entry.id; })) {
                entry.fn(args...);
            }
        }
    }

  private:
    struct Entry {
        ListenerId id;
        Listener fn;
    };
    std::vector<Entry> m_listeners;
    ListenerId m_nextId = 1;
};

}  // namespace fen
