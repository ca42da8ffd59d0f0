#pragma once
// A full-screen "video" over everything else, with a countdown and a skip button: what the
// desktop builds show where a phone would play a rewarded video. It counts real seconds, so a
// paused game does not hold it, and it holds the game's sound while it runs. While it is shown it
// takes every touch, the keys and the controller (its skip button has the focus), and only one
// plays at a time.
//
//   eng::ads::VideoPanel::Show(engine, {}, [](bool watched) { if (watched) GrantCoins(); });
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace eng {
class Button;
class Text;
}  // namespace eng

namespace eng::ads {

// The texts are the game's to give; the defaults only keep the panel readable.
struct VideoPanelSettings {
    float seconds = 5;  // length of the "video", real seconds
    std::string title;
    std::string skipLabel = "Skip";
    std::string secondsUnit = " s";  // after the whole seconds left: "5 s"
};

class VideoPanel : public Component {
public:
    // Above every canvas of the game.
    static constexpr int kSortOrder = 32000;
    static constexpr const char* kObjectName = "AdVideoPanel";
    static constexpr const char* kSkipButtonName = "AdVideoSkip";

    // Builds the panel on its own canvas (surviving scene loads); `done` runs once, on the frame
    // thread: true when the countdown reached its end, false when skipped. The panel then removes
    // itself. Throws std::logic_error while another one is shown (ask Showing first).
    static VideoPanel& Show(Engine& engine, const VideoPanelSettings& settings,
                            std::function<void(bool watched)> done);
    static bool Showing(Engine& engine);

    float remaining() const { return remaining_; }
    void Skip() { Finish(false); }

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Finish(bool watched);
    void ShowRemaining();

    float remaining_ = 0;
    bool finished_ = false;
    bool audioWasPaused_ = false;
    Ref<Text> countdown_;
    std::string secondsUnit_;
    std::function<void(bool)> done_;
};

}  // namespace eng::ads
