/*
 * Loads king buff rows and answers lookups by id and level. A parsed row is moved into the
 * manager, which files it under its id and then its level; the lookups return bare pointers into
 * that store, so callers never own a row. The same id at a new level is normal, the same id and
 * level twice is an error.
 */
#include "gamedata/tables/TableBuffKingManager.h"

#include <algorithm>

#include "gamedata/GameUtil.h"
#include "gamedata/tables/TableReads.h"
#include "platform/core/Log.h"

void TableBuffKingData::SetData(const Row& row) {
    // No read names its column, so the calls must keep the table's column order.
    RowCells cells(row);
    ReadKey(cells, iKingBuffID);
    cells.Read(strComment);
    cells.Read(iBufftxt);
    ReadKey(cells, iBuffLevel);
    SetBuff(cells);
    cells.Read(i64UpgradeNeedGem);
    cells.Read(i64UpgradeNeedGold);
    cells.Read(i32UIOrder);
}

void TableBuffKingData::SetBuff(RowCells& cells) {
    buffDic = cells.ReadBuffListLenient();
}

float TableBuffKingData::GetBuffValue() const {
    return buffDic.Empty() ? 0.0f : buffDic.begin()->second;
}

bool TableBuffKing::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableBuffKingData>(dr, [this](auto data) { Manager<TableBuffKingManager>().SetData(std::move(data)); });
    return true;
}

void TableBuffKingManager::SetData(std::unique_ptr<TableBuffKingData> data) {
    TableReads::Note();
    if (!data) {
        return;
    }
    // Both keys are copied out before the row is moved away, as the error text still needs them.
    const std::int32_t id = data->iKingBuffID;
    const std::int32_t level = data->iBuffLevel;
    if (!m_KingBuffDic.FindOrAdd(id).TryAdd(level, std::move(data))) {
        throw TableLoadError("king buff " + std::to_string(id) + " has level " + std::to_string(level) + " twice");
    }
}

const TableBuffKingData* TableBuffKingManager::GetData(std::int32_t i32BuffID, std::int32_t iLevel) const {
    const auto* levels = m_KingBuffDic.Find(i32BuffID);
    if (levels == nullptr) {
        if (GameUtil::IsEditorMode()) {
            fen::Log::Error("ERROR, TableBuffKingManager, SetData, BuffID is Not Contains : " +
                            std::to_string(i32BuffID));
        }
        return nullptr;
    }
    const auto* data = levels->FindRow(iLevel);
    if (data == nullptr) {
        if (GameUtil::IsEditorMode()) {
            fen::Log::Error("ERROR, TableBuffKingManager, SetData, iLevel is Not Contains : " + std::to_string(iLevel));
        }
        return nullptr;
    }
    return data;
}

std::vector<const TableBuffKingData*> TableBuffKingManager::GetDataList() const {
    std::vector<const TableBuffKingData*> list;
    for (const auto& [id, levels] : m_KingBuffDic) {
        // FindOrAdd makes an id's entry before a row is in it, so an empty one is skipped rather
        // than read through begin().
        if (!levels.Empty()) {
            list.push_back(levels.begin()->second.get());
        }
    }
    return list;
}

std::vector<const TableBuffKingData*> TableBuffKingManager::GetDataListByUIOrder_LEVEL_1() const {
    std::vector<const TableBuffKingData*> list;
    for (const auto& [id, levels] : m_KingBuffDic) {
        if (const auto* data = levels.FindRow(1)) {
            list.push_back(data);
        }
    }
    // Ids 5, 9 and 4 with orders 2, 1 and 1 come out as 4, 9, 5.
    std::stable_sort(list.begin(), list.end(), [](const TableBuffKingData* a, const TableBuffKingData* b) {
        if (a->i32UIOrder != b->i32UIOrder) {
            return a->i32UIOrder < b->i32UIOrder;
        }
        return a->iKingBuffID < b->iKingBuffID;
    });
    return list;
}
