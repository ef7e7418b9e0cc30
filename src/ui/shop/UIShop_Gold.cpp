/*
 * Fills the shop's gold grid from the GOLD rows of the shop table. Waking registers the tab, looks
 * up the grid and only then builds the list, since InitDataList hands m_Grid to the shared grid
 * setup.
 */
#include "ui/shop/UIShop_Gold.h"

#include <vector>

#include "gamedata/tables/TableShopManager.h"
#include "platform/core/Log.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/shop/ShopCommon.h"

namespace ui {

namespace {

constexpr const char* kGoldRowLayout = "UI/Prefab/UI_SHOP/UIShopGoldItem";

}  // namespace

UIShop_Gold* UIShop_Gold::GetInstance() {
    return shop::TabInstance<UIShop_Gold>("ui.UIShop_Gold").Get();
}

void UIShop_Gold::Awake() {
    shop::TabInstance<UIShop_Gold>("ui.UIShop_Gold") = fen::Ref<UIShop_Gold>(this);
    m_Grid = shop::FindGrid(*this, "UIShop_Gold");
    InitDataList();
}

void UIShop_Gold::InitDataList() {
    const std::vector<const TableShopData*> rows = TableShopManager::Instance().GetShopDataList(SHOP_TYPE::GOLD);
    // Without rows the error is logged and the grid stays uninitialised.
    if (rows.empty()) {
        fen::Log::Error("ERROR, InitDataList(), dataList is null");
        return;
    }
    shop::InitGrid(m_Grid, rows, kGoldRowLayout);
}

}  // namespace ui
