#pragma once
// A row of the shop's gem list: a gem pack, taken as an offer.

#include <string>

#include "ui/shop/UIShop_CurrencyItem.h"

class TableShopData;

namespace ui {

class UIShop_GemItem : public UIShop_CurrencyItem {
  public:
    void OnClickBuy() override;
    static void OnBuyGem(const TableShopData& row);
    std::string TypeName() const override { return "UIShop_GemItem"; }

  protected:
    void Awake() override { BindRow("GEM_INFO", "UIShop_GemItem"); }
    std::string PriceText(const TableShopData& row) const override;
};

}  // namespace ui
