#pragma once
// Calls the stages, the offers and the screens make into the review prompt and the relic grants, through hooks so
// that each side is tested apart. Each does nothing until the executable fills it in at start-up; tests fill them
// to watch the calls.

#include <functional>

#include "framework/Singleton.h"

class TableShopData;

class ShellHooks : public Singleton<ShellHooks> {
    friend class Singleton<ShellHooks>;
    ShellHooks() = default;

  public:
    // ReviewManager.Update.
    std::function<void()> ReviewUpdate;
    // RelicManager.OnBuyRelic: the shop's relic row after the player confirmed it; the gems are taken there.
    // Whether the purchase was made and saved.
    std::function<bool(const TableShopData&)> OnBuyRelic;
    // RelicManager.OnBuyMythRelic: the row's myth relics, at no gem cost.
    std::function<void(const TableShopData&)> OnBuyMythRelic;
    // RelicManager.OnRelicExploreEnd: one relic drawn by weight among the one-star relics and acquired with its
    // popups, at the end of a relic exploration that brought its military back.
    std::function<void()> OnRelicExploreEnd;

    static void Call(const std::function<void()>& call) {
        if (call) {
            call();
        }
    }
    // Whether the purchase was made; true without a relic manager (nothing refused it).
    bool BuyRelic(const TableShopData& row) const { return !OnBuyRelic || OnBuyRelic(row); }
    void BuyMythRelic(const TableShopData& row) const {
        if (OnBuyMythRelic) {
            OnBuyMythRelic(row);
        }
    }
};
