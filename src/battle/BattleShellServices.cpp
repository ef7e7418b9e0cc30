/*
 * Passes the shell's calls on to the battle's singleton managers and keeps no state of its own.
 * Most methods are a single forward; the commander lookups go through one helper that accepts a
 * missing military. The two explore calls do more: one gives the commander its explore state and
 * drops it from the touch, the other builds the military again, upgrades its soldiers if asked,
 * and places it on the map before ordering it to its own start tile.
 */
#include "battle/BattleShellServices.h"

#include <memory>

#include "battle/ai/DefenderProcessor.h"
#include "battle/map/MapManager.h"
#include "battle/map/TouchManager.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleOptimizeManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "battle/waves/StageSpawnManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/core/GameObject.h"

namespace {

// Null passes straight through: no military, or a military without a commander, both give a null
// object, so callers can hand over a registry lookup unchecked.
fen::GameObject* CommanderObject(BattleMilitary_Defender* military) {
    BattleCharUser* commander = military != nullptr ? military->GetCommanderBattleChar() : nullptr;
    return commander != nullptr ? commander->OBJECT() : nullptr;
}

}  // namespace

void BattleShellServices::InstallBattle() {
    BattleServices::Install(std::make_shared<BattleShellServices>());
}

fen::Routine BattleShellServices::LoadMap() {
    // The routine is handed on as it is; nothing is awaited here.
    return MapManager::Instance().LoadMap();
}

void BattleShellServices::PrefetchMap() {
    MapManager::Instance().PrefetchMap();
}

bool BattleShellServices::IsMapLoaded() const {
    return MapManager::Instance().IS_MAP_LOADED();
}

void BattleShellServices::ClearMap() {
    MapManager::Instance().Clear();
}

void BattleShellServices::ClearPlayerPosCache() {
    MapManager::Instance().ClearPlayerPosCache();
}

fen::GameObject* BattleShellServices::GetMapLight() const {
    return MapManager::Instance().LIGHT();
}

void BattleShellServices::InitMilitary() {
    PlayerMilitaryManager::Instance().Init();
}

void BattleShellServices::UpdateMilitary() {
    PlayerMilitaryManager::Instance().Update();
}

void BattleShellServices::CacheMilitaryPos() {
    PlayerMilitaryManager::Instance().CacheMilitaryPos();
}

bool BattleShellServices::IsSelectedMilitaryExist() const {
    return PlayerMilitaryManager::Instance().IsSelectedMilitaryExist();
}

fen::GameObject* BattleShellServices::GetSelectedCommanderObject() const {
    return CommanderObject(PlayerMilitaryManager::Instance().GetSelectedMilitary());
}

fen::GameObject* BattleShellServices::GetKingCommanderObject() const {
    // The registry looks a military up by its hero's kind, so the king's kind serves as the
    // military ID.
    return CommanderObject(
        PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(BattleUtilManager::HERO_KING_KIND));
}

void BattleShellServices::SendMilitaryOnExplore(std::int64_t i64HeroKind) {
    fen::GameObject* obj = CommanderObject(PlayerMilitaryManager::Instance().GetMilitaryByMilitaryID(i64HeroKind));
    // Without a commander on the field there is nobody to send, and the selection is left alone
    // too.
    if (obj == nullptr) {
        return;
    }
    if (DefenderProcessor* processor = obj->GetComponent<DefenderProcessor>()) {
        processor->ChangeState(DEFENDER_STATE::EXPLORE, false);
    }
    // Runs whether or not the object had a processor. The explore state ends by taking the
    // military off the field, so the touch lets go of the commander as it sets out.
    TouchManager::Instance().OnDeSelectedObj(&obj->GetTransform());
}

// Gives false only when the registry still has no military of that kind after creating it; nothing
// has been upgraded or placed by then.
bool BattleShellServices::ReturnMilitaryFromExplore(std::int64_t i64HeroKind, bool bUpgradeSoldiers) {
    PlayerMilitaryManager& registry = PlayerMilitaryManager::Instance();
    registry.CreateMilitary(i64HeroKind);
    BattleMilitary_Defender* military = registry.GetMilitaryByMilitaryID(i64HeroKind);
    if (military == nullptr) {
        return false;
    }
    if (bUpgradeSoldiers) {
        // The list is taken first: each upgrade removes one record and adds its successor at the end.
        for (INGAME_SOL_INFO* sol : military->GetMilitarySolListByIndex()) {
            const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(sol->SOL_KIND());
            // An upgrade kind of zero or less means no next class, and such a soldier keeps its
            // record, as does one whose row is missing.
            if (row != nullptr && row->i64UpgradeKind > 0) {
                BattleUtilManager::Instance().UpgradeSoldier(sol, row->i64UpgradeKind);
            }
        }
    }
    MapManager& map = MapManager::Instance();
    const glm::vec3 kingStart = map.GetHeroStartPos(DefineManager::Instance().KING_SOL_KIND);
    // The military takes the king's start tile first, because the soldiers' places on the tile are
    // asked for below and must be those of this tile.
    military->OnMilitaryMove(map.GetRecentTile(kingStart));
    if (BattleCharUser* commander = military->GetCommanderBattleChar()) {
        commander->UpdateObjectPosition(kingStart);
    }
    // The list is taken again, since the upgrades above replaced records that the earlier list
    // still names. A record without a character on the field is passed over.
    for (INGAME_SOL_INFO* sol : military->GetMilitarySolListByIndex()) {
        if (BattleCharUser* soldier = sol->SOLDIER()) {
            soldier->UpdateObjectPosition(military->GetSolLastTilePos(soldier));
        }
    }
    // The order to its own start tile comes last, once the bodies stand at the king's start; given
    // sooner, the king's tile above would replace it.
    military->OnMilitaryMove(map.GetRecentTile(map.GetHeroStartPos(i64HeroKind)));
    return true;
}

void BattleShellServices::RemoveMilitaryFromField(std::int64_t i64HeroKind) {
    // The registry removes by saved hero record, not by kind, so the kind is looked up first.
    PlayerMilitaryManager::Instance().RemoveInGameHero(LocalDBHeroManager::Instance().GetHeroInfo(i64HeroKind));
}

void BattleShellServices::UpdateEnemyMilitary() {
    EnemyMilitaryManager::Instance().Update();
}

void BattleShellServices::SpawnEnemyMilitary() {
    StageSpawnManager::Instance().SpawnEnemyMilitary();
}

void BattleShellServices::InitTouch() {
    TouchManager::Instance().Init();
}

void BattleShellServices::OnTouchFixedUpdate() {
    TouchManager::Instance().OnFixedUpdate();
}

void BattleShellServices::OnDeSelectedObj(fen::Transform* t) {
    if (t != nullptr) {
        TouchManager::Instance().OnDeSelectedObj(t);
    }
}

STAGE_STATE BattleShellServices::GetStageState() const {
    return BattleUtilManager::Instance().STAGE_STATE();
}

void BattleShellServices::OnStageStart(int iStartStage) {
    BattleUtilManager::Instance().OnStageStart(iStartStage);
}

std::int64_t BattleShellServices::GetReinCarnationRewardGem(REINCARNATION_SORT eSort) const {
    return BattleUtilManager::Instance().GetReinCarnationRewardGem(eSort);
}

fen::Routine BattleShellServices::PreLoadStage(int iTargetStage) {
    return BattleOptimizeManager::Instance().PreLoadStage(iTargetStage);
}
