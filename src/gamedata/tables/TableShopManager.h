#pragma once
// Table_Shop: the shop's rows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class TableShopData : public NrTableData {
  public:
    std::int32_t iShopIdx = 0;
    RowText strComment;
    SHOP_TYPE eShopType = SHOP_TYPE::GOLD;
    RowText strUISpriteName;
    std::int64_t i64Reward = 0;
    std::int64_t i64EventReward = 0;
    std::int32_t iNeedGem = 0;
    std::int32_t iParameter = 0;
    // Above 0 marks an offer row (gem packs, the myth-relic pack).
    float fNeedInAppPurchase = 0.0f;
    std::int32_t iProductTitle_Txt = 0;
    std::int32_t iProductComment_Txt = 0;

    void SetData(const Row& row) override;
    void SetShopType(RowCells& cells);
    // The event amount when it is not 0, else the amount.
    std::int64_t FinalReward() const { return i64EventReward != 0 ? i64EventReward : i64Reward; }
};

class TableShop : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

class TableShopManager : public Singleton<TableShopManager> {
    friend class Singleton<TableShopManager>;
    friend class NrTableBase;
    TableShopManager() = default;

  public:
    // Adds a new row index; a repeated index keeps the first row and is logged. Null is ignored.
    void SetData(std::unique_ptr<TableShopData> data);
    // The rows of the type, in file order.
    std::vector<const TableShopData*> GetShopDataList(SHOP_TYPE type) const;

    // Every row by index, in file order (the content check walks them).
    const KeyedRowStore<std::int32_t, TableShopData>& Rows() const { return m_ShopDataDic; }

  private:
    KeyedRowStore<std::int32_t, TableShopData> m_ShopDataDic;
};
