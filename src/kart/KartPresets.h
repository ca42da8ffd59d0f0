#pragma once
// The nine kart tuning assets, one per group of the tuning table (KartTuning.h): the struct
// members with their defaults, load, save and JSON all come from the table's rows, so they cannot
// drift apart. A field means what the KartTuning field of its name means.
#include <memory>
#include <span>
#include <string>

#include "kart/Kart.h"
#include "kart/KartFieldJson.h"

namespace Torvane {

#define TORVANE_DECLARE_PRESET(Name, slot, Op, FIELDS)                  \
    struct Name {                                                       \
        FIELDS(TORVANE_TUNING_MEMBER)                                   \
        static constexpr const char* kName = #Name;                     \
        /* Copies into the kart fields of the same names (and back). */ \
        void LoadInto(Kart& kart) const;                                \
        void SaveFrom(const Kart& kart);                                \
        static std::span<const FieldEntry<Name>> Fields();              \
        friend bool operator==(const Name&, const Name&) = default;     \
    };
TORVANE_KART_PRESETS(TORVANE_DECLARE_PRESET)
#undef TORVANE_DECLARE_PRESET

// The presets of one vehicle; any may be absent.
struct KartPresetSet {
#define TORVANE_PRESET_SLOT(Name, slot, Op, FIELDS) std::shared_ptr<Name> slot;
    TORVANE_KART_PRESETS(TORVANE_PRESET_SLOT)
#undef TORVANE_PRESET_SLOT
    void LoadInto(Kart& kart) const;
};

// Reads a preset file: an object whose keys are preset class names ("KartSpeedPreset", ...),
// each holding fields of that preset by name. Fields left out keep their defaults.
// Throws eng::DataError "file: KartSpeedPreset.maxSpeed: what is wrong".
KartPresetSet ReadKartPresetFile(const std::string& path);
KartPresetSet ReadKartPresets(const eng::Json& j, const std::string& source);
eng::Json WriteKartPresets(const KartPresetSet& set);

}  // namespace Torvane
