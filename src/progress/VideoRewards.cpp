#include "progress/VideoRewards.h"

#include "progress/PlayerPrefsController.h"
#include "progress/PlayerSelecionController.h"

// ---------------------------------------------------------------- the garage's video

GarageVideoStandIn::GarageVideoStandIn() {
    Expose(kAddMoneyCallBack, [this] { AddMoneyCallBack(); });
}

void GarageVideoStandIn::Expect(eng::Engine& engine) {
    if (engine.FindObjectOfType<GarageVideoStandIn>()) return;
    eng::SceneObject& o = engine.CreateObject(kObjectName);
    engine.DontDestroyOnLoad(o);
    o.AddComponent<GarageVideoStandIn>();
}

void GarageVideoStandIn::Dismiss(eng::Engine& engine) {
    // The whole object goes, not just the component, so its borrowed name goes with it.
    for (GarageVideoStandIn* s : engine.FindObjectsOfType<GarageVideoStandIn>()) engine.Destroy(s->object());
}

void GarageVideoStandIn::AddMoneyCallBack() {
    engine().Destroy(object());
    // A garage opened since is the one the player sees: it pays and shows the coins.
    if (auto* garage = engine().FindObjectOfType<PlayerSelecionController>()) {
        garage->AddMoneyCallBack();
        return;
    }
    if (auto* prefs = PlayerPrefsController::instance(engine()).get())
        prefs->AddTotalCoins(PlayerSelecionController::kVideoReward);
}

// ---------------------------------------------------------------- the coin store's video

RewardCustody& RewardCustody::Of(eng::Engine& engine) {
    if (auto* custody = engine.FindObjectOfType<RewardCustody>()) return *custody;
    eng::SceneObject& o = engine.CreateObject("RewardCustody");
    engine.DontDestroyOnLoad(o);
    return o.AddComponent<RewardCustody>();
}

RewardCustody::Held* RewardCustody::Find(const eng::Object* ad) {
    // Ended entries are passed over, so a close that follows the reward finds nothing left to
    // change.
    for (Held& h : held_)
        if (h.ad.get() == ad && !h.ended) return &h;
    return nullptr;
}

void RewardCustody::Keep(std::shared_ptr<eng::ads::RewardedAd> ad, eng::Component& shop, int32_t coins) {
    if (!ad) return;
    // A second entry for the same ad would bring a second listener, and one reward would be paid
    // twice.
    for (const Held& h : held_)
        if (h.ad == ad) return;
    // The handlers hold a bare pointer, used only for comparison; a shared one would make the ad
    // own itself through its own listeners.
    const eng::Object* key = ad.get();
    ad->OnUserEarnedReward.AddListener(*this, [this, key](const eng::Object*, const eng::ads::Reward&) {
        Held* h = Find(key);
        if (!h) return;
        h->ended = true;
        if (h->shop) return;  // the shop's own handler pays, with its falling coins
        if (auto* prefs = PlayerPrefsController::instance(engine()).get()) {
            prefs->AddReward(PlayerPrefsController::totalCoins, h->coins, 0,
                             PlayerPrefsController::kMaxCoins);
            prefs->PlayerPrefTotalCoin();
        }
    });
    auto end = [this, key](const eng::Object*, const eng::ads::AdEventArgs&) {
        if (Held* h = Find(key)) h->ended = true;
    };
    ad->OnAdClosed.AddListener(*this, end);
    ad->OnAdFailedToShow.AddListener(*this, end);
    // Moved last, since the subscriptions above still use the pointer.
    held_.push_back({std::move(ad), &shop, coins, false});
}

void RewardCustody::OnFrame() {
    // Dropped here, not inside the ad's own event: that would free the ad while it calls us.
    std::erase_if(held_, [](const Held& h) { return h.ended; });
}
