#include "gamedata/tables/TableHeroManager.h"

#include "gamedata/GameUtil.h"
#include "platform/core/Log.h"

void TableHeroData::SetData(const Row& row) {
    ReadKey(row, 0, i64Kind);
    SetRowDataToInfoData(row, 1, strName);
    SetRowDataToInfoData(row, 2, iNameTxtIdx);
    SetRowDataToInfoData(row, 3, iMilitaryTxtIdx);
    SetHeroSort(row, 4);
    SetMilitarySolTypeList(row, 5);
    ReadKey(row, 6, i32Level);
    SetRowDataToInfoData(row, 7, i64HP);
    SetRowDataToInfoData(row, 8, fBlockRate);
    SetRowDataToInfoData(row, 9, i64Attack);
    SetRowDataToInfoData(row, 10, fAttackSpeed);
    SetRowDataToInfoData(row, 11, fSearchRange);
    bSearchBackStep = ReadFlag(row, 12);
    bSearchMove = ReadFlag(row, 13);
    bAttackReturnTile = ReadFlag(row, 14);
    SetRowDataToInfoData(row, 15, fAttackRange);
    bAttackMove = ReadFlag(row, 16);
    SetRowDataToInfoData(row, 17, fAttackKnockBack);
    SetRowDataToInfoData(row, 18, fMoveSpeed);
    SetRowDataToInfoData(row, 19, fMoveAniSpeed);
    SetRowDataToInfoData(row, 20, iSoldierCount);
    SetRowDataToInfoData(row, 21, iUpgradeNeedGem);
    SetRowDataToInfoData(row, 22, i64EmployHonorPoint);
    SetBuff(row, 23);
    SetRowDataToInfoData(row, 24, iBuffTxtIdx);
    SetRowDataToInfoData(row, 25, i32LimitHeroStage);
    SetRowDataToInfoData(row, 26, strLimitHeroComment);
    SetRowDataToInfoData(row, 27, strPrefabPath);
    SetDefenderSort(row, 28);
    SetRowDataToInfoData(row, 29, strUIPortrait);
    eSOUND_WALK = SetSoundSort(row, 30);
}

void TableHeroData::SetHeroSort(const Row& row, int dataIdx) {
    eHeroType = ReadEnum<HERO_TYPE>(row, dataIdx);
}

void TableHeroData::SetMilitarySolTypeList(const Row& row, int dataIdx) {
    iMilitarySolTypeList = ReadIntList(row, dataIdx);
}

void TableHeroData::SetBuff(const Row& row, int dataIdx) {
    buffDic = ReadBuffListLenient(row, dataIdx);
}

void TableHeroData::SetDefenderSort(const Row& row, int dataIdx) {
    sortType = ReadEnum<DEFENDER_SORT>(row, dataIdx);
}

SOUND_EFFECT_SORT TableHeroData::SetSoundSort(const Row& row, int dataIdx) {
    return ReadEnum<SOUND_EFFECT_SORT>(row, dataIdx);
}

bool TableHero::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableHeroData>(dr, [](auto data) { TableHeroManager::Instance().SetData(std::move(data)); });
    return true;
}

void TableHeroManager::SetData(std::unique_ptr<TableHeroData> data) {
    if (!data) {
        return;
    }
    const std::int64_t kind = data->i64Kind;
    const std::int32_t level = data->i32Level;
    if (!m_HeroDic.FindOrAdd(kind).TryAdd(level, std::move(data))) {
        throw TableLoadError("hero kind " + std::to_string(kind) + " has level " + std::to_string(level) + " twice");
    }
}

const TableHeroData* TableHeroManager::GetHeroData(std::int64_t i64Kind, std::int32_t iLevel) const {
    const auto* levels = m_HeroDic.Find(i64Kind);
    if (levels == nullptr) {
        return nullptr;
    }
    const auto* data = levels->FindRow(iLevel);
    if (data == nullptr) {
        if (GameUtil::IsEditorMode()) {
            fen::Log::Error("ERROR, TableHeroManager, SetData, iLevel is Not Contains : " + std::to_string(iLevel));
        }
        return nullptr;
    }
    return data;
}

std::vector<const TableHeroData*> TableHeroManager::GetHeroDataList() const {
    std::vector<const TableHeroData*> list;
    for (const auto& [kind, levels] : m_HeroDic) {
        for (const auto& [level, data] : levels) {
            if (data->eHeroType == HERO_TYPE::HERO) {
                list.push_back(data.get());
                break;
            }
        }
    }
    return list;
}

std::vector<const TableHeroData*> TableHeroManager::GetDataList() const {
    std::vector<const TableHeroData*> list;
    for (const auto& [kind, levels] : m_HeroDic) {
        if (!levels.Empty()) {
            list.push_back(levels.begin()->second.get());
        }
    }
    return list;
}
