#pragma once
// The render system's lists of the components that drew themselves in when they woke.

#include <vector>

#include "platform/core/Ref.h"

namespace fen {

// Adds the item to the list. The handles of removed items are dropped whenever the list would grow: the frame
// packet drops them too, but a session that draws nothing builds no packet, and battle after battle the handles of
// each map's and each troop's removed renderers would pile up.
template <class T, class U>
void Enlist(std::vector<Ref<T>>& items, U* item) {
    if (items.size() == items.capacity()) {
        std::erase_if(items, [](const Ref<T>& held) { return !held; });
    }
    items.emplace_back(item);
}

}  // namespace fen
