#pragma once
// The game's icons, drawn by code: the driving controls (pedals, steering arrows, drift, boost,
// item, look back, pause, reset), the three missiles, the held items and the menus' signs. Each is
// white (or in its own colours) with a dark rim, so it reads on any plate and over any ground;
// painted once per run, when first drawn.
//
//   image.texture = screens::icons::Get(screens::icons::Icon::Brake);
#include <memory>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/render/Texture.h"

namespace screens::icons {

enum class Icon {
    Throttle,
    Brake,
    Left,
    Right,
    Drift,
    Boost,
    Item,
    LookBack,
    Pause,
    Reset,
    Homing,
    Bouncer,
    Rocket,
    Coin,
    Play,
    Back,
    Next,
    Settings,
    Sound,
    Store,
    Exit,
    Trophy,
    Lock,
    Video,
    Flag,
    Count
};

// Side of every icon's texture, in texels.
inline constexpr int kSize = 128;

std::shared_ptr<eng::Texture> Get(Icon icon);
// The title's badge: a banner leaning forward with a chequered foot, for the game's name to stand
// on (kLogoWidth x kLogoHeight texels); painted once per run.
inline constexpr int kLogoWidth = 512, kLogoHeight = 144;
std::shared_ptr<eng::Texture> Logo();
// The icon of a held item by its name ("Boost", "Homing", "Bouncer", "Rocket"); the item box's
// for any other, and for none.
Icon ForItem(std::string_view itemName);
// A rider's face from the front, for the race order and the results: `model` is the animal's
// model ("bear", "fox", "rabbit", "penguin", "frog", "cat"; any other gets a plain round face),
// in its fur and accent colours, on a disc of the kart's colour.
std::shared_ptr<eng::Texture> Face(std::string_view model, const eng::Color& fur, const eng::Color& accent,
                                   const eng::Color& disc);

}  // namespace screens::icons
