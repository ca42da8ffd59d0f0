#pragma once
// The race's light and air from its level's theme: the sun, ambient light and fog, the sky, and
// the scenery beyond the walls (at the density the quality setting allows).
#include "content/data/Themes.h"
#include "content/scenes/TrackContent.h"
#include "platform/core/Engine.h"
#include "platform/render/Quality.h"

namespace content {

// The colours the track builder paints with, for a theme's day (environment 1) or dusk.
TrackPalette PaletteFor(const Theme& theme, int environment);
// The sun and the render settings; with `sky`, the sky dome too.
void BuildRaceLight(eng::Engine& e, const Theme& theme, int environment, bool sky);
// Props per theme density at each quality.
float SceneryDensity(eng::Quality q);
// The scenery of a built track, under `root`.
void BuildRaceScenery(eng::Engine& e, eng::SceneObject& root, const TrackLayout& layout,
                      const TrackGeometry& g, const Theme& theme, int environment, eng::Quality quality);
// The quality the running game draws at: its renderer's, or high without one.
eng::Quality CurrentQuality(eng::Engine& e);

}  // namespace content
