/*
 * Lets a test play the part of the ad backend. LoadAd and Show record each call, and the outcome
 * methods then set the flags and raise the matching event.
 */
#include "platform/ads/FakeRewardedAds.h"

#include <stdexcept>

namespace eng::ads {

void FakeRewardedAd::LoadAd(const AdRequest& request) {
    ++loadCount;
    requests.push_back(request);
    // The ad is loaded before this call returns, though the loaded event is still posted for
    // later.
    if (autoLoad_) CompleteLoad();
}

void FakeRewardedAd::Show() {
    ++showCount;
    if (!loaded_) {
        RaiseFailedToShow("the ad is not loaded");
        return;
    }
    // Showing uses up the load, so another Show fails until CompleteLoad runs again.
    loaded_ = false;
    showing = true;
}

void FakeRewardedAd::CompleteLoad() {
    loaded_ = true;
    RaiseLoaded();
}

void FakeRewardedAd::FailLoad(std::string why) {
    loaded_ = false;
    RaiseFailedToLoad(std::move(why));
}

void FakeRewardedAd::FinishWatching(Reward reward) {
    showing = false;
    RaiseEarned(std::move(reward));
}

void FakeRewardedAd::Skip() {
    showing = false;
    RaiseClosed();
}

std::shared_ptr<RewardedAd> FakeRewardedAds::CreateRewardedAd(Engine& engine, const std::string& adUnitId) {
    auto ad = std::make_shared<FakeRewardedAd>(engine, adUnitId, autoLoad);
    created_.push_back(ad);
    return ad;
}

FakeRewardedAd& FakeRewardedAds::last() const {
    if (created_.empty()) throw std::logic_error("FakeRewardedAds: no rewarded ad has been created");
    return *created_.back();
}

FakeRewardedAds& InstallFakeRewardedAds(Engine& engine) {
    auto service = std::make_unique<FakeRewardedAds>();
    // Taken before the move, which passes on ownership without relocating the object, so the
    // reference stays valid while the engine keeps the service.
    FakeRewardedAds& ref = *service;
    engine.Install<RewardedAdService>(std::move(service));
    return ref;
}

}  // namespace eng::ads
