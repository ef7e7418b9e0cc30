#pragma once
// The game's wrapper over the advertising service: it asks for every advert ahead of need, shows one on request,
// knows whether a request is pending, silences the game while an advert plays and hands a watched video's reward to
// its callback. Owned by the advert object.

#include <functional>
#include <memory>
#include <string>

#include "platform/core/Routine.h"

namespace fen {
class BannerView;
class InterstitialAd;
struct AdReward;
}  // namespace fen

class AdmobManager {
  public:
    // Run when a rewarded video grants its reward.
    using OnADEnd = std::function<void()>;

    AdmobManager() = default;
    ~AdmobManager();
    AdmobManager(const AdmobManager&) = delete;
    AdmobManager& operator=(const AdmobManager&) = delete;

    // Asks for the banner, an interstitial and a rewarded video, and listens to the video's events.
    void Init();
    // A new bottom banner in place of the old one, loading.
    void RequestBannerAd();
    // Shows a loaded interstitial (true); otherwise asks for one unless a request is pending (false).
    bool ShowInterstitiaAd();
    // Shows a loaded video and keeps the callback for its reward (true); otherwise asks for one unless a request is
    // pending (false). False without the service's video object.
    bool ShowRewardAd(OnADEnd callback);
    // Shows or hides the banner, calling the service only on a change; nothing without a banner view.
    void ShowBanner(bool bShow);

    // Sizes of a standard banner for the screen, in pixels.
    float adHeight() const;
    float convertDpToPixel(float dp) const;
    static float convertPixelsToDp(float px);

    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const std::string& message);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoStarted();
    void HandleRewardBasedVideoRewarded(const fen::AdReward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleRewardBasedVideoLeftApplication();
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const std::string& message);
    void HandleOnAdOpened();
    void HandleOnAdClosed();
    void HandleOnAdLeavingApplication();

    bool IsBannerOpened() const { return m_bBannerIsOpend; }
    bool IsRequestInterstitialAD() const { return m_bRequestInterstitialAD; }
    bool IsRequestRewardAD() const { return m_bRequestRewardAD; }

  private:
    void RequestInterstitial();
    void InitRewardEvent();
    void RequestRewardAd();
    std::string GetInterstitial_AdID() const;
    // On the root object: the music and effects stop (StopSound) or come back (ReplaySound) a moment later.
    static fen::Routine StopSound();
    static fen::Routine ReplaySound();
    static void StartOnRoot(fen::Routine routine);

    std::shared_ptr<fen::BannerView> m_bannerView;
    bool m_bBannerIsOpend = true;
    std::shared_ptr<fen::InterstitialAd> m_InterstitialAd;
    bool m_bRequestInterstitialAD = false;
    bool m_bRequestRewardAD = false;
    OnADEnd m_ADEndCallback;
    bool m_bRewardEvents = false;
    // Cleared when the wrapper goes, so an event still on its way finds no wrapper.
    std::shared_ptr<AdmobManager*> m_self = std::make_shared<AdmobManager*>(this);
};
