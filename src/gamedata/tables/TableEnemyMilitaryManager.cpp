#include "gamedata/tables/TableEnemyMilitaryManager.h"

#include "gamedata/Define/DefineManager.h"
#include "platform/core/Log.h"

void EnemyMilitaryData::SetData(const Row& row) {
    RowCells cells(row);
    ReadKey(cells, i64MilitaryID);
    cells.Read(strComment);
    cells.Read(i64CommanderID);
    const int count = TableEnemyMilitary::SoldierSpots();
    i64ArrSolID.assign(static_cast<std::size_t>(count), 0);
    cells.ReadAll(i64ArrSolID.data(), count);
}

namespace {

thread_local int t_soldierSpots = 0;

}  // namespace

int TableEnemyMilitary::SoldierSpots() {
    return t_soldierSpots != 0 ? t_soldierSpots : DefineManager::Instance().MILITARY_SOLDIER_MAX;
}

void TableEnemyMilitary::SetThreadSoldierSpots(int spots) {
    t_soldierSpots = spots;
}

bool TableEnemyMilitary::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    TableEnemyMilitaryManager& manager = Manager<TableEnemyMilitaryManager>();
    manager.ReserveRows(dr.Rows().size());
    ParseRows<EnemyMilitaryData>(dr, [&manager](auto data) { manager.SetData(std::move(data)); });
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
