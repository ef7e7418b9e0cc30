/*
 * Logs each address and passes it to one process-wide opener, which stays empty until SetOpener
 * fills it.
 */
#include "platform/services/Browser.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

namespace fen {
namespace {

Browser::Opener& State() {
    static auto* opener = [] {
        ProcessState::RegisterReset("Browser", [] { State() = nullptr; });
        return new Browser::Opener();
    }();
    return *opener;
}

}  // namespace

void Browser::OpenAddress(std::string_view address) {
    const std::string text(address);
    Log::Platform(LogLevel::Information, "open address: " + text);
    // An empty std::function tests false here; calling it would throw std::bad_function_call.
    if (const Opener& opener = State()) {
        opener(text);
    }
}

void Browser::SetOpener(Opener opener) {
    State() = std::move(opener);
}

}  // namespace fen
