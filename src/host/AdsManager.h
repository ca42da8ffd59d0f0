#pragma once
// Holder of the rewarded-ad service's places for a banner, an interstitial and a rewarded ad.
// Its ad operations do nothing (the player's ads come from the host activity and the coin store);
// it exists for the whole run so that screens can test for it. Later copies destroy themselves.
#include <memory>
#include <string>

#include "platform/ads/AdPlaces.h"
#include "platform/core/Engine.h"

class AdsManager : public eng::Component {
public:
    std::shared_ptr<eng::ads::BannerView> bannerView;
    std::shared_ptr<eng::ads::InterstitialAd> interstitial;
    std::shared_ptr<eng::ads::RewardedAd> rewarded;
    std::string bannerId = eng::ads::kTestBannerUnit;
    std::string interstitialId = eng::ads::kTestInterstitialUnit;
    std::string rewardedId = eng::ads::kTestRewardedUnit;

    // The engine's live ad service holder.
    static eng::Ref<AdsManager>& instance(eng::Engine& engine) {
        return engine.Local<eng::Ref<AdsManager>>();
    }

    AdsManager();

    void RequestBanner() {}
    void DestroyBanner() {}
    void RequestInterstitial() {}
    void ShowInterstitialAd() {}
    void RequestRewardedAd() {}
    void ShowRewardedAd() {}
    // No ad is ever registered with these.
    void HandleRewardedAdClosed(const eng::Object* sender, const eng::ads::AdEventArgs& args) {}
    void HandleUserEarnedReward(const eng::Object* sender, const eng::ads::Reward& reward) {}
    void HandleRewardedAdLoaded(const eng::Object* sender, const eng::ads::AdEventArgs& args) {}

protected:
    void OnCreate() override;
};
