#pragma once
// A scripted rewarded-ad service for tests: nothing happens on its own; the test says when a load
// completes or fails and how a shown ad ends. Events still arrive on the frame thread at the
// start of the next frame, as with every backend.
//
//   auto& ads = eng::ads::InstallFakeRewardedAds(engine);
//   ... the game requests an ad ...
//   ads.last().CompleteLoad();  run.RunFrames(1);
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/RewardedAd.h"

namespace eng::ads {

class FakeRewardedAd final : public RewardedAd {
public:
    FakeRewardedAd(Engine& engine, const std::string& adUnitId, bool autoLoad)
        : RewardedAd(engine, adUnitId), autoLoad_(autoLoad) {}

    void LoadAd(const AdRequest& request) override;
    bool IsLoaded() const override { return loaded_; }
    void Show() override;

    // Scripted outcomes.
    void CompleteLoad();
    void FailLoad(std::string why = "no fill");
    // The shown ad played to its end.
    void FinishWatching(Reward reward = {"coins", 10});
    // The shown ad was dismissed early.
    void Skip();

    int loadCount = 0;
    int showCount = 0;
    std::vector<AdRequest> requests;
    bool showing = false;

private:
    bool autoLoad_;
    bool loaded_ = false;
};

class FakeRewardedAds final : public RewardedAdService {
public:
    bool autoLoad = false;  // loads complete as soon as they are asked for
    std::shared_ptr<RewardedAd> CreateRewardedAd(Engine& engine, const std::string& adUnitId) override;

    // Every ad made, dropped ones included (kept alive here, so their events can still be scripted).
    const std::vector<std::shared_ptr<FakeRewardedAd>>& created() const { return created_; }
    // The newest ad; throws std::logic_error when none was made.
    FakeRewardedAd& last() const;

private:
    std::vector<std::shared_ptr<FakeRewardedAd>> created_;
};

FakeRewardedAds& InstallFakeRewardedAds(Engine& engine);

}  // namespace eng::ads
