/*
 * Loads hero rows, files them by kind and then level, and hands out single rows or lists. The
 * manager owns the rows it is given, and its lookups and lists return bare pointers into the
 * store. The two lists hold at most one row per kind, not one per level.
 */
#include "gamedata/tables/TableHeroManager.h"

#include "gamedata/GameUtil.h"
#include "gamedata/tables/TableReads.h"
#include "platform/core/Log.h"

void TableHeroData::SetData(const Row& row) {
    // The reads go by position alone, so they must follow the table's columns: one left out or
    // added here shifts every field after it.
    RowCells cells(row);
    ReadKey(cells, i64Kind);
    cells.Read(strName);
    cells.Read(iNameTxtIdx);
    cells.Read(iMilitaryTxtIdx);
    SetHeroSort(cells);
    SetMilitarySolTypeList(cells);
    ReadKey(cells, i32Level);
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
    cells.Read(iSoldierCount);
    cells.Read(iUpgradeNeedGem);
    cells.Read(i64EmployHonorPoint);
    // The helpers read from the same `cells`, so their calls hold a place in the column order too.
    SetBuff(cells);
    cells.Read(iBuffTxtIdx);
    cells.Read(i32LimitHeroStage);
    cells.Read(strLimitHeroComment);
    cells.Read(strPrefabPath);
    SetDefenderSort(cells);
    cells.Read(strUIPortrait);
    eSOUND_WALK = SetSoundSort(cells);
}

void TableHeroData::SetHeroSort(RowCells& cells) {
    eHeroType = cells.ReadEnum<HERO_TYPE>();
}

void TableHeroData::SetMilitarySolTypeList(RowCells& cells) {
    iMilitarySolTypeList = cells.ReadIntList();
}

void TableHeroData::SetBuff(RowCells& cells) {
    buffDic = cells.ReadBuffListLenient();
}

void TableHeroData::SetDefenderSort(RowCells& cells) {
    sortType = cells.ReadEnum<DEFENDER_SORT>();
}

SOUND_EFFECT_SORT TableHeroData::SetSoundSort(RowCells& cells) {
    return cells.ReadEnum<SOUND_EFFECT_SORT>();
}

bool TableHero::ParseDataFromNDT(TsLibs::TsDataReader& dr) {
    ParseRows<TableHeroData>(dr, [this](auto data) { Manager<TableHeroManager>().SetData(std::move(data)); });
    return true;
}

void TableHeroManager::SetData(std::unique_ptr<TableHeroData> data) {
    TableReads::Note();
    if (!data) {
        return;
    }
    const std::int64_t kind = data->i64Kind;
    const std::int32_t level = data->i32Level;
    // With kind 10 at level 1 stored, its level 2 joins the same entry, while another level 1
    // throws.
    if (!m_HeroDic.FindOrAdd(kind).TryAdd(level, std::move(data))) {
        throw TableLoadError("hero kind " + std::to_string(kind) + " has level " + std::to_string(level) + " twice");
    }
}

const TableHeroData* TableHeroManager::GetHeroData(std::int64_t i64Kind, std::int32_t iLevel) const {
    const auto* levels = m_HeroDic.Find(i64Kind);
    // An unknown kind gives null without a log, even in the editor; a known kind lacking the level
    // is logged there.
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
            // The first row of type HERO stands for its kind and ends the inner loop; a kind
            // without such a row is left out.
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
            // The type is not checked here, so kinds that are not HERO are listed as well.
            list.push_back(levels.begin()->second.get());
        }
    }
    return list;
}
