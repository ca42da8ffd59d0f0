#pragma once
// The host's answers to the game's calls: the name each is given, the scene object it reaches and
// the operation it calls there. The desktop host gives them itself; the phone's bridge class
// declares them as native methods (platform/bridge/android binds this list).
#include <vector>

#include "platform/bridge/HostActivity.h"

inline constexpr const char* kMainMenuObject = "MainMenuController";
inline constexpr const char* kGarageObject = "PlayerSelecionController";
// The answer to "InitInterface", with the channel: "1" makes the service button a more-games one.
inline constexpr const char* kInitQuDao = "InitQuDao";
// The answer to "GameVideo", once the video was watched to the end.
inline constexpr const char* kAddMoneyCallBack = "AddMoneyCallBack";

inline std::vector<eng::HostAnswer> GameHostAnswers() {
    return {{kInitQuDao, true, kMainMenuObject, kInitQuDao},
            {kAddMoneyCallBack, false, kGarageObject, kAddMoneyCallBack}};
}
