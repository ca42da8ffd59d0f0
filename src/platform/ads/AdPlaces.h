#pragma once
// The places the game holds for the ad service's ads, and the service's test ad units. Rewarded
// ads are defined in RewardedAd.h; banners and interstitials stay opaque (the host shows those).
namespace eng::ads {

class BannerView;
class InterstitialAd;
class RewardedAd;
struct AdEventArgs;
struct Reward;

// Test units: they always serve test ads and never pay. Release builds set their own.
inline constexpr const char* kTestBannerUnit = "test-unit/banner";
inline constexpr const char* kTestInterstitialUnit = "test-unit/interstitial";
inline constexpr const char* kTestRewardedUnit = "test-unit/rewarded";

}  // namespace eng::ads
