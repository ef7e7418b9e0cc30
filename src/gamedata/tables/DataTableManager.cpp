#include "gamedata/tables/DataTableManager.h"

#include "gamedata/tables/SystemConstantTableManager.h"
#include "gamedata/tables/TableBuffKingManager.h"
#include "gamedata/tables/TableBuffManager.h"
#include "gamedata/tables/TableEnemyMilitaryManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableRelicManager.h"
#include "gamedata/tables/TableShopManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"
#include "gamedata/tables/TableTutorialManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/core/Log.h"
#include "platform/resources/Resources.h"

namespace {

std::vector<std::unique_ptr<NrTableBase>> MakeLoaders() {
    std::vector<std::unique_ptr<NrTableBase>> loaders;
    loaders.push_back(std::make_unique<TableText>("Table_Text"));
    loaders.push_back(std::make_unique<TableSystemConstant>("Table_SystemConstant"));
    loaders.push_back(std::make_unique<TableSoldier>("Table_Soldier"));
    loaders.push_back(std::make_unique<TableHero>("Table_Hero"));
    loaders.push_back(std::make_unique<TableSoldierEnemy>("Table_SoldierEnemy"));
    loaders.push_back(std::make_unique<TableEnemyMilitary>("Table_EnemyMilitary"));
    loaders.push_back(std::make_unique<TableStageSpawn>("Table_StageSpawn"));
    loaders.push_back(std::make_unique<TableShop>("Table_Shop"));
    loaders.push_back(std::make_unique<TableStageReward>("Table_StageReward"));
    loaders.push_back(std::make_unique<TableTreasureStoarge>("Table_TreasureStorage"));
    loaders.push_back(std::make_unique<TableRelic>("Table_Relic"));
    loaders.push_back(std::make_unique<TableBuff>("Table_Buff"));
    loaders.push_back(std::make_unique<TableMap>("Table_Map"));
    loaders.push_back(std::make_unique<TableTutorial>("Table_Tutorial"));
    loaders.push_back(std::make_unique<TableBuffKing>("Table_Buff_King"));
    return loaders;
}

// Disposes the reader on every way out.
struct ReaderGuard {
    TsLibs::TsDataReader& reader;
    ~ReaderGuard() { reader.Dispose(); }
};

}  // namespace

const std::vector<std::string>& DataTableManager::TableNames() {
    static const auto* names = [] {
        auto* made = new std::vector<std::string>();
        for (const auto& loader : MakeLoaders()) {
            made->push_back(loader->TableName());
        }
        return made;
    }();
    return *names;
}

const std::vector<std::string>& DataTableManager::ResourcePaths() {
    static const auto* paths = [] {
        auto* made = new std::vector<std::string>();
        for (const auto& loader : MakeLoaders()) {
            made->push_back(loader->ResourcePath());
        }
        return made;
    }();
    return *paths;
}

bool DataTableManager::LoadTable() {
    m_strLastError.clear();
    // One reader for every table: each load reuses the room the ones before it made.
    TsLibs::TsDataReader reader;
    for (const auto& loader : MakeLoaders()) {
        try {
            if (!LoadTableData(loader.get(), reader)) {
                fen::Log::Error("ERROR, DataTableManager, LoadTable(), File : " + loader->FilePath());
            }
        } catch (const TableLoadError& error) {
            m_strLastError = loader->TableName() + " (" + loader->FilePath() + ")" +
                             (error.Line() > 0 ? ", line " + std::to_string(error.Line()) : std::string()) + ": " +
                             error.Reason();
        } catch (const std::exception& error) {
            m_strLastError = loader->TableName() + " (" + loader->FilePath() + "): " + error.what();
        }
        if (!m_strLastError.empty()) {
            fen::Log::Error("ERROR, DataTableManager, LoadTable(), " + m_strLastError);
            return false;
        }
    }
    return true;
}

bool DataTableManager::LoadTableData(NrTableBase* dataTable) {
    TsLibs::TsDataReader reader;
    return LoadTableData(dataTable, reader);
}

bool DataTableManager::LoadTableData(NrTableBase* dataTable, TsLibs::TsDataReader& reader) {
    if (dataTable == nullptr) {
        fen::Log::Error("ERROR, TableDataLoad, LoadTableData(), dataTable is Null ");
        return false;
    }
    ReaderGuard guard{reader};
    reader.UseMD5 = false;

    const std::string resource = dataTable->ResourcePath();
    const SourceText text = LoadText(resource);
    if (!text) {
        throw TableLoadError("the resource " + resource + " is missing");
    }
    if (!reader.LoadFromResources(text.Bytes())) {
        fen::Log::Error("failed : " + dataTable->FilePath());
        return false;
    }
    if (!reader.BeginSection("[Table]")) {
        return false;
    }
    dataTable->ParseDataFromNDT(reader);
    return true;
}

DataTableManager::SourceText DataTableManager::LoadText(const std::string& resourcePath) const {
    if (m_TextSource) {
        return m_TextSource(resourcePath);
    }
    const auto asset = fen::Resources::Load<fen::TextAsset>(resourcePath);
    if (!asset) {
        return std::nullopt;
    }
    // The asset's own bytes, held through the asset.
    return std::shared_ptr<const std::string>(asset, &asset->Bytes());
}
