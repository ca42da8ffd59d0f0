#pragma once
// The host of desktop builds: stands in for the phone's activity. It answers the calls that the
// game waits on, opens the service pages in the browser, plays the rewarded video as a skippable
// full-screen panel (the coins come only when it is watched to the end) and shows no interstitials.
#include <string>

#include "platform/ads/VideoPanel.h"
#include "platform/bridge/HostActivity.h"

namespace eng {

struct DesktopHostSettings {
    std::string mainMenuObject = "MainMenuController";      // receives InitQuDao
    std::string garageObject = "PlayerSelecionController";  // receives AddMoneyCallBack
    std::string channel = "1";                              // InitQuDao argument: 1 = more-games page
    std::string privacyUrl = "https://kart-racer.example.com/privacy";
    std::string serviceUrl = "https://kart-racer.example.com/support";
    std::string moreGamesUrl = "https://kart-racer.example.com/games";
    ads::VideoPanelSettings video;  // the "GameVideo" rewarded video
};

class DesktopHost final : public HostActivity {
public:
    explicit DesktopHost(Engine& engine, DesktopHostSettings settings = {});
    void Call(std::string_view method) override;
    const DesktopHostSettings& settings() const { return settings_; }

private:
    void Open(std::string_view method, const std::string& url);

    Engine& engine_;
    DesktopHostSettings settings_;
    HostReply reply_;
};

}  // namespace eng
