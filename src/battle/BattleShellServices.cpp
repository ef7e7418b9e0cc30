#include "battle/BattleShellServices.h"

#include <memory>

#include "battle/BattleLinks.h"
#include "battle/map/MapManager.h"
#include "battle/waves/BattleOptimizeManager.h"
#include "battle/waves/BattleUtilManager.h"

void BattleShellServices::InstallBattle() {
    BattleServices::Install(std::make_shared<BattleShellServices>());
}

fen::Routine BattleShellServices::LoadMap() {
    return MapManager::Instance().LoadMap();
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
    BattleLinks::Call(BattleLinks::Instance().InitMilitary);
}

void BattleShellServices::UpdateMilitary() {
    BattleLinks::Call(BattleLinks::Instance().UpdateMilitary);
}

void BattleShellServices::CacheMilitaryPos() {
    BattleLinks::Call(BattleLinks::Instance().CacheMilitaryPos);
}

bool BattleShellServices::IsSelectedMilitaryExist() const {
    return BattleLinks::Instance().SelectedMilitaryExist();
}

fen::GameObject* BattleShellServices::GetSelectedCommanderObject() const {
    const auto& call = BattleLinks::Instance().SelectedCommanderObject;
    return call ? call() : nullptr;
}

fen::GameObject* BattleShellServices::GetKingCommanderObject() const {
    const auto& call = BattleLinks::Instance().KingCommanderObject;
    return call ? call() : nullptr;
}

void BattleShellServices::UpdateEnemyMilitary() {
    BattleLinks::Call(BattleLinks::Instance().UpdateEnemyMilitary);
}

void BattleShellServices::SpawnEnemyMilitary() {
    BattleLinks::Call(BattleLinks::Instance().SpawnEnemyMilitary);
}

void BattleShellServices::InitTouch() {
    BattleLinks::Call(BattleLinks::Instance().InitTouch);
}

void BattleShellServices::OnTouchFixedUpdate() {
    BattleLinks::Call(BattleLinks::Instance().TouchFixedUpdate);
}

void BattleShellServices::OnDeSelectedObj(fen::Transform* t) {
    const auto& call = BattleLinks::Instance().DeSelectedObj;
    if (call && t != nullptr) {
        call(t);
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
