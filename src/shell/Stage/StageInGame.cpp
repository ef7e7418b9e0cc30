/*
 * Loads the game scene through a serial queue of routines, then drives the battle and lobby
 * managers every frame. OnEnter does little more than queue; the order of the queue carries the
 * dependencies, ending with the step that sets the stable flag StageChangeManager polls. Lobby and
 * battle share this path and differ by IN_GAME_STATE and by whether a HUD already exists.
 */
#include "shell/Stage/StageInGame.h"

#include <string>

#include "framework/Stage/Scene.h"
#include "gamedata/Define/DefineManager.h"
#include "platform/core/Log.h"
#include "platform/runtime/Random.h"
#include "shell/Advertise/ReviewManager.h"
#include "shell/Camera/CameraManager.h"
#include "shell/Effect/EffectManager.h"
#include "shell/Effect/HeroSelectEffectManager.h"
#include "shell/Pool/ObjectPoolManager.h"
#include "shell/Relic/HonorDirectionManager.h"
#include "shell/Relic/RelicDirectionManager.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/UIHud.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Stage/StageHelper.h"
#include "shell/Util/UtilManager.h"

using ORVO::Framework::Stage::Scene;

void StageInGame::OnEnter() {
    Scene::ChangeSceneType(SceneType());
    fen::Log::Information("Normal, StageInGame Stage Enter");
    // Read beside the empty scene's load and the clean-up that come first.
    BattleServices::Instance().PrefetchMap();
    // The empty scene comes before the clean-up, so that what only the old scene referred to can
    // be released.
    StartTaskSerial(StageHelper::CommonTasks::LoadEmptyMainScene().Named("LoadEmptyMainScene"));
    StartTaskSerial(StageHelper::CommonTasks::MemoryCleaning().Named("MemoryCleaning"));
    StartTaskSerial(LoadMap().Named("LoadMap"));
    StartTaskSerial(LoadMainUI().Named("LoadMainUI"));
    StartTaskSerial(InitCam_Rotate().Named("InitCam_Rotate"));
    StartTaskSerial(InitCam_Pos().Named("InitCam_Pos"));
    StartTaskSerial(InitTouch().Named("InitTouch"));
    StartTaskSerial(InitBGM().Named("InitBGM"));
    StartTaskSerial(InitGameInfo().Named("InitGameInfo"));
    StartTaskSerial(InGameLoadEndProcess().Named("InGameLoadEndProcess"));
    // Has to stay last: once the flag is set, the waiting change goes on to start the battle or
    // lift the fog.
    StartTaskSerial(StageHelper::CommonTasks::FinalizeChangeScene().Named("FinalizeChangeScene"));
}

void StageInGame::OnUpdateAfterStagePrework() {
    BattleServices& battle = BattleServices::Instance();
    battle.UpdateMilitary();
    battle.UpdateEnemyMilitary();
    // Spawning follows the updates, so a newly spawned enemy is first updated on the next frame.
    battle.SpawnEnemyMilitary();
    CameraManager::Instance().Update();
    RelicDirectionManager::Instance().Update();
    HonorDirectionManager::Instance().Update();
    ReviewManager::Instance().Update();
    HeroSelectEffectManager::Instance().Update();
}

void StageInGame::OnExit() {
    SoundManager::Instance().DestroyBGM();
    SoundManager::Instance().Clear();
    EffectManager::Instance().Clear();
    ObjectPoolManager::Instance().Clear();
    // Paired with the Init in InGameLoadEndProcess, which sets this manager up again on the next
    // entry.
    HeroSelectEffectManager::Instance().Clear();
}

fen::Routine StageInGame::LoadMap() {
    co_yield nullptr;
    if (MainFrameWork* root = MainFrameWork::GetMainFrameWork()) {
        // The root object runs the load itself; this step only holds the queue until the map
        // reports loaded, so the HUD and camera steps come after it.
        root->StartCoroutine(BattleServices::Instance().LoadMap().Named("LoadMap"));
    }
    while (!BattleServices::Instance().IsMapLoaded()) {
        co_yield nullptr;
    }
}

fen::Routine StageInGame::LoadMainUI() {
    co_yield nullptr;
    if (UIMainRoot::GetInstance() == nullptr) {
        UIManager::Instance().LoadMainUI(SceneType());
    } else if (UIMilitaryHeroRoot* column = UIMilitaryHeroRoot::GetInstance()) {
        // The HUD kept across the battle load only redraws its hero column.
        column->RefreshHeroBtn();
    }
}

fen::Routine StageInGame::InitCam_Rotate() {
    co_yield nullptr;
    CameraManager::Instance().InitGameCam_Rotate();
}

fen::Routine StageInGame::InitCam_Pos() {
    co_yield nullptr;
    CameraManager::Instance().InitGameCam_Position();
}

fen::Routine StageInGame::InitTouch() {
    co_yield nullptr;
    BattleServices::Instance().InitTouch();
}

fen::Routine StageInGame::InitBGM() {
    co_yield nullptr;
    // StageChangeManager sets the state before the move. States other than lobby and play start no
    // music.
    switch (DefineManager::Instance().IN_GAME_STATE) {
        case IN_GAME_STATE::IN_GAME_LOBBY:
            UtilManager::Instance().PlayLobbySound();
            break;
        case IN_GAME_STATE::IN_GAME_PLAY: {
            // Adding 1 turns the zero-based draw into a track number counted from 1: a draw of 0
            // plays SceneBattle_1.
            const int track = fen::Random::Default().Range(0, 7) + 1;
            SoundManager::Instance().PlayBGM("Sound/BGM/SceneBattle_" + std::to_string(track));
            break;
        }
        default:
            break;
    }
}

fen::Routine StageInGame::InitGameInfo() {
    co_yield nullptr;
    BattleServices::Instance().InitMilitary();
}

fen::Routine StageInGame::InGameLoadEndProcess() {
    co_yield nullptr;
    HeroSelectEffectManager::Instance().Init();
    // Takes down the logo that StageInit::OnEnter put up, now that the game scene can be shown.
    UtilManager::Instance().SetLogo(false);
    MainFrameWork::ApplySmartFPS();
    UIManager::Instance().Close(UI_POPUP::UI_LOADING, true);
}
