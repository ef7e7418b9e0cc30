#pragma once
// Table_Relic: the relics per id and number of copies owned, with buffs, grade and draw weight.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/NrTableBase.h"

class TableRelicData : public NrTableData {
  public:
    std::int32_t iItemid = 0;
    std::int32_t iStartCount = 0;
    BuffDic buffDic;
    RowText strComment;
    std::int32_t iCommentText = 0;
    std::int32_t iNameTxt = 0;
    RELIC_GRADE eGrade = RELIC_GRADE::NONE;
    float fRatio = 0.0f;
    RowText strUIPortrait;
    std::int32_t iUIOrder = 0;

    void SetData(const Row& row) override;
    void SetRelicBuff(RowCells& cells);
    void SetRelicGrade(RowCells& cells);
};

class TableRelic : public NrTableBase {
  public:
    using NrTableBase::NrTableBase;
    bool ParseDataFromNDT(TsLibs::TsDataReader& dr) override;
};

struct RelicKey {
    std::int32_t iItemid = 0;
    std::int32_t iStartCount = 0;
    friend bool operator==(const RelicKey&, const RelicKey&) = default;
};

template <>
struct std::hash<RelicKey> {
    std::size_t operator()(const RelicKey& key) const noexcept {
        return std::hash<std::uint64_t>()((static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.iItemid)) << 32) |
                                          static_cast<std::uint32_t>(key.iStartCount));
    }
};

class TableRelicManager : public Singleton<TableRelicManager> {
    friend class Singleton<TableRelicManager>;
    friend class NrTableBase;
    TableRelicManager() = default;

  public:
    // Adds a new (relic, copies) pair; a repeated pair keeps the first row and is logged. Null is ignored.
    void SetData(std::unique_ptr<TableRelicData> data);
    // The row of that relic and copy count, or null.
    const TableRelicData* GetRelicData(std::int32_t iItemID, std::int32_t iStarCount) const;
    // The one-copy rows by ascending iUIOrder (equal orders by relic id).
    std::vector<const TableRelicData*> GetRelicDataListByUIOrder_LEVEL_1() const;
    // A one-copy relic drawn by weight: a roll in [0, 100] lands in the running sum of fRatio in UI order (a roll
    // on a boundary goes to the earlier row). Null, logged, when the weights do not reach the roll.
    const TableRelicData* GetRelicDataByRandom() const;
    // A one-copy relic of the grade (any grade for NONE), each equally likely; null when there is none.
    const TableRelicData* GetRelicDataByRandom(RELIC_GRADE eTARGET_GRADE) const;

    // Every row by (relic, copies), in file order (the content check walks them).
    const KeyedRowStore<RelicKey, TableRelicData>& Rows() const { return m_RelicDataDic; }

  private:
    KeyedRowStore<RelicKey, TableRelicData> m_RelicDataDic;
};
