/*
 * Shows one row of the relic list and takes its two kinds of purchase. Awake binds the widgets,
 * SetGridData stores the row and redraws it, and a click leads through a confirm box to a static
 * handler, which hands the row to RelicManager for gems or to UtilManager for the offer. Both
 * clicks read m_TableShopData, so they do nothing until a row has been given.
 */
#include "ui/shop/UIShop_RelicItem.h"

#include <string>

#include "gamedata/tables/TableShopManager.h"
#include "platform/core/Log.h"
#include "platform/widgets/Label.h"
#include "platform/widgets/Sprite.h"
#include "shell/Relic/RelicManager.h"
#include "shell/Util/UtilManager.h"
#include "ui/core/UIButtons.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/shop/ShopCommon.h"
#include "ui/shop/UIShop.h"

namespace ui {

void UIShop_RelicItem::Awake() {
    fen::Transform& root = GetTransform();
    constexpr const char* screen = "UIShop_RelicItem";
    m_spSell = fen::Ref<fen::Sprite>(BindWidget<fen::Sprite>(root, "RELIC_INFO/Sprite", screen));
    m_lbTitle = fen::Ref<fen::Label>(BindWidget<fen::Label>(root, "RELIC_INFO/LBTitle", screen));
    m_lbComment = fen::Ref<fen::Label>(BindWidget<fen::Label>(root, "RELIC_INFO/LBComment", screen));
    m_btnBuy_Gem = fen::Ref<fen::GameObject>(BindChild(root, "BTN_INFO/BtnBuy_Gem", screen));
    m_lbBuyValue_Gem = fen::Ref<fen::Label>(BindWidget<fen::Label>(root, "BTN_INFO/BtnBuy_Gem/ROOT/LBPrice", screen));
    m_btnBuy_Dollar = fen::Ref<fen::GameObject>(BindChild(root, "BTN_INFO/BtnBuy_Dollar", screen));
    m_lbBuyValue_Dollar =
        fen::Ref<fen::Label>(BindWidget<fen::Label>(root, "BTN_INFO/BtnBuy_Dollar/ROOT/LBPrice", screen));
    // The text is the same for every row, so it is set once here, while Refresh rewrites the gem
    // price.
    SetLabel(m_lbBuyValue_Dollar, TextOf(shop::kOfferButtonText));
    BindClick(m_btnBuy_Gem.Get(), [this] { OnClickBuyByGem(); });
    BindClick(m_btnBuy_Dollar.Get(), [this] { OnClickBuyByDollar(); });
}

void UIShop_RelicItem::SetGridData(const ScrollGrid::GridArgs* args) {
    if (shop::TakeShopRow(*this, args, m_TableShopData)) {
        Refresh();
    }
}

void UIShop_RelicItem::Refresh() {
    const TableShopData* row = m_TableShopData;
    if (row == nullptr) {
        return;
    }
    shop::SetSpriteName(m_spSell, row->strUISpriteName.View());
    SetLabel(m_lbTitle, TextOf(row->iProductTitle_Txt));
    SetLabel(m_lbComment, TextOf(row->iProductComment_Txt));
    SetLabel(m_lbBuyValue_Gem, FormatCount(row->iNeedGem));
    // Each button depends on its own price: iNeedGem 300 with fNeedInAppPurchase 0 shows only the
    // gem button.
    SetShown(m_btnBuy_Gem, row->iNeedGem > 0);
    SetShown(m_btnBuy_Dollar, row->fNeedInAppPurchase > 0.0f);
}

void UIShop_RelicItem::OnClickBuyByGem() {
    const TableShopData* row = m_TableShopData;
    if (row == nullptr || UIShop::Taking(*this) == nullptr) {
        return;
    }
    if (shop::UserGem() < row->iNeedGem) {
        shop::ShowShortOfGems();
        return;
    }
    // The box captures the row pointer and not this, so OK buys the row that was confirmed even if
    // the item has since been given another. The table row must outlive the box.
    shop::Confirm(TextOf(53), shop::RelicContent(*row), [row] { OnBuyRelic(*row); });
}

void UIShop_RelicItem::OnBuyRelic(const TableShopData& row) {
    // The gems are counted again because the balance may have changed while the box was open. An
    // equal amount is enough: 300 gems buy a 300 gem row.
    if (shop::UserGem() < row.iNeedGem) {
        fen::Log::Error("ERROR, OnBuyRelic(), not enough gems : " + std::to_string(row.iShopIdx));
        return;
    }
    // The relic manager takes the gems and draws the relics; the sound follows a purchase that was saved.
    if (RelicManager::Instance().OnBuyRelic(row)) {
        PlayUISound(SOUND_EFFECT_SORT::UI_SHOP_OK_RELIC);
    }
}

void UIShop_RelicItem::OnClickBuyByDollar() {
    const TableShopData* row = m_TableShopData;
    if (row == nullptr || UIShop::Taking(*this) == nullptr) {
        return;
    }
    shop::Confirm(TextOf(53), shop::RelicContent(*row), [row] { OnBuyRelicDollar(*row); });
}

void UIShop_RelicItem::OnBuyRelicDollar(const TableShopData& row) {
    UtilManager::Instance().OnCashBuy({CASH_OFFER_SORT::MYTH_RELIC_PACK, &row, nullptr});
}

}  // namespace ui
