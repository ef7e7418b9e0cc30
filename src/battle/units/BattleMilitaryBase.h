#pragma once
// BattleMilitaryBase: what a character and its movement ask of the squad it belongs to. The player and enemy
// militaries answer; only the last-tile spot has a default (the world origin).

#include <glm/vec3.hpp>

class BattleCharUser;
class BattleMilitary_Defender;
class BattleMilitary_Enemy;

class BattleMilitaryBase {
  public:
    BattleMilitaryBase() = default;
    virtual ~BattleMilitaryBase() = default;
    BattleMilitaryBase(const BattleMilitaryBase&) = delete;
    BattleMilitaryBase& operator=(const BattleMilitaryBase&) = delete;

    // The commander's character, or null.
    virtual BattleCharUser* GetCommanderBattleChar() = 0;
    virtual bool IsCommander(BattleCharUser* battleChar) = 0;
    // Orders every soldier to follow the commander.
    virtual void OnSoldierFollowCommander() = 0;
    // A member died.
    virtual void OnDie(BattleCharUser* battleChar) = 0;
    // The walking speed of a member that walks with the squad.
    virtual float GetSpeed(BattleCharUser* battleChar) = 0;
    // Where the soldier of a formation spot stands while following a commander at that position.
    virtual glm::vec3 GetTargetSolPosByCommander(glm::vec3 v3CommanderPos, int iSolIndex) = 0;
    // Where the member heads while it follows the commander now.
    virtual glm::vec3 GetFollowCommadnerMilitaryPos(BattleCharUser* battleChar) = 0;
    // Where the member stands once the squad has arrived.
    virtual glm::vec3 GetSolLastTilePos(BattleCharUser* /*battleChar*/) { return glm::vec3(0.0f); }
    // This military as the player's or the enemy's, or null: a cast every unit's search asks for, every frame.
    virtual BattleMilitary_Defender* AsDefender() { return nullptr; }
    virtual BattleMilitary_Enemy* AsEnemy() { return nullptr; }
};
