/*
 * Loads, saves and applies the player's assists. Current keeps one set per engine, filled by Load
 * on first use, and hands out a reference, so a change shows to every caller before Save writes
 * it. EasyDrift and AssistSteer only compute answers from their arguments and the switches.
 */
#include "control/DrivingAssists.h"

#include <cmath>

#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace Torvane {

namespace {

constexpr const char* kAutoAccelerate = "AssistAutoAccelerate";
constexpr const char* kEasyDrift = "AssistEasyDrift";
constexpr const char* kSteering = "AssistSteering";
constexpr const char* kLeftHanded = "ControlsLeftHanded";
constexpr const char* kLargeButtons = "ControlsLarge";
// The strongest nudge, at a wall right beside the kart.
constexpr float kMaxNudge = 0.35f;

}  // namespace

DrivingAssists& DrivingAssists::Current(eng::Engine& engine) {
    struct Kept {
        bool loaded = false;
        DrivingAssists assists;
    };
    Kept& k = engine.Local<Kept>();
    if (!k.loaded) {
        k.assists = Load(engine);
        k.loaded = true;
    }
    return k.assists;
}

DrivingAssists DrivingAssists::Load(eng::Engine& engine) {
    DrivingAssists a;
    // Set before the store is consulted, so the device's default stands when there is no store or
    // no saved choice.
    a.autoAccelerate = eng::Application::TouchOnly();
    const eng::SettingsStore* s = engine.TryService<eng::SettingsStore>();
    if (!s) return a;
    try {
        // HasKey tells a saved "off" from no choice at all, which a plain 0 could not.
        if (s->HasKey(kAutoAccelerate)) {
            a.autoAccelerate = s->GetInt(kAutoAccelerate) != 0;
            a.autoAccelerateChosen = true;
        }
        a.easyDrift = s->GetInt(kEasyDrift) != 0;
        a.steeringAssist = s->GetInt(kSteering) != 0;
        a.leftHanded = s->GetInt(kLeftHanded) != 0;
        a.largeButtons = s->GetInt(kLargeButtons) != 0;
    } catch (const eng::StoreError& e) {
        eng::Log::Warning("driving assists: ", e.what(), "; the defaults are used");
    }
    return a;
}

bool DrivingAssists::Save(eng::Engine& engine) {
    // Marked before the store is tried, so the choice counts for this run even if saving fails.
    autoAccelerateChosen = true;
    eng::SettingsStore* s = engine.TryService<eng::SettingsStore>();
    if (!s) return false;
    try {
        s->SetInt(kAutoAccelerate, autoAccelerate ? 1 : 0);
        s->SetInt(kEasyDrift, easyDrift ? 1 : 0);
        s->SetInt(kSteering, steeringAssist ? 1 : 0);
        s->SetInt(kLeftHanded, leftHanded ? 1 : 0);
        s->SetInt(kLargeButtons, largeButtons ? 1 : 0);
        return true;
    } catch (const eng::StoreError& e) {
        eng::Log::Warning("driving assists: not saved: ", e.what());
        return false;
    }
}

bool DrivingAssists::EasyDrift(float steer, float speed, bool drifting) const {
    if (!easyDrift || std::fabs(steer) < 0.9f) return false;
    // The lower speed for holding keeps a drift from flickering: at 8 m/s one carries on but none
    // starts.
    return speed >= (drifting ? kEasyDriftHoldSpeed : kEasyDriftSpeed);
}

float DrivingAssists::AssistSteer(float steer, float leftGap, float rightGap, float reach) const {
    if (!steeringAssist || reach <= 0) return steer;
    // Closer walls push harder; a wall on each side (a narrow gap) pushes towards the middle.
    auto push = [reach](float gap) {
        // With reach 10, a gap of 5 pushes 0.175, a gap of 0 the full 0.35, and 10 or more
        // nothing.
        return gap < 0 ? 0.0f : kMaxNudge * (1.0f - std::fmin(gap / reach, 1.0f));
    };
    // Positive steers right, away from a left wall; equal gaps cancel out.
    const float nudge = push(leftGap) - push(rightGap);
    return std::fmax(-1.0f, std::fmin(1.0f, steer + nudge));
}

}  // namespace Torvane
