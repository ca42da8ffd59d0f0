#pragma once
// The sound sources of the menu screens: music and click on every screen, coins in the shop.
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"

namespace content {

struct ScreenAudio {
    eng::AudioSource* music = nullptr;
    eng::AudioSource* click = nullptr;
    eng::AudioSource* coins = nullptr;  // the shop's falling coins; null on other screens
};

// "BackgroundMusic" and "ButtonClick" under `parent` (and "CoinsSound" when asked), with their clips.
ScreenAudio AddScreenAudio(eng::Engine& engine, eng::Transform& parent, bool withCoins = false);

// The one place where the menu screens' sources get their clips, from the synthesized sound bank:
// music = menuMusic, click = buttonClick, coins = pickup.
void AssignMenuClips(const ScreenAudio& audio);

}  // namespace content
