/*
 * Renders three looping pieces of music from step patterns. Each loop function fills a Song with
 * chords, one-bar patterns, levels and a seed and hands it to Render, which walks the grid step by
 * step. There the instrument functions synthesize single notes into their own buffers, and
 * AddWrapped sums them into one mix, so a tail past the end lands at the start. The finished mix
 * is saturated, brought to the common loudness and made into a clip.
 */
#include "content/audio/Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "content/audio/Synth.h"

namespace content::music {

using namespace synth;

namespace {

constexpr int kStepsPerBar = 16;

// One bar of harmony. Render counts the arpeggio's tones up to the first 0 in `pad`, so unused
// slots must come last.
struct Chord {
    int bass;                // MIDI
    std::array<int, 4> pad;  // MIDI; 0 = unused
};

// Render reads characters 0 to 15 of each pattern in every bar, so a pattern needs kStepsPerBar
// characters; the rhythm repeats while the chords change.
struct Song {
    const char* name;
    float bpm;
    std::vector<Chord> bars;
    // Sixteenth-step patterns, one character per step: 'x' hit, '.' rest.
    const char* kick;
    const char* snare;
    const char* hat;
    const char* bass;  // 'x' root, 'o' octave up, 'f' fifth
    const char* arp;   // 'x' next chord tone going up
    float drumLevel, bassLevel, padLevel, arpLevel;
    bool squareArp;  // bright square arpeggio, or a soft triangle one
    uint64_t seed;
};

// ---- instruments: each renders one note into its own buffer, release included ----

Buffer Kick() {
    Buffer b(static_cast<size_t>(Samples(0.25f)));
    Osc body;
    // With no attack, `sweep` is 1 on the first sample: the pitch starts at 45 + 90 = 135 Hz, is
    // near 78 Hz after 0.03 s and settles towards 45 Hz.
    Envelope env(0.002f, 0.09f), sweep(0.0f, 0.03f);
    for (float& v : b) v = body.Sin(45.0f + 90.0f * sweep.Next()) * env.Next();
    return b;
}

Buffer Snare(Noise& noise) {
    Buffer b(static_cast<size_t>(Samples(0.2f)));
    Svf rattle;
    rattle.Set(1800, 0.9f);
    Osc shell;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // The noise outlasts the 190 Hz tone (0.07 s against 0.04 s), so a hit starts with some
        // pitch and ends as a rattle.
        b[i] = rattle.Band(noise.White()) * Decay(t, 0.07f) * 1.4f + shell.Sin(190) * Decay(t, 0.04f) * 0.6f;
    }
    return b;
}

Buffer Hat(Noise& noise) {
    Buffer b(static_cast<size_t>(Samples(0.06f)));
    OnePole hiss(6000);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        b[i] = hiss.High(noise.White()) * Decay(t, 0.015f);
    }
    return b;
}

Buffer Bass(float hz, float length) {
    Buffer b(static_cast<size_t>(Samples(length + 0.03f)));
    Osc saw, sub;
    OnePole tone(700);
    Envelope pluck(0.004f, 0.35f);
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        // Ramps to 0 over the extra 0.03 s of buffer; without it the note would be cut off with a
        // click, since `env` never falls below 0.3.
        float release = t < length ? 1.0f : 1.0f - (t - length) / 0.03f;
        float env = pluck.Next() * 0.7f + 0.3f;
        b[i] = (tone.Low(saw.Saw(hz)) * 0.7f + sub.Sin(hz) * 0.6f) * env * release;
    }
    return b;
}

Buffer Pad(float hz, float length) {
    constexpr float kAttack = 0.08f, kRelease = 0.3f;
    Buffer b(static_cast<size_t>(Samples(length + kRelease)));
    Osc a, c;
    for (size_t i = 0; i < b.size(); ++i) {
        float t = static_cast<float>(i) / kRate;
        float env = t < kAttack ? t / kAttack : (t < length ? 1.0f : Decay(t - length, kRelease / 4));
        // The two triangles are 0.6% apart, so they drift in and out of phase: at 220 Hz they beat
        // about 1.3 times a second.
        b[i] = (a.Triangle(hz * 1.003f) + c.Triangle(hz * 0.997f)) * 0.5f * env;
    }
    return b;
}

Buffer Pluck(float hz, float length, bool square) {
    Buffer b(static_cast<size_t>(Samples(length + 0.1f)));
    Osc osc;
    OnePole tone(2500);
    Envelope env(0.003f, 0.12f);
    // `length` only sets where the buffer stops; the decay is the same for short and long notes.
    for (float& v : b) v = (square ? tone.Low(osc.Square(hz, 0.3f)) : osc.Triangle(hz)) * env.Next();
    return b;
}

// ---- the sequencer ----

