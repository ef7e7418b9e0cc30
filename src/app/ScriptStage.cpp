/*
 * Starts a scripted battle from the lobby and logs the screens that are showing. The start is
 * meant to be asked for repeatedly: until the lobby gate opens, a call changes nothing and returns
 * false, and after that the stage number is checked against the spawn table before the stage
 * change begins. No state is kept here; each call reads the game's singletons afresh.
 */
#include "app/ScriptStage.h"

#include <cstdint>
#include <string>

#include "battle/waves/BattleUtilManager.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/RoutineRunner.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Services/UIManager.h"
#include "shell/Stage/StageChangeManager.h"

using ORVO::Framework::Stage::Scene;
using ORVO::Framework::Stage::StageSystem;

namespace {

void ReportScreens() {
    for (const std::string& line : ::UIManager::Instance().DescribeScreens()) {
        fen::Log::Platform(fen::LogLevel::Information, line);
    }
}

// The yield comes before the read, so a popup opened later in the same frame is still listed.
fen::Routine ReportScreensAtEndOfFrame() {
    co_yield fen::WaitForEndOfFrame();
    ReportScreens();
}

}  // namespace

bool IsLobbyReadyForStage() {
    const StageChangeManager& change = StageChangeManager::Instance();
    return StageSystem::GetCurrentStageType() == Scene::Type::GAME && StageSystem::IsStable() &&
           BattleUtilManager::Instance().STAGE_STATE() == STAGE_STATE::NONE && !change.IsChanging() &&
           !change.m_GameStartFog;
}

bool StartScriptStage(int iStage) {
    if (!IsLobbyReadyForStage()) {
        return false;
    }
    const TableStageSpawnManager& spawns = TableStageSpawnManager::Instance();
    const std::int64_t last = spawns.GetPlayPossibleLastStage();
    const std::string where = "script: stage " + std::to_string(iStage) + ": ";
    // With 40 as the last playable stage, 41 is refused here and 40 goes on to the row lookup.
    if (iStage > last) {
        fen::Log::Platform(fen::LogLevel::Error,
                           where + "above the last playable stage " + std::to_string(last) + ", not started");
        return true;
    }
    const TableStageSpawnManager::SpawnList* rows = spawns.Rows().Find(iStage);
    // The null test must come first, since the second test dereferences the pointer.
    if (rows == nullptr || rows->empty()) {
        fen::Log::Platform(fen::LogLevel::Error, where + "the stage has no spawn rows, not started");
        return true;
    }
    StageChangeManager::Instance().OnStageStart(iStage);
    return true;
}

void ReportScriptScreens() {
    // At the end of the frame, on the root object; before the root exists there is nothing to wait for.
    MainFrameWork* root = MainFrameWork::GetMainFrameWork();
    // A root that exists but is inactive or disabled also gets the immediate report, without the
    // wait.
    if (root == nullptr || !root->IsActiveAndEnabled()) {
        ReportScreens();
        return;
    }
    root->StartCoroutine(ReportScreensAtEndOfFrame());
}
