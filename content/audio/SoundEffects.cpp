/*
 * Computes each sound sample by sample and hands it over as a finished clip. A generator sets up
 * its noise, filters and oscillators, then passes a function of time to Loop or Shot, which render
 * it, treat the ends, level the loudness and wrap the samples; the win and pickup sounds mix
 * listed notes through Melody instead. The functions of time carry filter and phase state from one
 * sample to the next, so they must run once per sample in rising order. That state is created anew
 * in each generator call, so a repeated call gives the same samples.
 */
#include "content/audio/SoundEffects.h"

#include <algorithm>
#include <array>

#include "content/audio/Synth.h"

namespace content::sfx {

using namespace synth;

namespace {

constexpr float kLoopSeconds = 1.0f;
constexpr float kLoopFade = 0.1f;  // s of crossfade where a loop's noise meets itself

// Fills `seconds` of samples from f(t) with t in seconds.
template <class F>
Buffer Render(float seconds, F&& f) {
    // The call order matters: f may hold oscillators and filters that move on by one sample per
    // call, whatever t says.
    Buffer b(static_cast<size_t>(Samples(seconds)));
    for (size_t i = 0; i < b.size(); ++i) b[i] = f(static_cast<float>(i) / kRate);
    return b;
}

// A loop from continuous sound: rendered a little long, the tail crossfaded into the head.
template <class F>
eng::AudioClipPtr Loop(const char* name, F&& f) {
    // 1.1 s gives 24255 samples; the last 2205 are blended into the first 2205 and 22050 remain.
    // The blend weights sum to 1, so a part with whole cycles per second, equal in head and tail,
    // passes through unchanged.
    Buffer b = Render(kLoopSeconds + kLoopFade, f);
    CrossfadeLoop(b, Samples(kLoopSeconds));
    NormalizeLoudness(b);
    return MakeClip(name, std::move(b));
}

template <class F>
eng::AudioClipPtr Shot(const char* name, float seconds, F&& f) {
    Buffer b = Render(seconds, f);
    // The fades come before the levelling, so a click at the edge that they remove does not count
    // towards the measured peak.
    FadeEdges(b, 0.002f, 0.01f);
    NormalizeLoudness(b);
    return MakeClip(name, std::move(b));
}

// Exponential glide from a to b over `seconds`, held after.
float Glide(float t, float a, float b, float seconds) {
    // Interpolates by ratio, so equal times give equal musical intervals: from 150 to 900 over
    // 0.45 s, the value at 0.225 s is 150 * sqrt(6), about 367. Both ends must be above zero.
    return a * std::pow(b / a, std::min(t / seconds, 1.0f));
}

}  // namespace

eng::AudioClipPtr EngineLoop() {
    // Whole numbers of cycles per loop for every periodic part, so only the exhaust noise needs the
    // crossfade. The half-rate term gives the uneven beat of a single-cylinder engine.
    constexpr float kFiring = 110.0f;  // Hz
    constexpr int kHarmonics = 16;
    std::array<float, kHarmonics> amp{}, phase{};
    Noise noise(101);
    for (int k = 0; k < kHarmonics; ++k) {
        // k counts from 0, so even k are the odd harmonics at full weight and odd k the even ones
        // at 0.7. The second harmonic gets 2^-1.1 * 0.7, about 0.33.
        amp[k] = std::pow(float(k + 1), -1.1f) * ((k % 2 == 0) ? 1.0f : 0.7f);
        // Scattered start phases keep the harmonics from all peaking together, which would make
        // the wave spiky and limit its loudness under the peak ceiling.
        phase[k] = noise.Uniform();
    }
    OnePole rasp(1800);
    // Capturing locals by reference works because Loop renders everything before it returns; the
    // function must not be kept for later.
    return Loop("engine", [&, rasp](float t) mutable {
        float s = 0;
        for (int k = 0; k < kHarmonics; ++k) s += amp[k] * Sine((k + 1) * kFiring * t + phase[k]);
        float lope = 1.0f + 0.25f * Sine(0.5f * kFiring * t);
        float pulse = 0.5f + 0.5f * Sine(kFiring * t);
        // Cubing the 0..1 pulse narrows it to a short puff per firing: at half height, 0.5, the
        // noise is already down to 0.125.
        float exhaust = rasp.Low(noise.White()) * pulse * pulse * pulse;
        return s * lope * 0.35f + exhaust * 0.6f;
    });
}

eng::AudioClipPtr TireAsphalt() {
    Noise noise(202);
    Svf band;
    band.Set(1150, 12);
    OnePole drift(3);
    Osc tone;
    return Loop("tire_asphalt", [=](float t) mutable {
        // A 3 Hz low-pass leaves very little of white noise, so the factor 8 brings the random
        // drift back to a useful size beside the regular 5.3 Hz wobble.
        float wobble = 1.0f + 0.03f * Sine(5.3f * t) + 0.04f * drift.Low(noise.White()) * 8.0f;
        float hz = 1150.0f * wobble;
        float squeal = tone.Sin(hz) + 0.3f * Sine(2.0f * tone.phase) + 0.12f * Sine(3.0f * tone.phase);
        float flutter = 0.75f + 0.25f * Sine(11.0f * t + 0.3f * Sine(2.1f * t));
        return squeal * flutter * 0.5f + band.Band(noise.White()) * 0.4f;
    });
}

eng::AudioClipPtr TireDirt() {
    Noise noise(303);
    Svf rumble, crackle;
    rumble.Set(220, 0.8f);
    crackle.Set(1600, 3);
    float grain = 0;
    return Loop("tire_dirt", [=](float) mutable {
        // Stones: sparse clicks, each ringing briefly through the crackle filter.
        if (noise.Uniform() < 45.0f / kRate) grain = 0.6f + 0.4f * noise.Uniform();
        // Each stone fades by 0.5% per sample, a time constant of about 200 samples or 9 ms. About
        // 45 stones start per second, and a new one replaces the level of the last instead of
        // adding to it.
        grain *= 0.995f;
        float stones = crackle.Band(noise.White() * grain);
        return rumble.Low(noise.White()) * 1.2f + stones * 0.8f;
    });
}

eng::AudioClipPtr TireGrass() {
    Noise noise(404);
    Svf rustle, rumble;
    rustle.Set(2600, 0.8f);
    rumble.Set(160, 0.7f);
    OnePole swell(2);
    return Loop("tire_grass", [=](float) mutable {
        // The slow swell is amplified and then clamped to -1..1, which keeps the level within
        // 0.2..1.0, so the rustle never drops out fully.
        float level = 0.6f + 0.4f * std::clamp(swell.Low(noise.White()) * 20.0f, -1.0f, 1.0f);
        return rustle.Band(noise.White()) * level * 0.5f + rumble.Low(noise.White()) * 0.6f;
    });
}

eng::AudioClipPtr BoostLoop() {
    Noise noise(505);
    Svf roar;
    Osc tone;
    OnePole toneFilter(900);
    return Loop("boost_loop", [=](float t) mutable {
        // The centre sweeps 650..1150 Hz twice per loop. Set changes only the coefficients and
        // keeps the filter's memory, so retuning on every sample does not restart the sound.
        roar.Set(900.0f + 250.0f * Sine(2.0f * t), 2.5f);
        // Four whole vibrato cycles average out to 220 Hz, so the saw completes about 220 cycles
        // per second and meets itself in phase at the seam.
        float hz = 220.0f * (1.0f + 0.01f * Sine(4.0f * t));
        return roar.Band(noise.White()) * 0.9f + toneFilter.Low(tone.Saw(hz)) * 0.5f;
    });
}

eng::AudioClipPtr BoostStart() {
    Noise noise(606);
    Svf whoosh;
    Osc saw;
    OnePole opening(400);
    return Shot("boost_start", 0.7f, [=](float t) mutable {
        float hz = Glide(t, 150, 900, 0.45f);
        opening.SetCutoff(Glide(t, 400, 5000, 0.4f));
        whoosh.Set(Glide(t, 500, 3500, 0.5f), 2);
        // At 0.7 s this envelope is still near 0.1, so the sound relies on Shot's fade to reach
        // zero.
        float env = AttackDecay(t, 0.02f, 0.3f);
        return (opening.Low(saw.Saw(hz)) * 0.6f + whoosh.Band(noise.White()) * 0.7f) * env;
    });
}

eng::AudioClipPtr BoostFail() {
    Noise noise(707);
    Osc square;
    OnePole soft(1500);
    return Shot("boost_fail", 0.45f, [=](float t) mutable {
        float hz = Glide(t, 220, 90, 0.35f);
        float tremolo = 0.6f + 0.4f * Sine(30.0f * t);
        float env = AttackDecay(t, 0.01f, 0.15f);
        // The tremolo acts on the tone alone; the noise keeps sounding while the tone dips to 0.2.
        return (soft.Low(square.Square(hz, 0.3f)) * tremolo + noise.White() * 0.15f) * env;
    });
}

eng::AudioClipPtr Jump() {
    // Gliding tones need an accumulated phase: Sine(hz * t) with a changing hz would sweep past
    // the intended pitch. Each tone has its own oscillator because every call advances the phase.
    Osc a, b;
    return Shot("jump", 0.3f, [=](float t) mutable {
        float hz = Glide(t, 280, 760, 0.18f);
        return (a.Sin(hz) + 0.3f * b.Sin(1.5f * hz)) * AttackDecay(t, 0.005f, 0.1f);
    });
}

eng::AudioClipPtr Land() {
    Noise noise(808);
    Osc body;
    OnePole dull(400);
    Svf rattle;
    rattle.Set(2200, 4);
    return Shot("land", 0.35f, [=](float t) mutable {
        // The pitch drops from 110 to 40 Hz while the level decays, which makes the thump. Its
        // decay starts at full level, so the soft onset comes from Shot's fade.
        float thump = body.Sin(Glide(t, 110, 40, 0.12f)) * Decay(t, 0.08f);
        float scrape = dull.Low(noise.White()) * Decay(t, 0.05f) * 1.5f;
        float clank = rattle.Band(noise.White()) * Decay(t, 0.03f) * 0.5f;
        return thump + scrape + clank;
    });
}

eng::AudioClipPtr Collision(int variant) {
    // Each variant: a different body size (metal partials and thud) and its own noise.
    struct Body {
        float partialScale, thudHz, ring;
    };
    static constexpr Body kBodies[] = {{1.0f, 70, 0.18f}, {1.35f, 90, 0.12f}, {0.8f, 60, 0.25f}};
    // Out-of-range variants take the nearest one, 0 becoming 1 and 7 becoming 3. This must precede
    // the table index, the noise seed and the clip name.
    variant = std::clamp(variant, 1, 3);
    const Body body = kBodies[variant - 1];
    // The ratios to the first partial, about 2.37, 3.56 and 5.20, are not whole numbers, so the
    // ear hears struck metal and not a single pitch.
    static constexpr float kPartials[] = {430, 1017, 1531, 2237};
    Noise noise(900 + variant);
    OnePole crunch(1200);
    Osc thud;
    std::array<float, 4> phase{};
    for (float& p : phase) p = noise.Uniform();
    const std::string name = "collision" + std::to_string(variant);
    return Shot(name.c_str(), 0.45f, [=](float t) mutable {
        float metal = 0;
        // Higher partials die sooner: with a ring of 0.18 s the time constants are 0.18, 0.12,
        // 0.09 and 0.072 s.
        for (int k = 0; k < 4; ++k)
            metal +=
                Sine(kPartials[k] * body.partialScale * t + phase[k]) * Decay(t, body.ring / (1 + 0.5f * k));
        float burst = crunch.High(noise.White()) * Decay(t, 0.06f);
        float low = thud.Sin(body.thudHz) * Decay(t, 0.06f);
        return metal * 0.35f + burst * 0.8f + low * 0.8f;
    });
}

eng::AudioClipPtr ItemUse() {
    Noise noise(1001);
    Osc square;
    Svf whoosh;
    return Shot("item_use", 0.5f, [=](float t) mutable {
        float hz = Glide(t, 1400, 350, 0.25f);
        // The pulse narrows from 0.5 to 0.2 over the same 0.25 s as the pitch fall, thinning the
        // tone as it drops.
        float pw = 0.5f - 0.3f * std::min(t / 0.25f, 1.0f);
        whoosh.Set(Glide(t, 3000, 600, 0.4f), 1.5f);
        float env = AttackDecay(t, 0.005f, 0.15f);
        return (square.Square(hz, pw) * 0.4f + whoosh.Band(noise.White()) * 0.8f) * env;
    });
}

eng::AudioClipPtr ItemHit() {
    Noise noise(1102);
    OnePole fire(3000);
    Osc boom;
    return Shot("item_hit", 0.8f, [=](float t) mutable {
        // Closing the filter from 3000 to 200 Hz turns the bright burst into a dull rumble as it
        // fades.
        fire.SetCutoff(Glide(t, 3000, 200, 0.6f));
        float blast = fire.Low(noise.White()) * Decay(t, 0.25f) * 2.0f;
        float low = boom.Sin(Glide(t, 60, 35, 0.4f)) * AttackDecay(t, 0.003f, 0.2f);
        return blast + low;
    });
}

namespace {
// A clean beep: a tone with a touch of its octave, held, then released.
eng::AudioClipPtr Beep(const char* name, float hz, float hold, float release) {
    Osc a, b;
    return Shot(name, hold + release, [=](float t) mutable {
        // 5 ms rise, full level until `hold`, then a decay with a quarter of `release` as time
        // constant, which leaves exp(-4), about 2%, for Shot's fade to remove.
        float env = t < 0.005f ? t / 0.005f : (t < hold ? 1.0f : Decay(t - hold, release / 4));
        return (a.Sin(hz) + 0.25f * b.Square(2 * hz, 0.5f) * 0.5f) * env;
    });
}

// Plays `notes` (MIDI, start s, length s) with a plucked square-and-triangle voice.
struct Note {
    float midi, start, length, gain = 1;
};
template <size_t N>
Buffer Melody(const std::array<Note, N>& notes, float seconds, float vibrato) {
    Buffer mix(static_cast<size_t>(Samples(seconds)), 0.0f);
    for (const Note& n : notes) {
        Osc lead, body;
        const float hz = NoteHz(n.midi);
        // A note running past the end is cut there; one starting at or after the end gets a length
        // of zero or less, and the loop below does not run.
        const int start = Samples(n.start), len = std::min(Samples(n.length), int(mix.size()) - start);
        for (int i = 0; i < len; ++i) {
            float t = static_cast<float>(i) / kRate;
            // Vibrato grows in over 0.3 s, so short notes stay nearly straight and held ones start
            // in tune.
            float wob = 1.0f + vibrato * Sine(5.5f * t) * std::min(t / 0.3f, 1.0f);
            // The second factor ramps the last 30 ms down to zero so that a note can stop without
            // a click. A 0.16 s note decays with 0.096 s and starts this ramp at 0.13 s.
            float env = AttackDecay(t, 0.005f, n.length * 0.6f) * std::min(1.0f, (n.length - t) / 0.03f);
            mix[start + i] +=
                (lead.Square(hz * wob, 0.25f) * 0.35f + body.Triangle(hz * wob) * 0.65f) * env * n.gain;
        }
    }
    return mix;
}
}  // namespace

eng::AudioClipPtr CountdownBeep() {
    return Beep("countdown_beep", 660, 0.2f, 0.1f);
}
eng::AudioClipPtr GoBeep() {
    return Beep("go_beep", 1320, 0.5f, 0.2f);
}

eng::AudioClipPtr WinJingle() {
    // C major run up, then a held high C over its fifth.
    const std::array<Note, 6> notes = {{{72, 0.00f, 0.16f},
                                        {76, 0.14f, 0.16f},
                                        {79, 0.28f, 0.16f},
                                        {84, 0.42f, 1.30f},
                                        {79, 0.42f, 1.30f},
                                        {48, 0.42f, 1.30f, 0.4f}}};
    // The held notes end at 1.72 s, so the 0.05 s fade before 1.9 s falls on silence and does not
    // cut them.
    Buffer b = Melody(notes, 1.9f, 0.006f);
    FadeEdges(b, 0.002f, 0.05f);
    NormalizeLoudness(b);
    return MakeClip("win", std::move(b));
}

eng::AudioClipPtr Pickup() {
    const std::array<Note, 2> notes = {{{83, 0.0f, 0.08f}, {88, 0.07f, 0.22f}}};
    Buffer b = Melody(notes, 0.3f, 0.0f);
    FadeEdges(b, 0.002f, 0.01f);
    NormalizeLoudness(b);
    return MakeClip("pickup", std::move(b));
}

eng::AudioClipPtr ButtonClick() {
    Noise noise(1203);
    OnePole tick(4000);
    Osc ping;
    return Shot("button_click", 0.06f, [=](float t) mutable {
        return ping.Sin(1800) * Decay(t, 0.008f) + tick.High(noise.White()) * Decay(t, 0.004f);
    });
}

}  // namespace content::sfx
