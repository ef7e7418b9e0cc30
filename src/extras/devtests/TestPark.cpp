/*
 * Offers a button that opens the advert-stop popup and, when TestReview is called, two more: one
 * clears the show-review setting, the other opens the review address for the running platform.
 */
#include "extras/devtests/TestPark.h"

#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "platform/core/App.h"
#include "platform/services/AddressOpener.h"
#include "shell/Services/UIManager.h"

void TestPark::Awake() {
    AddButton({0, 0, 100, 100}, "리뷰", [] { UIManager::Instance().Open(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX, true); });
}

void TestPark::TestReview() {
    // The flag is never cleared, so repeated calls do not stack further copies of the buttons.
    if (m_reviewShown) {
        return;
    }
    m_reviewShown = true;
    AddButton({0, 0, 100, 100}, "리뷰", [] { PlayerLocalInfoManager::Instance().SetShowReview(false); });
    AddButton({100, 0, 100, 100}, "리뷰 2", [] {
        const SystemConstantTableManager& constants = SystemConstantTableManager::Instance();
        // Every platform other than Android gets the iOS address.
        fen::AddressOpener::Current().Open(fen::App::Get().GetPlatform() == fen::Platform::Android
                                               ? constants.REVIEW_APP_ANDROID
                                               : constants.REVIEW_APP_IOS);
    });
}
