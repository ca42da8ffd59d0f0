#pragma once
// Who drives a kart, as the screens name it: the player, or a rival with a name and a colour.
#include <string>

#include "platform/core/Engine.h"

namespace Torvane {

class KartIdentity : public eng::Component {
public:
    std::string label;  // shown to the player (written in Chinese; the text table has the English)
    eng::Color color{1, 1, 1, 1};
    bool player = false;
    // The rider, for its face on the screens: its animal's model ("fox", ...; empty when not
    // known) and fur and accent colours.
    std::string animalModel;
    eng::Color fur{1, 1, 1, 1};
    eng::Color accent{0, 0, 0, 1};
};

}  // namespace Torvane
