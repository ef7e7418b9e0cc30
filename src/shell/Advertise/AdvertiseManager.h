#pragma once
// The advert object's behaviour: the one global instance the rest of the game asks for rewarded videos and
// interstitials. It owns the wrapper over the advertising service and decides each frame whether the banner shows:
// only in battle, with no popup open but the tutorial arrow, while adverts are on.

#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "shell/Advertise/AdmobManager.h"

class AdvertiseManager : public fen::Component {
  public:
    // Run when a rewarded video grants its reward.
    using OnADEnd = AdmobManager::OnADEnd;

    // The instance; null until the advert object wakes, and again once it is gone.
    static AdvertiseManager* GetInstance();

    // Forwards to the wrapper.
    void ShowBanner(bool bShow);
    // Logs the request and forwards it; false when no video could be shown (none loaded, or no wrapper).
    bool ShowRewardAd(OnADEnd callback);
    // Forwards to the wrapper; nothing shows when no interstitial has loaded yet.
    void ShowInterstitialAd();

    // The wrapper, made when the object wakes.
    AdmobManager* GetAdmobManager() const { return m_AdmobManager.get(); }
    // Whether the banner should show now.
    static bool IsBannerTime();

    std::string TypeName() const override { return "AdvertiseManager"; }

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    static fen::Ref<AdvertiseManager>& m_GlobalADManager();

    std::unique_ptr<AdmobManager> m_AdmobManager;
};
