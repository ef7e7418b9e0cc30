#pragma once
// Process-wide state (singletons, static instances, caches) registers one reset here so that a test can start
// from a fresh process state. The game itself never calls ResetAll.

#include <functional>
#include <string>

namespace fen {

class ProcessState {
  public:
    // Registers a reset to run by ResetAll; resets run in reverse order of registration.
    static void RegisterReset(std::string name, std::function<void()> reset);
    // Runs every registered reset. Test-only.
    static void ResetAll();
};

}  // namespace fen
