/*
 * Gathers the synthesized clips into one bank and offers them by member, group or name. Sounds
 * hands out a single shared bank, while each direct call to GenerateSoundBank synthesizes a fresh
 * set. Lookup by name runs over the group lists, so a new clip must be added to one of them as
 * well as to the bank.
 */
#include "content/audio/SoundBank.h"

#include "content/audio/Music.h"
#include "content/audio/SoundEffects.h"

namespace content {

SoundBank GenerateSoundBank() {
    SoundBank b;
    b.engine = sfx::EngineLoop();
    b.tireAsphalt = sfx::TireAsphalt();
    b.tireDirt = sfx::TireDirt();
    b.tireGrass = sfx::TireGrass();
    b.boostLoop = sfx::BoostLoop();
    b.raceMusic = music::RaceLoop();
    b.menuMusic = music::MenuLoop();
    b.boostStart = sfx::BoostStart();
    b.boostFail = sfx::BoostFail();
    b.jump = sfx::Jump();
    b.land = sfx::Land();
    // Variant n lands at index n - 1, so collisions[1] is variant 2.
    for (int variant = 1; variant <= 3; ++variant) b.collisions.push_back(sfx::Collision(variant));
    b.itemUse = sfx::ItemUse();
    b.itemHit = sfx::ItemHit();
    b.countdownBeep = sfx::CountdownBeep();
    b.goBeep = sfx::GoBeep();
    b.win = sfx::WinJingle();
    b.pickup = sfx::Pickup();
    b.buttonClick = sfx::ButtonClick();
    return b;
}

const SoundBank& Sounds() {
    static const SoundBank bank = GenerateSoundBank();
    return bank;
}

std::vector<eng::AudioClipPtr> SoundBank::loops() const {
    return {engine, tireAsphalt, tireDirt, tireGrass, boostLoop, raceMusic, menuMusic};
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
