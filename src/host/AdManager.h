#pragma once
// The only caller of the host activity: each operation writes its debug line and calls the host
// method of the same name. A failing call throws out of the operation, so the caller's handler
// stops there and the failure rule logs it.
#include <string_view>

#include "platform/core/Engine.h"

class AdManager : public eng::Component {
public:
    // The run's instance, created on first use on its own object "AndroidObj", which survives
    // scene loads.
    static AdManager& instance(eng::Engine& engine);

    AdManager();

    void ChaPing();        // ordinary interstitial
    void KeFu();           // customer-service page
    void MoreGame();       // more-games page
    void YinSi();          // privacy-policy page
    void OnPanelCha();     // interstitial for a panel
    void InGameCha();      // interstitial during play
    void GameVideo();      // rewarded video; the host answers with AddMoneyCallBack
    void InitInterface();  // host initialisation; the host answers with InitQuDao

private:
    void CallHost(std::string_view method, std::string_view debugLine);
};
