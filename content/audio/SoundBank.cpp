#include "content/audio/SoundBank.h"

#include <functional>
#include <string>

#include "content/audio/Music.h"
#include "content/audio/SoundEffects.h"
#include "content/audio/Synth.h"

namespace content {

namespace {

using Maker = std::function<eng::AudioClipPtr()>;

// A clip of the bank, synthesized when first played or measured. `name` is the one its maker gives
// it (a test renders every clip and compares).
eng::AudioClipPtr Later(std::string name, Maker make) {
    return eng::AudioClip::Deferred(std::move(name), synth::kRate, [make = std::move(make)] {
        const eng::AudioClipPtr made = make();
        const auto samples = made->samples();
        return std::vector<float>(samples.begin(), samples.end());
    });
}

SoundBank MakeBank(const std::function<eng::AudioClipPtr(std::string, Maker)>& clip) {
    SoundBank b;
    b.engine = clip("engine", sfx::EngineLoop);
    b.tireAsphalt = clip("tire_asphalt", sfx::TireAsphalt);
    b.tireDirt = clip("tire_dirt", sfx::TireDirt);
    b.tireGrass = clip("tire_grass", sfx::TireGrass);
    b.boostLoop = clip("boost_loop", sfx::BoostLoop);
    b.raceMusic = clip("music_race", music::RaceLoop);
    b.menuMusic = clip("music_menu", music::MenuLoop);
    b.resultsMusic = clip("music_results", music::ResultsLoop);
    b.boostStart = clip("boost_start", sfx::BoostStart);
    b.boostFail = clip("boost_fail", sfx::BoostFail);
    b.jump = clip("jump", sfx::Jump);
    b.land = clip("land", sfx::Land);
    for (int variant = 1; variant <= 3; ++variant)
        b.collisions.push_back(
            clip("collision" + std::to_string(variant), [variant] { return sfx::Collision(variant); }));
    b.itemUse = clip("item_use", sfx::ItemUse);
    b.itemHit = clip("item_hit", sfx::ItemHit);
    b.countdownBeep = clip("countdown_beep", sfx::CountdownBeep);
    b.goBeep = clip("go_beep", sfx::GoBeep);
    b.win = clip("win", sfx::WinJingle);
    b.pickup = clip("pickup", sfx::Pickup);
    b.buttonClick = clip("button_click", sfx::ButtonClick);
    return b;
}

}  // namespace

SoundBank GenerateSoundBank() {
    return MakeBank([](const std::string&, const Maker& make) { return make(); });
}

const SoundBank& Sounds() {
    // Every clip waits until it is first played: a headless run that plays nothing synthesizes
    // nothing, and a windowed one only what it plays, when it first plays it.
    static const SoundBank bank = MakeBank(Later);
    return bank;
}

std::vector<eng::AudioClipPtr> SoundBank::loops() const {
    return {engine, tireAsphalt, tireDirt, tireGrass, boostLoop, raceMusic, menuMusic, resultsMusic};
}

std::vector<eng::AudioClipPtr> SoundBank::oneShots() const {
    std::vector<eng::AudioClipPtr> out = {boostStart,    boostFail, jump, land,   itemUse,    itemHit,
                                          countdownBeep, goBeep,    win,  pickup, buttonClick};
    out.insert(out.end(), collisions.begin(), collisions.end());
    return out;
}

std::vector<eng::AudioClipPtr> SoundBank::all() const {
    std::vector<eng::AudioClipPtr> out = loops();
    for (auto& c : oneShots()) out.push_back(c);
    return out;
}

// Builds the lists again on each call, so keep the result rather than look it up per frame. Null
// clips are skipped.
eng::AudioClipPtr SoundBank::Find(std::string_view name) const {
    for (auto& c : all())
        if (c && c->name() == name) return c;
    return nullptr;
}

}  // namespace content
