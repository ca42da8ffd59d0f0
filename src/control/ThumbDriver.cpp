#include "control/ThumbDriver.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "control/ItemCaster.h"
#include "control/KartRespawner.h"
#include "control/RaceLink.h"
#include "control/RaceRoute.h"
#include "kart/Kart.h"

namespace Torvane {

using eng::Vec3;
namespace m = eng::math;

namespace {

// Below this speed for this long a person sees they are stuck and backs out.
constexpr float kStuckSpeed = 1.5f;
constexpr float kStuckSeconds = 1.0f;
constexpr float kBackOutSeconds = 1.2f;
// No route progress for this long and they press the reset button (it allows one per 10 s).
constexpr float kHopelessSeconds = 8;
constexpr float kResetEvery = 10;
// Seconds between taps of the item and missile buttons.
constexpr float kItemGap = 1.0f;
// A contact this close to another kart was a bump, not a wall.
constexpr float kBumpRange = 2.5f;
constexpr float kMissileRange = 35;

// Signed angle from a to b about `up`, degrees, positive turning right.
float SignedAngle(const Vec3& a, const Vec3& b, const Vec3& up) {
    const Vec3 fa = a - up * m::Dot(a, up), fb = b - up * m::Dot(b, up);
    const Vec3 right = m::Cross(up, fa);
    return std::atan2(m::Dot(fb, right), m::Dot(fb, fa)) * m::kRad2Deg;
}

}  // namespace

ThumbSkill ThumbSkill::Parse(const std::string& text) {
    ThumbSkill s;
    std::string number = text;
    const std::string driftTag = "+drift";
    if (number.size() > driftTag.size() && number.ends_with(driftTag)) {
        s.driftInBends = true;
        number.resize(number.size() - driftTag.size());
    }
    size_t used = 0;
    float reaction = -1;
    try {
        reaction = std::stof(number, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != number.size() || !(reaction >= 0 && reaction <= 2))
        throw std::invalid_argument(
            "a reaction time of 0 to 2 seconds, optionally followed by +drift "
            "(e.g. 0.25 or 0.25+drift), got \"" +
            text + "\"");
    s.reaction = reaction;
    return s;
}

std::string ThumbSkill::Name() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f%s", static_cast<double>(reaction), driftInBends ? "+drift" : "");
    return buf;
}

void ThumbDriver::OnStart() {
    // Its own draws, seeded from the race's, so that its hesitations repeat with the seed.
    random_.Seed(static_cast<uint64_t>(engine().gameplayRandom().Range(0.0f, 1.0f) * 4294967296.0f));
    reactionNow_ = skill.reaction;
    kart_ = GetComponent<Torvane::Kart>();
    progress_ = GetComponent<Torvane::RouteProgress>();
    for (eng::Button* b : engine().FindObjectsOfType<eng::Button>(true)) {
        const std::string& n = b->object().name();
        if (n == "LeftButton") left_ = b;
        if (n == "RightButton") right_ = b;
        if (n == "RaceButton") race_ = b;
        if (n == "BrakeButton") brake_ = b;
        if (n == "DriftButton") drift_ = b;
        if (n == "ItemButton") item_ = b;
        if (n == "ResetButton") reset_ = b;
        for (int i = 0; i < 3; ++i)
            if (n == "MissileButton" + std::to_string(i + 1)) missiles_[i] = b;
    }
    Torvane::Kart* k = kart_.get();
    if (!k) return;
    lastPosition_ = k->transform().position();
    k->collisionEvent.AddListener(*this, [this](Vec3 point, Vec3 relative) {
        for (Torvane::Kart* other : engine().FindObjectsOfType<Torvane::Kart>())
            if (other != kart_.get() && m::Distance(other->transform().position(), point) < kBumpRange) {
                ++kartBumps;
                return;
            }
        Note("wall", m::Magnitude(relative));
    });
    k->spinOutEvent.AddListener(*this, [this] { Note("spinOut"); });
    if (auto* respawner = GetComponent<Torvane::KartRespawner>())
        respawner->respawnEvent.AddListener(*this, [this] { Note("respawn"); });
}

void ThumbDriver::Note(const char* kind, float speed) {
    // Past the line the race is run; what happens while the kart rolls out is nobody's trouble.
    if (const Torvane::RouteProgress* p = progress_.get(); p && p->finished) return;
    ThumbIncident i;
    i.kind = kind;
    const Torvane::Kart* k = kart_.get();
    i.speed = speed >= 0 ? speed : (k ? k->velMag : 0.0f);
    i.time = engine().time().sinceLevelLoad();  // the clock finish times are given in
    // A respawn has already moved the kart: where it was is where it went wrong.
    i.position = lastPosition_;
    i.progress = lastProgressValue_;
    incidents.push_back(i);
}

bool ThumbDriver::KartAheadInRange() const {
    const Torvane::Kart* k = kart_.get();
    if (!k) return false;
    for (const Torvane::Kart* other : engine().FindObjectsOfType<Torvane::Kart>()) {
        if (other == k) continue;
        const Vec3 d = other->transform().position() - k->transform().position();
        const float dist = m::Magnitude(d);
        if (dist > 3 && dist < kMissileRange && m::Dot(d / dist, k->forwardDir) > 0.8f) return true;
    }
    return false;
}

void ThumbDriver::Watch() {
    Torvane::Kart* k = kart_.get();
    Torvane::RouteProgress* p = progress_.get();
    if (!k || !p) return;
    if (p->reversals > reversalsSeen_) {
        reversalsSeen_ = p->reversals;
        Note("wrongWay");
    }
    const Torvane::RaceRoute* route = p->route.get();
    if (route && p->tracked && !p->finished && p->sample < route->samples.size() &&
        std::fabs(p->offset.lateral) > route->samples[p->sample].roadHalfWidth)
        offRoadSeconds += engine().time().frameTime();
    if (heldRace_ && !p->finished) racingSeconds += engine().time().frameTime();
    lastPosition_ = k->transform().position();
    lastProgressValue_ = p->progress;
}

ThumbDriver::Intent ThumbDriver::Decide(float now) {
    Intent in;
    in.at = now;
    Torvane::Kart* k = kart_.get();
    Torvane::RouteProgress* p = progress_.get();
    const Torvane::RaceRoute* route = p ? p->route.get() : nullptr;
    const RaceLink* race = RaceLink::instance(engine()).get();
    const bool controls = race_ && race_->IsInteractable() && !(race && race->paused());
    if (!k || !p || !route || route->samples.empty() || !controls || p->finished || now < startDelay) {
        steerIntent_ = 0;
        driftIntent_ = false;
        return in;
    }
    const Sight sight = Look(*k, *p, *route, now);
    if (BackingOut(sight, in)) return in;
    in.throttle = true;
    in.steer = Steer(sight);
    if (skill.driftInBends) in.drift = Drift(sight);
    in.reset = Reset(*p, now);
    UseItems(now, in);
    return in;
}

ThumbDriver::Sight ThumbDriver::Look(const Torvane::Kart& k, const Torvane::RouteProgress& p,
                                     const Torvane::RaceRoute& route, float now) const {
    Sight s{k, route};
    s.now = now;
    s.dt = engine().time().frameTime();
    s.pos = k.transform().position();
    s.up = k.upDir;
    s.speed = k.velMag;
    // Where along the route it is: the followed progress, or the nearest piece when lost.
    s.along = p.tracked ? route.DistanceOf(p.progress) : route.samples[route.Nearest(s.pos)].distance;
    const float look = std::max(skill.lookAheadMin, s.speed * skill.lookAhead);
    const Torvane::RouteSample& aim = route.samples[route.SampleIndexAt(s.along + look)];
    s.error = SignedAngle(k.forwardDir, aim.center - s.pos, s.up);
    // The kart's own turning, as seen (degrees per second, the rotator's yaw): it will carry on
    // for the reaction time. Frames and physics steps do not line up, so the heading's change
    // from one frame to the next would flicker.
    const float yawRate = (k.targetTurnSpeed + k.wallBounceTurn) * m::kRateScale;
    s.predicted = s.error - yawRate * skill.anticipation * reactionNow_;
    return s;
}

bool ThumbDriver::BackingOut(const Sight& s, Intent& in) {
    // Stuck against something: brake to back out, nose toward the aim.
    // A spin-out stops the kart too, and a person waits for it to end.
    if (s.kart.spinningOut) {
        slowTime_ = 0;
    } else if (s.speed < kStuckSpeed && s.now > startDelay + 1 && s.now >= backOutUntil_) {
        slowTime_ += s.dt;
        if (slowTime_ > kStuckSeconds) {
            slowTime_ = 0;
            backOutUntil_ = s.now + kBackOutSeconds;
            backOutSteer_ = -m::IntSign(s.error == 0 ? 1.0f : s.error);
            Note("stuck");
        }
    } else if (s.speed >= kStuckSpeed) {
        slowTime_ = 0;
    }
    if (s.now >= backOutUntil_) return false;
    in.brake = true;
    in.steer = backOutSteer_;
    steerIntent_ = 0;
    driftIntent_ = false;
    return true;
}

int ThumbDriver::Steer(const Sight& s) {
    // Digital steering with hysteresis, no faster than a thumb can tap.
    int want = steerIntent_;
    if (steerIntent_ == 0) {
        if (s.predicted > skill.steerOn) want = 1;
        if (s.predicted < -skill.steerOn) want = -1;
    } else if (steerIntent_ * s.predicted < skill.steerOff) {
        want = steerIntent_ * s.predicted < -skill.steerOn ? -steerIntent_ : 0;
    }
    if (want != steerIntent_ && s.now - lastSteerChange_ >= skill.minTap) {
        steerIntent_ = want;
        lastSteerChange_ = s.now;
    }
    return steerIntent_;
}

bool ThumbDriver::Drift(const Sight& s) {
    // A drift through the sharper bends, into the bend; let go as it straightens or over-turns.
    const Torvane::RaceRoute& route = s.route;
    const Vec3 here = route.samples[route.SampleIndexAt(s.along)].forward;
    const float bend =
        SignedAngle(here, route.samples[route.SampleIndexAt(s.along + skill.driftSpan)].forward, s.up);
    const float rest =
        SignedAngle(here, route.samples[route.SampleIndexAt(s.along + skill.driftSpan * 0.5f)].forward, s.up);
    const Torvane::Kart& k = s.kart;
    if (!driftIntent_) {
        if (std::fabs(bend) > skill.driftBend && s.speed > skill.driftMinSpeed &&
            steerIntent_ == m::IntSign(bend)) {
            driftIntent_ = true;
            driftPressedAt_ = s.now;
            ++drifts;
        }
    } else {
        const bool straightening = std::fabs(rest) < skill.driftBend / 3;
        const bool overTurning = k.driftDir != 0 && s.predicted * static_cast<float>(k.driftDir) < -20;
        const bool noDirection =
            k.drifting && k.driftDir == 0 && k.grounded && s.now - driftPressedAt_ > 0.4f;
        if (straightening || overTurning || noDirection || s.speed < skill.driftMinSpeed * 0.5f)
            driftIntent_ = false;
    }
    return driftIntent_;
}

bool ThumbDriver::Reset(const Torvane::RouteProgress& p, float now) {
    // No progress for a long while: the reset button.
    if (p.progress > lastProgress_ + 3 || !p.tracked) {
        if (p.progress > lastProgress_ + 3) lastProgress_ = p.progress;
        progressAt_ = now;
    }
    if (now - progressAt_ <= kHopelessSeconds || now - lastReset_ <= kResetEvery || !reset_ ||
        !reset_->IsInteractable())
        return false;
    lastReset_ = now;
    progressAt_ = now;
    return true;
}

void ThumbDriver::UseItems(float now, Intent& in) {
    // Items: anything but a missile goes at once; a missile, or one from the stock, at a kart ahead.
    Torvane::ItemCaster* caster = GetComponent<Torvane::ItemCaster>();
    if (!caster || now - lastItem_ < kItemGap) return;
    const bool holding = caster->item && caster->ammo > 0;
    const bool missile = holding && dynamic_cast<Torvane::ProjectileItem*>(caster->item.get());
    if (holding && (!missile || KartAheadInRange())) {
        in.item = true;
        lastItem_ = now;
    } else if (!holding && KartAheadInRange()) {
        for (int i = 0; i < 3; ++i)
            if (missiles_[i] && missiles_[i]->IsInteractable()) {
                in.missile = i + 1;
                lastItem_ = now - kItemGap * 0.7f;  // the item button follows shortly
                break;
            }
    }
}

void ThumbDriver::Hold(eng::Ref<eng::Button>& button, bool& held, bool want) {
    eng::Button* b = button.get();
    if (want == held || !b) return;
    if (want) {
        if (!b->IsInteractable()) return;
        b->Press();
    } else {
        b->Release();
    }
    held = want;
}

void ThumbDriver::Tap(eng::Ref<eng::Button>& button) {
    if (eng::Button* b = button.get(); b && b->IsInteractable()) b->Click();
}

void ThumbDriver::Apply(const Intent& in) {
    // Let go of one side before pressing the other: the last side pressed wins while both are held.
    if (in.steer != 1) Hold(right_, heldRight_, false);
    if (in.steer != -1) Hold(left_, heldLeft_, false);
    steerPresses += (in.steer == -1 && !heldLeft_) + (in.steer == 1 && !heldRight_);
    Hold(left_, heldLeft_, in.steer == -1);
    Hold(right_, heldRight_, in.steer == 1);
    Hold(race_, heldRace_, in.throttle);
    Hold(brake_, heldBrake_, in.brake);
    Hold(drift_, heldDrift_, in.drift);
}

void ThumbDriver::OnFrame() {
    const float now = engine().time().sinceLevelLoad();
    // The item button is tapped: down one frame, up the next.
    if (heldItem_) {
        if (eng::Button* b = item_.get()) b->Release();
        heldItem_ = false;
    }
    Watch();
    if (now >= nextDraw_) {
        reactionNow_ =
            std::max(0.0f, skill.reaction + random_.Range(-skill.reactionSpread, skill.reactionSpread));
        nextDraw_ = now + 1;
    }
    pending_.push_back(Decide(now));
    // What the thumbs do now is what was decided a reaction time ago; taps of every decision
    // that came due are kept, holds follow the newest.
    bool due = false;
    Intent latest;
    bool item = false, reset = false;
    int missile = 0;
    while (!pending_.empty() && pending_.front().at <= now - reactionNow_ + 1e-4f) {
        latest = pending_.front();
        due = true;
        item = item || latest.item;
        reset = reset || latest.reset;
        if (latest.missile) missile = latest.missile;
        pending_.pop_front();
    }
    if (!due) return;
    Apply(latest);
    if (missile) Tap(missiles_[missile - 1]);
    if (item) {
        if (eng::Button* b = item_.get(); b && b->IsInteractable()) {
            b->Press();
            heldItem_ = true;
            ++itemsUsed;
        }
    }
    if (reset) {
        Tap(reset_);
        Note("reset");
    }
}

}  // namespace Torvane
