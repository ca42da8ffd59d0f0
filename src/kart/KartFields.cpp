/*
 * Joins the preset rows, then the motion, input and visual state rows, into one static table, so
 * the returned span and the entry pointers found in it stay valid.
 */
#include "kart/KartFields.h"

namespace Torvane {

std::span<const FieldEntry<Kart>> KartFields() {
#define TORVANE_KART_ENTRY(T, n, ...) TORVANE_FIELD_ENTRY(Kart, n)
#define TORVANE_KART_PRESET_ENTRIES(Name, slot, Op, FIELDS) FIELDS(TORVANE_KART_ENTRY)
    static const FieldEntry<Kart> table[] = {
        TORVANE_KART_PRESETS(TORVANE_KART_PRESET_ENTRIES) TORVANE_KART_MOTION_STATE(TORVANE_KART_ENTRY)
            TORVANE_KART_INPUT_STATE(TORVANE_KART_ENTRY) TORVANE_KART_VISUAL_STATE(TORVANE_KART_ENTRY)};
#undef TORVANE_KART_PRESET_ENTRIES
#undef TORVANE_KART_ENTRY
    return table;
}

}  // namespace Torvane
