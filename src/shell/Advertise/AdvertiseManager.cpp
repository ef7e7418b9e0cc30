/*
 * Ties the advert wrapper's life to a scene object: waking publishes the object in a process-wide
 * reference and then makes the wrapper, and destruction undoes both. Each frame the banner rule is
 * worked out afresh from the popups, the battle state and the player's row, and the answer goes to
 * the published instance's wrapper. Requests made before waking or after destruction find no
 * wrapper and do nothing.
 */
#include "shell/Advertise/AdvertiseManager.h"

#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "shell/Services/BattleServices.h"
#include "shell/Services/UIManager.h"

fen::Ref<AdvertiseManager>& AdvertiseManager::m_GlobalADManager() {
    static auto* instance = [] {
        auto* ref = new fen::Ref<AdvertiseManager>();
        // The reset empties the reference but keeps its holder, so the static pointer stays valid
        // for later calls.
        fen::ProcessState::RegisterReset("AdvertiseManager", [ref] { *ref = fen::Ref<AdvertiseManager>(); });
        return ref;
    }();
    return *instance;
}

AdvertiseManager* AdvertiseManager::GetInstance() {
    return m_GlobalADManager().Get();
}

void AdvertiseManager::Awake() {
    m_GlobalADManager() = fen::Ref<AdvertiseManager>(this);
    m_AdmobManager = std::make_unique<AdmobManager>();
    m_AdmobManager->Init();
}

void AdvertiseManager::OnDestroy() {
    // A newer instance may have published itself since; an older one going away must not unpublish
    // it.
    if (m_GlobalADManager().Get() == this) {
        m_GlobalADManager() = fen::Ref<AdvertiseManager>();
    }
    m_AdmobManager.reset();
}

bool AdvertiseManager::IsBannerTime() {
    UIManager& ui = UIManager::Instance();
    const int open = ui.GetCurrentPopUpCount();
    // The arrow is excused only when it is the sole popup: with the arrow and one more open, the
    // count is 2 and the banner hides.
    const bool freeScreen = open < 1 || (open == 1 && ui.IsShow(UI_POPUP::UI_ARROW));
    if (!freeScreen || BattleServices::Instance().GetStageState() != STAGE_STATE::STAGE_ING) {
        return false;
    }
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    return player == nullptr || player->IS_PLAY_ADVERTISE;
}

void AdvertiseManager::Update() {
    const bool show = IsBannerTime();
    if (AdvertiseManager* global = GetInstance(); global != nullptr && global->m_AdmobManager) {
        global->m_AdmobManager->ShowBanner(show);
    }
}

void AdvertiseManager::ShowBanner(bool bShow) {
    if (m_AdmobManager) {
        m_AdmobManager->ShowBanner(bShow);
    }
}

bool AdvertiseManager::ShowRewardAd(OnADEnd callback) {
    fen::Log::Information("AdvertiseManager, ShowRewardAd");
    return m_AdmobManager && m_AdmobManager->ShowRewardAd(std::move(callback));
}

void AdvertiseManager::ShowInterstitialAd() {
    if (m_AdmobManager) {
        m_AdmobManager->ShowInterstitiaAd();
    }
}
