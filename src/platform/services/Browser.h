#pragma once
// Opening an address in the platform's web browser (the store's review page). Every request is logged; the
// executable with a window hands it to the system's opener, headless runs and tests only log it.

#include <functional>
#include <string>
#include <string_view>

namespace fen {

class Browser {
  public:
    using Opener = std::function<void(const std::string& address)>;

    // Logs the address and hands it to the opener, when one is set.
    static void OpenAddress(std::string_view address);
    // The system's opener; null only logs. Process-wide, set once at start-up (and by tests).
    static void SetOpener(Opener opener);
};

}  // namespace fen
