/*
 * Fills the process's constants from a table read by row position: the loop counts rows from 0,
 * and that count alone picks the constant column 1 goes into. Values land in the singleton as the
 * rows are read, so when a row fails, the ones before it are already stored.
 */
#include "gamedata/tables/SystemConstantTableManager.h"

#include "datafile/common/CellParse.h"

void SystemConstantData::SetData(const Row&) {}

void SystemConstantData::SetData(const Row& row, int iIndex) {
    auto& constants = SystemConstantTableManager::Instance();
    switch (iIndex) {
        case 0:
            SetRowDataToInfoData(row, 1, constants.UPDATE_APP_ANDROID);
            break;
        case 1:
            SetRowDataToInfoData(row, 1, constants.UPDATE_APP_IOS);
            break;
        case 2:
            SetRowDataToInfoData(row, 1, constants.REVIEW_APP_ANDROID);
            break;
        case 3:
            SetRowDataToInfoData(row, 1, constants.REVIEW_APP_IOS);
            break;
        case 4: {
            std::string text;
            SetRowDataToInfoData(row, 1, text);
            std::int32_t value = 0;
            if (!DataFile::ParseInteger(text, &value)) {
                throw TableLoadError("column 1: KING_BASE_HERO_COUNT \"" + text + "\" is not an integer");
            }
            constants.KING_BASE_HERO_COUNT = value;
            break;
        }
        // A sixth row (index 5) and those after it change nothing and raise no error.
        default:
            break;
    }
}

bool TableSystemConstant::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    int index = -1;
    for (const Row& row : dr) {
        ++index;
        try {
            SystemConstantData data;
            data.SetData(row, index);
        } catch (const TableLoadError& error) {
            // SetData is given no reader, so the line is added here and the error raised again.
            throw TableLoadError(error.Reason(), LineOf(dr));
        }
    }
    return true;
}
