#include "gamedata/tables/TableBuffManager.h"

#include "platform/core/Log.h"

void TableBuffData::SetData(const Row& row) {
    ReadKey(row, 0, iBuffID);
    SetBuffSort(row, 1);
    SetRowDataToInfoData(row, 2, strComment);
}

void TableBuffData::SetBuffSort(const Row& row, int dataIdx) {
    std::string text;
    SetRowDataToInfoData(row, dataIdx, text);
    eBUFF_SORT = EnumFromName<BUFF_SORT>(text).value_or(BUFF_SORT::NONE);
}

bool TableBuff::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableBuffData>(dr, [](auto data) { TableBuffManager::Instance().SetData(std::move(data)); });
    return true;
}

void TableBuffManager::SetData(std::unique_ptr<TableBuffData> data) {
    if (!data) {
        return;
    }
    const std::int32_t key = data->iBuffID;
    m_BuffDataDic.AddFirst(key, std::move(data), "ERROR, TableBuff, data already exist. : ");
}

const TableBuffData* TableBuffManager::GetData(std::int32_t iBuffID) const {
    return m_BuffDataDic.FindRow(iBuffID);
}
