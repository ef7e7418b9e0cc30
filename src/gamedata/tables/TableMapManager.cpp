/*
 * Loads map rows into TableMapData records and serves them by index or as a list in display order.
 * Parsing fills one record per row and moves it into the manager, which owns it from then on.
 * Lookups hand out plain pointers into that store, so callers must not delete them.
 */
#include "gamedata/tables/TableMapManager.h"

#include <algorithm>

#include "gamedata/tables/TableReads.h"
#include "platform/core/Log.h"

void TableMapData::SetData(const Row& row) {
    RowCells cells(row);
    ReadKey(cells, iMapIdx);
    cells.Read(iMapTxtIdx);
    cells.Read(strMapSpriteName);
    SetBuff(cells);
    cells.Read(iMapBuffTxtIdx);
    cells.Read(strBuffComment);
    cells.Read(iUIOrder);
    cells.Read(strPrefabPath);
    cells.Read(iPriceGem);
}

void TableMapData::SetBuff(RowCells& cells) {
    buffDic = cells.ReadBuffListLenient();
}

bool TableMap::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableMapData>(dr, [this](auto data) { Manager<TableMapManager>().SetData(std::move(data)); });
    return true;
}

void TableMapManager::SetData(std::unique_ptr<TableMapData> data) {
    TableReads::Note();
    if (!data) {
        return;
    }
    // The key is copied before the move because argument evaluation order is unspecified, so data
    // could already be empty when read inside the call.
    const std::int32_t key = data->iMapIdx;
    m_MapInfoDic.AddFirst(key, std::move(data), "ERROR, already exist : ");
}

const TableMapData* TableMapManager::GetData(std::int32_t i32MapIdx) const {
    return m_MapInfoDic.FindRow(i32MapIdx);
}

std::vector<const TableMapData*> TableMapManager::GetDataListByUIOrder() const {
    std::vector<const TableMapData*> list;
    list.reserve(m_MapInfoDic.Count());
    for (const auto& [index, data] : m_MapInfoDic) {
        list.push_back(data.get());
    }
    // Orders 2, 1, 1 for maps 5, 9, 4 come out as maps 4, 9, 5.
    std::stable_sort(list.begin(), list.end(), [](const TableMapData* a, const TableMapData* b) {
        if (a->iUIOrder != b->iUIOrder) {
            return a->iUIOrder < b->iUIOrder;
        }
        return a->iMapIdx < b->iMapIdx;
    });
    return list;
}
