/*
 * Carries ad events to the frame thread and chooses where ads come from. Both raising functions
 * post a closure that holds the ad weakly and invokes its event later; creation falls back to a
 * stub that fails.
 */
#include "platform/ads/RewardedAd.h"

namespace eng::ads {

void RewardedAd::Raise(AdEvent RewardedAd::*event, AdEventArgs args) {
    // This needs an ad owned by a shared_ptr. One made any other way yields an empty pointer here
    // and its events silently vanish.
    std::weak_ptr<RewardedAd> self = weak_from_this();
    engine_.PostToFrameThread([self, event, args = std::move(args)] {
        // The locked pointer keeps the ad alive while its listeners run, even if one of them drops
        // the game's last reference.
        if (auto ad = self.lock()) (ad.get()->*event).Invoke(ad.get(), args);
    });
}

void RewardedAd::RaiseEarned(Reward reward) {
    std::weak_ptr<RewardedAd> self = weak_from_this();
    engine_.PostToFrameThread([self, reward = std::move(reward)] {
        if (auto ad = self.lock()) ad->OnUserEarnedReward.Invoke(ad.get(), reward);
    });
}

namespace {

// What a build without an ad service gets: every load fails, so the game behaves as offline.
class UnavailableRewardedAd final : public RewardedAd {
public:
    UnavailableRewardedAd(Engine& engine, const std::string& adUnitId) : RewardedAd(engine, adUnitId) {}
    void LoadAd(const AdRequest&) override { RaiseFailedToLoad("no rewarded-ad service is installed"); }
    bool IsLoaded() const override { return false; }
    void Show() override { RaiseFailedToShow("the ad is not loaded"); }
};

}  // namespace

std::shared_ptr<RewardedAd> CreateRewardedAd(Engine& engine, const std::string& adUnitId) {
    if (auto* service = engine.TryService<RewardedAdService>())
        return service->CreateRewardedAd(engine, adUnitId);
    return std::make_shared<UnavailableRewardedAd>(engine, adUnitId);
}

}  // namespace eng::ads
