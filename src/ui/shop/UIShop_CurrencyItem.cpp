/*
 * Common part of the shop rows that sell a currency. BindRow has to run first, as it finds the
 * widgets and binds the buy button; after that each SetGridData takes a table row from the grid
 * and Refresh writes it into them.
 */
#include "ui/shop/UIShop_CurrencyItem.h"

#include "gamedata/tables/TableShopManager.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/shop/ShopCommon.h"

namespace ui {

void UIShop_CurrencyItem::BindRow(const char* infoRoot, const char* screen) {
    fen::Transform& root = GetTransform();
    const std::string info(infoRoot);
    // Only the icon and the amount sit under infoRoot, which may differ from row to row; the
    // button and event paths are fixed.
    m_spSell = fen::Ref<fen::Sprite>(BindWidget<fen::Sprite>(root, info + "/Sprite", screen));
    m_lbReward = fen::Ref<fen::Label>(BindWidget<fen::Label>(root, info + "/LBValue", screen));
    m_btnBuy = fen::Ref<fen::GameObject>(BindChild(root, "BTN_INFO/BtnBuy", screen));
    m_lbBuyValue = fen::Ref<fen::Label>(BindWidget<fen::Label>(root, "BTN_INFO/BtnBuy/ROOT/LBPrice", screen));
    m_tEventInfoRoot = fen::Ref<fen::GameObject>(BindChild(root, "EVENT_INFO", screen));
    m_lbEventReward = fen::Ref<fen::Label>(BindWidget<fen::Label>(root, "EVENT_INFO/LBEventValue", screen));
    BindClick(m_btnBuy.Get(), [this] { OnClickBuy(); });
}

void UIShop_CurrencyItem::SetGridData(const ScrollGrid::GridArgs* args) {
    // When the binding is refused, the row keeps its data and its look.
    if (shop::TakeShopRow(*this, args, m_TableShopData)) {
        Refresh();
    }
}

void UIShop_CurrencyItem::Refresh() {
    const TableShopData* row = m_TableShopData;
    if (row == nullptr) {
        return;
    }
    shop::SetSpriteName(m_spSell, row->strUISpriteName.View());
    // The normal amount, also when the event amount is the one granted.
    SetLabel(m_lbReward, FormatCount(row->i64Reward));
    SetLabel(m_lbBuyValue, PriceText(*row));
    // With a reward of 100 and an event reward of 150, the row shows 100 and the event part 150.
    const bool event = row->i64EventReward > 0;
    // Set both ways, so a row that showed an event offer hides that part when bound to a plain
    // one.
    SetShown(m_tEventInfoRoot, event);
    if (event) {
        SetLabel(m_lbEventReward, FormatCount(row->i64EventReward));
    }
}

}  // namespace ui
