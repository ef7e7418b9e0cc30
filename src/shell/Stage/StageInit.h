#pragma once
// The title stage: shows the logo, then loads once per process, one step per frame, what the game needs.

#include <string>

#include "framework/Stage/AStage.h"

class StageInit : public ORVO::Framework::Stage::AStage {
  public:
    StageInit() : AStage("StageInit") {}

    void OnUpdateAfterStagePrework() override {}
    ORVO::Framework::Stage::Scene::Type SceneType() const override { return ORVO::Framework::Stage::Scene::Type::INIT; }
    void OnPrepareSceneChange() override {}
    void OnEnter() override;
    void OnExit() override;

    fen::Routine LoadTable();
    fen::Routine LoadUI();
    fen::Routine LoadLocalDB();
    fen::Routine InitTreasureStore();
    fen::Routine PlaySound();
    fen::Routine InitLogo();
    fen::Routine InitAdvertiseManager();

  private:
    // Queues a step the game cannot run without: when it fails, start-up ends with its error.
    void StartCriticalStep(fen::Routine routine);
};
