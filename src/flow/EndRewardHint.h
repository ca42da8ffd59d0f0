#pragma once
// On the pause panel: says whether ending the race now pays its reward, each time the panel opens.
#include "platform/core/Engine.h"
#include "platform/ui/Widgets.h"

class EndRewardHint : public eng::Component {
public:
    eng::Ref<eng::Text> text;

protected:
    void OnEnable() override;
};
