#pragma once
// The calls the map, the battle start and end and the shell's interface make into the battle managers built beside
// them (the player military registry, the enemy registry, the waves, the touch, the buffs). Each does nothing, or
// gives the stated default, until its manager fills it in at start-up; tests fill them to watch the calls.

#include <cstdint>
#include <functional>

#include "framework/Singleton.h"

namespace fen {
class GameObject;
class Transform;
}  // namespace fen
class BattleMilitary_Defender;

// What a tile needs to know of the military that owns it.
struct TileOwnerInfo {
    std::int64_t militaryId = 0;
    bool hasCommander = false;
    // The commander's move processor is in a move state other than NONE and flags a military move.
    bool isMoving = false;
    // The commander's current base animation is DIE.
    bool isCommanderDead = false;
};

class BattleLinks : public Singleton<BattleLinks> {
    friend class Singleton<BattleLinks>;
    BattleLinks() = default;

  public:
    // PlayerMilitaryManager: Init, Update, CacheMilitaryPos, RefreshMilitarySolInfo, OnStageEnd.
    std::function<void()> InitMilitary;
    std::function<void()> UpdateMilitary;
    std::function<void()> CacheMilitaryPos;
    std::function<void()> RefreshMilitarySolInfo;
    std::function<void()> OnStageEndMilitary;
    // PlayerMilitaryManager.IsSelectedMilitaryExist; false by default.
    std::function<bool()> IsSelectedMilitaryExist;
    // The scene objects of the first selected military's commander and of the king's commander; null by default.
    std::function<fen::GameObject*()> SelectedCommanderObject;
    std::function<fen::GameObject*()> KingCommanderObject;
    // The owner of a tile as the tile sees it; no commander by default.
    std::function<TileOwnerInfo(const BattleMilitary_Defender&)> TileOwner;
    // EnemyMilitaryManager.Update and StageSpawnManager.SpawnEnemyMilitary.
    std::function<void()> UpdateEnemyMilitary;
    std::function<void()> SpawnEnemyMilitary;
    // TouchManager: Init, OnFixedUpdate, OnDeSelectedObj.
    std::function<void()> InitTouch;
    std::function<void()> TouchFixedUpdate;
    std::function<void(fen::Transform*)> DeSelectedObj;
    // BuffManager.GetBuildingHPValueByBuff: the base value until the buffs come.
    std::function<std::int64_t(std::int64_t)> BuildingHPValueByBuff;

    static void Call(const std::function<void()>& call) {
        if (call) {
            call();
        }
    }
    bool SelectedMilitaryExist() const { return IsSelectedMilitaryExist && IsSelectedMilitaryExist(); }
    TileOwnerInfo OwnerOf(const BattleMilitary_Defender& military) const {
        return TileOwner ? TileOwner(military) : TileOwnerInfo{};
    }
    std::int64_t BuildingHP(std::int64_t i64BaseHP) const {
        return BuildingHPValueByBuff ? BuildingHPValueByBuff(i64BaseHP) : i64BaseHP;
    }
};
