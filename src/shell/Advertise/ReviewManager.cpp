/*
 * Polls for a moment to ask for a review: each call leaves at the first condition that fails, and
 * one that passes them all marks the prompt as shown and opens a message box whose OK handler
 * opens the store address. The mark is held by the player's local info, not by this class.
 */
#include "shell/Advertise/ReviewManager.h"

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "framework/Stage/StageSystem.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "platform/core/Log.h"
#include "platform/services/AddressOpener.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/MessageBoxScreen.h"
#include "shell/Services/UIManager.h"

void ReviewManager::OnReview() {
    UIManager& ui = UIManager::Instance();
    if (BattleServices::Instance().GetStageState() == STAGE_STATE::STAGE_ING || ui.IsShow(UI_POPUP::UI_RESULT_DEFEAT) ||
        ui.IsShow(UI_POPUP::UI_RESULT_VICTORY) || ui.IsShow(UI_POPUP::UI_FOG) ||
        !ORVO::Framework::Stage::StageSystem::IsStable() || ui.IsShow(UI_POPUP::UI_ACQUIRE_HONOR) ||
        PlayerLocalInfoManager::Instance().IsShowReview()) {
        return;
    }
    bool cleared = false;
    for (const DBTableStageInfo* stage : LocalDBStageInfo::Instance().GetClearStageList()) {
        // The match is exact: a list holding stage 19 but not 18 does not bring the prompt.
        if (stage != nullptr && stage->CLEAR_STAGE_ID == REVIEW_STAGE_ID) {
            cleared = true;
            break;
        }
    }
    if (!cleared) {
        return;
    }
    // Marked before the box opens, so calls made while it is still up stop at the check above
    // instead of opening another.
    PlayerLocalInfoManager::Instance().SetShowReview(true);
    if (auto* box = dynamic_cast<UIMessageBox_Custom*>(ui.Open(UI_POPUP::MESSAGE_BOX, true))) {
        box->SetMsgBox(
            -1, 2002, 2, 49, [] { OnClickReviewOk(); }, nullptr, MSGBOX_SORT::OK_CANCEL);
    }
}

void ReviewManager::OnClickReviewOk() {
    fen::Log::Information("OnClickReviewOk");
    fen::AddressOpener::Current().Open(SystemConstantTableManager::Instance().REVIEW_APP_ANDROID);
}
