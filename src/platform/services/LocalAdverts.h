#pragma once
// An advertising service that behaves like the real one without a network: loads answer a few frames later, a shown
// advert stays on screen for a few frames (or seconds, in a window) and then closes, a rewarded video earns its
// reward just before it closes. Every step is a "PLATFORM, adverts: " log line. Tests script failed loads, videos
// closed early and clicks that leave the application.

#include <cstdint>
#include <deque>

#include "platform/services/Adverts.h"

namespace fen {

struct LocalAdvertsOptions {
    int loadFrames = 3;        // frames from a load to its answer, at least 1
    int showFrames = 6;        // frames a shown advert stays up, at least 1
    double showSeconds = 0.0;  // above 0: real seconds it stays up instead
};

class LocalAdverts : public Adverts {
  public:
    enum class Showing : std::uint8_t { None, Interstitial, RewardedVideo };

    explicit LocalAdverts(LocalAdvertsOptions options = {});
    ~LocalAdverts() override;

    std::shared_ptr<BannerView> CreateBanner(std::string_view unitId) override;
    std::shared_ptr<InterstitialAd> CreateInterstitial(std::string_view unitId) override;
    RewardedVideoAd* RewardedVideo() override;
    void Pump() override;

    // The next count loads (of any kind) fail with the message.
    void FailNextLoads(int count, std::string message = "No fill");
    // The next rewarded video shown closes without earning its reward.
    void CloseNextVideoEarly() { m_closeNextVideoEarly = true; }
    // The player taps the advert on screen: it reports leaving the application, then closes.
    void LeaveApplication();

    // What a player sees: a loaded banner that is not hidden, and the full-screen advert up.
    bool BannerShown() const;
    Showing ShowingNow() const { return m_showing; }
    // The unit of the advert up, empty when none.
    const std::string& ShowingUnit() const { return m_showingUnit; }
    // Loads asked for so far, of every kind.
    int LoadRequests() const { return m_loadRequests; }

  private:
    template <class Self>
    class LocalAd;
    class LocalBanner;
    class LocalInterstitial;
    class LocalRewardedVideo;
    struct Pending {
        std::uint64_t due;
        std::function<void()> deliver;
    };

    // Runs deliver on a later frame: after delay pumps.
    void Later(int delay, std::function<void()> deliver);
    // Whether this load fails, and with what message.
    bool TakeFailure(std::string& message);
    void BeginShow(Showing kind, const std::string& unit);
    void EndShow();

    LocalAdvertsOptions m_options;
    // The adverts made here outlive nothing: they check this before they reach the service.
    std::shared_ptr<LocalAdverts*> m_self;
    std::uint64_t m_frame = 0;
    std::deque<Pending> m_pending;
    std::unique_ptr<LocalRewardedVideo> m_rewardedVideo;
    std::vector<std::weak_ptr<LocalBanner>> m_banners;
    int m_failLoads = 0;
    std::string m_failMessage;
    bool m_closeNextVideoEarly = false;
    int m_loadRequests = 0;

    Showing m_showing = Showing::None;
    std::string m_showingUnit;
    std::weak_ptr<LocalInterstitial> m_showingInterstitial;
    std::uint64_t m_showEndFrame = 0;
    double m_showEndSeconds = 0.0;
    bool m_rewardEarned = false;
};

}  // namespace fen
