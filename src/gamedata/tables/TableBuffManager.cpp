/*
 * Loads buff rows into a store with one row per id and finds them by id. A repeated id does not
 * fail the load.
 */
#include "gamedata/tables/TableBuffManager.h"

#include "gamedata/tables/TableReads.h"
#include "platform/core/Log.h"

void TableBuffData::SetData(const Row& row) {
    RowCells cells(row);
    ReadKey(cells, iBuffID);
    SetBuffSort(cells);
    cells.Read(strComment);
}

void TableBuffData::SetBuffSort(RowCells& cells) {
    std::string text;
    cells.Read(text);
    eBUFF_SORT = EnumFromName<BUFF_SORT>(text).value_or(BUFF_SORT::NONE);
}

bool TableBuff::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableBuffData>(dr, [this](auto data) { Manager<TableBuffManager>().SetData(std::move(data)); });
    return true;
}

void TableBuffManager::SetData(std::unique_ptr<TableBuffData> data) {
    TableReads::Note();
    if (!data) {
        return;
    }
    // Copied out before the call: arguments have no fixed order, so reading the id beside the move
    // could go through an emptied pointer.
    const std::int32_t key = data->iBuffID;
    m_BuffDataDic.AddFirst(key, std::move(data), "ERROR, TableBuff, data already exist. : ");
}

const TableBuffData* TableBuffManager::GetData(std::int32_t iBuffID) const {
    return m_BuffDataDic.FindRow(iBuffID);
}
