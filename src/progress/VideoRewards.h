#pragma once
// Rewarded videos outlive the screen that asked for one: a player who leaves the garage or the
// coin store while the video plays still has its coins paid into the progress store.
#include <cstdint>
#include <memory>
#include <vector>

#include "host/HostAnswers.h"
#include "platform/ads/RewardedAd.h"
#include "platform/core/Engine.h"

// The host answers "GameVideo" by calling AddMoneyCallBack on the object named like the garage,
// which may be gone by then. This stand-in carries that name for the run, created after the
// garage that asked (so a live garage is found first): it passes the answer to a newer garage,
// or pays the coins itself when there is none.
class GarageVideoStandIn : public eng::Component {
public:
    static constexpr const char* kObjectName = kGarageObject;

    // One stand-in while a video is outstanding (a second call keeps the first).
    static void Expect(eng::Engine& engine);
    // The garage got the answer itself: nothing is outstanding any more.
    static void Dismiss(eng::Engine& engine);

    GarageVideoStandIn();
    void AddMoneyCallBack();
};

// Holds the coin store's rewarded ads from the moment one is shown until it ends, and pays the
// reward of one whose shop is gone by then (the shop pays its own while it is there).
class RewardCustody : public eng::Component {
public:
    // The run's one, on its own object that survives scene loads.
    static RewardCustody& Of(eng::Engine& engine);

    void Keep(std::shared_ptr<eng::ads::RewardedAd> ad, eng::Component& shop, int32_t coins);
    size_t held() const { return held_.size(); }

protected:
    void OnFrame() override;

private:
    struct Held {
        std::shared_ptr<eng::ads::RewardedAd> ad;
        eng::Ref<eng::Component> shop;
        int32_t coins = 0;
        bool ended = false;
    };
    Held* Find(const eng::Object* ad);
    std::vector<Held> held_;
};
