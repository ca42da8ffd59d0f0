#pragma once
// Copies tuning presets into the Kart on the same object, and back.
#include <memory>

#include "kart/KartPresets.h"
#include "platform/core/Component.h"

namespace Torvane {

class KartPresetControl : public eng::Component {
public:
    eng::Ref<Kart> kart;       // looked up again by every load and save
    bool loadOnAwake = false;  // load all nine presets at creation
#define TORVANE_PRESET_CONTROL_SLOT(Name, slot, Op, FIELDS) std::shared_ptr<Name> slot;
    TORVANE_KART_PRESETS(TORVANE_PRESET_CONTROL_SLOT)
#undef TORVANE_PRESET_CONTROL_SLOT

    // LoadSpeedPreset(preset), SaveSpeedPreset(preset), ... for each preset class. A null preset
    // or an object without a Kart does nothing.
#define TORVANE_PRESET_CONTROL_OPS(Name, slot, Op, FIELDS) \
    void Load##Op(const std::shared_ptr<Name>& preset);    \
    void Save##Op(const std::shared_ptr<Name>& preset);
    TORVANE_KART_PRESETS(TORVANE_PRESET_CONTROL_OPS)
#undef TORVANE_PRESET_CONTROL_OPS

    // Where an editor would persist a changed asset; at run time assets live in memory only.
    template <class Asset>
    void SaveAssets(const std::shared_ptr<Asset>&) {}

protected:
    void OnCreate() override;
};

}  // namespace Torvane
