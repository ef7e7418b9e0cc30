#pragma once
// StageSpawnManager: the stage's wave schedule. One spawn row is one ship; a timer in scaled game time sails the
// rows' ships one after another, at most one a frame, and the sailing ships stay listed until they land.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/Singleton.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "platform/core/Ref.h"

class ShipEnemySpawn;

class StageSpawnManager : public Singleton<StageSpawnManager> {
    friend class Singleton<StageSpawnManager>;
    StageSpawnManager() = default;

  public:
    // Starts the stage's waves: its rows, an empty ship list, the timer at 0 with the first row's interval. A stage
    // without rows is logged and starts no wave.
    void InitWave(int iStartStage);
    // The wave timer, once a frame: only in play (not paused, not at the result) while rows remain.
    void SpawnEnemyMilitary();
    // The manager's own per-frame entry; nothing calls it.
    void Update() { SpawnEnemyMilitary(); }
    // This frame's game time at the game's time scale.
    float GetAccumTime() const;
    // Sails the row's ship along a random route of the map.
    void CreateEnemySpawnShip(const StageSpawnData* spawnData);
    // A listed ship leaves the list and its object goes fDestroyTime seconds later; others are left alone.
    void OnShipEnd(ShipEnemySpawn* ship, float fDestroyTime);
    // No row left to sail and no ship at sea.
    bool IsWaveEnd() const;
    // Stops the timer once every row has sailed; nothing calls it.
    void CheckSpawnEnemyIsEnd();
    // The timer stops and the ships still at sea are destroyed.
    void OnStageEnd();

    int CURRENT_STAGE() const { return m_iCurrentWaveStage; }
    bool IS_START_WAVE() const { return m_bStartWave; }
    int CURRENT_SPAWN_COUNT() const { return m_iCurrentSpawnCount; }
    // The ships at sea; null before the first wave.
    const std::vector<fen::Ref<ShipEnemySpawn>>* SHIP_LIST() const { return m_ShipEnemySpawnList.get(); }

  private:
    int m_iCurrentWaveStage = 0;
    const TableStageSpawnManager::SpawnList* m_StageSpawnDataList = nullptr;
    std::unique_ptr<std::vector<fen::Ref<ShipEnemySpawn>>> m_ShipEnemySpawnList;
    bool m_bStartWave = false;
    float m_fSpawnAccumTime = 0.0f;
    int m_iEnemySpawnCount = 0;
    float m_SpawnIntervalTime = 0.0f;
    int m_iCurrentSpawnCount = 0;
};
