#pragma once
// The rewarded-ad service of desktop builds: an ad loads after a short delay and plays as the
// skippable full-screen video panel; watching to the end earns the reward, skipping closes it.
//
//   engine.Install<eng::ads::RewardedAdService>(std::make_unique<eng::ads::DesktopRewardedAds>());
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/RewardedAd.h"
#include "platform/ads/VideoPanel.h"

namespace eng::ads {

struct DesktopAdSettings {
    float loadSeconds = 1.5f;  // real seconds from LoadAd to loaded
    VideoPanelSettings video;
    Reward reward{"coins", 10};
    bool failLoads = false;  // every load fails, as when offline
};

class DesktopRewardedAd;

class DesktopRewardedAds final : public RewardedAdService {
public:
    explicit DesktopRewardedAds(DesktopAdSettings settings = {}) : settings_(std::move(settings)) {}
    std::shared_ptr<RewardedAd> CreateRewardedAd(Engine& engine, const std::string& adUnitId) override;
    // Advances the loads by the frame's real time.
    void BeginFrame(Engine& engine) override;
    const DesktopAdSettings& settings() const { return settings_; }

private:
    DesktopAdSettings settings_;
    std::vector<std::weak_ptr<DesktopRewardedAd>> ads_;
};

}  // namespace eng::ads
