#pragma once
// One line on a screen saying what the player must know about saving (a save that is only read,
// a full disk, a reward still waiting to be written), from the progress store; hidden while every
// write reaches the device.
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

class SaveStatusLine : public eng::Component {
public:
    eng::Ref<eng::SceneObject> strip;  // shown only while there is something to say
    eng::Ref<eng::Text> text;

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    void Show(const std::string& line);
    std::string shown_;
};
