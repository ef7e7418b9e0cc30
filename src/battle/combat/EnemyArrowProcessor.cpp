/*
 * Carries an enemy projectile from launch to impact. OnFire remembers who shot it and hands an aim
 * point to the shared Launch; a touch then reaches OnCollisionTarget, which tells units from
 * buildings by layer and passes accepted hits on to OnCollisionCatapulta. The launcher is held by
 * a Ref and looked up again on impact, because it may be gone while the shot is in the air;
 * without its record nothing is hurt.
 */
#include "battle/combat/EnemyArrowProcessor.h"

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/combat/CombatCommon.h"
#include "battle/map/BuildingBase.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "gamedata/Define/DefineManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"
#include "shell/Effect/EffectManager.h"

void EnemyArrowProcessor::OnFire(fen::GameObject* gAttacker, glm::vec3 v3StartPos, fen::GameObject* gTarget) {
    m_gAttacker = gAttacker;
    // With no target there is nothing to aim at, so the projectile removes itself and does not
    // reach Launch.
    if (gTarget == nullptr) {
        GetEngine().Destroy(&GetGameObject());
        return;
    }
    glm::vec3 aim{0.0f};
    if (gTarget->GetComponent<DefenderProcessor>() != nullptr) {
        aim = BattleUtilManager::Instance().GetDefenderBody(gTarget)->Position();
    } else {
        // A target that is no player unit is aimed at half a unit above its position: one at (4,
        // 0, 2) gives the aim (4, 0.5, 2).
        aim = gTarget->GetTransform().Position() + glm::vec3(0.0f, 0.5f, 0.0f);
    }
    Launch(DefineManager::Instance().LAYER_ENEMY_ARROW, v3StartPos, aim);
}

void EnemyArrowProcessor::OnCollisionTarget(fen::Component& other) {
    fen::GameObject& touched = other.GetGameObject();
    const DefineManager& define = DefineManager::Instance();
    fen::GameObject* launcherObj = m_gAttacker.Get();
    AIProcessor* launcher = launcherObj != nullptr ? launcherObj->GetComponent<AIProcessor>() : nullptr;
    const BATTLE_ENEMY_INFO* info = launcher != nullptr ? launcher->ENEMY_INFO() : nullptr;
    if (touched.Layer() == fen::Layers::NameToLayer(define.LAYER_DEFENDER)) {
        DefenderProcessor* defender = touched.GetComponent<DefenderProcessor>();
        if (defender == nullptr || !defender->IsBattleCharAlive() || info == nullptr) {
            return;
        }
        // A blocked shot does not burst. Otherwise the struck unit is passed on, so that it
        // becomes the centre of the burst and is skipped by the splash.
        if (StrikeUnit(*defender, *launcher, *info, touched) != ATTACK_RESULT::BLOCKED) {
            OnCollisionCatapulta(&touched);
        }
        return;
    }
    if (touched.Layer() != fen::Layers::NameToLayer(define.LAYER_BUILDING)) {
        return;
    }
    BuildingBase* building = touched.GetComponent<BuildingBase>();
    if (building == nullptr || !building->IsAlive()) {
        return;
    }
    // The sound is the launcher's: a launcher that is gone has none to give.
    if (launcher != nullptr) {
        combat::PlayAttackSound(launcher->GetAttackSoundSort(), launcherObj->GetTransform().Position());
    }
    if (info != nullptr) {
        building->OnAttacked(info->ATTACK);
    }
    // As a child of the building the projectile moves with it. The burst gets null, so a stone on
    // a building plays its effect but splashes no units.
    GetTransform().SetParent(&touched.GetTransform());
    GetTransform().SetPosition(touched.GetTransform().Position() + glm::vec3(0.0f, 0.5f, 0.0f));
    OnCollisionCatapulta(nullptr);
}

void EnemyArrowProcessor::OnCollisionCatapulta(fen::GameObject* gStruck) {
    fen::GameObject* launcherObj = m_gAttacker.Get();
    AIProcessor* launcher = launcherObj != nullptr ? launcherObj->GetComponent<AIProcessor>() : nullptr;
    const BATTLE_ENEMY_INFO* info = launcher != nullptr ? launcher->ENEMY_INFO() : nullptr;
    if (info == nullptr || info->SORT != ENEMY_SORT::CATAPULTA) {
        return;
    }
    GetEngine().Destroy(&GetGameObject());
    EffectManager::Instance().PlayOnce(EFFECT_SORT::CATAPULTA_HIT, GetTransform().Position());
    if (gStruck == nullptr) {
        return;
    }
    const glm::vec3 v3Struck = gStruck->GetTransform().Position();
    for (fen::GameObject* obj :
         PlayerMilitaryManager::Instance().GetDefenderListWithInRange(v3Struck, CATAPULTA_SPLASH_RANGE)) {
        DefenderProcessor* defender = obj != nullptr ? obj->GetComponent<DefenderProcessor>() : nullptr;
        if (obj == gStruck || defender == nullptr) {
            continue;
        }
        // Knock-back points outwards from the struck unit: with that one at (0, 0, 0), a unit at
        // (0, 0, 1.5) is pushed along (0, 0, 1).
        const glm::vec3 dir = fen::Math::Normalized(obj->GetTransform().Position() - v3Struck);
        defender->OnAttacked(launcher, info->ATTACK, dir, info->ATTACK_KNOCK_BACK);
    }
}
