#pragma once
// PlayerMilitaryManager: the player's squads keyed by the commanding hero's kind. It builds them from the save each
// time the game stage is entered, lets each claim the tile nearest its start point through the battlefield touch,
// keeps the field in step with the saved heroes and soldiers, and answers selection and range questions. It is the
// only maker of player characters.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "battle/units/BattleMilitary_Defender.h"
#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"
#include "platform/runtime/OrderedDictionary.h"

namespace fen {
class GameObject;
}  // namespace fen
struct DBTableHeroInfo;
struct DBTableSoldierInfo;

class PlayerMilitaryManager : public Singleton<PlayerMilitaryManager> {
    friend class Singleton<PlayerMilitaryManager>;
    PlayerMilitaryManager() { NoteChange(); }
    ~PlayerMilitaryManager() { NoteChange(); }

  public:
    using MilitaryDic = fen::OrderedDictionary<std::int64_t, std::unique_ptr<BattleMilitary_Defender>>;

    // Builds the field from the save and lets every military claim its tile.
    void Init();
    // Each military's update in map order; nothing before the first Init.
    void Update();
    // Brings the field in step with the saved heroes.
    void RefreshMilitary() { RefreshHeroMilitary(); }
    // Builds the hero's military with its saved soldiers; nothing without its hero row.
    void CreateMilitary(std::int64_t militaryID);
    // Takes the hero's military off the field: tile released, scene objects destroyed.
    void RemoveInGameHero(const DBTableHeroInfo* heroInfo);
    // Remembers each military's tile position for the next build.
    void CacheMilitaryPos();
    // Every military revived and walking home.
    void OnStageEnd();

    // Hires a soldier: the row is saved and the soldier put on the field. False when nothing was saved (no table
    // row, a full military, no free slot or spot, a failed write).
    bool AddNewSoldier(std::int64_t i64MilitaryID, int iMilitaryPosIdx, std::int64_t i64SolKind, int i32SolBattlePos);
    // Dismisses the soldier: row deleted, then the record out and the scene object destroyed. False, and the
    // soldier kept, when the delete (or the action it belongs to) failed.
    bool RemoveSol(std::int64_t i64MilitaryID, INGAME_SOL_INFO* solInfo);
    // Puts a soldier of the kind in the soldier's slot and spot: both rows written together first, then the field
    // changed. False, with nothing changed, when the kind is unknown or the writes failed.
    bool ReplaceSol(INGAME_SOL_INFO* solInfo, std::int64_t i64SolKind);
    // Every placed military's unit processors computed again with full hit points.
    void RefreshMilitarySolInfo();

    // The player tapped a member of the military: it is selected and every other one deselected.
    void OnTouchSelected(BattleMilitary_Defender* touchedMilitary);
    // Glides the camera to the point from which it looks at the commander.
    void OnMoveCamTargetMilitary(BattleMilitary_Defender* touchedMilitary);
    bool IsSelectedMilitaryExist() const;
    BattleMilitary_Defender* GetSelectedMilitary() const;
    BattleMilitary_Defender* GetMilitaryByMilitaryID(std::int64_t militaryID) const;
    BattleMilitary_Defender* GetMilitaryByUIPos(int iUIPosIdx) const;
    // The living player units within the range (3D, the range itself included), militaries in map order, each
    // commander first.
    std::vector<fen::GameObject*> GetDefenderListWithInRange(glm::vec3 v3AttackerPos, float fRange) const;
    fen::GameObject* GetNearDefenderWithInRange(glm::vec3 v3AttackerPos, float fRange) const;
    fen::GameObject* GetAttackPossibleRandomWithInRange(glm::vec3 v3AttackerPos, float fRange) const;

    // The military map; null before the first Init.
    const MilitaryDic* Militaries() const { return m_MilitaryInfoDic ? &*m_MilitaryInfoDic : nullptr; }
    // Counts the changes of which militaries stand and who commands them (a build, a commander made or taken off,
    // a new instance), never the same twice in a process: what was looked up through the commanders is still
    // theirs while it is unchanged.
    static std::uint64_t Revision();

  private:
    void InitMilitary();
    void InitKingMilitary();
    void RefreshHeroMilitary();
    void RefreshHeroSoldier(const DBTableHeroInfo* dbHeroInfo);
    void CreateInGameHero(const DBTableHeroInfo* dbHeroInfo);
    void CreateInGameSoldier(const DBTableSoldierInfo* dbSoldierInfo);
    // The soldier's record out of the military and its scene object destroyed; the save is not touched.
    static void DestroySol(BattleMilitary_Defender& military, INGAME_SOL_INFO* solInfo);
    std::unique_ptr<BattleCharUser> CreateBattleChar(BattleMilitary_Defender* military,
                                                     const std::string& strPrefabPath, glm::vec3 v3SpawnPos,
                                                     DEFENDER_TYPE type, std::int64_t i64Kind, float fAttackAniSpeed,
                                                     float fSpeed, float fMoveAniSpeed,
                                                     std::int64_t i64MilitaryHeroKind);
    void InitMilitaryTile();
    static void NoteChange();

    std::optional<MilitaryDic> m_MilitaryInfoDic;
};
