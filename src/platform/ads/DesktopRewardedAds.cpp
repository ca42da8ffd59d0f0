/*
 * Simulates rewarded ads with a timer and a video panel. LoadAd starts a countdown, BeginFrame
 * runs it down for the ads still alive, and Show hands a loaded ad to the panel, whose answer
 * becomes the reward or the closed event. The service keeps weak pointers only, so an ad the game
 * drops stops loading.
 */
#include "platform/ads/DesktopRewardedAds.h"

#include <algorithm>

namespace eng::ads {

class DesktopRewardedAd final : public RewardedAd {
public:
    DesktopRewardedAd(Engine& engine, const std::string& adUnitId, const DesktopAdSettings& settings)
        : RewardedAd(engine, adUnitId), settings_(settings) {}

    void LoadAd(const AdRequest&) override {
        // A repeated call neither restarts the timer nor disturbs a loaded or playing ad. Idle and
        // Used pass, so the same object can load again after a failure or a showing.
        if (state_ == State::Loading || state_ == State::Loaded || state_ == State::Showing) return;
        state_ = State::Loading;
        untilLoaded_ = settings_.loadSeconds;
    }
    bool IsLoaded() const override { return state_ == State::Loaded; }
    void Show() override {
        if (state_ != State::Loaded) {
            RaiseFailedToShow("the ad is not loaded");
            return;
        }
        if (VideoPanel::Showing(engine())) {
            RaiseFailedToShow("another video is playing");  // stays loaded for the next press
            return;
        }
        state_ = State::Showing;
        // Held weakly so the panel does not keep the ad alive: if the game drops the ad during the
        // video, the callback finds nothing and no event is raised.
        std::weak_ptr<RewardedAd> self = weak_from_this();
        VideoPanel::Show(engine(), settings_.video, [self](bool watched) {
            auto ad = std::static_pointer_cast<DesktopRewardedAd>(self.lock());
            if (!ad) return;
            ad->state_ = State::Used;  // an ad plays once; the game loads the next one
            // The endings exclude each other: a watched ad raises the reward and no closed event.
            if (watched) {
                ad->RaiseEarned(ad->settings_.reward);
            } else {
                ad->RaiseClosed();
            }
        });
    }

    void Advance(float seconds) {
        if (state_ != State::Loading) return;
        // With loadSeconds 1.5 and frames of 0.5 s, the time left goes 1, 0.5, 0 and the third
        // frame ends the load. Even a zero delay waits for the next BeginFrame.
        untilLoaded_ -= seconds;
        if (untilLoaded_ > 0) return;
        if (settings_.failLoads) {
            state_ = State::Idle;
            RaiseFailedToLoad("no ad to show (offline)");
        } else {
            state_ = State::Loaded;
            RaiseLoaded();
        }
    }

private:
    enum class State { Idle, Loading, Loaded, Showing, Used };
    DesktopAdSettings settings_;
    State state_ = State::Idle;
    float untilLoaded_ = 0;
};

std::shared_ptr<RewardedAd> DesktopRewardedAds::CreateRewardedAd(Engine& engine,
                                                                 const std::string& adUnitId) {
    auto ad = std::make_shared<DesktopRewardedAd>(engine, adUnitId, settings_);
    ads_.push_back(ad);
    return ad;
}

void DesktopRewardedAds::BeginFrame(Engine& engine) {
    std::erase_if(ads_, [](const std::weak_ptr<DesktopRewardedAd>& w) { return w.expired(); });
    const float dt = engine.time().unscaledFrameTime();
    // A copy: an ad's listeners run later (posted), but stay safe if that ever changes.
    auto ads = ads_;
    for (auto& weak : ads)
        if (auto ad = weak.lock()) ad->Advance(dt);
}

}  // namespace eng::ads
