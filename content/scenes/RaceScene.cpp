#include "content/scenes/RaceScene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "content/audio/SoundBank.h"
#include "content/scenes/GameKart.h"
#include "content/scenes/KartDressing.h"
#include "content/scenes/RaceHud.h"
#include "content/scenes/RaceItems.h"
#include "content/scenes/RaceLook.h"
#include "content/scenes/RaceModeUi.h"
#include "content/scenes/RaceModes.h"
#include "content/scenes/RaceMoves.h"
#include "content/scenes/TrackContent.h"
#include "control/Autopilot.h"
#include "control/InputManager.h"
#include "control/KartIdentity.h"
#include "control/KartInput.h"
#include "control/KartRespawner.h"
#include "flow/GameplayController.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "presentation/CameraShake.h"
#include "progress/PlayerPrefsController.h"
#include "screens/DesktopControls.h"
#include "screens/ShopItems.h"
#include "screens/UiKit.h"

namespace content {

using eng::Vec3;

namespace {

// The source hangs under the given parent and stays silent until something plays it, since
// playOnAwake is off. The reference points into the new scene object, so callers may keep its
// address only while that object lives.
eng::AudioSource& Sound(eng::Engine& e, const std::string& name, eng::Transform& parent,
                        eng::AudioClipPtr clip) {
    eng::SceneObject& o = e.CreateObject(name, &parent);
    auto& s = o.AddComponent<eng::AudioSource>();
    s.playOnAwake = false;
    s.clip = std::move(clip);
    return s;
}

// The countdown plays once when it begins: three beeps a second apart, then the start tone.
eng::AudioClipPtr CountdownClip() {
    // Mixed on the first call and then shared, so restarting a race does not build the samples
    // again.
    static const eng::AudioClipPtr clip = [] {
        const SoundBank& bank = Sounds();
        const int rate = bank.countdownBeep->sampleRate();
        // Room for three whole seconds plus the start tone. At a rate of 44100 the tone begins at
        // index 132300 and the buffer ends with its last sample.
        std::vector<float> out(
            static_cast<size_t>(rate * 3) + static_cast<size_t>(bank.goBeep->sampleCount()), 0.0f);
        // Adds samples rather than overwriting them, so a beep longer than a second would blend
        // into the next one. The second bound keeps the copy inside the buffer. No rate is
        // converted here: both clips must share the beep's rate to keep their pitch.
        auto put = [&](const eng::AudioClip& c, int at) {
            auto src = c.samples();
            for (size_t i = 0; i < src.size() && at + i < out.size(); ++i) out[at + i] += src[i];
        };
        for (int i = 0; i < 3; ++i) put(*bank.countdownBeep, rate * i);
        put(*bank.goBeep, rate * 3);
        return eng::AudioClip::Create("countdown", std::move(out), rate);
    }();
    return clip;
}

// A starting grid of computer karts behind the spawn, vehicles in turn, every third drifting: rows
// of two, one in each outer lane, the first row behind the chase camera, rows more than a kart's
// length apart; the lane behind the player stays clear.
std::vector<AiKartSpec> GridOfKarts(int count, size_t vehicles) {
    // Karts 0 and 1 get vehicles 1 and 2 at offsets -3 and 3, both 8.5 behind; kart 2 gets vehicle
    // 3, drifts, and starts the next row at 12. Vehicle numbers count from 1 and wrap after the
    // last. A count of 0 gives an empty grid; for a larger count there must be at least one
    // vehicle, because of the modulo.
    std::vector<AiKartSpec> grid;
    for (int i = 0; i < count; ++i) {
        AiKartSpec s;
        s.vehicle = i % static_cast<int>(vehicles) + 1;
        s.drift = i % 3 == 2;
        s.offset = i % 2 ? 3.0f : -3.0f;
        s.behind = 8.5f + 3.5f * static_cast<float>(i / 2);
        grid.push_back(s);
    }
    return grid;
}

// The chase camera, or a plain camera and listener when nothing is shown.
void RaceCamera(eng::Engine& e, const TrackPalette& palette, bool presentation) {
    if (presentation) {
        // The chase camera follows the controller's player, which the controller sets first.
        Torvane::KartCamera& chase = CreateRaceCamera(e);
        chase.GetComponent<Torvane::CameraShake>()->enabled = PlayerPrefsController::instance(e)->cameraShake;
        auto& camera = *chase.GetComponent<eng::Camera>();
        camera.backgroundColor = palette.fog;
        camera.farClipPlane = 3000;  // the horizon's hills stand a kilometre and more away
    } else {
        eng::SceneObject& cam = e.CreateObject("Main Camera");
        cam.AddComponent<eng::Camera>().backgroundColor = palette.sky;
        cam.AddComponent<eng::AudioListener>();
    }
}

// The input manager with its missile templates, and the desktop's extra controls.
Torvane::InputManager& RaceInput(eng::Engine& e, const RaceItems& items) {
    eng::SceneObject& inputObject = e.CreateObject("InputManager");
    auto& input = inputObject.AddComponent<Torvane::InputManager>();
    input.missile1 = items.missiles[0];
    input.missile2 = items.missiles[1];
    input.missile3 = items.missiles[2];
    input.explosionParticleRef = ExplosionTemplate();
    inputObject.AddComponent<screens::DesktopControls>();
    return input;
}

void RaceSounds(eng::Engine& e, GameplayController& gc) {
    eng::Transform& gcObject = gc.transform();
    const SoundBank& bank = Sounds();
    gc.backgroundMusic = &Sound(e, "BackgroundMusic", gcObject, bank.raceMusic);
    gc.backgroundMusic->volume = 1;  // over the engines (KartDressing sets theirs under it)
    gc.buttonClick = &Sound(e, "ButtonClick", gcObject, bank.buttonClick);
    gc.pickupAudio = &Sound(e, "PickupAudio", gcObject, bank.pickup);
    gc.winAudio = &Sound(e, "WinAudio", gcObject, bank.win);
    // The panel pauses the race's sound; the jingle rings out over it, and the results loop comes in.
    gc.winAudio->ignoreListenerPause = true;
    gc.resultsMusic = &Sound(e, "ResultsMusic", gcObject, bank.resultsMusic);
    gc.resultsMusic->loop = true;
    gc.resultsMusic->group = eng::AudioGroup::Music;
    gc.resultsMusic->ignoreListenerPause = true;
    gc.resultsMusic->fadeInSeconds = 1.5f;
    gc.counterAudio = &Sound(e, "CounterAudio", gcObject, CountdownClip());
}

// The levels: the chosen one is built in full, the others stand by as empty records; the
// free-mode arena likewise. Returns the track that was built.
BuiltTrack RaceTracks(eng::Engine& e, GameplayController& gc, const RaceData& data,
                      const RaceSceneOptions& options, const TrackPalette& palette, const Theme& theme) {
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(e);
    const int mode = prefs.currentMode, level = prefs.currentLevel;
    TrackContentInputs in;
    in.surfaces = &data.surfaces;
    in.vehicles = &data.vehicles;
    in.animals = &data.animals;
    in.presets = &data.presets;
    in.drivers = &data.drivers;
    in.difficulty = &data.difficulties[prefs.difficulty];
    in.moves = &data.moves;
    in.rivals = &data.rivals;
    in.presentation = options.presentation;
    in.palette = palette;
    in.wetShoulders = theme.water;
    // The scenery beyond the walls takes the place of the track's own props.
    in.props = false;
    BuiltTrack built;
    TrackLayout layout;
    for (int n = 1; n <= kLevelCount; ++n) {
        eng::SceneObject& lvl = e.CreateObject("Level" + std::to_string(n));
        LevelsData rec;
        rec.level = &lvl;
        if (mode != 1 && n == level) {
            layout = data.layouts[static_cast<size_t>(n)];
            layout.aiKarts = FieldOfRace(RacePlan::Of(e), layout, data);
            if (options.computerKarts >= 0)
                layout.aiKarts = GridOfKarts(options.computerKarts, data.vehicles.size());
            in.layout = &layout;
            in.geometry = &data.Geometry(static_cast<size_t>(n));
            built = BuildTrackContent(e, lvl, in);
            if (options.presentation)
                BuildRaceScenery(e, lvl, layout, *in.geometry, theme, prefs.currentEnvironment,
                                 CurrentQuality(e));
            rec.spawnPoint = built.spawnPoint;
        } else {
            eng::SceneObject& sp = e.CreateObject("SpawnPoint", &lvl.transform());
            sp.transform().SetPosition(Vec3(0, 1, 0));
            rec.spawnPoint = &sp.transform();
        }
        gc.levels.push_back(rec);
    }
    eng::SceneObject& free = e.CreateObject("FreeMode");
    if (mode == 1) {
        layout = data.layouts[0];
        layout.aiKarts = FieldOfRace(RacePlan::Of(e), layout, data);
        in.layout = &layout;
        in.geometry = &data.Geometry(0);
        built = BuildTrackContent(e, free, in);
        if (options.presentation)
            BuildRaceScenery(e, free, layout, *in.geometry, theme, prefs.currentEnvironment,
                             CurrentQuality(e));
        gc.FreeModeSpawnPoint = built.spawnPoint;
    } else {
        gc.FreeModeSpawnPoint = &e.CreateObject("FreeModeSpawnPoint", &free.transform()).transform();
    }
    gc.FreeMode = &free;
    return built;
}

// One vehicle object per garage vehicle, with its driver; the chosen one is the player's kart,
// which it returns.
Torvane::Kart* GarageVehicles(eng::Engine& e, GameplayController& gc, const RaceData& data,
                              const RaceSceneOptions& options, const BuiltTrack& built) {
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(e);
    Torvane::Kart* playerKart = nullptr;
    std::vector<const AnimalInfo*> riders;
    for (const AnimalInfo& a : data.animals) riders.push_back(&a);
    const bool ownsTrail = screens::Owned(e, screens::kRainbowTrail);  // bought in the coin store
    for (size_t i = 0; i < data.vehicles.size(); ++i) {
        GameKartOptions ko;
        ko.name = "Player " + data.vehicles[i].name;
        ko.vehicle = &data.vehicles[i];
        ko.presets = &data.presets[i];
        ko.tag = static_cast<int>(i) + 1 == prefs.currentPlayer ? "Player" : "";
        ko.riders = riders;
        ko.animalControl = true;
        ko.upgrades = prefs.UpgradeLevels(static_cast<int32_t>(i));
        if (auto paint = prefs.vehicleColors.find(static_cast<int32_t>(i));
            paint != prefs.vehicleColors.end())
            ko.bodyColor = &paint->second;
        auto kart = BuildGameKart(e, ko, nullptr);
        if (options.presentation && ownsTrail) kart.object->AddComponent<screens::RainbowTrail>();
        AddRacingMoves(*kart.object, data.moves, {.presentation = options.presentation});
        auto& who = kart.object->AddComponent<Torvane::KartIdentity>();
        who.label = "你";
        who.player = true;
        if (!data.animals.empty()) {
            const AnimalInfo& rider = data.animals[static_cast<size_t>(std::clamp<int32_t>(
                prefs.currentAnimal - 1, 0, static_cast<int32_t>(data.animals.size()) - 1))];
            who.animalModel = rider.model;
            who.fur = rider.color;
            who.accent = rider.accent;
        }
        if (built.route) {
            AddRouteKeeping(*kart.object, *built.route);
            // A player roaming the arena off the road is not stuck; the reset button is theirs.
            if (!options.autopilot) kart.object->GetComponent<Torvane::KartRespawner>()->offRoadMaxSpeed = 3;
        }
        if (options.autopilot) {
            auto& pilot = kart.object->AddComponent<Torvane::Autopilot>();
            pilot.startDelay = options.autopilotStart;
            pilot.targetPoint = built.firstWaypoint;
            pilot.reverseTimeThreshold = 2;
        } else {
            kart.object->AddComponent<Torvane::KartInputPlayer>();
            if (options.thumbDriver) {
                auto& thumb = kart.object->AddComponent<Torvane::ThumbDriver>();
                thumb.skill = options.thumbSkill;
            }
        }
        gc.players.emplace_back(kart.object);
        if (ko.tag == "Player") playerKart = kart.kart;
    }
    return playerKart;
}

void BuildRace(eng::Engine& e, const RaceSceneOptions& options) {
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(e);
    const RaceData& data = LoadRaceData();
    const int env = prefs.currentEnvironment, mode = prefs.currentMode, level = prefs.currentLevel;
    // A level outside the list builds no track (the controller finds none); it still gets a sky.
    const bool listed = mode != 1 && level >= 1 && level <= kLevelCount;
    const Theme& theme = data.themes.For(data.layouts[listed ? static_cast<size_t>(level) : 0].file);
    const TrackPalette palette = PaletteFor(theme, env);

    // The controller first: its creation places the chosen vehicle and activates the level.
    GameplayController& gc = e.CreateObject("GameplayController").AddComponent<GameplayController>();
    gc.isTimer = true;
    gc.looseWait = 2;
    gc.loadingWait = 1;
    gc.winWait = 2;
    gc.fastestFinish = data.FastestFinish(listed ? static_cast<size_t>(level) : 0);
    BuildRaceLight(e, theme, env, options.presentation);
    RaceCamera(e, palette, options.presentation);
    RaceItems items = BuildRaceItems(e);
    Torvane::InputManager& input = RaceInput(e, items);
    Torvane::UIControl* status = BuildRaceUi(e, gc, input, options.autopilot);
    BuildRaceModeUi(e, gc);
    RaceSounds(e, gc);
    const BuiltTrack built = RaceTracks(e, gc, data, options, palette, theme);
    Torvane::Kart* playerKart = GarageVehicles(e, gc, data, options, built);
    if (options.presentation) {
        const KartClips clips = KartClipsFrom(Sounds());
        KartDressingOptions look;
        look.effects = EffectsShare(CurrentQuality(e));
        for (Torvane::Kart* k : e.FindObjectsOfType<Torvane::Kart>(true)) DressKart(*k, clips, look);
    }
    AddRaceMode(e, gc, data, built, playerKart);
    if (status) status->targetKart = playerKart;
    items.tally->route = built.route;
}

}  // namespace

void RegisterRaceScene(eng::Engine& engine, const RaceSceneOptions& options) {
    screens::ui::ClickClip(engine) = Sounds().buttonClick;
    engine.scenes().Register("Gameplay", [options](eng::Engine& e) { BuildRace(e, options); });
}

}  // namespace content
