/*
 * Keeps a process-wide list of named reset callbacks and runs them, last registered first, after
 * clearing the default random generator.
 */
#include "platform/core/ProcessState.h"

#include "platform/runtime/Random.h"

#include <utility>
#include <vector>

namespace fen {
namespace {

struct ResetEntry {
    std::string name;
    std::function<void()> reset;
};

std::vector<ResetEntry>& Entries() {
    static auto* entries = new std::vector<ResetEntry>();
    return *entries;
}

}  // namespace

void ProcessState::RegisterReset(std::string name, std::function<void()> reset) {
    for (auto& entry : Entries()) {
        // A known name gets its callback replaced but keeps its place in the order, so registering
        // twice doesn't run it twice.
        if (entry.name == name) {
            entry.reset = std::move(reset);
            return;
        }
    }
    Entries().push_back({std::move(name), std::move(reset)});
}

void ProcessState::ResetAll() {
    // The runtime sits below this registry, so its default generator is reset here.
    Random::SetDefault(nullptr);
    auto& entries = Entries();
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (it->reset) {
            it->reset();
        }
    }
}

}  // namespace fen
