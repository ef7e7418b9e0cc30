#pragma once
// What a gold row and a gem row of the shop share.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "ui/scrollgrid/GridRow.h"

namespace fen {
class GameObject;
class Label;
class Sprite;
}  // namespace fen
class TableShopData;

namespace ui {

// A picture, the amount, a buy button with its price, the event box.
class UIShop_CurrencyItem : public fen::Component, public ScrollGrid::IGridRow {
  public:
    void SetGridData(const ScrollGrid::GridArgs* args) override;
    void Refresh();
    virtual void OnClickBuy() = 0;

    const TableShopData* m_TableShopData = nullptr;
    fen::Ref<fen::Sprite> m_spSell;
    fen::Ref<fen::Label> m_lbReward;
    fen::Ref<fen::GameObject> m_btnBuy;
    fen::Ref<fen::Label> m_lbBuyValue;
    fen::Ref<fen::GameObject> m_tEventInfoRoot;
    fen::Ref<fen::Label> m_lbEventReward;

  protected:
    void BindRow(const char* infoRoot, const char* screen);
    // The price label's text.
    virtual std::string PriceText(const TableShopData& row) const = 0;
};

}  // namespace ui
