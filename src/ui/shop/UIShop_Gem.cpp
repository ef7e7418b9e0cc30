/*
 * Fills the shop's gem grid from the GEM rows of the shop table. On waking, the component
 * registers itself as the tab's instance, finds its grid and then builds the list, an order
 * InitDataList relies on because it passes m_Grid on.
 */
#include "ui/shop/UIShop_Gem.h"

#include <vector>

#include "gamedata/tables/TableShopManager.h"
#include "platform/core/Log.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/shop/ShopCommon.h"

namespace ui {

namespace {

constexpr const char* kGemRowLayout = "UI/Prefab/UI_SHOP/UIShopGemItem";

}  // namespace

UIShop_Gem* UIShop_Gem::GetInstance() {
    return shop::TabInstance<UIShop_Gem>("ui.UIShop_Gem").Get();
}

void UIShop_Gem::Awake() {
    shop::TabInstance<UIShop_Gem>("ui.UIShop_Gem") = fen::Ref<UIShop_Gem>(this);
    m_Grid = shop::FindGrid(*this, "UIShop_Gem");
    InitDataList();
}

void UIShop_Gem::InitDataList() {
    const std::vector<const TableShopData*> rows = TableShopManager::Instance().GetShopDataList(SHOP_TYPE::GEM);
    // With no rows the grid is never initialised.
    if (rows.empty()) {
        fen::Log::Error("ERROR, InitDataList(), dataList is null");
        return;
    }
    shop::InitGrid(m_Grid, rows, kGemRowLayout);
}

}  // namespace ui
