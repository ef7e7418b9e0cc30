/*
 * Runs one stage's wave timetable: it takes the stage's spawn rows, waits out each row's interval
 * and then puts that row's ship on a route. InitWave has to come first, since it fetches the rows
 * and makes the ship list that the later steps use. After that, SpawnEnemyMilitary adds up scaled
 * frame time and hands the due row to CreateEnemySpawnShip, which lists the new ship. Ships leave
 * the list through OnShipEnd or, all together, through OnStageEnd. IsWaveEnd combines the two
 * pieces of shared state, the running flag and that list.
 */
#include "battle/waves/StageSpawnManager.h"

#include <algorithm>

#include "battle/BattleTrace.h"
#include "battle/map/MapManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "battle/waves/ShipEnemySpawn.h"
#include "gamedata/Define/DefineManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Util/UtilManager.h"

void StageSpawnManager::InitWave(int iStartStage) {
    m_iCurrentWaveStage = iStartStage;
    EnemyMilitaryManager::Instance().Clear();
    // Only a pointer to the table's rows is held, so they must stay in place while the wave runs.
    m_StageSpawnDataList = TableStageSpawnManager::Instance().GetStageSpawnData(iStartStage);
    m_iEnemySpawnCount = m_StageSpawnDataList != nullptr ? static_cast<int>(m_StageSpawnDataList->size()) : 0;
    if (m_ShipEnemySpawnList) {
        // This drops the entries without destroying any ship; OnStageEnd is what does that.
        m_ShipEnemySpawnList->clear();
    } else {
        m_ShipEnemySpawnList = std::make_unique<std::vector<fen::Ref<ShipEnemySpawn>>>();
    }
    m_fSpawnAccumTime = 0.0f;
    m_iCurrentSpawnCount = 0;
    if (m_iEnemySpawnCount == 0) {
        // Without rows there is no first interval to read: no wave rather than a read past the list.
        m_bStartWave = false;
        m_SpawnIntervalTime = 0.0f;
        fen::Log::Error("ERROR, InitWave() StageSpawnData is null : " + std::to_string(iStartStage));
        return;
    }
    m_bStartWave = true;
    m_SpawnIntervalTime = (*m_StageSpawnDataList)[0]->fSpawnInterval;
}

// A frame of 0.02 s at a time scale of 2 counts as 0.04 s.
float StageSpawnManager::GetAccumTime() const {
    return fen::Time::DeltaTime() * UtilManager::Instance().TIME_SCALE();
}

void StageSpawnManager::SpawnEnemyMilitary() {
    const DefineManager& define = DefineManager::Instance();
    // Leaving before any time is added freezes the wait: after a pause it goes on from where it
    // stood.
    if (define.IN_GAME_STATE != IN_GAME_STATE::IN_GAME_PLAY || define.IN_GAME_SUB_STATE != IN_GAME_SUB_STATE::PLAY ||
        !m_bStartWave) {
        return;
    }
    m_fSpawnAccumTime += GetAccumTime();
    if (m_fSpawnAccumTime < m_SpawnIntervalTime) {
        return;
    }
    const std::size_t shipsBefore = m_ShipEnemySpawnList ? m_ShipEnemySpawnList->size() : 0;
    // The index is in range because m_bStartWave is set only when there are rows and is cleared as
    // soon as the last one has been used.
    const StageSpawnData* row = (*m_StageSpawnDataList)[static_cast<std::size_t>(m_iCurrentSpawnCount)];
    CreateEnemySpawnShip(row);
    // Each interval counts from the previous row's turn: with intervals of 3 and 5 the ships are
    // due at about 3 s and 8 s.
    m_fSpawnAccumTime = 0.0f;
    // The row is used up even when its ship could not be made, so a bad row is not retried every
    // frame.
    m_iCurrentSpawnCount += 1;
    if (m_iCurrentSpawnCount >= m_iEnemySpawnCount) {
        m_bStartWave = false;
    }
    if (m_iCurrentSpawnCount < m_iEnemySpawnCount) {
        m_SpawnIntervalTime = (*m_StageSpawnDataList)[static_cast<std::size_t>(m_iCurrentSpawnCount)]->fSpawnInterval;
    }
    // CreateEnemySpawnShip returns nothing, so a longer list is the sign that it succeeded.
    const bool bSailed = m_ShipEnemySpawnList && m_ShipEnemySpawnList->size() > shipsBefore;
    if (!bSailed) {
        // A ship that never sailed never lands; when it was the last, only this check can end the battle.
        EnemyMilitaryManager::Instance().CheckStageEnd();
    }
}

