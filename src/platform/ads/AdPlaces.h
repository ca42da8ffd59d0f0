#pragma once
// What the game holds of the rewarded-ad service's ads: opaque places, never created by the game
// itself, and the service's test ad units.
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
