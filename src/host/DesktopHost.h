#pragma once
// The host of desktop builds: stands in for the phone's activity and speaks its protocol with the
// game (AdManager's calls, the answers on the menu and garage objects). It answers the calls that
// the game waits on, opens the service pages in the browser, plays the rewarded video as a
// skippable full-screen panel (the coins come only when it is watched to the end) and shows no
// interstitials. The platform gives the mechanism: HostActivity, HostReply and the video panel.
#include <string>

#include "host/HostAnswers.h"
#include "platform/ads/VideoPanel.h"
#include "platform/bridge/HostActivity.h"

// The game's own texts on the desktop stand-in for a rewarded video.
eng::ads::VideoPanelSettings GameVideoPanel();

struct DesktopHostSettings {
    std::string mainMenuObject = kMainMenuObject;  // receives InitQuDao
    std::string garageObject = kGarageObject;      // receives AddMoneyCallBack
    std::string channel = "1";                     // InitQuDao argument: 1 = more-games page
    std::string privacyUrl = "https://kart-racer.example.com/privacy";
    std::string serviceUrl = "https://kart-racer.example.com/support";
    std::string moreGamesUrl = "https://kart-racer.example.com/games";
    eng::ads::VideoPanelSettings video = GameVideoPanel();  // the "GameVideo" rewarded video
};

class DesktopHost final : public eng::HostActivity {
public:
    explicit DesktopHost(eng::Engine& engine, DesktopHostSettings settings = {});
    void Call(std::string_view method) override;
    const DesktopHostSettings& settings() const { return settings_; }

private:
    void Open(std::string_view method, const std::string& url);

    eng::Engine& engine_;
    DesktopHostSettings settings_;
    eng::HostReply reply_;
};
