#pragma once
// The advertising account: its unit ids and the devices that only ever get test adverts (the emulator and our two
// development devices). Every request names the test devices.

#include <array>
#include <string_view>

namespace AdvertiseSettings {

inline constexpr std::string_view BANNER_UNIT_ID = "fenbulwark-banner-bottom";
inline constexpr std::string_view INTERSTITIAL_UNIT_ID = "fenbulwark-interstitial-battle-end";
inline constexpr std::string_view REWARD_UNIT_ID = "fenbulwark-rewarded-gems";

inline constexpr std::array<std::string_view, 3> TEST_DEVICES = {
    "EMULATOR",
    "fen-dev-phone-01",
    "fen-dev-tablet-02",
};

}  // namespace AdvertiseSettings
