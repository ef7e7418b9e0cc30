/*
 * Loads shop rows into records kept by row index and lists them by shop type. Cells are taken from
 * left to right by position, so the reads must follow the table's column order. The manager owns
 * the records, and the lists only point at them.
 */
#include "gamedata/tables/TableShopManager.h"

#include "platform/core/Log.h"

void TableShopData::SetData(const Row& row) {
    RowCells cells(row);
    ReadKey(cells, iShopIdx);
    cells.Read(strComment);
    SetShopType(cells);
    cells.Read(strUISpriteName);
    cells.Read(i64Reward);
    cells.Read(i64EventReward);
    cells.Read(iNeedGem);
    cells.Read(iParameter);
    cells.Read(fNeedInAppPurchase);
    // Columns count from 0: the nine reads above use 0 to 8, so without the skip the title would
    // be taken from column 9.
    cells.SkipTo(13);  // columns 9 to 12 are not read
    cells.Read(iProductTitle_Txt);
    cells.Read(iProductComment_Txt);
}

void TableShopData::SetShopType(RowCells& cells) {
    eShopType = cells.ReadEnum<SHOP_TYPE>();
}

bool TableShop::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableShopData>(dr, [this](auto data) { Manager<TableShopManager>().SetData(std::move(data)); });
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
