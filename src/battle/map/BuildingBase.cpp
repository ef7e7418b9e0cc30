/*
 * Keeps a building's hit points and shows their state through its fire. Damage arrives through
 * OnAttacked, which also reports the castle's fall to BattleUtilManager, while Refresh restores
 * the points; Update applies the fire state again each time it runs.
 */
#include "battle/map/BuildingBase.h"

#include <limits>
#include <string>

#include "battle/BattleTrace.h"
#include "battle/buffs/BuffManager.h"
#include "battle/map/MapManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleSystem.h"

namespace {

// Hit points may go below 0, but never wrap round on an absurd damage value.
std::int64_t SubtractSaturated(std::int64_t hp, std::int64_t damage) {
    std::int64_t result = 0;
    // Positive damage can only overflow downwards and negative only upwards, which picks the
    // limit: 100 minus the lowest 64-bit value becomes the highest one.
    if (__builtin_sub_overflow(hp, damage, &result)) {
        return damage > 0 ? std::numeric_limits<std::int64_t>::min() : std::numeric_limits<std::int64_t>::max();
    }
    return result;
}

}  // namespace

void BuildingBase::Awake() {
    // A building without a particle system keeps an empty reference, and ActiveFireEffect then
    // does nothing.
    if (auto* fire = GetGameObject().GetComponentInChildren<fen::ParticleSystem>()) {
        m_gBuildingFire = &fire->GetGameObject();
        m_gBuildingFire->SetActive(false);
    }
}

void BuildingBase::Update() {
    ActiveFireEffect();
}

ATTACK_RESULT BuildingBase::OnAttacked(std::int64_t i64Damage) {
    // Enemies removed by the battle's end still strike until that frame ends; the lobby's buildings take nothing.
    if (BattleUtilManager::Instance().STAGE_STATE() != STAGE_STATE::STAGE_ING) {
        return ATTACK_RESULT::NONE;
    }
    if (m_i64HP <= 0) {
        return ATTACK_RESULT::NONE;
    }
    m_i64HP = SubtractSaturated(m_i64HP, i64Damage);
    // Hits on a fallen building were turned away above, so a fall is traced once until Refresh
    // restores the points.
    if (m_i64HP <= 0) {
        BattleTrace::BuildingDown(GetGameObject().Name());
    }
    if (m_i64HP <= 0 && MapManager::Instance().CASTLE() == &GetGameObject()) {
        BattleUtilManager::Instance().OnStageEnd(STAGE_RESULT::DEFEAT);
    }
    return ATTACK_RESULT::ATTACK;
}

void BuildingBase::Refresh() {
    m_i64HP = BuffManager::Instance().GetBuildingHPValueByBuff(BaseHP);
    fen::Log::Information("Buff HP Building : " + std::to_string(m_i64HP));
    ActiveFireEffect();
}

void BuildingBase::ActiveFireEffect() {
    if (m_gBuildingFire) {
        // At 49 hit points the fire shows, at 50 it does not.
        m_gBuildingFire->SetActive(m_i64HP < FireHP);
    }
}
