/*
 * Loads enemy militaries, whose rows have one soldier cell per formation spot, and finds them by
 * id. The spot count comes with the load when one was given, else from DefineManager; both ways
 * end in Fill, which does the reading.
 */
#include "gamedata/tables/TableEnemyMilitaryManager.h"

#include "gamedata/Define/DefineManager.h"
#include "platform/core/Log.h"

void EnemyMilitaryData::SetData(const Row& row) {
    Fill(row, DefineManager::Instance().MILITARY_SOLDIER_MAX);
}

void EnemyMilitaryData::Fill(const Row& row, int soldierSpots) {
    RowCells cells(row);
    ReadKey(cells, i64MilitaryID);
    cells.Read(strComment);
    cells.Read(i64CommanderID);
    // Sized before the read, which gets only a bare pointer and a count: with 9 spots the list
    // must already hold nine entries.
    i64ArrSolID.assign(static_cast<std::size_t>(soldierSpots), 0);
    cells.ReadAll(i64ArrSolID.data(), soldierSpots);
}

bool TableEnemyMilitary::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    TableEnemyMilitaryManager& manager = Manager<TableEnemyMilitaryManager>();
    manager.ReserveRows(dr.Rows().size());
    // The defines are read a row at a time, as a row reads them by itself: a table without rows makes none.
    const int given = GivenDefines() != nullptr ? GivenDefines()->soldierSpots : 0;
    ParseRows<EnemyMilitaryData>(
        dr,
        [given](EnemyMilitaryData& data, const Row& row) {
            // A count of 0 stands for none given, and DefineManager is then asked for every row.
            data.Fill(row, given != 0 ? given : DefineManager::Instance().MILITARY_SOLDIER_MAX);
        },
        [&manager](auto data) { manager.SetData(std::move(data)); });
    return true;
}

void TableEnemyMilitaryManager::SetData(std::unique_ptr<EnemyMilitaryData> data) {
    if (!data) {
        return;
    }
    const std::int64_t key = data->i64MilitaryID;
    m_SolEnemyDic.AddFirst(key, std::move(data), "ERROR, TableEnemyMilitaryManager, SetData(), Duplicated Key : ");
}

const EnemyMilitaryData* TableEnemyMilitaryManager::GetMilitaryData(std::int64_t i64MilitaryID) const {
    const auto* data = m_SolEnemyDic.FindRow(i64MilitaryID);
    if (data == nullptr) {
        fen::Log::Error("ERROR, GetSoldierData(), i64MilitaryID is null : " + std::to_string(i64MilitaryID));
        return nullptr;
    }
    return data;
}
