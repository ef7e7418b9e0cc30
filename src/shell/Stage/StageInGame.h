#pragma once
// The game stage: one object serves the lobby and the battle. Each entry loads the game scene anew in eleven steps;
// once loaded it runs the battle and lobby managers every frame.

#include "framework/Stage/AStage.h"

class StageInGame : public ORVO::Framework::Stage::AStage {
  public:
    StageInGame() : AStage("StageInGame") {}

    void OnUpdateAfterStagePrework() override;
    ORVO::Framework::Stage::Scene::Type SceneType() const override { return ORVO::Framework::Stage::Scene::Type::GAME; }
    void OnPrepareSceneChange() override {}
    void OnEnter() override;
    void OnExit() override;

    fen::Routine LoadMap();
    fen::Routine LoadMainUI();
    fen::Routine InitCam_Rotate();
    fen::Routine InitCam_Pos();
    fen::Routine InitTouch();
    fen::Routine InitBGM();
    fen::Routine InitGameInfo();
    fen::Routine InGameLoadEndProcess();
};
