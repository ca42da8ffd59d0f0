#include "platform/ads/VideoPanel.h"

#include <cmath>
#include <stdexcept>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiNavigation.h"
#include "platform/ui/UiRect.h"
#include "platform/ui/Widgets.h"

namespace eng::ads {

namespace {

const Color kScreen{0.02f, 0.02f, 0.03f, 0.96f};
const Color kTitle{1, 1, 1, 1};
const Color kSkip{0.85f, 0.85f, 0.85f, 1};

Text& AddLabel(Engine& e, const char* name, Transform& parent, Vec2 anchor, Vec2 size,
               const std::string& text, float fontSize) {
    SceneObject& o = e.CreateObject(name, &parent);
    o.AddComponent<UiRect>().Place(anchor, Vec2(0.0f), size);
    Text& t = o.AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = kTitle;
    return t;
}

}  // namespace

bool VideoPanel::Showing(Engine& engine) {
    // A finished one stays until the end of its frame.
    for (const VideoPanel* panel : engine.FindObjectsOfType<VideoPanel>())
        if (!panel->finished_) return true;
    return false;
}

VideoPanel& VideoPanel::Show(Engine& engine, const VideoPanelSettings& settings,
                             std::function<void(bool)> done) {
    // Checked before anything is created, so a refused call leaves no objects behind and the sound
    // untouched.
    if (Showing(engine)) throw std::logic_error("a video is already playing");
    SceneObject& root = engine.CreateObject(kObjectName);
    engine.DontDestroyOnLoad(root);
    root.AddComponent<UiCanvas>().sortOrder = kSortOrder;
    root.AddComponent<UiRect>().Stretch();
    // The dark screen takes every touch, so nothing of the game below reacts while it plays.
    root.AddComponent<Image>().color = kScreen;

    AddLabel(engine, "AdVideoTitle", root.transform(), {0.5f, 0.5f}, {900, 80}, settings.title, 56);
    Text& countdown =
        AddLabel(engine, "AdVideoCountdown", root.transform(), {0.5f, 0.35f}, {600, 60}, "", 36);

    SceneObject& skip = engine.CreateObject(kSkipButtonName, &root.transform());
    // Big enough for a thumb on a small phone (9 mm), in the corner away from the countdown.
    skip.AddComponent<UiRect>().Place({1, 1}, {32, 28}, {220, 112});
    skip.AddComponent<Image>().color = kSkip;
    Button& skipButton = skip.AddComponent<Button>();
    SceneObject& skipLabel = engine.CreateObject("AdVideoSkipLabel", &skip.transform());
    skipLabel.AddComponent<UiRect>().Stretch(4);
    Text& skipText = skipLabel.AddComponent<Text>();
    skipText.text = settings.skipLabel;
    skipText.fontSize = 32;

    VideoPanel& panel = root.AddComponent<VideoPanel>();
    // A zero or negative length becomes 0, and the panel then finishes as watched on its first
    // OnFrame.
    panel.remaining_ = settings.seconds > 0 ? settings.seconds : 0;
    panel.countdown_ = &countdown;
    panel.secondsUnit_ = settings.secondsUnit;
    panel.done_ = std::move(done);
    skipButton.onClick.AddListener(panel, [&panel] { panel.Skip(); });
    // The keys and the controller skip too, and reach nothing beneath.
    auto& navigation = root.AddComponent<UiNavigation>();
    navigation.modal = true;
    navigation.SetFocus(&skipButton);
    // Fills the countdown at once; it was created empty and would otherwise stay blank until the
    // first OnFrame.
    panel.ShowRemaining();
    if (auto* audio = engine.TryService<AudioSystem>()) {
        // Remembered so that Finish puts back the earlier state instead of starting sound that was
        // already paused before the video.
        panel.audioWasPaused_ = audio->paused();
        audio->SetPaused(true);
    }
    return panel;
}

void VideoPanel::OnFrame() {
    if (finished_) return;
    remaining_ -= engine().time().unscaledFrameTime();
    if (remaining_ <= 0) {
        remaining_ = 0;
        Finish(true);
        return;
    }
    ShowRemaining();
}

void VideoPanel::ShowRemaining() {
    // Rounding up keeps the last second visible: 4.2 left shows 5 and 0.1 shows 1, so the label
    // does not reach 0 while time remains.
    if (auto* t = countdown_.get())
        t->text = std::to_string(static_cast<int>(std::ceil(remaining_))) + secondsUnit_;
}

void VideoPanel::Finish(bool watched) {
    if (finished_) return;
    // Set before the callback runs, so a second Finish does nothing and the callback may itself
    // open the next video. The sound is also restored first, so that next panel records the game's
    // own pause state and not this one's.
    finished_ = true;
    if (auto* audio = engine().TryService<AudioSystem>()) audio->SetPaused(audioWasPaused_);
    engine().Destroy(object());
    // Moved into a local so the call does not run from a member of the panel, which has just been
    // handed over for destruction. An empty callback is allowed and skipped.
    auto done = std::move(done_);
    if (done) done(watched);
}

void VideoPanel::OnDestroy() {
    // Removed from outside (the engine shutting down): nobody is told, nothing is granted.
    if (!finished_) {
        finished_ = true;
        done_ = nullptr;
    }
}

}  // namespace eng::ads
