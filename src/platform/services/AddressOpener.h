#pragma once
// Opens a web address (the store's review page) outside the game.

#include <memory>
#include <string_view>

namespace fen {

class AddressOpener {
  public:
    virtual ~AddressOpener() = default;
    // The address is passed on unchanged, empty or not.
    virtual void Open(std::string_view address) = 0;

    // The process's opener: one that only logs until Install gives another.
    static AddressOpener& Current();
    static void Install(std::unique_ptr<AddressOpener> opener);
};

// Logs the address and opens nothing (headless sessions and tests).
class LoggedAddressOpener : public AddressOpener {
  public:
    void Open(std::string_view address) override;
};

// Hands the address to the desktop's opener (xdg-open) as a single argument, without a shell; does not wait for it.
class SystemAddressOpener : public AddressOpener {
  public:
    void Open(std::string_view address) override;
};

}  // namespace fen
