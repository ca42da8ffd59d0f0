#pragma once
// The kart's public fields by name, for tools and data files (the scenario runner's `set` and
// `record`): every row of the tuning table and of the state tables, so the names are the same
// everywhere.
#include <span>
#include <string_view>

#include "kart/KartPresets.h"

namespace Torvane {

std::span<const FieldEntry<Kart>> KartFields();
inline const FieldEntry<Kart>* FindKartField(std::string_view name) {
    return FindField(KartFields(), name);
}

}  // namespace Torvane
