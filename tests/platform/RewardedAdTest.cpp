/*
 * Drives rewarded ads through three set-ups: no service installed, the desktop service with its
 * timed video, and a fake that moves only when told. A test creates an ad, lets the recorder
 * listen to it, calls LoadAd and Show, then runs frames. State such as IsLoaded can change at
 * once, but events are queued and reach listeners in a later frame, so each check of the recorded
 * events needs a frame run first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/DesktopRewardedAds.h"
#include "platform/ads/FakeRewardedAds.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/Widgets.h"

using namespace eng;
using namespace eng::ads;

namespace {

// The event names an ad raised, in order, with the reward amount for earned rewards.
struct Recorder : Component {
    std::vector<std::string> events;
    // Several ads can be watched by one recorder; their events then share a single list, in order
    // of arrival. Passing the component as owner ties the listeners to its life.
    void Watch(RewardedAd& ad) {
        ad.OnAdLoaded.AddListener(*this,
                                  [this](const Object*, const AdEventArgs&) { events.push_back("loaded"); });
        ad.OnAdFailedToLoad.AddListener(*this, [this](const Object*, const AdEventArgs& a) {
            events.push_back("failed to load: " + a.message);
        });
        ad.OnAdFailedToShow.AddListener(
            *this, [this](const Object*, const AdEventArgs&) { events.push_back("failed to show"); });
        ad.OnAdClosed.AddListener(*this,
                                  [this](const Object*, const AdEventArgs&) { events.push_back("closed"); });
        // The amount is cut to a whole number so that the text can be compared exactly, as in
        // "earned 25".
        ad.OnUserEarnedReward.AddListener(*this, [this](const Object* sender, const Reward& r) {
            events.push_back("earned " + std::to_string(static_cast<int>(r.amount)));
            EXPECT_NE(sender, nullptr);
        });
    }
};

struct AdFixture : ::testing::Test {
    Engine engine;
    HeadlessRunner run{engine};
    // The engine owns the recorder, so this reference holds as long as the fixture's engine does.
    // It must stay below engine, which is initialised first.
    Recorder& recorder = engine.CreateObject("Recorder").AddComponent<Recorder>();
};

TEST_F(AdFixture, WithoutAServiceEveryLoadFails) {
    auto ad = CreateRewardedAd(engine, kTestRewardedUnit);
    EXPECT_EQ(ad->adUnitId(), kTestRewardedUnit);
    recorder.Watch(*ad);
    ad->LoadAd({});
    // Showing an ad that has not loaded raises a failure event instead of throwing. Both failures
    // wait for the next frame and arrive in the order of the calls.
    ad->Show();
    EXPECT_TRUE(recorder.events.empty());  // never inside the caller
    run.RunFrames(1);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{
                                   "failed to load: no rewarded-ad service is installed", "failed to show"}));
    EXPECT_FALSE(ad->IsLoaded());
}

TEST_F(AdFixture, DesktopAdLoadsAfterItsDelayAndPaysOnlyForAVideoWatchedToTheEnd) {
    DesktopAdSettings s;
    s.loadSeconds = 1;
    s.video.seconds = 3;
    s.reward.amount = 25;
    engine.Install<RewardedAdService>(std::make_unique<DesktopRewardedAds>(s));
    // The audio system is installed so that its pause flag can be read while the video plays.
    auto& audio = AudioSystem::Install(engine, {.backend = AudioBackendKind::Null});

    auto ad = CreateRewardedAd(engine, "unit");
    recorder.Watch(*ad);
    ad->Show();  // not loaded yet
    ad->LoadAd({});
    // The load takes 1 s: at 0.9 s it is still pending, at 1.1 s it is done.
    run.RunSeconds(0.9);
    EXPECT_FALSE(ad->IsLoaded());
    run.RunSeconds(0.2);
    EXPECT_TRUE(ad->IsLoaded());
    // IsLoaded is already true here; the extra frame gives the queued "loaded" event time to
    // arrive.
    run.RunFrames(1);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"failed to show", "loaded"}));

    ad->Show();
    SceneObject* panel = engine.Find(VideoPanel::kObjectName);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetComponent<UiCanvas>()->sortOrder, VideoPanel::kSortOrder);
    EXPECT_TRUE(audio.paused());  // the game's sound holds while the video plays
    // Showing uses the ad up at once, before the video ends.
    EXPECT_FALSE(ad->IsLoaded());
    // At 2.5 s of a 3 s video nothing new may be raised; one second later, at 3.5 s, the reward
    // has been paid and the panel removed.
    run.RunSeconds(2.5);
    EXPECT_EQ(recorder.events.size(), 2u);
    run.RunSeconds(1);
    EXPECT_EQ(recorder.events.back(), "earned 25");
    EXPECT_EQ(engine.Find(VideoPanel::kObjectName), nullptr);
    EXPECT_FALSE(audio.paused());
    EXPECT_FALSE(ad->IsLoaded());  // shown once; the game loads the next

    auto second = CreateRewardedAd(engine, "unit");
    recorder.Watch(*second);
    second->LoadAd({});
    run.RunSeconds(1.2);
    second->Show();
    run.RunFrames(1);
    // Skipping closes the ad without a reward. The 4 s that follow outlast the 3 s video, so a
    // payout still running after the skip would show up in the count, which stays at the one
    // reward from the first ad.
    engine.Find(VideoPanel::kSkipButtonName)->GetComponent<Button>()->Click();
    run.RunSeconds(4);
    EXPECT_EQ(recorder.events.back(), "closed");
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "earned 25"), 1);
}

TEST_F(AdFixture, DesktopAdsCanFailToLoadAndDroppedAdsRaiseNothing) {
    DesktopAdSettings s;
    s.loadSeconds = 0.5f;
    s.failLoads = true;
    engine.Install<RewardedAdService>(std::make_unique<DesktopRewardedAds>(s));
    auto ad = CreateRewardedAd(engine, "unit");
    recorder.Watch(*ad);
    ad->LoadAd({});
    run.RunSeconds(1);
    EXPECT_EQ(recorder.events, std::vector<std::string>{"failed to load: no ad to show (offline)"});

    auto dropped = CreateRewardedAd(engine, "unit");
    recorder.Watch(*dropped);
    dropped->LoadAd({});
    // The ad is dropped just before its 0.5 s load would fail. The further second passes that
    // moment, and the list still holds only the first ad's failure.
    run.RunSeconds(0.49);
    dropped.reset();
    run.RunSeconds(1);
    EXPECT_EQ(recorder.events.size(), 1u);
}

TEST_F(AdFixture, FakeAdsDoOnlyWhatTheTestSays) {
    FakeRewardedAds& fake = InstallFakeRewardedAds(engine);
    // There is no last ad until one has been created.
    EXPECT_THROW(fake.last(), std::logic_error);
    auto ad = CreateRewardedAd(engine, "unit");
    recorder.Watch(*ad);
    ad->LoadAd({});
    // Time alone completes nothing on the fake, however long the frames run.
    run.RunSeconds(5);
    EXPECT_FALSE(ad->IsLoaded());
    EXPECT_EQ(fake.last().loadCount, 1);
    EXPECT_TRUE(fake.last().requests.at(0).empty());

    fake.last().CompleteLoad();
    ad->Show();
    EXPECT_TRUE(fake.last().showing);
    // The reward given here is passed on unchanged, so a test can pick an amount that no setting
    // would produce.
    fake.last().FinishWatching({"coins", 999});
    run.RunFrames(1);
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"loaded", "earned 999"}));
    EXPECT_EQ(fake.created().size(), 1u);

    fake.autoLoad = true;
    auto next = CreateRewardedAd(engine, "unit");
    next->LoadAd({});
    // With autoLoad the ad is loaded as soon as LoadAd returns, without a frame.
    EXPECT_TRUE(next->IsLoaded());
}

TEST_F(AdFixture, EventsLearntOnAnotherThreadArriveOnTheFrameThread) {
    FakeRewardedAds& fake = InstallFakeRewardedAds(engine);
    auto ad = CreateRewardedAd(engine, "unit");
    const std::thread::id frameThread = std::this_thread::get_id();
    std::thread::id seenOn;
    ad->OnUserEarnedReward.AddListener(
        recorder, [&](const Object*, const Reward&) { seenOn = std::this_thread::get_id(); });
    // Joining first means the other thread has finished before seenOn is read, so the two threads
    // do not race. A default id then shows that the listener did not run on that thread; the next
    // frame calls it on this one.
    std::thread([&] { fake.last().FinishWatching(); }).join();
    EXPECT_EQ(seenOn, std::thread::id());
    run.RunFrames(1);
    EXPECT_EQ(seenOn, frameThread);
}

}  // namespace