eng::AudioClipPtr Render(const Song& song) {
    // Whole samples per step keep the grid exact, so the loop length is a whole number of bars.
    const int step = static_cast<int>(std::lround(kRate * 60.0f / song.bpm / 4.0f));
    const float stepSeconds = static_cast<float>(step) / kRate;
    const int steps = static_cast<int>(song.bars.size()) * kStepsPerBar;
    // At 128 bpm a step is 2583.98 samples, rounded to 2584; 8 bars of 16 steps then make 330752
    // samples, 15.0 s.
    Buffer mix(static_cast<size_t>(steps * step), 0.0f);
    // Snares and hats draw from this one generator as they are hit, so editing one drum pattern
    // also changes the noise of later hits.
    Noise noise(song.seed);

    const Buffer kick = Kick();
    for (int s = 0; s < steps; ++s) {
        const int bar = s / kStepsPerBar, inBar = s % kStepsPerBar;
        const Chord& chord = song.bars[bar];
        const int at = s * step;
        // Drums, with a little seeded variation in the hats so the loop breathes.
        if (song.kick[inBar] == 'x') AddWrapped(mix, kick, at, song.drumLevel);
        if (song.snare[inBar] == 'x') AddWrapped(mix, Snare(noise), at, song.drumLevel * 0.55f);
        if (song.hat[inBar] == 'x')
            AddWrapped(mix, Hat(noise), at, song.drumLevel * (0.2f + 0.1f * noise.Uniform()));
        // Bass.
        const char b = song.bass[inBar];
        if (b != '.') {
            int midi = chord.bass + (b == 'o' ? 12 : b == 'f' ? 7 : 0);
            int length = 1;
            while (inBar + length < kStepsPerBar && song.bass[inBar + length] == '-') ++length;
            AddWrapped(mix, Bass(NoteHz(float(midi)), length * stepSeconds * 0.9f), at, song.bassLevel);
        }
        // Arpeggio: chord tones upwards, an octave above the pad.
        int tones = 0;
        while (tones < 4 && chord.pad[tones] != 0) ++tones;
        if (song.arp[inBar] == 'x' && tones > 0) {  // a bar without a pad chord has nothing to climb
            // The tone follows the step's place in the bar, not the hits so far: with three tones,
            // steps 0, 1, 2, 3 take tones 0, 1, 2, 0, and the climb restarts with each bar.
            int midi = chord.pad[inBar % tones] + 12;
            AddWrapped(mix, Pluck(NoteHz(float(midi)), stepSeconds * 1.5f, song.squareArp), at,
                       song.arpLevel);
        }
        // Pad: the whole bar.
        if (inBar == 0) {
            // Each pad note rings 0.3 s past its bar, so neighbouring chords overlap, and the last
            // bar's chord fades out under the first.
            for (int midi : chord.pad)
                if (midi != 0)
                    AddWrapped(mix, Pad(NoteHz(float(midi)), kStepsPerBar * stepSeconds), at, song.padLevel);
        }
    }
    // Gentle saturation tames the drum peaks, so the loop sounds fuller at the same peak level.
    Normalize(mix, 1.0f);
    // The peak is exactly 1 here, so the drive acts alike on every song: a peak of 1 comes out at
    // about 0.97 and a sample of 0.2 at about 0.35, which lifts quiet parts against the drums.
    constexpr float kDrive = 1.8f;
    for (float& v : mix) v = SoftClip(kDrive * v);
    NormalizeLoudness(mix);
    return MakeClip(song.name, std::move(mix));
}

}  // namespace

eng::AudioClipPtr RaceLoop() {
    const Chord am{45, {57, 60, 64, 0}}, f{41, {57, 60, 65, 0}}, c{48, {55, 60, 64, 0}},
        g{43, {55, 59, 62, 67}};
    Song song{.name = "music_race",
              .bpm = 128,
              .bars = {am, f, c, g, am, f, c, g},
              .kick = "x...x...x...x...",
              .snare = "....x.......x...",
              .hat = "..x...x...x...xx",
              .bass = "x-x-o-x-x-x-o-f-",
              .arp = "xxxxxxxxxxxxxxxx",
              .drumLevel = 0.9f,
              .bassLevel = 0.45f,
              .padLevel = 0.12f,
              .arpLevel = 0.14f,
              .squareArp = true,
              .seed = 1301};
    return Render(song);
}

eng::AudioClipPtr MenuLoop() {
    const Chord cmaj7{48, {55, 59, 60, 64}}, am7{45, {55, 57, 60, 64}}, fmaj7{41, {53, 57, 60, 64}},
        g7{43, {53, 55, 59, 62}};
    Song song{.name = "music_menu",
              .bpm = 92,
              .bars = {cmaj7, am7, fmaj7, g7},
              .kick = "x.......x.x.....",
              .snare = "....x.......x...",
              .hat = "x.x.x.x.x.x.x.x.",
              .bass = "x-------f---o---",
              .arp = "x.x.x.x.x.x.x.x.",
              .drumLevel = 0.5f,
              .bassLevel = 0.5f,
              .padLevel = 0.16f,
              .arpLevel = 0.2f,
              .squareArp = false,
              .seed = 1402};
    return Render(song);
}

eng::AudioClipPtr ResultsLoop() {
    const Chord fmaj7{41, {57, 60, 64, 65}}, dm7{38, {57, 60, 62, 65}}, bbmaj7{46, {57, 58, 62, 65}},
        c{48, {55, 60, 64, 67}};
    // At 100 bpm a step is 3307.5 samples, which lround takes up to 3308, so the loop lasts 9.60
    // s.
    Song song{.name = "music_results",
              .bpm = 100,
              .bars = {fmaj7, dm7, bbmaj7, c},
              .kick = "x.......x.......",
              .snare = "....x.......x...",
              .hat = "..x...x...x...x.",
              .bass = "x---o---f---x---",
              .arp = "x..x..x.x..x..x.",
              .drumLevel = 0.35f,
              .bassLevel = 0.45f,
              .padLevel = 0.18f,
              .arpLevel = 0.22f,
              .squareArp = false,
              .seed = 1503};
    return Render(song);
}

}  // namespace content::music
