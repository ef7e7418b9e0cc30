#pragma once
// ShipEnemySpawn: a ship of the wave on its object. It sails a fixed distance each physics step (scaled by the
// game's time scale) straight to its route's end, lands its troop there, fades out and is removed.

#include <glm/vec3.hpp>

#include "gamedata/tables/TableStageSpawnManager.h"
#include "platform/core/Component.h"

class ShipEnemySpawn : public fen::Component {
  public:
    // Where landing ships horizontally as close as this.
    static constexpr float LandDistance = 0.1f;
    static constexpr const char* FadeMaterialPath = "Map/Ship/ShipFadeMaterial";

    // Keeps the row and the route, stands the ship at the start facing the end.
    void Init(const StageSpawnData* enemySpawnData, glm::vec3 v3StartPos, glm::vec3 v3EndPos,
              glm::vec3 v3EnemySpawnPos);
    // Looks along the direction with the world's up; a zero direction keeps the heading.
    void LookRotate(glm::vec3 v3Dir);
    // The distance sailed per physics step now.
    float GetSheepSpeed() const;

    const StageSpawnData* SPAWN_DATA() const { return m_EnemySpawnData; }
    bool IS_SPAWN_END() const { return m_bSpawnEnd; }
    glm::vec3 END_POS() const { return m_v3EndPos; }
    glm::vec3 ENEMY_SPAWN_POS() const { return m_v3EnemySpawnPos; }

  protected:
    void FixedUpdate() override;

  private:
    void OnLand();

    glm::vec3 m_v3StartPos{0.0f};
    glm::vec3 m_v3EndPos{0.0f};
    glm::vec3 m_v3EnemySpawnPos{0.0f};
    const StageSpawnData* m_EnemySpawnData = nullptr;
    bool m_bSpawnEnd = false;
    float m_fHideTime = 4.0f;
    float m_fDestroyTime = 4.5f;
};
