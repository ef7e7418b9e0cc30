#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/ServiceSlot.h"
#include "platform/services/AddressOpener.h"

namespace fen {
namespace {

using OpenerSlot = ServiceSlot<AddressOpener, LoggedAddressOpener, "AddressOpener", std::unique_ptr<AddressOpener>>;

}  // namespace

AddressOpener& AddressOpener::Current() {
    return OpenerSlot::Get();
}

void AddressOpener::Install(std::unique_ptr<AddressOpener> opener) {
    OpenerSlot::Install(std::move(opener));
}

void LoggedAddressOpener::Open(std::string_view address) {
    Log::Platform(LogLevel::Information, "open address: " + std::string(address));
}

void SystemAddressOpener::Open(std::string_view address) {
    Log::Platform(LogLevel::Information, "open address with xdg-open: " + std::string(address));
    // Everything the children need is made before the fork: after it they only exec or exit.
    std::string program = "xdg-open";
    std::string argument(address);
    char* argv[] = {program.data(), argument.data(), nullptr};
    // The opener is a grandchild so that it never stays behind as a zombie of ours, and we do not wait for it.
    const pid_t child = fork();
    if (child < 0) {
        Log::Platform(LogLevel::Error, std::string("open address: cannot start xdg-open: ") + std::strerror(errno));
        return;
    }
    if (child == 0) {
        const pid_t grandchild = fork();
        if (grandchild == 0) {
            execvp(argv[0], argv);
            _exit(127);
        }
        _exit(grandchild < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        Log::Platform(LogLevel::Error, "open address: cannot start xdg-open");
    }
}

}  // namespace fen
