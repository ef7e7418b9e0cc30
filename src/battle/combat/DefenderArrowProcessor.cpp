/*
 * Aims a player's arrow at the enemy's body and passes its hit to the shared strike. The attacker
 * is kept from firing until contact, when its current attack values are read.
 */
#include "battle/combat/DefenderArrowProcessor.h"

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/combat/CombatCommon.h"
#include "battle/units/BattleCharUser.h"
#include "battle/waves/BattleUtilManager.h"
#include "gamedata/Define/DefineManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Math.h"

void DefenderArrowProcessor::OnFire(fen::GameObject* gAttacker, glm::vec3 v3StartPos, fen::GameObject* gTarget) {
    m_gAttacker = gAttacker;
    const fen::Transform* body = BattleUtilManager::Instance().GetEnemyBody(gTarget);
    // Nothing to aim at: the arrow is not loosed.
    if (body == nullptr) {
        GetEngine().Destroy(&GetGameObject());
        return;
    }
    Launch(DefineManager::Instance().LAYER_DEFENDER_ARROW, v3StartPos, body->Position());
}

void DefenderArrowProcessor::OnCollisionTarget(fen::Component& other) {
    fen::GameObject& touched = other.GetGameObject();
    // The base class has already ended the flight, so each early return from here on leaves the
    // arrow to vanish after its short stay, with no damage and no sound.
    if (touched.Layer() != fen::Layers::NameToLayer(DefineManager::Instance().LAYER_ENEMY)) {
        return;
    }
    AIProcessor* enemy = touched.GetComponent<AIProcessor>();
    if (enemy == nullptr || !enemy->IsBattleCharAlive()) {
        return;
    }
    fen::GameObject* attackerObj = m_gAttacker.Get();
    DefenderProcessor* attacker = attackerObj != nullptr ? attackerObj->GetComponent<DefenderProcessor>() : nullptr;
    const BATTLE_DEFENDER_INFO* info = attacker != nullptr ? attacker->DEFENDER_INFO() : nullptr;
    // The attacker is looked up again at contact because it may be gone by then.
    if (info == nullptr) {
        return;
    }
    StrikeUnit(*enemy, *attacker, *info, touched);
}
