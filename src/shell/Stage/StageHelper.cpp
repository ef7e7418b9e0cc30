/*
 * Supplies the small load routines that the stages queue and the return from battle waits on; each
 * gives up a frame before its work.
 */
#include "shell/Stage/StageHelper.h"

#include "framework/Stage/StageSystem.h"
#include "platform/core/Engine.h"

namespace StageHelper {

fen::Routine CommonTasks::LoadEmptyMainScene() {
    co_yield nullptr;
    std::shared_ptr<fen::AsyncOperation> operation = fen::SceneManager::Get().LoadSceneAsync("SceneEmpty");
    // A null operation counts as finished, so the queue goes on instead of waiting for progress
    // that never comes.
    while (operation && operation->Progress() < 1.0f) {
        co_yield nullptr;
    }
}

fen::Routine CommonTasks::MemoryCleaning() {
    co_yield nullptr;
    std::shared_ptr<fen::AsyncOperation> operation = fen::SceneManager::Get().UnloadUnusedAssets();
    while (operation && operation->Progress() < 1.0f) {
        co_yield nullptr;
    }
    co_yield nullptr;
    fen::SceneManager::Get().CollectGarbage();
}

fen::Routine CommonTasks::FinalizeChangeScene() {
    co_yield nullptr;
    ORVO::Framework::Stage::StageSystem::SetIsStable(true);
}

}  // namespace StageHelper
