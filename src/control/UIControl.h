#pragma once
// The kart status display: boost meter (coloured by readiness), boost reserve, air time of the
// current jump, and the held item with its ammo. Reads the kart and its item caster each frame and
// changes nothing in them. Every display element is optional.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/Widgets.h"

namespace Torvane {

class Kart;
class ItemCaster;

class UIControl : public eng::Component {
public:
    eng::Ref<Kart> targetKart;
    eng::Ref<ItemCaster> caster;  // on the kart's object, found by Initialize
    eng::Ref<eng::Slider> boostMeter;
    eng::Ref<eng::Image> boostMeterFill;
    eng::Color boostReadyColor{0, 1, 0, 1};
    eng::Color boostNotReadyColor{1, 0, 0, 1};
    eng::Ref<eng::Slider> boostReserveMeter;
    float boostReserveCap = 10;  // full scale of the reserve meter for a kart with an unlimited reserve
    eng::Ref<eng::Slider> airTimeMeter;
    float airTimeCap = 3;  // seconds at full scale
    eng::Ref<eng::Text> itemText;
    eng::Ref<eng::Text> ammoText;

    // Shows `kart`; with none, the caster stays as it was.
    void Initialize(Kart* kart);

protected:
    void OnCreate() override;
    void OnFrame() override;
};

}  // namespace Torvane
