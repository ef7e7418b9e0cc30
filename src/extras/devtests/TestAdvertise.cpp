/*
 * Puts up two buttons, one below the other, that ask the advert manager for a rewarded advert in
 * the same way and differ only in the line they log.
 */
#include "extras/devtests/TestAdvertise.h"

#include "platform/core/Log.h"
#include "shell/Advertise/AdvertiseManager.h"

void TestAdvertise::Awake() {
    AddButton({0, 0, 100, 100}, "Show Reward 1", [this] { ShowReward("Show Reward 1"); });
    AddButton({0, 100, 100, 100}, "Show Reward 2", [this] { ShowReward("Show Reward 2"); });
}

void TestAdvertise::ShowReward(const char* text) {
    fen::Log::Information(text);
    // The manager may be absent; the press then only logs an error.
    if (AdvertiseManager* adverts = AdvertiseManager::GetInstance()) {
        adverts->ShowRewardAd(nullptr);
    } else {
        fen::Log::Error("ERROR, ShowRewardAd() : AdvertiseManager Not Exist");
    }
}
