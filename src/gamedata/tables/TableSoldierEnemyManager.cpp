#include "gamedata/tables/TableSoldierEnemyManager.h"

#include "gamedata/GameUtil.h"
#include "platform/core/Log.h"

void TableSoldierEnemyData::SetData(const Row& row) {
    ReadKey(row, 0, i64Kind);
    SetRowDataToInfoData(row, 1, strName);
    SetRowDataToInfoData(row, 2, i64HP);
    SetRowDataToInfoData(row, 3, fBlockRate);
    SetRowDataToInfoData(row, 4, i64Attack);
    SetRowDataToInfoData(row, 5, fAttackSpeed);
    SetRowDataToInfoData(row, 6, fSearchRange);
    bSearchBackStep = ReadFlag(row, 7);
    bSearchMove = ReadFlag(row, 8);
    SetRowDataToInfoData(row, 9, fAttackRange);
    bAttackMove = ReadFlag(row, 10);
    SetRowDataToInfoData(row, 11, fAttackKnockBack);
    SetRowDataToInfoData(row, 12, fMoveSpeed);
    SetRowDataToInfoData(row, 13, fMoveAniSpeed);
    SetRowDataToInfoData(row, 14, iGold);
    SetRowDataToInfoData(row, 15, strPrefabPath);
    SetRowDataToInfoData(row, 16, strArrowPrefabPath);
    SetDefenderSort(row, 17);
    eSOUND_ATTACK = SetSoundSort(row, 18);
    eSOUND_ATTACK_BLOCKED = SetSoundSort(row, 19);
}

void TableSoldierEnemyData::SetDefenderSort(const Row& row, int dataIdx) {
    sortType = ReadEnum<ENEMY_SORT>(row, dataIdx);
}

SOUND_EFFECT_SORT TableSoldierEnemyData::SetSoundSort(const Row& row, int dataIdx) {
    return ReadEnum<SOUND_EFFECT_SORT>(row, dataIdx);
}

bool TableSoldierEnemy::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    TableSoldierEnemyManager& manager = TableSoldierEnemyManager::Instance();
    manager.ReserveRows(dr.Rows().size());
    ParseRows<TableSoldierEnemyData>(dr, [&manager](auto data) { manager.SetData(std::move(data)); });
    return true;
}

void TableSoldierEnemyManager::SetData(std::unique_ptr<TableSoldierEnemyData> data) {
    if (!data) {
        return;
    }
    const std::int64_t key = data->i64Kind;
    m_SolEnemyDic.AddFirst(key, std::move(data), "ERROR, TableSoldierEnemyManager, SetData(), Duplicated Key : ");
}

const TableSoldierEnemyData* TableSoldierEnemyManager::GetSoldierData(std::int64_t i64Kind) const {
    const auto* data = m_SolEnemyDic.FindRow(i64Kind);
    if (data == nullptr) {
        if (GameUtil::IsEditorMode()) {
            fen::Log::Error("ERROR, GetSoldierData(), i64Kind is null : " + std::to_string(i64Kind));
        }
        return nullptr;
    }
    return data;
}
