#include "gamedata/savedb/LocalDBInfoManager.h"

#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDBStagePageRewardInfo.h"
#include "gamedata/savedb/LocalDBUserMapManager.h"

bool LocalDBInfoManager::LoadLocalDBInfo() {
    m_strLastError.clear();
    try {
        LocalDBPlayerInfo::Instance().LoadPlayerInfo();
        LocalDBSoldierManager::Instance().LoadDBTable();
        LocalDBHeroManager::Instance().LoadDBTable();
        LocalDBStageInfo::Instance().LoadDBTable();
        LocalDBStagePageRewardInfo::Instance().LoadDBTable();
        LocalDBRelicManager::Instance().LoadDBTable();
        LocalDBUserMapManager::Instance().LoadDBTable();
        LocalDBHonorInfo::Instance().LoadHonorInfo();
        LocalDBKingBuffManager::Instance().LoadDBTable();
        return true;
    } catch (const std::exception& error) {
        m_strLastError = error.what();
        fen::Log::Error("ERROR, LocalDBInfoManager, LoadLocalDBInfo() : " + m_strLastError);
        return false;
    }
}

void LocalDBInfoManager::Update() {
    auto& player = LocalDBPlayerInfo::Instance();
    if (player.m_bUpdateDB && player.UpdateTable()) {
        player.m_bUpdateDB = false;
    }
    auto& honor = LocalDBHonorInfo::Instance();
    if (honor.m_bUpdateDB && honor.UpdateTable()) {
        honor.m_bUpdateDB = false;
    }
}

bool LocalDBInfoManager::OnReinCarnation() {
    return ReinCarnate(true);
}

bool LocalDBInfoManager::OnReinCarnation_HIGH_CLASS() {
    return ReinCarnate(false);
}

bool LocalDBInfoManager::ReinCarnate(bool bNormal) {
    auto& player = LocalDBPlayerInfo::Instance();
    auto& stages = LocalDBStageInfo::Instance();
    auto& soldiers = LocalDBSoldierManager::Instance();
    auto& heroes = LocalDBHeroManager::Instance();
    const char* what = bNormal ? "OnReinCarnation()" : "OnReinCarnation_HIGH_CLASS()";
    if (player.DB_PLAYER_INFO() == nullptr || !player.IsBound()) {
        fen::Log::Error(std::string("ERROR, LocalDBInfoManager, ") + what + " : the save database is not loaded");
        return false;
    }

    // Everything is written in one transaction first; memory follows only once it is committed.
    DBTablePlayerInfo playerRow = *player.DB_PLAYER_INFO();
    playerRow.USER_GOLD = 0;
    playerRow.LAST_CLEAR_STAGE = 0;
    std::vector<DBTableHeroInfo> heroRows;
    if (bNormal) {
        heroRows = heroes.ReinCarnatedRows();
    }
    try {
        fen::SqliteTransaction transaction(player.Db());
        player.WriteRow(playerRow);
        stages.DeleteAllRows<DBTableStageInfo>();
        if (bNormal) {
            soldiers.DeleteAllRows<DBTableSoldierInfo>();
            for (const DBTableHeroInfo& row : heroRows) {
                heroes.WriteRow(row);
            }
        }
        transaction.Commit();
    } catch (const std::exception& error) {
        fen::Log::Error(std::string("ERROR, LocalDBInfoManager, ") + what + " : " + error.what());
        return false;
    }

    // The whole player row went out with the reset, pending changes included.
    *player.DB_PLAYER_INFO() = playerRow;
    player.m_bUpdateDB = false;
    stages.m_StageClearInfoDic.Clear();
    if (bNormal) {
        soldiers.ClearRows();
        heroes.ApplyRows(heroRows);
    }
    return true;
}

void LocalDBInfoManager::DropTable() {
    LocalDBPlayerInfo::Instance().DropTableOf<DBTablePlayerInfo>();
    LocalDBSoldierManager::Instance().DropTable();
    LocalDBHeroManager::Instance().DropTable();
    LocalDBStageInfo::Instance().DropTable();
    LocalDBStagePageRewardInfo::Instance().DropTable();
    LocalDBRelicManager::Instance().DropTable();
    LocalDBUserMapManager::Instance().DropTable();
    LocalDBHonorInfo::Instance().DropTableOf<DBTableHonorInfo>();
    LocalDBKingBuffManager::Instance().DropTable();
}
