#pragma once
// The battle's loops over units reach objects that each lie apart in memory; a loop asks for the next ones it will
// reach to be fetched while it works on this one, instead of waiting for each in turn.

#include <cstddef>

namespace battle {

// Asks for the bytes from at onward to be brought into the cache: a hint, nothing is read, so an address that is
// no longer in use does no harm. Null does nothing.
inline void FetchAhead(const void* at, std::size_t bytes) {
    if (at == nullptr) {
        return;
    }
    constexpr std::size_t kLine = 64;
    const char* from = static_cast<const char*>(at);
    for (std::size_t offset = 0; offset < bytes; offset += kLine) {
        __builtin_prefetch(from + offset);
    }
}

}  // namespace battle
