/*
 * Drives the application from one persistent root component. Awake prepares the engine, the main
 * system and the title stage, then starts the sign-in coroutine. After that the engine callbacks
 * are forwarded: frames go to the stage system and MainSystem, while pause, focus loss and quit
 * lead to a save. The sign-in result comes back through a callback that finds the root by a Ref.
 */
#include "shell/Root/MainFrameWork.h"

#include <algorithm>

#include "framework/Stage/StageSystem.h"
#include "gamedata/Define/DefineManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/services/GameServices.h"
#include "shell/Root/DisableSystemUI.h"
#include "shell/Root/MainSystem.h"
#include "shell/Services/UIManager.h"
#include "shell/Stage/StageInit.h"

namespace {

// One Ref for the process, allocated on first use and never freed. The registered reset only
// empties it, so the reference returned here stays valid.
fen::Ref<MainFrameWork>& Instance() {
    static auto* instance = [] {
        auto* ref = new fen::Ref<MainFrameWork>();
        fen::ProcessState::RegisterReset("MainFrameWork", [ref] { *ref = fen::Ref<MainFrameWork>(); });
        return ref;
    }();
    return *instance;
}

// The title stage lives as long as the process; it is made once, when the root wakes.
StageInit*& TitleStage() {
    static StageInit* stage = nullptr;
    return stage;
}

}  // namespace

MainFrameWork* MainFrameWork::GetMainFrameWork() {
    return Instance().Get();
}

fen::GameObject* MainFrameWork::GetLogo() const {
    return m_gLogo.Get();
}

// Does nothing when no logo was found or it has since been destroyed.
void MainFrameWork::SetLogo(bool bActive) {
    if (fen::GameObject* logo = m_gLogo.Get()) {
        logo->SetActive(bActive);
    }
}

void MainFrameWork::ApplySmartFPS() {
    MAX_FPS = 30;
    fen::App::Get().SetTargetFrameRate(std::min(30, MAX_FPS));
}

// The order matters in places: the root is registered first so that GetMainFrameWork works for
// everything set up below.
void MainFrameWork::Awake() {
    Instance() = fen::Ref<MainFrameWork>(this);
    fen::Engine& engine = GetEngine();
    engine.SetUpdateFirst(&GetGameObject());
    fen::DontDestroyOnLoad(&GetGameObject());
    fen::App& app = engine.GetApp();
    app.SetRunInBackground(true);
    app.SetTargetFrameRate(-1);
    app.SetSleepTimeout(fen::App::kNeverSleep);
    m_gLogo = fen::Ref<fen::GameObject>(fen::GameObject::Find(DefineManager::Instance().LOGO_NAME));
    DefineManager& define = DefineManager::Instance();
    // Read before SetResolution, or the native size could come back as the 1280 by 720 set below.
    define.NATIVE_RESOLUTION_X = static_cast<float>(app.CurrentResolution().width);
    define.NATIVE_RESOLUTION_Y = static_cast<float>(app.CurrentResolution().height);
    app.SetResolution(1280, 720, false);
    MainSystem::Instance().Init();
    // A later root in the same process reuses the stage instead of making a second one.
    if (TitleStage() == nullptr) {
        TitleStage() = new StageInit();
    }
    ORVO::Framework::Stage::StageSystem::SetStartStage(TitleStage());
    StartCoroutine(PlatformLogin(false).Named("PlatformLogin"));
}

void MainFrameWork::Start() {
    fen::Log::Information("App Version : " + fen::App::Get().Version());
}

void MainFrameWork::Update() {
    // Stages run before MainSystem, whose update flushes changed save rows, so changes made by a
    // stage can be written in the same frame.
    ORVO::Framework::Stage::StageSystem::Update();
    MainSystem::Instance().Update();
}

void MainFrameWork::LateUpdate() {
    MainSystem::Instance().UpdateDisableNaviUI();
}

void MainFrameWork::FixedUpdate() {
    MainSystem::Instance().FixedUpdate();
}

void MainFrameWork::OnApplicationQuit() {
    MainSystem::Instance().QuitGame();
}

// Only going into pause saves; coming back is just logged.
void MainFrameWork::OnApplicationPause(bool paused) {
    fen::Log::Information(std::string("OnApplicationPause  : ") + (paused ? "True" : "False"));
    if (paused) {
        MainSystem::Instance().SaveOnSuspend();
    }
}

void MainFrameWork::OnApplicationFocus(bool focused) {
    fen::Log::Information(std::string("OnApplicationFocus : ") + (focused ? "True" : "False"));
    if (focused) {
        // Hides the system bars again each time focus returns.
        DisableSystemUI::DisableNavUI();
    } else {
        MainSystem::Instance().SaveOnSuspend();
    }
}

fen::Routine MainFrameWork::PlatformLogin(bool bOpenLoading) {
    // Yields once first, so the sign-in begins when the routine is resumed rather than during its
    // first run.
    co_yield nullptr;
    fen::Log::Information("NORMAL, PlatformLogin() Start");
    if (bOpenLoading) {
        UIManager::Instance().Open(UI_POPUP::UI_LOADING, true);
    }
    fen::GameServicesConfig config;
    config.savedGames = true;
    fen::GameServices& services = fen::GameServices::Current();
    services.Initialise(config);
    services.SetDebugLog(true);
    // Authentication may finish after the root is gone; the callback then finds null and does
    // nothing.
    fen::Ref<MainFrameWork> self(this);
    services.Authenticate([self](bool success) {
        if (MainFrameWork* root = self.Get()) {
            root->OnAuthentication(success);
        }
    });
    fen::Log::Information("NORMAL, PlatformLogin() End");
}

void MainFrameWork::OnAuthentication(bool success) {
    // Closed on success and failure alike, so a failed sign-in does not leave the loading popup
    // up.
    UIManager::Instance().Close(UI_POPUP::UI_LOADING, true);
    fen::Log::Information(success ? "Authenticated Success" : "Failed to authenticate");
}
