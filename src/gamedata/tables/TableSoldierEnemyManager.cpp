/*
 * Loads the enemy soldier rows and finds them by kind. Each row becomes one record, filled cell by
 * cell in column order, and the manager takes ownership of it under its i64Kind. A lookup that
 * misses returns null, so callers have to test the result.
 */
#include "gamedata/tables/TableSoldierEnemyManager.h"

#include "gamedata/GameUtil.h"
#include "platform/core/Log.h"

void TableSoldierEnemyData::SetData(const Row& row) {
    RowCells cells(row);
    ReadKey(cells, i64Kind);
    cells.Read(strName);
    cells.Read(i64HP);
    cells.Read(fBlockRate);
    cells.Read(i64Attack);
    cells.Read(fAttackSpeed);
    cells.Read(fSearchRange);
    bSearchBackStep = cells.ReadFlag();
    bSearchMove = cells.ReadFlag();
    cells.Read(fAttackRange);
    bAttackMove = cells.ReadFlag();
    cells.Read(fAttackKnockBack);
    cells.Read(fMoveSpeed);
    cells.Read(fMoveAniSpeed);
    cells.Read(iGold);
    cells.Read(strPrefabPath);
    cells.Read(strArrowPrefabPath);
    SetDefenderSort(cells);
    // Each call uses up the next cell, so swapping these two lines would swap the attack and
    // blocked sounds.
    eSOUND_ATTACK = SetSoundSort(cells);
    eSOUND_ATTACK_BLOCKED = SetSoundSort(cells);
}

void TableSoldierEnemyData::SetDefenderSort(RowCells& cells) {
    sortType = cells.ReadEnum<ENEMY_SORT>();
}

SOUND_EFFECT_SORT TableSoldierEnemyData::SetSoundSort(RowCells& cells) {
    return cells.ReadEnum<SOUND_EFFECT_SORT>();
}

bool TableSoldierEnemy::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    TableSoldierEnemyManager& manager = Manager<TableSoldierEnemyManager>();
    // Room has to be made before ParseRows starts adding: with 40 kinds stored and 100 rows to
    // come, it asks for 140.
    manager.ReserveRows(dr.Rows().size());
    ParseRows<TableSoldierEnemyData>(dr, [&manager](auto data) { manager.SetData(std::move(data)); });
    return true;
}

void TableSoldierEnemyManager::SetData(std::unique_ptr<TableSoldierEnemyData> data) {
    if (!data) {
        return;
    }
    // Copied first, since data may already be moved from when the other arguments are evaluated.
    const std::int64_t key = data->i64Kind;
    m_SolEnemyDic.AddFirst(key, std::move(data), "ERROR, TableSoldierEnemyManager, SetData(), Duplicated Key : ");
}

const TableSoldierEnemyData* TableSoldierEnemyManager::GetSoldierData(std::int64_t i64Kind) const {
    const auto* data = m_SolEnemyDic.FindRow(i64Kind);
    if (data == nullptr) {
        // Outside the editor a missing kind gives no log line, so the null result is the only sign
        // of it.
        if (GameUtil::IsEditorMode()) {
            fen::Log::Error("ERROR, GetSoldierData(), i64Kind is null : " + std::to_string(i64Kind));
        }
        return nullptr;
    }
    return data;
}
