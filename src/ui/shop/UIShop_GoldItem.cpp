/*
 * Sells gold for gems. A press checks the gem balance and opens a confirm box, whose OK runs
 * OnBuyGold to check again and save the trade. The row with shop index 1 also takes part in the
 * tutorial, ending a step on a press and holding the arrow at its button.
 */
#include "ui/shop/UIShop_GoldItem.h"

#include <string>

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/tables/TableShopManager.h"
#include "platform/core/Log.h"
#include "shell/Scenario/ScenarioTutorialManager.h"
#include "ui/core/UIHelpers.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/shop/ShopCommon.h"
#include "ui/shop/UIShop.h"

namespace ui {

namespace {

// The arrow sits beside the button it points at.
constexpr glm::vec3 kArrowOffset(-75.0f, 0.0f, 0.0f);

}  // namespace

std::string UIShop_GoldItem::PriceText(const TableShopData& row) const {
    return FormatCount(row.iNeedGem);
}

void UIShop_GoldItem::OnClickBuy() {
    const TableShopData* row = m_TableShopData;
    if (row == nullptr || UIShop::Taking(*this) == nullptr) {
        return;
    }
    // The first gold row ends its tutorial step on every press, bought or not.
    if (row->iShopIdx == 1) {
        shop::CloseArrow();
        ScenarioTutorialManager::Instance().OnTutorialEnd(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_GOLD_1000);
    }
    // A balance equal to the price is enough: at a price of 50, 50 gems pass and 49 do not.
    if (shop::UserGem() < row->iNeedGem) {
        shop::ShowShortOfGems();
        return;
    }
    // The callback keeps the table row and not this item, so reusing the item for other data
    // cannot change what is bought.
    shop::Confirm(TextOf(25), shop::CountContent(26, *row), [row] { OnBuyGold(*row); });
}

void UIShop_GoldItem::OnBuyGold(const TableShopData& row) {
    // Checked again because the balance may have changed while the box was open.
    if (shop::UserGem() < row.iNeedGem) {
        fen::Log::Error("ERROR, OnBuyGold(), not enough gems : " + std::to_string(row.iShopIdx));
        return;
    }
    SaveAction action("a gold purchase");
    // Widened before the minus sign, so the negation is done in 64 bits.
    LocalDBPlayerInfo::Instance().UpdateGem(-static_cast<std::int64_t>(row.iNeedGem));
    LocalDBPlayerInfo::Instance().UpdateGold(row.FinalReward());
    if (action.Commit()) {
        PlayUISound(SOUND_EFFECT_SORT::UI_SHOP_OK_GOLD);
    }
}

void UIShop_GoldItem::LateUpdate() {
    const TableShopData* row = m_TableShopData;
    fen::GameObject* button = m_btnBuy.Get();
    // LateUpdate moves the arrow again on each pass, so it stays with the button when the list
    // scrolls.
    if (row == nullptr || row->iShopIdx != 1 || button == nullptr) {
        return;
    }
    ::UIArrow* arrow = shop::ShownArrow();
    if (arrow == nullptr || PlayerLocalInfoManager::Instance().IsScenarioTutorialPlayed(
                                static_cast<int>(SCENARIO_TUTORIAL_SORT::SHOW_ARROW_GOLD_1000_BUY))) {
        return;
    }
    arrow->UpdatePos(button->GetTransform().Position(), kArrowOffset);
}

}  // namespace ui
