#include "shell/Treasure/TreasureStorageManager.h"

#include <algorithm>
#include <limits>

#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

void TreasureStorageManager::Init() {
    m_bInit = true;
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    if (player == nullptr) {
        return;
    }
    // A hand-edited save may hold any number: no time below none, and kept where the tick count cannot overflow.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / fen::kTicksPerSecond;
    const std::int64_t seconds = std::clamp<std::int64_t>(player->TREASURE_STOARGE_ACCUM_TIME, 0, limit);
    m_fAccumTime = static_cast<float>(seconds);
    m_i64AccumTicks = seconds * fen::kTicksPerSecond;
    if (const TreasureStoargeData* level = GetCurrentLevelData()) {
        m_i64GiveCoolTime = level->iGiveCoolTime;
    }
}

void TreasureStorageManager::OnFixedUpdate() {
    if (!m_bInit) {
        return;
    }
    // A level bought in the popup counts from this step on, as its countdown already does.
    Refresh();
    m_i64AccumTicks += fen::kFixedStepTicks;
    m_fAccumTime = fen::Time::TicksToSeconds(m_i64AccumTicks);
    if (m_i64AccumTicks < m_i64GiveCoolTime * fen::kTicksPerSecond) {
        return;
    }
    const TreasureStoargeData* level = GetCurrentLevelData();
    if (level == nullptr) {
        fen::Log::Error("ERROR, currentLevelData is null");
        return;
    }
    // A grant that cannot be stored keeps the time, so the next step tries again.
    if (!LocalDBPlayerInfo::Instance().OnTreasureStorage_AccumGemUpdate(level->i64GiveGem)) {
        return;
    }
    // Time beyond the cool time is dropped.
    m_i64AccumTicks = 0;
    m_fAccumTime = 0.0f;
}

void TreasureStorageManager::OnApplicationQuit() {
    if (!m_bInit || LocalDBPlayerInfo::Instance().DB_PLAYER_INFO() == nullptr) {
        return;
    }
    LocalDBPlayerInfo::Instance().OnTreasureStorage_SaveAccumTime(m_i64AccumTicks / fen::kTicksPerSecond);
}

std::int64_t TreasureStorageManager::GetRemainGiveTime() const {
    const TreasureStoargeData* level = GetCurrentLevelData();
    if (level == nullptr) {
        return 0;
    }
    return static_cast<std::int64_t>(level->iGiveCoolTime) - m_i64AccumTicks / fen::kTicksPerSecond;
}

void TreasureStorageManager::Refresh() {
    if (const TreasureStoargeData* level = GetCurrentLevelData()) {
        m_i64GiveCoolTime = level->iGiveCoolTime;
    }
}

const TreasureStoargeData* TreasureStorageManager::GetCurrentLevelData() {
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    if (player == nullptr) {
        return nullptr;
    }
    return TableTreasureStoargeManager::Instance().GetTreasureStoargeData(player->TREASURE_STORAGE_LEVEL);
}
