#include "shell/Advertise/AdvertiseManager.h"

#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"

fen::Ref<AdvertiseManager>& AdvertiseManager::m_GlobalADManager() {
    static auto* instance = [] {
        auto* ref = new fen::Ref<AdvertiseManager>();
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
}

void AdvertiseManager::OnDestroy() {
    if (m_GlobalADManager().Get() == this) {
        m_GlobalADManager() = fen::Ref<AdvertiseManager>();
    }
}

bool AdvertiseManager::ShowRewardAd(OnADEnd callback) {
    (void)callback;
    fen::Log::Information("AdvertiseManager, ShowRewardAd");
    return false;
}
