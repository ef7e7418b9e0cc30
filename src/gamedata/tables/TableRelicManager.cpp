/*
 * Loads relic rows, stores them under the pair of relic id and copy count, and draws relics at
 * random. Both draws start from the same sorted list of one-copy rows: one weighs the rows by
 * fRatio, the other filters by grade and picks evenly. Their random numbers come from
 * TableRandom::Current(), so an installed source decides the outcome.
 */
#include "gamedata/tables/TableRelicManager.h"

#include <algorithm>

#include "gamedata/tables/TableRandom.h"
#include "gamedata/tables/TableReads.h"
#include "platform/core/Log.h"

void TableRelicData::SetData(const Row& row) {
    RowCells cells(row);
    ReadKey(cells, iItemid);
    ReadKey(cells, iStartCount);
    SetRelicBuff(cells);
    cells.Read(strComment);
    cells.Read(iCommentText);
    cells.Read(iNameTxt);
    SetRelicGrade(cells);
    cells.Read(fRatio);
    cells.Read(strUIPortrait);
    cells.Read(iUIOrder);
}

void TableRelicData::SetRelicBuff(RowCells& cells) {
    buffDic = cells.ReadBuffListStrict();
}

void TableRelicData::SetRelicGrade(RowCells& cells) {
    eGrade = cells.ReadEnum<RELIC_GRADE>();
}

bool TableRelic::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableRelicData>(dr, [this](auto data) { Manager<TableRelicManager>().SetData(std::move(data)); });
    return true;
}

void TableRelicManager::SetData(std::unique_ptr<TableRelicData> data) {
    // Counted before the null and duplicate checks, so a call that adds nothing still marks values
    // worked out from the tables as out of date.
    TableReads::Note();
    if (!data) {
        return;
    }
    // The key is a copy, so the error text below can still name the pair after data has been moved
    // from.
    const RelicKey key{data->iItemid, data->iStartCount};
    if (!m_RelicDataDic.TryAdd(key, std::move(data))) {
        fen::Log::Error("ERROR, TableRelicManager, data already exist. : " + std::to_string(key.iItemid) +
                        ", Star : " + std::to_string(key.iStartCount));
    }
}

const TableRelicData* TableRelicManager::GetRelicData(std::int32_t iItemID, std::int32_t iStarCount) const {
    return m_RelicDataDic.FindRow(RelicKey{iItemID, iStarCount});
}

std::vector<const TableRelicData*> TableRelicManager::GetRelicDataListByUIOrder_LEVEL_1() const {
    std::vector<const TableRelicData*> list;
    for (const auto& [key, data] : m_RelicDataDic) {
        if (data->iStartCount == 1) {
            list.push_back(data.get());
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const TableRelicData* a, const TableRelicData* b) {
        if (a->iUIOrder != b->iUIOrder) {
            return a->iUIOrder < b->iUIOrder;
        }
        return a->iItemid < b->iItemid;
    });
    return list;
}

const TableRelicData* TableRelicManager::GetRelicDataByRandom() const {
    const std::vector<const TableRelicData*> list = GetRelicDataListByUIOrder_LEVEL_1();
    const float roll = TableRandom::Current().Range(0.0f, 100.0f);
    float sum = 0.0f;
    // With weights 50, 30 and 20 the running sums are 50, 80 and 100: a roll of 50 takes the first
    // row, 50.5 or 80 the second, 95 the third. With only 50 and 30, a roll of 95 passes every row
    // and ends in the error below.
    for (const TableRelicData* data : list) {
        sum += data->fRatio;
        if (roll <= sum) {
            return data;
        }
    }
    fen::Log::Error("ERROR, RandRelic is null");
    return nullptr;
}

const TableRelicData* TableRelicManager::GetRelicDataByRandom(RELIC_GRADE eTARGET_GRADE) const {
    std::vector<const TableRelicData*> list = GetRelicDataListByUIOrder_LEVEL_1();
    if (eTARGET_GRADE != RELIC_GRADE::NONE) {
        std::erase_if(list, [eTARGET_GRADE](const TableRelicData* data) { return data->eGrade != eTARGET_GRADE; });
    }
    // This check must precede the pick: an empty list would make the upper clamp bound -1, below
    // the lower one, and leave no element to return.
    if (list.empty()) {
        fen::Log::Error("ERROR, GetRelicDataByRandom(), no relic of grade : " + std::string(EnumName(eTARGET_GRADE)));
        return nullptr;
    }
    const int index = TableRandom::Current().NextInt(static_cast<int>(list.size()));
    // The clamp keeps the index inside the list even if an installed source returns a number
    // outside the requested range.
    return list[static_cast<std::size_t>(std::clamp(index, 0, static_cast<int>(list.size()) - 1))];
}
