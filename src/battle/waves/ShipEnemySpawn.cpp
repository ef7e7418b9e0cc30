#include "battle/waves/ShipEnemySpawn.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "battle/waves/EnemyMilitaryManager.h"
#include "battle/waves/StageSpawnManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/widgets/Tween.h"
#include "shell/Util/UtilManager.h"

void ShipEnemySpawn::Init(const StageSpawnData* enemySpawnData, glm::vec3 v3StartPos, glm::vec3 v3EndPos,
                          glm::vec3 v3EnemySpawnPos) {
    m_EnemySpawnData = enemySpawnData;
    m_v3StartPos = v3StartPos;
    m_v3EndPos = v3EndPos;
    m_v3EnemySpawnPos = v3EnemySpawnPos;
    GetTransform().SetPosition(m_v3StartPos);
    LookRotate(fen::Math::Normalized(m_v3EndPos - m_v3StartPos));
}

void ShipEnemySpawn::LookRotate(glm::vec3 v3Dir) {
    // A ship sitting on its end point has no direction; it keeps its heading rather than snapping to +z.
    if (fen::Math::Normalized(v3Dir) == glm::vec3(0.0f)) {
        return;
    }
    GetTransform().SetRotation(fen::Math::LookRotation(v3Dir, glm::vec3(0.0f, 1.0f, 0.0f)));
}

float ShipEnemySpawn::GetSheepSpeed() const {
    const float fSpeed = m_EnemySpawnData != nullptr ? m_EnemySpawnData->fShipSpeed : 0.0f;
    return fSpeed * UtilManager::Instance().TIME_SCALE();
}

void ShipEnemySpawn::FixedUpdate() {
    if (m_bSpawnEnd || m_EnemySpawnData == nullptr) {
        return;
    }
    fen::Transform& t = GetTransform();
    const glm::vec3 toEnd = m_v3EndPos - t.Position();
    const glm::vec3 dir = fen::Math::Normalized(toEnd);
    // Never past the end point: a fast step would otherwise jump over the landing circle back and forth.
    const float fStep = std::min(GetSheepSpeed(), glm::length(toEnd));
    t.SetPosition(t.Position() + dir * fStep);
    LookRotate(dir);
    const glm::vec3 at = t.Position();
    const glm::vec2 rest(m_v3EndPos.x - at.x, m_v3EndPos.z - at.z);
    if (glm::length(rest) <= LandDistance) {
        OnLand();
    }
}

void ShipEnemySpawn::OnLand() {
    m_bSpawnEnd = true;
    EnemyMilitaryManager::Instance().CreateEnemyMilitary(m_EnemySpawnData->i64SpawnEnemyMilitaryID, m_v3EnemySpawnPos);
    if (fen::Renderer* renderer = GetGameObject().GetComponentInChildren<fen::Renderer>()) {
        if (std::shared_ptr<fen::Material> fade = fen::LoadMaterial(FadeMaterialPath)) {
            renderer->SetSharedMaterial(fade->Copy());
        }
    }
    fen::TweenAlpha& tween = GetGameObject().AddComponent<fen::TweenAlpha>();
    tween.from = 1.0f;
    tween.to = 0.0f;
    tween.SetDuration(m_fHideTime);
    tween.ResetToBeginning();
    tween.PlayForward();
    StageSpawnManager::Instance().OnShipEnd(this, m_fDestroyTime);
    // A ship that lands nothing (or the last one to land) must still let the battle end.
    EnemyMilitaryManager::Instance().CheckStageEnd();
}
