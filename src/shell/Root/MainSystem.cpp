/*
 * Connects the root's callbacks to the game's managers. Each frame handles the back key, then
 * updates the local save and the cloud save; the fixed step serves the treasure storage and battle
 * touch input. Quit and suspend share one save path. The back key closes popups first and offers
 * to quit only when none was closed.
 */
#include "shell/Root/MainSystem.h"

#include "framework/Stage/StageSystem.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/cloudsave/GoogleCloudManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "shell/Camera/CameraManager.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIManager.h"
#include "shell/Treasure/TreasureStorageManager.h"
#include "shell/Util/UtilManager.h"

bool MainSystem::Init() {
    CameraManager::Instance().InitLogoCam();
    return true;
}

void MainSystem::Update() {
    // Runs before the save update, so rows changed by closing a popup can be flushed in the same
    // frame.
    UpdateClosePopUpBackButton();
    LocalDBInfoManager::Instance().Update();
    GoogleCloudManager::Instance().Update();
}

void MainSystem::FixedUpdate() {
    TreasureStorageManager::Instance().OnFixedUpdate();
    BattleServices::Instance().OnTouchFixedUpdate();
}

void MainSystem::UpdateDisableNaviUI() {
    const float now = static_cast<float>(fen::Time::RealtimeSinceStartup());
    if (now - m_fNaviDisableTime >= 30.0f) {
        m_fNaviDisableTime = now;
    }
}

void MainSystem::QuitGame() {
    SaveOnSuspend();
}

void MainSystem::SaveOnSuspend() {
    // The changed player and honor rows would otherwise wait for the next frame, which may never come; the treasure
    // time is saved with the player row.
    TreasureStorageManager::Instance().OnApplicationQuit();
    // Must follow the treasure call, so that the time it stores is part of this flush.
    LocalDBInfoManager::Instance().Update();
}

void MainSystem::UpdateClosePopUpBackButton() {
    const fen::Platform platform = fen::App::Get().GetPlatform();
    // The Windows editor is let through as well, where Escape stands in for the Android back key.
    if (platform != fen::Platform::Android && platform != fen::Platform::WindowsEditor) {
        return;
    }
    UIManager& ui = UIManager::Instance();
    if (!ui.HasMainUICamera() || !fen::Input::GetKeyDown(fen::KeyCode::Escape)) {
        return;
    }
    // Mid-change (fog up or scene not yet stable) the back key must not pause or open the quit box.
    if (ui.IsFogShown() || !ORVO::Framework::Stage::StageSystem::IsStable()) {
        return;
    }
    // One press closes at most one popup: with two open, the third press brings up the quit box.
    if (ui.CloseLastPopUp()) {
        return;
    }
    // The game pauses while the question is open; both answers resume it.
    UtilManager::Instance().OnPause();
    if (auto* box = dynamic_cast<UIMessageBox_Custom*>(ui.Open(UI_POPUP::MESSAGE_BOX, true))) {
        box->SetMsgBox(
            5, 1, 2, 3, [] { MainSystem::Instance().OnClick_Quit_MSGBOX_OK(); },
            [] { MainSystem::Instance().OnClick_Quit_MSGBOX_CANCEL(); }, MSGBOX_SORT::OK_CANCEL);
    }
}

void MainSystem::OnClick_Quit_MSGBOX_OK() {
    fen::Log::Information("NORMAL, NrMainSystem, OnClick_Quit_MSGBOX_OK()");
    // The play state and the pause are restored before Quit, so the application does not shut down
    // in a paused state.
    DefineManager::Instance().IN_GAME_SUB_STATE = IN_GAME_SUB_STATE::PLAY;
    UtilManager::Instance().OnResume();
    fen::App::Get().Quit();
}

// Same restoring steps as the OK answer, without the Quit.
void MainSystem::OnClick_Quit_MSGBOX_CANCEL() {
    fen::Log::Information("NORMAL, NrMainSystem, OnClick_Quit_MSGBOX_Cancel()");
    DefineManager::Instance().IN_GAME_SUB_STATE = IN_GAME_SUB_STATE::PLAY;
    UtilManager::Instance().OnResume();
}
