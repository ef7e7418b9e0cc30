#pragma once
// BattleMilitary_Defender: one of the player's squads, the king or a hero commanding at most twelve soldiers that
// stand in formation on the tile it owns. It keeps the roster and answers where each member belongs; the unit
// processors and the registry decide the rest.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/map/TileBase.h"
#include "battle/units/BattleMilitaryRoster.h"
#include "battle/units/InGameInfo.h"
#include "platform/core/Ref.h"

namespace fen {
class GameObject;
}  // namespace fen
struct DBTableHeroInfo;
struct DBTableSoldierInfo;

class BattleMilitary_Defender : public BattleMilitaryRoster<INGAME_HERO_INFO, INGAME_SOL_INFO>, public TileOwner {
  public:
    explicit BattleMilitary_Defender(std::int64_t i64MilitaryID);
    // Lets go of a tile it still owns, so the tile never points at a military that is gone.
    ~BattleMilitary_Defender() override;
    BattleMilitary_Defender* AsDefender() override { return this; }

    std::int64_t GetCommanderKind() const { return m_i64MilitaryID; }
    TileBase* OWN_TILE() const { return m_targetTile.Get(); }
    TileOwnerInfo TileOwnerState() const override;
    bool IS_SELECTED() const { return m_bSelected; }
    // Opens the soldier panel for this military (or closes it) when the panel exists, then stores the value.
    void SetIS_SELECTED(bool value);

    // The record becomes the commander; the save row is not used.
    void SetHero(std::unique_ptr<INGAME_HERO_INFO> InGameHero, const DBTableHeroInfo* dbHeroInfo);
    // The commander's character update, then each soldier's in map order.
    void Update();
    // Adds a newly created soldier and stands it by the owned tile; the thirteenth is refused.
    void AddNewSol(std::unique_ptr<INGAME_SOL_INFO> sol, const DBTableSoldierInfo* dbSoldierInfo);
    // Takes the record out of the soldier map and hands it back; null when it is not there.
    std::unique_ptr<INGAME_SOL_INFO> RemoveSol(INGAME_SOL_INFO* sol);
    // Takes out the last record in map order; null for an empty map.
    std::unique_ptr<INGAME_SOL_INFO> RemoveLastSol();
    using BattleMilitaryRoster::GetSolInfo;
    INGAME_SOL_INFO* GetSolInfo(const std::string& strSolUniqueID) const;
    // The soldier records by their rows' UI slot, ascending.
    std::vector<INGAME_SOL_INFO*> GetMilitarySolListByIndex() const;
    // The smallest UI slot no soldier uses, or -1 when all are used or the hero row is missing.
    int FindMilitarySolEmptyIndex() const;
    bool IsSoldierFull() const;

    // Takes the tile, swapping with its owner, and walks there.
    void OnMilitaryMove(TileBase* targetNewTile);
    // The commander walks to the tile.
    void OnMoveMilitary(TileBase* targetTile);
    // The formation spot around a base point, turned with the commander's facing.
    glm::vec3 GetTargetTileSolPos(glm::vec3 v3TilePos, int iSoldIndex) const;

    // Releases the tile and destroys every member's scene object.
    void Clear();
    // Every member revived, then the squad walks back onto its tile.
    void OnStageEnd();
    // The member's unit processor and character brought back to full and idle.
    void RefreshDefender(fen::GameObject* gBattleChar);

    void OnSoldierFollowCommander() override;
    void OnDie(BattleCharUser* battleChar) override;
    float GetSpeed(BattleCharUser* battleChar) override;
    glm::vec3 GetTargetSolPosByCommander(glm::vec3 v3CommanderPos, int iSolIndex) override;
    glm::vec3 GetFollowCommadnerMilitaryPos(BattleCharUser* battleChar) override;
    glm::vec3 GetSolLastTilePos(BattleCharUser* battleChar) override;

  private:
    // The formation spot of the soldier's save row, or -1 without a row.
    static int BattlePosOf(const INGAME_SOL_INFO& sol);
    // Goes to the free tile nearest to the one it is pushed off, when there is one.
    void MoveToNearestFreeTile(TileBase* pushedOff);

    fen::Ref<TileBase> m_targetTile;
    bool m_bSelected = false;
};
