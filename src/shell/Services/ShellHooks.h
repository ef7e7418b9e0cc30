#pragma once
// Calls the stages and the offers make into shell managers that are not built yet (the review prompt, the relic
// shop). Each does nothing until its manager fills it in at start-up; tests fill them to watch the calls.

#include <functional>

#include "framework/Singleton.h"

class TableShopData;

class ShellHooks : public Singleton<ShellHooks> {
    friend class Singleton<ShellHooks>;
    ShellHooks() = default;

  public:
    // ReviewManager.Update.
    std::function<void()> ReviewUpdate;
    // RelicManager.OnBuyMythRelic: the row's myth relics, at no gem cost.
    std::function<void(const TableShopData&)> OnBuyMythRelic;

    static void Call(const std::function<void()>& call) {
        if (call) {
            call();
        }
    }
    void BuyMythRelic(const TableShopData& row) const {
        if (OnBuyMythRelic) {
            OnBuyMythRelic(row);
        }
    }
};
