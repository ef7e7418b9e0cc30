/*
 * Fills the shop's relic list: Awake registers this tab as the shared instance, finds its grid and
 * calls InitDataList, which hands the grid its rows and the item layout.
 */
#include "ui/shop/UIShop_Relic.h"

#include <vector>

#include "gamedata/tables/TableShopManager.h"
#include "ui/popups/PopUpWidgets.h"
#include "ui/shop/ShopCommon.h"

namespace ui {

namespace {

constexpr const char* kRelicRowLayout = "UI/Prefab/UI_SHOP/UIShopRelicItem";

}  // namespace

UIShop_Relic* UIShop_Relic::GetInstance() {
    return shop::TabInstance<UIShop_Relic>("ui.UIShop_Relic").Get();
}

void UIShop_Relic::Awake() {
    shop::TabInstance<UIShop_Relic>("ui.UIShop_Relic") = fen::Ref<UIShop_Relic>(this);
    m_Grid = shop::FindGrid(*this, "UIShop_Relic");
    InitDataList();
}

void UIShop_Relic::InitDataList() {
    const TableShopManager& table = TableShopManager::Instance();
    // This vector is a local copy, so appending the relic rows leaves the table's own data
    // unchanged.
    std::vector<const TableShopData*> rows = table.GetShopDataList(SHOP_TYPE::RELIC_MYTH);
    for (const TableShopData* row : table.GetShopDataList(SHOP_TYPE::RELIC)) {
        rows.push_back(row);
    }
    shop::InitGrid(m_Grid, rows, kRelicRowLayout);
}

}  // namespace ui
