#include "extras/devtests/TestClearStage.h"

#include "battle/waves/BattleUtilManager.h"
#include "platform/core/Log.h"

void TestClearStage::Awake() {
    AddButton({0, 0, 100, 100}, "Clear Stage Victory", [] {
        BattleUtilManager& battle = BattleUtilManager::Instance();
        // Only a running battle can end; in the lobby the button does nothing.
        if (battle.STAGE_STATE() != STAGE_STATE::STAGE_ING) {
            fen::Log::Information("Clear Stage Victory : No Battle");
            return;
        }
        battle.OnStageEnd(STAGE_RESULT::VICTORY);
    });
}
