#pragma once
// The rewarded-ad service: a rewarded ad is created for an ad unit, loaded with a request, asked
// whether it is loaded and shown once. Its events are always raised on the frame thread, at the
// start of a frame, whatever thread the backend learnt them on.
//
//   auto ad = eng::ads::CreateRewardedAd(engine, eng::ads::kTestRewardedUnit);
//   ad->OnUserEarnedReward.AddListener(shop, [](const eng::Object*, const eng::ads::Reward& r) { ... });
//   ad->LoadAd(eng::ads::AdRequest{});
//   ...
//   if (ad->IsLoaded()) ad->Show();
//
// Backends: the desktop simulation (DesktopRewardedAds.h), a scripted fake for tests
// (FakeRewardedAds.h), and "unavailable" when no service is installed (every load fails).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdPlaces.h"
#include "platform/core/Engine.h"
#include "platform/core/Event.h"

namespace eng::ads {

// What to ask the service for. An empty request has no keywords and no extras.
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> extras;
    bool empty() const { return keywords.empty() && extras.empty(); }
};

struct AdEventArgs {
    std::string message;  // why a load or a show failed; empty otherwise
};

struct Reward {
    std::string type;
    double amount = 0;
};

class RewardedAd : public Object, public std::enable_shared_from_this<RewardedAd> {
public:
    using AdEvent = Event<const Object*, const AdEventArgs&>;
    using RewardEvent = Event<const Object*, const Reward&>;

    ~RewardedAd() override = default;

    const std::string& adUnitId() const { return adUnitId_; }
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    // Shows a loaded ad; an ad that is not loaded raises OnAdFailedToShow.
    virtual void Show() = 0;

    AdEvent OnAdLoaded;
    AdEvent OnAdFailedToLoad;
    AdEvent OnAdFailedToShow;
    AdEvent OnAdClosed;  // dismissed before the end: no reward
    RewardEvent OnUserEarnedReward;

protected:
    RewardedAd(Engine& engine, std::string adUnitId) : engine_(engine), adUnitId_(std::move(adUnitId)) {}
    Engine& engine() const { return engine_; }

    // Raises an event at the start of the next frame, on the frame thread; any thread may call it.
    // Nothing is raised for an ad that has been dropped by then.
    void RaiseLoaded() { Raise(&RewardedAd::OnAdLoaded, {}); }
    void RaiseFailedToLoad(std::string why) { Raise(&RewardedAd::OnAdFailedToLoad, {std::move(why)}); }
    void RaiseFailedToShow(std::string why) { Raise(&RewardedAd::OnAdFailedToShow, {std::move(why)}); }
    void RaiseClosed() { Raise(&RewardedAd::OnAdClosed, {}); }
    void RaiseEarned(Reward reward);

private:
    void Raise(AdEvent RewardedAd::*event, AdEventArgs args);

    Engine& engine_;
    std::string adUnitId_;
};

// Creates rewarded ads; installed in the engine as a service (and stepped as a system when the
// backend needs frames, as the desktop simulation does).
class RewardedAdService : public System {
public:
    virtual std::shared_ptr<RewardedAd> CreateRewardedAd(Engine& engine, const std::string& adUnitId) = 0;
};

// A rewarded ad from the installed service; without one, an ad whose every load fails.
std::shared_ptr<RewardedAd> CreateRewardedAd(Engine& engine, const std::string& adUnitId);

}  // namespace eng::ads
