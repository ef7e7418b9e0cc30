#pragma once
// BattleUtilManager: starts and ends a battle and keeps the stage state by which the HUD, the camera and the
// progression tell a running battle from the lobby; it also carries the formation constants and the king's kind.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"

namespace fen {
class GameObject;
class Transform;
}  // namespace fen
class AIProcessor;
class BattleMilitary_Defender;
class DefenderProcessor;
class INGAME_SOL_INFO;

class BattleUtilManager : public Singleton<BattleUtilManager> {
    friend class Singleton<BattleUtilManager>;
    BattleUtilManager() = default;

  public:
    // The inner and outer rings of a military's formation.
    static constexpr float MILITARY_CREATE_INTERVAL_1 = 0.78f;
    static constexpr float MILITARY_CREATE_INTERVAL_2 = 1.6f;
    // The king's hero kind, which is also the king military's id.
    static constexpr std::int64_t HERO_KING_KIND = 1;

    // STAGE_ING from the battle start until the battle end, NONE in the lobby.
    ::STAGE_STATE STAGE_STATE() const { return m_StageState; }
    void SetSTAGE_STATE(::STAGE_STATE value) { m_StageState = value; }
    float MILITART_INTERVAL_SPEED() const { return m_fMilitaryIntervalSpeed; }

    // The battle of the stage starts: state STAGE_ING, the chosen battle speed, the soldier panel hidden, the
    // units' stats refreshed, the buildings refreshed.
    void OnStageStart(int iStartStage);
    // The battle ends once: nothing unless a battle runs. The squads go home, the buildings are refreshed, the music
    // stops, the battle speed is remembered, the finished battle is counted and the state goes back to NONE.
    void OnStageEnd(STAGE_RESULT eSTAGE_RESULT);
    // Each cleared stage's gem reward once per star; HIGH_CLASS doubles the sum. Both saturate, never wrap.
    std::int64_t GetReinCarnationRewardGem(REINCARNATION_SORT eREIN_CARNATION_SORT) const;

    // ---- Squad sight, UI slots and the soldier upgrade (BattleUtilManagerSquads.cpp) ----
    using ObjList = std::vector<fen::GameObject*>;
    // Every player unit that a living member of the enemy unit's military sees, each member with its own search
    // (or attack) range, members in order, duplicates kept; none without a military or members.
    std::optional<ObjList> GetMilitaryTargetDefenderList(fen::GameObject* gEnemy, bool bAttackRange) const;
    // The nearest of that list from the unit itself; a later entry wins a tie.
    fen::GameObject* GetMilitaryTargetNearDefender(fen::GameObject* gEnemy, bool bAttackRange) const;
    // The nearest seen player unit, else the first standing building within the unit's own range.
    fen::GameObject* FindEnemyMilitaryAttackTarget(fen::GameObject* gEnemy, bool bAttackRange) const;
    // The same for a player unit's military, over the enemy units.
    std::optional<ObjList> GetMilitaryTargetEnemyList(fen::GameObject* gDefender, bool bAttackRange) const;
    fen::GameObject* GetMilitaryTargetNearEnemy(fen::GameObject* gDefender) const;
    fen::GameObject* GetMilitaryTargetNearEnemyByAttackRange(fen::GameObject* gDefender) const;
    // The entry nearest to gCenter; the last one at the least distance. Null for none, an empty list or no centre.
    static fen::GameObject* GetNearObj(fen::GameObject* gCenter, const std::optional<ObjList>& targetObjList);
    // The living units of one side within the range (DefenderProcessor: the player's, AIProcessor: the enemy's);
    // none for any other type.
    template <class T>
    static std::optional<ObjList> GetTargetListInRange(glm::vec3 v3TargetPos, float fRange);

    // The placed heroes moved into the HUD slots 0 .. k-1, saved, and the hero column refreshed.
    void SortHeroUIPosIdx();
    // The UI slot for the next hired soldier, or -1.
    int GetEmptySolMinPosIdx(BattleMilitary_Defender* militaryDefender) const;
    // The soldiers' UI slots renumbered 0 .. n-1 in formation-spot order, saved.
    void SortSoldierUIPosIdx(BattleMilitary_Defender* militaryDefender);
    // The smallest formation spot no soldier row of the military uses, or -1.
    int GetEmptySolBattlePosIdx(BattleMilitary_Defender* militaryDefender) const;
    // Replaces the soldier by one of the upgrade kind in the same UI slot and formation spot; whether it did.
    bool UpgradeSoldier(INGAME_SOL_INFO* solInfo, std::int64_t i64UpgradeKind);
    bool IsSolPosUpgradeUIOpen(int iMilitaryPosIdx) const;
    // Closes the upgrade popup, then the divide popup, without the close sound.
    void CloseSolUpgradeUI();
    // ---- end of squad sight, UI slots and the soldier upgrade ----

    // ---- Weapons and bodies (BattleUtilManagerWeapons.cpp) ----
    // The attack checkers of a new unit on its weapon: an arrow and a melee checker for the archer sorts, the magic
    // checker alone for the mage hero, a melee checker for the others; player weapons become pickable. Nothing for a
    // unit without a weapon.
    void InitWeapon(fen::GameObject* gRoot, DEFENDER_SORT defenderSort);
    void InitWeapon(fen::GameObject* gRoot, ENEMY_SORT sort);
    // The shown weapon under the sort's holder: its first child active by itself; without one, a player's holder
    // itself and an enemy's none. Null without a holder.
    fen::GameObject* GetWeapon(fen::GameObject* gRoot, DEFENDER_SORT sort) const;
    fen::GameObject* GetWeapon(fen::GameObject* gRoot, ENEMY_SORT sort) const;
    // The holder's path below the model's root; empty for the sorts without a weapon.
    std::string GetWeaponChildPath(DEFENDER_SORT sort) const;
    std::string GetWeaponChildPath(ENEMY_SORT sort) const;
    // The player sorts that shoot arrows.
    static bool IsArrowDefender(DEFENDER_SORT eDEFENDER_SORT);
    // Where projectiles aim: the model's pelvis (a rider's mount hip for player cavalry), else the root itself.
    // Null only without a root.
    fen::Transform* GetEnemyBody(fen::GameObject* gRoot) const;
    fen::Transform* GetDefenderBody(fen::GameObject* gRoot) const;
    // ---- end of weapons and bodies ----

  private:
    ::STAGE_STATE m_StageState = ::STAGE_STATE::NONE;
    float m_fMilitaryIntervalSpeed = 0.25f;
};

// ---- squad sight: the range queries by unit type ----
template <class T>
std::optional<BattleUtilManager::ObjList> BattleUtilManager::GetTargetListInRange(glm::vec3 /*v3TargetPos*/,
                                                                                  float /*fRange*/) {
    return std::nullopt;
}
template <>
std::optional<BattleUtilManager::ObjList> BattleUtilManager::GetTargetListInRange<DefenderProcessor>(
    glm::vec3 v3TargetPos, float fRange);
template <>
std::optional<BattleUtilManager::ObjList> BattleUtilManager::GetTargetListInRange<AIProcessor>(glm::vec3 v3TargetPos,
                                                                                               float fRange);
// ---- end of squad sight ----
