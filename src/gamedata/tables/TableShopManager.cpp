#include "gamedata/tables/TableShopManager.h"

#include "platform/core/Log.h"

void TableShopData::SetData(const Row& row) {
    ReadKey(row, 0, iShopIdx);
    SetRowDataToInfoData(row, 1, strComment);
    SetShopType(row, 2);
    SetRowDataToInfoData(row, 3, strUISpriteName);
    SetRowDataToInfoData(row, 4, i64Reward);
    SetRowDataToInfoData(row, 5, i64EventReward);
    SetRowDataToInfoData(row, 6, iNeedGem);
    SetRowDataToInfoData(row, 7, iParameter);
    SetRowDataToInfoData(row, 8, fNeedInAppPurchase);
    SetRowDataToInfoData(row, 13, iProductTitle_Txt);
    SetRowDataToInfoData(row, 14, iProductComment_Txt);
}

void TableShopData::SetShopType(const Row& row, int dataIdx) {
    eShopType = ReadEnum<SHOP_TYPE>(row, dataIdx);
}

bool TableShop::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableShopData>(dr, [](auto data) { TableShopManager::Instance().SetData(std::move(data)); });
    return true;
}

void TableShopManager::SetData(std::unique_ptr<TableShopData> data) {
    if (!data) {
        return;
    }
    const std::int32_t key = data->iShopIdx;
    m_ShopDataDic.AddFirst(key, std::move(data), "ERROR, TableShop, data already exist. : ");
}

std::vector<const TableShopData*> TableShopManager::GetShopDataList(SHOP_TYPE type) const {
    std::vector<const TableShopData*> list;
    for (const auto& [index, data] : m_ShopDataDic) {
        if (data->eShopType == type) {
            list.push_back(data.get());
        }
    }
    return list;
}
