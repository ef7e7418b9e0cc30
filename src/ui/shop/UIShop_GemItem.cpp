/*
 * Supplies the gem row's button text and its buy step: a press asks for confirmation, and the OK
 * passes the pack to UtilManager as a GEM_PACK offer.
 */
#include "ui/shop/UIShop_GemItem.h"

#include "gamedata/tables/TableShopManager.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/shop/ShopCommon.h"
#include "ui/shop/UIShop.h"

namespace ui {

std::string UIShop_GemItem::PriceText(const TableShopData&) const {
    return TextOf(shop::kOfferButtonText);
}

void UIShop_GemItem::OnClickBuy() {
    const TableShopData* row = m_TableShopData;
    // A press without a bound row, or one that Taking refuses, is dropped.
    if (row == nullptr || UIShop::Taking(*this) == nullptr) {
        return;
    }
    // An offer takes no gems: no balance to check.
    shop::Confirm(TextOf(27), shop::CountContent(28, *row), [row] { OnBuyGem(*row); });
}

void UIShop_GemItem::OnBuyGem(const TableShopData& row) {
    UtilManager::Instance().OnCashBuy({CASH_OFFER_SORT::GEM_PACK, &row, nullptr});
}

}  // namespace ui
