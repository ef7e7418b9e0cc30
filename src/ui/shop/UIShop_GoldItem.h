#pragma once
// A row of the shop's gold list: gold bought for gems.

#include <string>

#include "ui/shop/UIShop_CurrencyItem.h"

class TableShopData;

namespace ui {

class UIShop_GoldItem : public UIShop_CurrencyItem {
  public:
    void OnClickBuy() override;
    // The OK of the buy box.
    static void OnBuyGold(const TableShopData& row);
    std::string TypeName() const override { return "UIShop_GoldItem"; }

  protected:
    void Awake() override { BindRow("GOLD_INFO", "UIShop_GoldItem"); }
    // The tutorial arrow follows the first row's buy button until its step starts.
    void LateUpdate() override;
    std::string PriceText(const TableShopData& row) const override;
};

}  // namespace ui
