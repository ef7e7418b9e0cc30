#include "gamedata/tables/TableSoldierManager.h"

#include "platform/core/Log.h"

void TableSoldierData::SetData(const Row& row) {
    ReadKey(row, 0, i64Kind);
    SetRowDataToInfoData(row, 1, strName);
    SetRowDataToInfoData(row, 2, iNameTxtIdx);
    SetRowDataToInfoData(row, 3, i64HP);
    SetRowDataToInfoData(row, 4, fBlockRate);
    SetRowDataToInfoData(row, 5, i64Attack);
    SetRowDataToInfoData(row, 6, fAttackSpeed);
    SetRowDataToInfoData(row, 7, fSearchRange);
    bSearchBackStep = ReadFlag(row, 8);
    bSearchMove = ReadFlag(row, 9);
    bAttackReturnTile = ReadFlag(row, 10);
    SetRowDataToInfoData(row, 11, fAttackRange);
    bAttackMove = ReadFlag(row, 12);
    SetRowDataToInfoData(row, 13, fAttackKnockBack);
    SetRowDataToInfoData(row, 14, fMoveSpeed);
    SetRowDataToInfoData(row, 15, fMoveAniSpeed);
    SetRowDataToInfoData(row, 16, iGold);
    SetRowDataToInfoData(row, 17, i64EmployGold);
    SetRowDataToInfoData(row, 18, i64UpgradeKind);
    SetRowDataToInfoData(row, 19, strPrefabPath);
    SetDefenderSort(row, 20);
    SetRowDataToInfoData(row, 21, strSolPortrait);
    eSOUND_ATTACK = SetSoundSort(row, 22);
    eSOUND_ATTACKED = SetSoundSort(row, 23);
    eSOUND_ATTACK_BLOCKED = SetSoundSort(row, 24);
    eSOUND_WALK = SetSoundSort(row, 25);
}

void TableSoldierData::SetDefenderSort(const Row& row, int dataIdx) {
    sortType = ReadEnum<DEFENDER_SORT>(row, dataIdx);
}

SOUND_EFFECT_SORT TableSoldierData::SetSoundSort(const Row& row, int dataIdx) {
    return ReadEnum<SOUND_EFFECT_SORT>(row, dataIdx);
}

bool TableSoldier::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableSoldierData>(dr, [](auto data) { TableSoldierManager::Instance().SetData(std::move(data)); });
    return true;
}

void TableSoldierManager::SetData(std::unique_ptr<TableSoldierData> data) {
    if (!data) {
        return;
    }
    const std::int64_t key = data->i64Kind;
    m_SolDic.AddFirst(key, std::move(data), "ERROR, TableSoldierManager, SetData(), Duplicated Key : ");
}

const TableSoldierData* TableSoldierManager::GetSoldierData(std::int64_t i64Kind) const {
    const auto* data = m_SolDic.FindRow(i64Kind);
    if (data == nullptr) {
        fen::Log::Error("ERROR, GetSoldierData(), i64Kind is null : " + std::to_string(i64Kind));
        return nullptr;
    }
    return data;
}
