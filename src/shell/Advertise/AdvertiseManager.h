#pragma once
// The advert object's behaviour: the one global instance the rest of the game asks for rewarded videos and
// interstitials. Until the advertising service's wrapper exists there is nothing to show.

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class AdvertiseManager : public fen::Component {
  public:
    // Run when a rewarded video grants its reward.
    using OnADEnd = std::function<void()>;

    // The instance; null until the advert object wakes, and again once it is gone.
    static AdvertiseManager* GetInstance();

    // Logs the request; false, since no video can be shown without the service's wrapper.
    bool ShowRewardAd(OnADEnd callback);
    // Nothing to show without the wrapper.
    void ShowInterstitialAd() {}

    std::string TypeName() const override { return "AdvertiseManager"; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    static fen::Ref<AdvertiseManager>& m_GlobalADManager();
};
