/*
 * Brings up the title and loads the tables, interface and save in a serial queue. The table and
 * save steps are critical and throw on failure, which ends start-up; the others are ordinary
 * steps. StageChangeManager::OnMoveGameStage waits for this queue to finish before it leaves the
 * title.
 */
#include "shell/Stage/StageInit.h"

#include <stdexcept>

#include "framework/Language/LanguageManager.h"
#include "framework/Stage/Scene.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/LocalDBInfoManager.h"
#include "gamedata/tables/DataTableManager.h"
#include "platform/core/App.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "shell/Advertise/AdvertiseManager.h"
#include "shell/Root/DontDestroy.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Stage/StageHelper.h"
#include "shell/Treasure/TreasureStorageManager.h"
#include "shell/Util/UtilManager.h"

using ORVO::Framework::Stage::Scene;

void StageInit::OnEnter() {
    Scene::ChangeSceneType(SceneType());
    DefineManager::Instance().IN_GAME_STATE = IN_GAME_STATE::NONE;
    fen::Log::Information("NORMAL, Stage Init OnEnter");
    // Queued first, unlike in StageInGame, because the title loads no scene of its own. Stable
    // therefore does not mean loaded here; the end of the serial queue tells that.
    StartTaskSerial(StageHelper::CommonTasks::FinalizeChangeScene().Named("FinalizeChangeScene"));
    UtilManager::Instance().SetLogo(true);
    // Later steps rely on this order: InitLogo asks for the language that LoadTable initializes,
    // and InitTreasureStore needs both the tables and the save.
    StartCriticalStep(LoadTable().Named("LoadTable"));
    StartTaskSerial(LoadUI().Named("LoadUI"));
    StartCriticalStep(LoadLocalDB().Named("LoadLocalDB"));
    StartTaskSerial(InitTreasureStore().Named("InitTreasureStore"));
    StartTaskSerial(PlaySound().Named("PlaySound"));
    StartTaskSerial(InitLogo().Named("InitLogo"));
    StartTaskSerial(InitAdvertiseManager().Named("InitAdvertiseManager"));
}

void StageInit::StartCriticalStep(fen::Routine routine) {
    // Nothing is queued on a stage that is not registered (the refusal is logged).
    if (auto step = StartTaskSerial(std::move(routine))) {
        // The mark goes on the step that StartTaskSerial hands back, so it can only be set after
        // queuing.
        step->SetCritical(true);
    }
}

void StageInit::OnExit() {
    fen::Log::Information("====== OnExit StageName : StageInit");
}

fen::Routine StageInit::LoadTable() {
    co_yield nullptr;
    fen::Log::Information("NORMAL, LoadTable() Start");
    LanguageManager::Instance().Init();
    // The game cannot run without its tables: the failure ends start-up with the table, line and reason.
    if (!DataTableManager::Instance().LoadTableParsedAhead()) {
        // The exception leaves the routine, and as the step is critical its text becomes the error
        // that start-up ends with.
        throw std::runtime_error(DataTableManager::Instance().LastError());
    }
}

fen::Routine StageInit::LoadLocalDB() {
    co_yield nullptr;
    fen::Log::Information("NORMAL, LoadLocalDB() Start");
    // A save that cannot be read or written ends start-up; the file is left as it was.
    if (!LocalDBInfoManager::Instance().LoadLocalDB(fen::App::Get().DataPath())) {
        throw std::runtime_error(LocalDBInfoManager::Instance().LastError());
    }
}

fen::Routine StageInit::LoadUI() {
    co_yield nullptr;
    fen::Log::Information("NORMAL, StageInit LoadUI()");
    UIManager::Instance().LoadMainUI(SceneType());
}

fen::Routine StageInit::InitTreasureStore() {
    co_yield nullptr;
    fen::Log::Information("NORMAL, InitTreasureStore() Start");
    // Reads the saved time and level from the player row and the cool time from the level's table
    // row, so it cannot move ahead of LoadLocalDB.
    TreasureStorageManager::Instance().Init();
}

fen::Routine StageInit::PlaySound() {
    co_yield nullptr;
    SoundManager::Instance().PlayBGM("Sound/BGM/SceneInit");
}

fen::Routine StageInit::InitLogo() {
    co_yield nullptr;
    // Only "kor" selects the Korean logo; every other language gets LOGO_ENG.
    const std::string logoName = LanguageManager::Instance().LangType() == "kor" ? "LOGO_KOR" : "LOGO_ENG";
    MainFrameWork* root = MainFrameWork::GetMainFrameWork();
    fen::GameObject* logo = root != nullptr ? root->GetLogo() : nullptr;
    if (logo == nullptr) {
        co_return;
    }
    // Looks at direct children only and stops at the first match. Without a match the logo stays
    // as it is.
    for (std::size_t i = 0; i < logo->GetTransform().ChildCount(); ++i) {
        fen::GameObject& child = logo->GetTransform().GetChild(i)->GetGameObject();
        if (child.Name() == logoName) {
            child.SetActive(true);
            co_return;
        }
    }
}

fen::Routine StageInit::InitAdvertiseManager() {
    co_yield nullptr;
    // The object made below outlives scene changes through DontDestroy, so this test keeps a
    // repeated entry from creating a second one.
    if (AdvertiseManager::GetInstance() != nullptr) {
        co_return;
    }
    fen::GameObject& advertise = fen::GameObject::Create("AdvertiseManager");
    advertise.AddComponent<AdvertiseManager>();
    advertise.AddComponent<DontDestroy>();
}
