#pragma once
// The screens outside the race, registered by name: "Splash" (the first scene), "MainMenu",
// "PlayerSelection" (the garage) and "LevelSelection". Level buttons load "Gameplay", which the
// race registers.
#include <string>

#include "platform/core/Engine.h"

namespace content {

struct MenuSceneOptions {
    int splashSeconds = 2;
    // Product settings: the main menu's two links.
    std::string privacyLink = "https://kart-racer.example.com/privacy";
    std::string moreGameLink = "https://kart-racer.example.com/games";
    // Where the application cannot quit (a browser page) the menu has no exit button, so its exit
    // dialog never shows.
    bool exitButton = true;
};

void RegisterMenuScenes(eng::Engine& engine, const MenuSceneOptions& options = {});

}  // namespace content