void StageSpawnManager::CreateEnemySpawnShip(const StageSpawnData* spawnData) {
    if (spawnData == nullptr) {
        fen::Log::Error("ERROR, CreateEnemySpawnShip() spawnData is null");
        return;
    }
    fen::GameObject* route = MapManager::Instance().GetShipSpawnRootRand();
    if (route == nullptr) {
        fen::Log::Error("ERROR, CreateEnemySpawnShip() Ship Route is null : " +
                        std::to_string(spawnData->i64SpawnEnemyMilitaryID));
        return;
    }
    const DefineManager& define = DefineManager::Instance();
    fen::Transform& t = route->GetTransform();
    const fen::Transform* start = t.Find(define.MAP_SPAWN_SHIP_START);
    const fen::Transform* end = t.Find(define.MAP_SPAWN_SHIP_END);
    const fen::Transform* land = t.Find(define.MAP_SPAWN_SHIP_SPAWN_TILE);
    // All three points are checked before the prefab is instantiated, so an incomplete route
    // leaves no stray object behind.
    if (start == nullptr || end == nullptr || land == nullptr) {
        fen::Log::Error("ERROR, CreateEnemySpawnShip() Ship Route is incomplete : " + route->Name());
        return;
    }
    const std::string path = spawnData->strShipPrefabPath.str();
    const std::shared_ptr<const fen::Template> shipTemplate = fen::Resources::Load<fen::Template>(path);
    if (!shipTemplate) {
        fen::Log::Error("ERROR, CreateEnemySpawnShip() Ship Prefab is null : " + path);
        return;
    }
    fen::GameObject* ship = fen::Instantiate(shipTemplate, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (ship == nullptr) {
        fen::Log::Error("ERROR, CreateEnemySpawnShip() Ship Prefab is null : " + path);
        return;
    }
    ShipEnemySpawn& spawn = ship->AddComponent<ShipEnemySpawn>();
    spawn.Init(spawnData, start->Position(), end->Position(), land->Position());
    m_ShipEnemySpawnList->emplace_back(&spawn);
    // The count is raised only after this call returns, so the first ship is traced as 0.
    BattleTrace::ShipSailed(m_iCurrentSpawnCount, spawnData->i64SpawnEnemyMilitaryID);
    SoundManager::Instance().PlayOnce(SOUND_EFFECT_SORT::UI_STAGE_SPAWN_SHIP);
}

void StageSpawnManager::OnShipEnd(ShipEnemySpawn* ship, float fDestroyTime) {
    if (!m_ShipEnemySpawnList || ship == nullptr) {
        return;
    }
    auto it = std::find_if(m_ShipEnemySpawnList->begin(), m_ShipEnemySpawnList->end(),
                           [ship](const fen::Ref<ShipEnemySpawn>& listed) { return listed.Get() == ship; });
    if (it == m_ShipEnemySpawnList->end()) {
        return;
    }
    // Unlisting comes before the delayed destroy, so IsWaveEnd stops counting the ship at once,
    // and a second call for it finds nothing to do.
    m_ShipEnemySpawnList->erase(it);
    fen::GameObject& obj = ship->GetGameObject();
    obj.GetEngine().Destroy(&obj, fDestroyTime);
}

bool StageSpawnManager::IsWaveEnd() const {
    if (m_bStartWave) {
        return false;
    }
    if (!m_ShipEnemySpawnList) {
        return true;
    }
    // A ship whose object was taken away (a scene load) is no longer at sea.
    return std::none_of(m_ShipEnemySpawnList->begin(), m_ShipEnemySpawnList->end(),
                        [](const fen::Ref<ShipEnemySpawn>& ship) { return static_cast<bool>(ship); });
}

void StageSpawnManager::CheckSpawnEnemyIsEnd() {
    if (m_iCurrentSpawnCount >= m_iEnemySpawnCount) {
        m_bStartWave = false;
    }
}

void StageSpawnManager::OnStageEnd() {
    m_bStartWave = false;
    if (!m_ShipEnemySpawnList) {
        return;
    }
    for (const fen::Ref<ShipEnemySpawn>& ship : *m_ShipEnemySpawnList) {
        // Entries whose ship is already gone give null and are skipped.
        if (ShipEnemySpawn* sailing = ship.Get()) {
            fen::GameObject& obj = sailing->GetGameObject();
            obj.GetEngine().Destroy(&obj);
        }
    }
    m_ShipEnemySpawnList->clear();
}
