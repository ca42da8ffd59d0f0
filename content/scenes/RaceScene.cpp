#include "content/scenes/RaceScene.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

#include "content/audio/SoundBank.h"
#include "content/models/Models.h"
#include "content/scenes/Autopilot.h"
#include "content/scenes/DesktopControls.h"
#include "content/scenes/GameKart.h"
#include "content/scenes/KartDressing.h"
#include "content/scenes/SceneParts.h"
#include "content/scenes/TrackContent.h"
#include "content/scenes/UiKit.h"
#include "control/InputManager.h"
#include "control/Item.h"
#include "control/ItemCaster.h"
#include "control/SpawnedProjectileItem.h"
#include "control/UIControl.h"
#include "flow/GameplayController.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/Animator.h"
#include "platform/ui/UiNavigation.h"
#include "progress/PlayerPrefsController.h"

namespace content {

using eng::Color;
using eng::Vec2;
using eng::Vec3;
namespace m = eng::math;

// ---------------------------------------------------------------- data

const TrackGeometry& RaceData::Geometry(size_t index) const {
    if (geometry_.size() < layouts.size()) geometry_.resize(layouts.size());
    if (!geometry_[index])
        geometry_[index] = std::make_unique<TrackGeometry>(BuildTrackGeometry(layouts[index]));
    return *geometry_[index];
}

const RaceData& LoadRaceData() {
    static std::mutex mutex;
    static std::unique_ptr<RaceData> data;
    std::lock_guard lock(mutex);
    if (data) return *data;
    auto d = std::make_unique<RaceData>();
    const std::string dir = DataDir();
    d->vehicles = LoadVehicles(dir + "/vehicles.json");
    d->animals = LoadAnimals(dir + "/animals.json");
    d->surfaces = LoadSurfaces(dir + "/surfaces.json");
    for (const VehicleInfo& v : d->vehicles) {
        if (v.presets.empty()) {
            d->presets.emplace_back();
        } else {
            d->presets.push_back(Torvane::ReadKartPresetFile(dir + "/" + v.presets));
        }
    }
    const std::string tracks = ContentDir() + "/tracks/";
    d->layouts.push_back(LoadTrackLayout(tracks + "freemode.json"));
    for (int i = 1; i <= kLevelCount; ++i)
        d->layouts.push_back(
            LoadTrackLayout(tracks + (i < 10 ? "level0" : "level") + std::to_string(i) + ".json"));
    // The surfaces' tyre sounds and skid-mark materials.
    const SoundBank& bank = Sounds();
    for (auto& [name, info] : d->surfaces) {
        info.preset->tireSnd = info.tire == "dirt"    ? bank.tireDirt
                               : info.tire == "grass" ? bank.tireGrass
                                                      : bank.tireAsphalt;
        auto mark = eng::Material::Create(info.mark, "TireMark " + name);
        mark->transparent = true;
        info.preset->tireMarkMaterial = mark;
    }
    // Every surface a track names must exist; find out now rather than mid-race.
    for (const TrackLayout& l : d->layouts) {
        FindSurface(d->surfaces, l.roadSurface, l.file, "roadSurface");
        FindSurface(d->surfaces, l.shoulderSurface, l.file, "shoulderSurface");
        if (l.arenaSize > 0) FindSurface(d->surfaces, l.arenaSurface, l.file, "arena.surface");
        // The item manager matches names ignoring case; an unknown one would give nothing at all.
        for (size_t i = 0; i < l.itemBoxes.size(); ++i) {
            const std::string& item = l.itemBoxes[i].item;
            if (!item.empty() &&
                std::none_of(std::begin(kItemNames), std::end(kItemNames), [&](const char* n) {
                    return std::equal(item.begin(), item.end(), n, n + std::strlen(n),
                                      [](char a, char b) { return std::tolower(a) == std::tolower(b); });
                }))
                throw eng::DataError(l.file + ": itemBoxes[" + std::to_string(i) + "].item: unknown item \"" +
                                     item + "\" (Boost, Homing, Bouncer or Rocket)");
        }
        for (size_t i = 0; i < l.aiKarts.size(); ++i)
            if (static_cast<size_t>(l.aiKarts[i].vehicle) > d->vehicles.size())
                throw eng::DataError(l.file + ": aiKarts[" + std::to_string(i) +
                                     "].vehicle: there is no vehicle " +
                                     std::to_string(l.aiKarts[i].vehicle));
    }
    data = std::move(d);
    return *data;
}

namespace {

using ui::Theme;

// ---------------------------------------------------------------- items

// A missile: a rigid body with a sphere, the projectile component and a model.
eng::Template MissileTemplate(const std::string& name, const Color& color,
                              std::function<void(Torvane::SpawnedProjectileItem&)> tune) {
    auto mesh = models::Missile(color);
    return eng::Template(name, [mesh, tune](eng::SceneObject& root) {
        root.SetLayer(9);  // off the ground and line-of-sight layers
        auto& body = root.AddComponent<eng::Rigidbody>();
        body.mass = 5;
        body.SetFreezeRotation(true);
        auto& sphere = root.AddComponent<eng::SphereCollider>();
        sphere.radius = 0.35f;
        auto& p = root.AddComponent<Torvane::SpawnedProjectileItem>();
        p.groundCheckDistance = 1.2f;
        tune(p);
        eng::SceneObject& model = root.engine().CreateObject("Model", &root.transform());
        model.AddComponent<eng::MeshRenderer>().mesh = mesh;
    });
}

eng::Template ExplosionTemplate() {
    return eng::Template("Explosion", [](eng::SceneObject& root) {
        auto& ps = root.AddComponent<eng::ParticleSystem>();
        ps.loop = false;
        ps.duration = 0.3f;
        ps.rateOverTime = 0;
        ps.bursts.push_back({0, 40});
        ps.startLifetime = 0.8f;
        ps.startSpeed = 8;
        ps.startSpeedRandom = 4;
        ps.startSize = 0.9f;
        ps.endSizeMultiplier = 2.5f;
        ps.startColor = Color(1.0f, 0.55f, 0.1f, 1);
        ps.shape = eng::ParticleShape::Sphere;
        auto mat = eng::Material::Create(Color(1, 1, 1, 1), "Explosion");
        mat->transparent = true;
        mat->additive = true;
        mat->unlit = true;
        ps.material = mat;
        root.AddComponent<SelfDestruct>().lifeTime = 1.5f;
    });
}

struct Items {
    Torvane::BoostItem* boost = nullptr;
    Torvane::ProjectileItem* missiles[3] = {};
};

Items BuildItems(eng::Engine& e) {
    eng::SceneObject& manager = e.CreateObject("Items");
    manager.AddComponent<Torvane::ItemManager>();
    Items items;
    eng::SceneObject& boost = e.CreateObject("Boost", &manager.transform());
    items.boost = &boost.AddComponent<Torvane::BoostItem>();
    items.boost->itemName = kItemNames[0];
    items.boost->boostAmount = 1.5f;
    items.boost->boostForce = 4;
    // Three kinds of missile: a homing one, a bouncing one and a fast straight one.
    const struct {
        const char* name;
        Color color;
        std::function<void(Torvane::SpawnedProjectileItem&)> tune;
    } kinds[3] = {
        {kItemNames[1], Color(0.9f, 0.2f, 0.15f),
         [](Torvane::SpawnedProjectileItem& p) {
             p.startSpeed = 25;
             p.targetSpeed = 35;
             p.homingAccuracy = 6;
             p.isFollow = true;
             p.destroyOnWallHit = true;
         }},
        {kItemNames[2], Color(0.2f, 0.5f, 0.95f),
         [](Torvane::SpawnedProjectileItem& p) {
             p.startSpeed = 30;
             p.targetSpeed = 30;
             p.homingAccuracy = 0;
             p.isFollow = true;
             p.maxBounces = 4;
         }},
        {kItemNames[3], Color(0.95f, 0.8f, 0.1f),
         [](Torvane::SpawnedProjectileItem& p) {
             p.startSpeed = 45;
             p.targetSpeed = 50;
             p.homingAccuracy = 2;
             p.maxHomingDist = 60;
             p.isFollow = false;
         }},
    };
    for (int i = 0; i < 3; ++i) {
        eng::SceneObject& o = e.CreateObject(kinds[i].name, &manager.transform());
        auto& item = o.AddComponent<Torvane::ProjectileItem>();
        item.itemName = kinds[i].name;
        item.spawnOffset = Vec3(0, 0.6f, 2.2f);
        item.itemPrefab =
            MissileTemplate(std::string(kinds[i].name) + " Missile", kinds[i].color, kinds[i].tune);
        items.missiles[i] = &item;
    }
    return items;
}

// ---------------------------------------------------------------- the race screen

eng::SceneObject& Toggle(eng::SceneObject& o, bool active) {
    o.SetActive(active);
    return o;
}

Torvane::UIControl* BuildRaceUi(eng::Engine& e, GameplayController& gc, Torvane::InputManager& input,
                                bool autopilot) {
    // The race canvas takes no arrow keys (they drive); its pause and result panels do.
    eng::SceneObject& canvas = ui::Canvas(e, "Canvas", 0, /*navigation=*/false);
    eng::Transform& c = canvas.transform();

    // HUD: clock and mode top left, coins top right, missile stock on the right.
    eng::SceneObject& hud = ui::Panel(e, "HudPanel", c, Color(0, 0, 0, 0));
    eng::Transform& h = hud.transform();
    eng::SceneObject& timeBar = ui::Node(e, "TimeBar", h, {0, 1}, {20, 20}, {220, 56});
    timeBar.AddComponent<eng::Image>().color = Theme::kPanel;
    gc.timeBar = &timeBar;
    gc.timeText =
        &ui::Label(e, "TimeText", timeBar.transform(), {0.5f, 0.5f}, {0, 0}, {200, 48}, "0 : 0", 34);
    gc.infoText = &ui::Label(e, "InfoText", h, {0, 1}, {20, 84}, {220, 36}, "", 26);
    ui::Box(e, "CoinIcon", h, {1, 1}, {400, 24}, {44, 44}, Color(1.0f, 0.8f, 0.1f));
    gc.coinTexts.emplace_back(&ui::Label(e, "CoinText", h, {1, 1}, {250, 20}, {140, 52}, "0", 34,
                                         Theme::kText, eng::TextAlign::MiddleLeft));
    eng::Button& pause = ui::Button(e, "PauseButton", h, {1, 1}, {20, 20}, {64, 56}, "II", Theme::kButtonAlt);
    ui::OnClick(pause, gc, [&gc] {
        gc.OnClickPauseButton();
        gc.Pause();
    });
    eng::Button& reset =
        ui::Button(e, "ResetButton", h, {1, 1}, {100, 20}, {120, 56}, "复位", Theme::kButtonAlt, 26);
    gc.resetBtn = &reset.object();
    ui::OnClick(reset, gc, [&gc] { gc.ResetAtPosition(); });

    eng::Button* missileButtons[3];
    eng::Text* missileTexts[3];
    const char* missileLabels[3] = {"追踪", "弹射", "火箭"};
    for (int i = 0; i < 3; ++i) {
        missileButtons[i] =
            &ui::Button(e, "MissileButton" + std::to_string(i + 1), h, {1, 0}, {20, 350.0f + 90.0f * i},
                        {120, 76}, missileLabels[i], Color(0.9f, 0.25f + 0.25f * i, 0.2f), 24);
        missileTexts[i] =
            &ui::Label(e, "MissileCount" + std::to_string(i + 1), missileButtons[i]->transform(), {1, 1},
                       {-6, -6}, {40, 30}, "2", 24, Theme::kText);
    }
    gc.missileBtn1 = missileButtons[0];
    gc.missileBtn2 = missileButtons[1];
    gc.missileBtn3 = missileButtons[2];
    gc.missle1Text = missileTexts[0];
    gc.missle2Text = missileTexts[1];
    gc.missle3Text = missileTexts[2];
    ui::OnClick(*missileButtons[0], input, [&input] { input.Missile1(); });
    ui::OnClick(*missileButtons[1], input, [&input] { input.Missile2(); });
    ui::OnClick(*missileButtons[2], input, [&input] { input.Missile3(); });
    gc.HudPanel = &hud;

    // The kart's status: boost charge, reserve, jump air time and the held item.
    auto& status = hud.AddComponent<Torvane::UIControl>();
    eng::SceneObject& meters = ui::Node(e, "Meters", h, {0, 1}, {20, 130}, {260, 150});
    meters.AddComponent<eng::Image>().color = Color(0, 0, 0, 0.35f);
    const char* names[3] = {"加速", "储备", "滞空"};
    eng::Slider* bars[3];
    for (int i = 0; i < 3; ++i) {
        ui::Label(e, std::string("MeterLabel") + std::to_string(i), meters.transform(), {0, 1},
                  {8, 10.0f + 44.0f * i}, {70, 36}, names[i], 24, Theme::kText, eng::TextAlign::MiddleLeft);
        bars[i] = &ui::Bar(e, std::string("Meter") + std::to_string(i), meters.transform(), {0, 1},
                           {84, 16.0f + 44.0f * i}, {164, 24},
                           i == 0 ? Color(0.2f, 0.9f, 0.3f) : Color(1.0f, 0.6f, 0.1f));
    }
    status.boostMeter = bars[0];
    status.boostReserveMeter = bars[1];
    status.airTimeMeter = bars[2];
    // The charge bar's fill turns green when a boost is ready.
    eng::SceneObject& fill = e.CreateObject("Fill", &bars[0]->transform());
    auto& fillRect = fill.AddComponent<eng::UiRect>();
    fillRect.Stretch();
    fill.AddComponent<eng::Image>().raycastTarget = false;
    bars[0]->fillRect = &fillRect;
    status.boostMeterFill = fill.GetComponent<eng::Image>();
    eng::SceneObject& itemBox = ui::Node(e, "HeldItem", h, {0.5f, 1}, {0, 20}, {240, 70});
    itemBox.AddComponent<eng::Image>().color = Theme::kPanel;
    status.itemText = &ui::Label(e, "ItemText", itemBox.transform(), {0, 0.5f}, {14, 0}, {160, 50}, "No Item",
                                 28, Theme::kText, eng::TextAlign::MiddleLeft);
    status.ammoText = &ui::Label(e, "AmmoText", itemBox.transform(), {1, 0.5f}, {14, 0}, {60, 50}, "", 30);

    // On-screen driving controls, held buttons wired to the control state.
    eng::SceneObject& controls = ui::Panel(e, "ControlsPanel", c, Color(0, 0, 0, 0));
    eng::Transform& k = controls.transform();
    struct Held {
        const char* name;
        const char* label;
        Vec2 anchor, pos, size;
        void (Torvane::InputManager::*down)();
        void (Torvane::InputManager::*up)();
    };
    const Held held[] = {
        {"LeftButton",
         "<",
         {0, 0},
         {30, 40},
         {150, 150},
         &Torvane::InputManager::LeftDown,
         &Torvane::InputManager::LeftUp},
        {"RightButton",
         ">",
         {0, 0},
         {200, 40},
         {150, 150},
         &Torvane::InputManager::RightDown,
         &Torvane::InputManager::RightUp},
        {"RaceButton",
         "油门",
         {1, 0},
         {30, 40},
         {170, 170},
         &Torvane::InputManager::RaceDown,
         &Torvane::InputManager::RaceUp},
        {"BrakeButton",
         "刹车",
         {1, 0},
         {220, 40},
         {130, 110},
         &Torvane::InputManager::BrakeDown,
         &Torvane::InputManager::BrakeUp},
        {"DriftButton",
         "漂移",
         {1, 0},
         {220, 170},
         {130, 100},
         &Torvane::InputManager::DriftDown,
         &Torvane::InputManager::DriftUp},
        {"BoostButton",
         "加速",
         {1, 0},
         {30, 230},
         {120, 90},
         &Torvane::InputManager::BoostDown,
         &Torvane::InputManager::BoostUp},
        {"ItemButton",
         "道具",
         {1, 0},
         {370, 40},
         {110, 110},
         &Torvane::InputManager::ItemDown,
         &Torvane::InputManager::ItemUp},
        {"LookBackButton",
         "后视",
         {0.5f, 0},
         {0, 20},
         {120, 60},
         &Torvane::InputManager::LookBackDown,
         &Torvane::InputManager::LookBackUp},
    };
    for (const Held& b : held) {
        eng::Button& btn = ui::Button(e, b.name, k, b.anchor, b.pos, b.size, b.label, Theme::kControl, 30);
        auto down = b.down, up = b.up;
        ui::OnHold(
            btn, input, [&input, down] { (input.*down)(); }, [&input, up] { (input.*up)(); });
    }
    gc.ControlsPanel = &controls;
    if (autopilot) controls.AddComponent<eng::CanvasGroup>().alpha = 0.4f;

    gc.CounterText =
        &ui::Label(e, "CounterText", c, {0.5f, 0.5f}, {0, 80}, {400, 200}, "3", 150, Color(1, 0.85f, 0.1f));
    Toggle(gc.CounterText->object(), false);

    // Result and pause panels.
    auto resultPanel = [&](const char* name, const char* title,
                           const Color& titleColor) -> eng::SceneObject& {
        eng::SceneObject& p = ui::Panel(e, name, c, Theme::kPanel);
        p.AddComponent<eng::UiNavigation>();
        ui::Label(e, "Title", p.transform(), {0.5f, 0.5f}, {0, 190}, {700, 110}, title, 80, titleColor);
        return p;
    };
    auto leaveButtons = [&](eng::Transform& p, bool next) {
        float x = next ? -300 : -160;
        if (next) {
            ui::OnClick(ui::Button(e, "NextButton", p, {0.5f, 0.5f}, {x, -160}, {260, 84}, "下一关"), gc,
                        [&gc] { gc.Next(); });
            x += 300;
        }
        ui::OnClick(
            ui::Button(e, "HomeButton", p, {0.5f, 0.5f}, {x, -160}, {260, 84}, "主页", Theme::kButtonAlt), gc,
            [&gc] { gc.Home(); });
        x += 300;
        ui::OnClick(
            ui::Button(e, "RetryButton", p, {0.5f, 0.5f}, {x, -160}, {260, 84}, "重试", Theme::kButtonAlt),
            gc, [&gc] { gc.Retry(); });
    };
    eng::SceneObject& complete = resultPanel("CompletePanel", "胜利!", Color(1, 0.85f, 0.1f));
    gc.rewardTextComplete = &ui::Label(e, "RewardText", complete.transform(), {0.5f, 0.5f}, {0, 30},
                                       {800, 60}, "奖励 : 2000", 44);
    leaveButtons(complete.transform(), true);
    gc.completePanel = &complete;
    eng::SceneObject& failed = resultPanel("FailedPanel", "失败", Color(0.95f, 0.35f, 0.3f));
    gc.rewardTextFailed =
        &ui::Label(e, "RewardText", failed.transform(), {0.5f, 0.5f}, {0, 30}, {900, 60}, "", 40);
    leaveButtons(failed.transform(), true);
    gc.failedPanel = &failed;
    eng::SceneObject& paused = resultPanel("PausePanel", "暂停", Theme::kText);
    ui::OnClick(ui::Button(e, "ResumeButton", paused.transform(), {0.5f, 0.5f}, {0, 40}, {320, 90}, "继续"),
                gc, [&gc] { gc.Resume(); });
    // Ending a run early pays the consolation reward (3000 after three minutes of free roam).
    ui::OnClick(ui::Button(e, "EndButton", paused.transform(), {0.5f, 0.5f}, {0, -60}, {320, 80}, "结束",
                           Theme::kButtonAlt),
                gc, [&gc] {
                    gc.Resume();
                    gc.gameFail();
                });
    leaveButtons(paused.transform(), false);
    gc.pausePanel = &paused;

    eng::SceneObject& loading = ui::Panel(e, "LoadingPanel", c, Color(0.02f, 0.02f, 0.05f, 1));
    ui::Label(e, "LoadingText", loading.transform(), {0.5f, 0.5f}, {0, 0}, {600, 100}, "加载中...", 56);
    gc.loadingPanel = &Toggle(loading, false);

    eng::SceneObject& fader = ui::Panel(e, "FaderPanel", c, Color(0, 0, 0, 1));
    fader.GetComponent<eng::Image>()->raycastTarget = false;
    fader.AddComponent<eng::CanvasGroup>();
    fader.AddComponent<eng::Animator>().fades.push_back({"IsFadeOut", 1, 0, 1});
    gc.FaderPanel = &fader;
    return &status;
}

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
    static const eng::AudioClipPtr clip = [] {
        const SoundBank& bank = Sounds();
        const int rate = bank.countdownBeep->sampleRate();
        std::vector<float> out(
            static_cast<size_t>(rate * 3) + static_cast<size_t>(bank.goBeep->sampleCount()), 0.0f);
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

// A starting grid of computer karts behind the spawn, vehicles in turn, every third drifting.
std::vector<AiKartSpec> GridOfKarts(int count, size_t vehicles) {
    std::vector<AiKartSpec> grid;
    for (int i = 0; i < count; ++i) {
        AiKartSpec s;
        s.vehicle = i % static_cast<int>(vehicles) + 1;
        s.drift = i % 3 == 2;
        s.offset = i % 2 ? 3.0f : -3.0f;
        s.behind = 3.0f + 2.5f * static_cast<float>(i / 2);
        grid.push_back(s);
    }
    return grid;
}

void BuildRace(eng::Engine& e, const RaceSceneOptions& options) {
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(e);
    const RaceData& data = LoadRaceData();
    const int mode = prefs.currentMode, level = prefs.currentLevel, env = prefs.currentEnvironment;
    const TrackPalette palette = PaletteFor(env);

    // The controller first: its creation places the chosen vehicle and activates the level.
    eng::SceneObject& gcObject = e.CreateObject("GameplayController");
    GameplayController& gc = gcObject.AddComponent<GameplayController>();
    gc.isTimer = true;
    gc.looseWait = 2;
    gc.loadingWait = 1;
    gc.winWait = 2;

    eng::SceneObject& sun = e.CreateObject("Sun");
    sun.transform().SetRotation(m::Euler(50, -30, 0));
    auto& light = sun.AddComponent<eng::Light>();
    if (env != 1) light.color = Color(1.0f, 0.8f, 0.65f);

    auto& settings = sun.AddComponent<eng::RenderSettings>();
    settings.ambientColor = env != 1 ? Color(0.45f, 0.35f, 0.45f) : Color(0.42f, 0.45f, 0.52f);
    settings.fog = true;
    settings.fogColor = palette.fog;
    settings.fogStart = 150;
    settings.fogEnd = 900;
    if (options.presentation) {
        eng::SceneObject& sky = e.CreateObject("Sky");
        auto skyMat = eng::Material::Create(Color(1, 1, 1), "Sky");
        skyMat->unlit = true;
        skyMat->doubleSided = true;
        auto& r = sky.AddComponent<eng::MeshRenderer>();
        r.mesh = models::SkyDome(500, palette.fog, palette.sky);
        r.material = skyMat;
        r.castShadows = eng::ShadowCasting::Off;
        sky.AddComponent<FollowCamera>();
    }

    if (options.presentation) {
        // The chase camera follows the controller's player, which the controller sets first.
        CreateRaceCamera(e).GetComponent<eng::Camera>()->backgroundColor = palette.sky;
    } else {
        eng::SceneObject& cam = e.CreateObject("Main Camera");
        cam.AddComponent<eng::Camera>().backgroundColor = palette.sky;
        cam.AddComponent<eng::AudioListener>();
    }

    Items items = BuildItems(e);
    eng::SceneObject& inputObject = e.CreateObject("InputManager");
    auto& input = inputObject.AddComponent<Torvane::InputManager>();
    input.missile1 = items.missiles[0];
    input.missile2 = items.missiles[1];
    input.missile3 = items.missiles[2];
    input.explosionParticleRef = ExplosionTemplate();
    inputObject.AddComponent<DesktopControls>();

    Torvane::UIControl* status = BuildRaceUi(e, gc, input, options.autopilot);
    const SoundBank& bank = Sounds();
    gc.backgroundMusic = &Sound(e, "BackgroundMusic", gcObject.transform(), bank.raceMusic);
    gc.backgroundMusic->volume = 0.45f;
    gc.buttonClick = &Sound(e, "ButtonClick", gcObject.transform(), bank.buttonClick);
    gc.pickupAudio = &Sound(e, "PickupAudio", gcObject.transform(), bank.pickup);
    gc.winAudio = &Sound(e, "WinAudio", gcObject.transform(), bank.win);
    gc.counterAudio = &Sound(e, "CounterAudio", gcObject.transform(), CountdownClip());

    // The levels: the chosen one is built in full, the others stand by as empty records.
    TrackContentInputs in;
    in.surfaces = &data.surfaces;
    in.vehicles = &data.vehicles;
    in.animals = &data.animals;
    in.presets = &data.presets;
    in.palette = palette;
    in.props = options.presentation;
    BuiltTrack built;
    TrackLayout layout;
    for (int n = 1; n <= kLevelCount; ++n) {
        eng::SceneObject& lvl = e.CreateObject("Level" + std::to_string(n));
        LevelsData rec;
        rec.level = &lvl;
        if (mode != 1 && n == level) {
            layout = data.layouts[static_cast<size_t>(n)];
            if (options.computerKarts >= 0)
                layout.aiKarts = GridOfKarts(options.computerKarts, data.vehicles.size());
            in.layout = &layout;
            in.geometry = &data.Geometry(static_cast<size_t>(n));
            built = BuildTrackContent(e, lvl, in);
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
        in.layout = &data.layouts[0];
        in.geometry = &data.Geometry(0);
        built = BuildTrackContent(e, free, in);
        gc.FreeModeSpawnPoint = built.spawnPoint;
    } else {
        gc.FreeModeSpawnPoint = &e.CreateObject("FreeModeSpawnPoint", &free.transform()).transform();
    }
    gc.FreeMode = &free;

    // One vehicle object per garage vehicle; the chosen one is the player.
    Torvane::Kart* playerKart = nullptr;
    std::vector<const AnimalInfo*> riders;
    for (const AnimalInfo& a : data.animals) riders.push_back(&a);
    for (size_t i = 0; i < data.vehicles.size(); ++i) {
        GameKartOptions ko;
        ko.name = "Player " + data.vehicles[i].name;
        ko.vehicle = &data.vehicles[i];
        ko.presets = &data.presets[i];
        ko.tag = static_cast<int>(i) + 1 == prefs.currentPlayer ? "Player" : "";
        ko.riders = riders;
        ko.animalControl = true;
        auto kart = BuildGameKart(e, ko, nullptr);
        if (options.autopilot) {
            auto& pilot = kart.object->AddComponent<Autopilot>();
            pilot.targetPoint = built.firstWaypoint;
            pilot.reverseTimeThreshold = 2;
        } else {
            kart.object->AddComponent<Torvane::KartInputPlayer>();
        }
        gc.players.emplace_back(kart.object);
        if (ko.tag == "Player") playerKart = kart.kart;
    }
    if (options.presentation) {
        const KartClips clips = KartClipsFrom(Sounds());
        for (Torvane::Kart* k : e.FindObjectsOfType<Torvane::Kart>(true)) DressKart(*k, clips);
    }
    if (status) status->targetKart = playerKart;
}

}  // namespace

void RegisterRaceScene(eng::Engine& engine, const RaceSceneOptions& options) {
    engine.scenes().Register("Gameplay", [options](eng::Engine& e) { BuildRace(e, options); });
}

}  // namespace content
