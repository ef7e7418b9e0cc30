#include "shell/Treasure/TreasureStorageManager.h"

#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"

void TreasureStorageManager::Init() {
    m_bInit = true;
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    if (player == nullptr) {
        return;
    }
    m_fAccumTime = static_cast<float>(player->TREASURE_STOARGE_ACCUM_TIME);
    if (const TreasureStoargeData* level =
            TableTreasureStoargeManager::Instance().GetTreasureStoargeData(player->TREASURE_STORAGE_LEVEL)) {
        m_i64GiveCoolTime = level->iGiveCoolTime;
    }
}
