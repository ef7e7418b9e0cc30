#pragma once
// BattleUtilManager: starts and ends a battle and keeps the stage state by which the HUD, the camera and the
// progression tell a running battle from the lobby; it also carries the formation constants and the king's kind.

#include <cstdint>
#include <string>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"

namespace fen {
class GameObject;
class Transform;
}  // namespace fen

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
