#pragma once
// The battle's answer to the shell's interface: each call goes to the battle manager that answers it (the map, the
// player military registry, the enemy registry, the waves, the touch, the stage state).

#include "shell/Services/BattleServices.h"

class BattleShellServices : public BattleServices {
  public:
    // Installs this implementation as the shell's battle interface (the executable does this at start-up).
    static void InstallBattle();

    fen::Routine LoadMap() override;
    void PrefetchMap() override;
    bool IsMapLoaded() const override;
    void ClearMap() override;
    void ClearPlayerPosCache() override;
    fen::GameObject* GetMapLight() const override;

    void InitMilitary() override;
    void UpdateMilitary() override;
    void CacheMilitaryPos() override;
    bool IsSelectedMilitaryExist() const override;
    fen::GameObject* GetSelectedCommanderObject() const override;
    fen::GameObject* GetKingCommanderObject() const override;

    void SendMilitaryOnExplore(std::int64_t i64HeroKind) override;
    bool ReturnMilitaryFromExplore(std::int64_t i64HeroKind, bool bUpgradeSoldiers) override;
    void RemoveMilitaryFromField(std::int64_t i64HeroKind) override;

    void UpdateEnemyMilitary() override;
    void SpawnEnemyMilitary() override;

    void InitTouch() override;
    void OnTouchFixedUpdate() override;
    void OnDeSelectedObj(fen::Transform* t) override;

    STAGE_STATE GetStageState() const override;
    void OnStageStart(int iStartStage) override;
    std::int64_t GetReinCarnationRewardGem(REINCARNATION_SORT eSort) const override;

    fen::Routine PreLoadStage(int iTargetStage) override;
};
