/*
 * Keeps the first holder in an engine-local reference and destroys the object of a later one.
 */
#include "host/AdsManager.h"

AdsManager::AdsManager() {
    using Self = AdsManager;
    ExposeMembers(this, {{"RequestBanner", &Self::RequestBanner},
                         {"DestroyBanner", &Self::DestroyBanner},
                         {"RequestInterstitial", &Self::RequestInterstitial},
                         {"ShowInterstitialAd", &Self::ShowInterstitialAd},
                         {"RequestRewardedAd", &Self::RequestRewardedAd},
                         {"ShowRewardedAd", &Self::ShowRewardedAd}});
}

void AdsManager::OnCreate() {
    eng::Ref<AdsManager>& live = instance(engine());
    if (!live) {
        live = this;
    } else {
        // This destroys the whole scene object, not just the component, so whatever else sits on
        // it goes too.
        engine().Destroy(object());
    }
    engine().DontDestroyOnLoad(object());
}
