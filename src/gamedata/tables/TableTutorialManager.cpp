#include "gamedata/tables/TableTutorialManager.h"

#include "platform/core/Log.h"

void TableTutorialData::SetData(const Row& row) {
    ReadKey(row, 0, iIdx);
    SetRowDataToInfoData(row, 1, strKingSpriteName);
    SetRowDataToInfoData(row, 2, strTitleIconName);
    SetRowDataToInfoData(row, 3, iIconSizeX);
    SetRowDataToInfoData(row, 4, iIconSizeY);
    SetRowDataToInfoData(row, 5, iTitleTxtIdx);
    SetRowDataToInfoData(row, 6, iCommentTxtIdx);
}

bool TableTutorial::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableTutorialData>(dr, [](auto data) { TableTutorialManager::Instance().SetData(std::move(data)); });
    return true;
}

void TableTutorialManager::SetData(std::unique_ptr<TableTutorialData> data) {
    if (!data) {
        return;
    }
    const std::int32_t key = data->iIdx;
    m_TutorialDataDic.AddFirst(key, std::move(data), "ERROR, TableTutorialData, data already exist. : ");
}

const TableTutorialData* TableTutorialManager::GetData(std::int32_t iIdx) const {
    return m_TutorialDataDic.FindRow(iIdx);
}
