#pragma once
// BattleUtilManager: starts and ends a battle and keeps the stage state by which the HUD, the camera and the
// progression tell a running battle from the lobby; it also carries the formation constants and the king's kind.

#include <cstdint>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"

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

  private:
    ::STAGE_STATE m_StageState = ::STAGE_STATE::NONE;
    float m_fMilitaryIntervalSpeed = 0.25f;
};
