/*
 * Generates a load and a save method for each preset in the shared list, and lets creation run all
 * the loads in list order through those same methods.
 */
#include "kart/KartPresetControl.h"

namespace Torvane {

void KartPresetControl::OnCreate() {
    kart = GetComponent<Kart>();
    // The Kart is looked up before this return, so `kart` is filled in even when nothing is
    // loaded.
    if (!loadOnAwake) return;
#define TORVANE_LOAD_ON_AWAKE(Name, slot, Op, FIELDS) Load##Op(slot);
    TORVANE_KART_PRESETS(TORVANE_LOAD_ON_AWAKE)
#undef TORVANE_LOAD_ON_AWAKE
}

// SaveFrom overwrites the preset object itself, so everyone sharing that pointer sees the new
// values; SaveAssets must come after it.
#define TORVANE_PRESET_CONTROL_DEFINE(Name, slot, Op, FIELDS)               \
    void KartPresetControl::Load##Op(const std::shared_ptr<Name>& preset) { \
        kart = GetComponent<Kart>();                                        \
        if (kart && preset) preset->LoadInto(*kart);                        \
    }                                                                       \
    void KartPresetControl::Save##Op(const std::shared_ptr<Name>& preset) { \
        kart = GetComponent<Kart>();                                        \
        if (kart && preset) {                                               \
            preset->SaveFrom(*kart);                                        \
            SaveAssets(preset);                                             \
        }                                                                   \
    }
TORVANE_KART_PRESETS(TORVANE_PRESET_CONTROL_DEFINE)
#undef TORVANE_PRESET_CONTROL_DEFINE

}  // namespace Torvane
