#pragma once
// What the shell asks of the battle, grouped by the battle manager that answers. The battle sits above the shell and
// installs its implementation at start-up; until then the null form answers "no battle": the map routine ends at
// once and the map reads loaded, nothing is selected, the stage state is NONE, and every other call does nothing.

#include <cstdint>
#include <memory>

#include "gamedata/Define/Enums.h"
#include "platform/core/Routine.h"

namespace fen {
class GameObject;
class Transform;
}  // namespace fen

class BattleServices {
  public:
    virtual ~BattleServices() = default;

    // The installed implementation, or the null one.
    static BattleServices& Instance();
    // Installs the implementation (the executable does this at start-up); null puts the null one back.
    static void Install(std::shared_ptr<BattleServices> services);

    // MapManager
    // LoadMap: a routine for the root object; it clears the map, loads the player's map and ends with it loaded.
    virtual fen::Routine LoadMap();
    // PrefetchMap: reads the player's map ahead, so that LoadMap finds it read.
    virtual void PrefetchMap() {}
    // IS_MAP_LOADED: true from the end of the map routine until the next ClearMap.
    virtual bool IsMapLoaded() const { return true; }
    // Clear: destroys the loaded map and forgets its light, buildings, tiles, materials and routes.
    virtual void ClearMap() {}
    // ClearPlayerPosCache: forgets every remembered start position of the player's militaries.
    virtual void ClearPlayerPosCache() {}
    // LIGHT: the loaded map's "LIGHT" object, or null while no map is loaded.
    virtual fen::GameObject* GetMapLight() const { return nullptr; }

    // PlayerMilitaryManager
    // Init: builds the player's militaries from the save and puts them on their tiles.
    virtual void InitMilitary() {}
    // Update: the per-frame update of every player military.
    virtual void UpdateMilitary() {}
    // CacheMilitaryPos: remembers each military's tile position for the next build.
    virtual void CacheMilitaryPos() {}
    // IsSelectedMilitaryExist: some player military is selected; false while the militaries are not built.
    virtual bool IsSelectedMilitaryExist() const { return false; }
    // The scene object of the first selected military's commander (its world position is the commander's); null
    // when none is selected or it has no commander.
    virtual fen::GameObject* GetSelectedCommanderObject() const { return nullptr; }
    // The scene object of the king military's commander (the tutorial arrow points at it); null while there is none.
    virtual fen::GameObject* GetKingCommanderObject() const { return nullptr; }

    // The explorations' side of the field (PlayerMilitaryManager, DefenderProcessor, TouchManager, MapManager).
    // SendMilitaryOnExplore: when the hero's military is on the field, its commander goes into EXPLORE (it walks off
    // and the military leaves the field on arrival) and is deselected.
    virtual void SendMilitaryOnExplore(std::int64_t i64HeroKind) { (void)i64HeroKind; }
    // ReturnMilitaryFromExplore: rebuilds the hero's military from the save, upgrades each soldier whose kind has an
    // upgrade kind when asked, puts it on the tile nearest the king's start and walks it to the tile nearest its
    // own start. False when no military was built.
    virtual bool ReturnMilitaryFromExplore(std::int64_t i64HeroKind, bool bUpgradeSoldiers) {
        (void)i64HeroKind;
        (void)bUpgradeSoldiers;
        return false;
    }
    // RemoveMilitaryFromField: takes the hero's military off the field at once, as an exploring hero's is on
    // arrival (an end the save did not take leaves the exploration on).
    virtual void RemoveMilitaryFromField(std::int64_t i64HeroKind) { (void)i64HeroKind; }

    // EnemyMilitaryManager
    // Update: the per-frame update of every landed enemy military.
    virtual void UpdateEnemyMilitary() {}

    // StageSpawnManager
    // SpawnEnemyMilitary: the wave timer, once per frame.
    virtual void SpawnEnemyMilitary() {}

    // TouchManager
    // Init: connects the battlefield touch handlers to the main camera's picking, replacing its earlier connections.
    virtual void InitTouch() {}
    // OnFixedUpdate: the touch's fixed-step hook.
    virtual void OnTouchFixedUpdate() {}
    // OnDeSelectedObj: deselects the character of that object; nothing for null.
    virtual void OnDeSelectedObj(fen::Transform* t) { (void)t; }

    // BattleUtilManager
    // STAGE_STATE: STAGE_ING from the battle start sequence until the battle ends, NONE in the lobby.
    virtual STAGE_STATE GetStageState() const { return STAGE_STATE::NONE; }
    // OnStageStart: the battle start sequence of the stage.
    virtual void OnStageStart(int iStartStage) { (void)iStartStage; }
    // GetReinCarnationRewardGem: the gems a reincarnation of the sort gives for the stages cleared.
    virtual std::int64_t GetReinCarnationRewardGem(REINCARNATION_SORT eSort) const {
        (void)eSort;
        return 0;
    }

    // BattleOptimizeManager
    // PreLoadStage: a routine that pools the stage's enemy soldiers and caches the combat sounds and the block
    // effect in its first step, then waits a frame.
    virtual fen::Routine PreLoadStage(int iTargetStage);
};
