#pragma once
// The only caller of the host activity: each operation writes its debug line and calls the host
// method of the same name. A call the host refuses (none there, no such method, a video already
// playing) is logged and answered with false: whoever pressed the button gets nothing, and no
// answer of the host can end the game.
#include <string_view>

#include "platform/core/Engine.h"

class AdManager : public eng::Component {
public:
    // The run's instance, created on first use on its own object "AndroidObj", which survives
    // scene loads.
    static AdManager& instance(eng::Engine& engine);

    AdManager();

    // Each is true when the host took the call.

    bool ChaPing();        // ordinary interstitial
    bool KeFu();           // customer-service page
    bool MoreGame();       // more-games page
    bool YinSi();          // privacy-policy page
    bool OnPanelCha();     // interstitial for a panel
    bool InGameCha();      // interstitial during play
    bool GameVideo();      // rewarded video; the host answers with AddMoneyCallBack
    bool InitInterface();  // host initialisation; the host answers with InitQuDao

private:
    bool CallHost(std::string_view method, std::string_view debugLine);
};
