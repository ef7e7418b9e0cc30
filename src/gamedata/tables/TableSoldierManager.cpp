/*
 * Loads the player's soldier rows and finds them by kind. A row is read cell by cell into a
 * record, which then moves into the manager's store under its i64Kind. Pointers from a lookup
 * refer to records the store owns.
 */
#include "gamedata/tables/TableSoldierManager.h"

#include "platform/core/Log.h"

// The order of the reads is the column order of the table; a column added or moved there needs the
// same change here, or the later fields take the wrong cells.
void TableSoldierData::SetData(const Row& row) {
    RowCells cells(row);
    ReadKey(cells, i64Kind);
    cells.Read(strName);
    cells.Read(iNameTxtIdx);
    cells.Read(i64HP);
    cells.Read(fBlockRate);
    cells.Read(i64Attack);
    cells.Read(fAttackSpeed);
    cells.Read(fSearchRange);
    bSearchBackStep = cells.ReadFlag();
    bSearchMove = cells.ReadFlag();
    bAttackReturnTile = cells.ReadFlag();
    cells.Read(fAttackRange);
    bAttackMove = cells.ReadFlag();
    cells.Read(fAttackKnockBack);
    cells.Read(fMoveSpeed);
    cells.Read(fMoveAniSpeed);
    cells.Read(iGold);
    cells.Read(i64EmployGold);
    cells.Read(i64UpgradeKind);
    cells.Read(strPrefabPath);
    SetDefenderSort(cells);
    cells.Read(strSolPortrait);
    eSOUND_ATTACK = SetSoundSort(cells);
    eSOUND_ATTACKED = SetSoundSort(cells);
    eSOUND_ATTACK_BLOCKED = SetSoundSort(cells);
    eSOUND_WALK = SetSoundSort(cells);
}

void TableSoldierData::SetDefenderSort(RowCells& cells) {
    sortType = cells.ReadEnum<DEFENDER_SORT>();
}

// Returns the value instead of storing it, so one helper can serve the four sound fields; the
// caller picks the field, and the order of calls picks the cell.
SOUND_EFFECT_SORT TableSoldierData::SetSoundSort(RowCells& cells) {
    return cells.ReadEnum<SOUND_EFFECT_SORT>();
}

bool TableSoldier::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableSoldierData>(dr, [this](auto data) { Manager<TableSoldierManager>().SetData(std::move(data)); });
    return true;
}

void TableSoldierManager::SetData(std::unique_ptr<TableSoldierData> data) {
    if (!data) {
        return;
    }
    // Taken before the move, after which data no longer points at the record.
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
