#pragma once
// The advertising account: a banner at the bottom of the screen, interstitial adverts and rewarded videos, each
// loaded ahead and shown on request. Events come from Pump(), which the engine calls once at the start of each
// frame, so the handlers run on the main thread.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fen {

// What every load names: the devices that get test adverts only.
struct AdRequest {
    std::vector<std::string> testDevices;
};

struct AdReward {
    std::string type;
    double amount = 0.0;
};

using AdEvent = std::function<void()>;
using AdFailedEvent = std::function<void(const std::string& message)>;
using AdRewardEvent = std::function<void(const AdReward& reward)>;

// A standard-size banner for one unit at the bottom of the screen; shown once loaded until hidden.
class BannerView {
  public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    // After this the view shows and loads nothing.
    virtual void Destroy() = 0;
};

// One full-screen advert for one unit: load it, show it once.
class InterstitialAd {
  public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Nothing unless loaded.
    virtual void Show() = 0;
    // After this it is never loaded and sends no events.
    virtual void Destroy() = 0;

    AdEvent OnAdLoaded;
    AdFailedEvent OnAdFailedToLoad;
    AdEvent OnAdOpening;
    AdEvent OnAdClosed;
    AdEvent OnAdLeavingApplication;
};

// The service's single rewarded-video object; each load names its unit.
class RewardedVideoAd {
  public:
    virtual ~RewardedVideoAd() = default;
    virtual void LoadAd(const AdRequest& request, std::string_view unitId) = 0;
    virtual bool IsLoaded() const = 0;
    // Nothing unless loaded.
    virtual void Show() = 0;

    AdEvent OnAdLoaded;
    AdFailedEvent OnAdFailedToLoad;
    AdEvent OnAdOpening;
    AdEvent OnAdStarted;
    // The video was watched far enough to earn its reward.
    AdRewardEvent OnAdRewarded;
    AdEvent OnAdClosed;
    AdEvent OnAdLeavingApplication;
};

class Adverts {
  public:
    virtual ~Adverts() = default;

    virtual std::shared_ptr<BannerView> CreateBanner(std::string_view unitId) = 0;
    virtual std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) = 0;
    // Null when the service has none.
    virtual RewardedVideoAd* RewardedVideo() = 0;

    // Delivers the events that are due; called once at the start of every frame.
    virtual void Pump() = 0;

    // The process's service: a local one until Install gives another.
    static Adverts& Current();
    static void Install(std::unique_ptr<Adverts> adverts);
};

}  // namespace fen
