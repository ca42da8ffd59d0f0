/*
 * Expands the tuning table's rows into copies between presets and a kart, and reads and writes
 * whole sets as JSON. Reading starts each named preset from its defaults, lets ReadFields parse
 * and range-check the keys present, and puts source and preset name before errors. Loading is a
 * separate step, so input that fails to read changes no kart.
 */
#include "kart/KartPresets.h"

namespace Torvane {

// Inside a preset's member function the bare name is the preset's own field, so one row name
// serves both sides of the copy.
#define TORVANE_LOAD_FIELD(T, n, ...) kart.n = n;
#define TORVANE_SAVE_FIELD(T, n, ...) n = kart.n;
// clang-format off
#define TORVANE_DEFINE_PRESET(Name, slot, Op, FIELDS)                          \
    void Name::LoadInto(Kart& kart) const { FIELDS(TORVANE_LOAD_FIELD) }        \
    void Name::SaveFrom(const Kart& kart) { FIELDS(TORVANE_SAVE_FIELD) }        \
    std::span<const FieldEntry<Name>> Name::Fields() {                          \
        using Self = Name;                                                      \
        static const FieldEntry<Self> table[] = {FIELDS(TORVANE_PRESET_ENTRY)}; \
        return table;                                                           \
    }
// clang-format on
#define TORVANE_PRESET_ENTRY(T, n, ...) TORVANE_FIELD_ENTRY(Self, n)
TORVANE_KART_PRESETS(TORVANE_DEFINE_PRESET)

void KartPresetSet::LoadInto(Kart& kart) const {
// An empty slot leaves the kart's current values for that group.
#define TORVANE_LOAD_SLOT(Name, slot, Op, FIELDS) \
    if (slot) slot->LoadInto(kart);
    TORVANE_KART_PRESETS(TORVANE_LOAD_SLOT)
#undef TORVANE_LOAD_SLOT
}

KartPresetSet ReadKartPresets(const eng::Json& j, const std::string& source) {
    if (!j.is_object()) throw eng::DataError(source + ": (top level): expected an object of presets");
    KartPresetSet set;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        bool known = false;
        try {
#define TORVANE_READ_SLOT(Name, slot, Op, FIELDS)        \
    if (key == #Name) {                                  \
        auto preset = std::make_shared<Name>();          \
        ReadFields(Name::Fields(), it.value(), *preset); \
        set.slot = std::move(preset);                    \
        known = true;                                    \
    }
            TORVANE_KART_PRESETS(TORVANE_READ_SLOT)
#undef TORVANE_READ_SLOT
        } catch (const FieldError& e) {
            // When the preset's value is not an object the path is empty, and no dot is added:
            // "file: KartSpeedPreset: expected an object".
            throw eng::DataError(source + ": " + key + (e.path.empty() ? "" : "." + e.path) + ": " +
                                 e.what());
        }
        if (!known) throw eng::DataError(source + ": " + key + ": unknown preset");
    }
    return set;
}

KartPresetSet ReadKartPresetFile(const std::string& path) {
    return ReadKartPresets(eng::ReadJsonFile(path), path);
}

eng::Json WriteKartPresets(const KartPresetSet& set) {
    eng::Json j = eng::Json::object();
// Empty slots get no key, so reading the result back leaves them empty too.
#define TORVANE_WRITE_SLOT(Name, slot, Op, FIELDS) \
    if (set.slot) j[#Name] = WriteFields(Name::Fields(), *set.slot);
    TORVANE_KART_PRESETS(TORVANE_WRITE_SLOT)
#undef TORVANE_WRITE_SLOT
    return j;
}

}  // namespace Torvane
