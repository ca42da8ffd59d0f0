/*
 * Plays autopilot races back to back in a headless engine, renders their sound a frame's worth at
 * a time and reduces it to one line of JSON with the levels. RunMix checks its options before it
 * builds an engine; after that its step lambda does the work, giving one rendered block to the
 * loudness meter and, if asked, to the WAV writer, then running the game on. A recording to
 * measure takes a shorter path: no engine is built, and its samples go through the same kind of
 * meter and the same Report. The race choices are written to the progress store before each scene
 * load.
 */
#include "Mix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include "Race.h"
#include "content/runtime/Runtime.h"
#include "content/scenes/RaceData.h"
#include "content/scenes/RaceScene.h"
#include "flow/GameplayController.h"
#include "platform/app/HeadlessRunner.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/Loudness.h"
#include "platform/core/Json.h"
#include "platform/core/SceneObject.h"
#include "progress/PlayerPrefsController.h"

namespace kartsim {

namespace {

constexpr int kRate = 48000;
constexpr double kAfterResult = 3;       // s of the result panel before the next race
constexpr double kMaxRaceSeconds = 300;  // a race that has not ended by then gives way to the next

// Which part of the mix a source belongs to, by the names the scenes give their sources.
std::string PartOf(const eng::AudioSource& s) {
    // The object's name alone decides, so a source under a name not listed here counts as an
    // effect. Renaming a music or engine object in a scene moves it to that part.
    const std::string& name = s.object().name();
    if (name == "BackgroundMusic" || name == "ResultsMusic") return "music";
    if (name == "Engine Sound") return "engines";
    if (name == "CounterAudio") return "countdown";
    return "effects";
}

// 32-bit float stereo, written as it comes; the sizes are filled in at the end.
class WavWriter {
public:
    // Reserves the header's 44 bytes with zeros, so samples can be streamed before their total is
    // known; Finish goes back and overwrites them.
    explicit WavWriter(const std::string& path) : file_(path, std::ios::binary) {
        if (file_) file_.write(std::string(44, '\0').data(), 44);
    }
    bool ok() const { return static_cast<bool>(file_); }
    void Add(const std::vector<float>& s) {
        file_.write(reinterpret_cast<const char*>(s.data()), static_cast<std::streamsize>(s.size() * 4));
        bytes_ += s.size() * 4;
    }
    // Rewrites the reserved header: 12 bytes of RIFF, 24 of format and 8 of data heading make the
    // 44. The RIFF size leaves out its own first 8 bytes, hence 36 plus the samples. A write that
    // failed earlier leaves the stream failed, so the check after closing reports it too.
    bool Finish() {
        auto u32 = [&](uint32_t v) { file_.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { file_.write(reinterpret_cast<const char*>(&v), 2); };
        file_.seekp(0);
        file_.write("RIFF", 4);
        u32(static_cast<uint32_t>(36 + bytes_));
        file_.write("WAVEfmt ", 8);
        u32(16);
        u16(3);  // IEEE float
        u16(2);
        u32(kRate);
        // Bytes per second: 48000 frames of 8 bytes, two channels of 4 bytes each, is 384000.
        u32(kRate * 8);
        u16(8);
        u16(32);
        file_.write("data", 4);
        u32(static_cast<uint32_t>(bytes_));
        file_.close();
        return !file_.fail();
    }

private:
    std::ofstream file_;
    uint64_t bytes_ = 0;
};

}  // namespace

namespace {

// The caller's fields arrive by value and the levels are added to them, so a rendered session and
// a recording print the same level keys.
void Report(const eng::audio::Level& m, eng::Json j, std::ostream& out) {
    j["seconds"] = m.seconds;
    j["peakDb"] = m.peakDb;
    j["clippedSamples"] = m.clipped;
    j["clippedSeconds"] = m.clippedSeconds;
    j["loudestDb"] = m.loudnessDb;
    j["averageDb"] = m.averageDb;
    out << j.dump() << '\n';
}

// An unreadable file counts as a bad option and returns 2. Rate and channels come from the file
// itself, not from kRate.
int MeasureRecording(const std::string& path, std::ostream& out, std::ostream& err) {
    eng::WavData wav;
    try {
        wav = eng::ReadWav(path);
    } catch (const std::exception& e) {
        err << "kart-sim mix: --measure " << e.what() << '\n';
        return 2;
    }
    eng::audio::LoudnessMeter meter(wav.sampleRate, wav.channels);
    meter.Add(wav.samples);
    Report(meter.Result(), {{"file", path}, {"channels", wav.channels}, {"sampleRate", wav.sampleRate}}, out);
    return 0;
}

}  // namespace

int RunMix(const MixOptions& o, std::ostream& out, std::ostream& err) {
    if (!o.measure.empty()) return MeasureRecording(o.measure, out, err);
    if (std::string why = SecondsProblem(o.seconds); !why.empty()) {
        err << "kart-sim mix: --seconds " << why << '\n';
        return 2;
    }
    const char* parts[] = {"all", "music", "engines", "countdown", "effects"};
    // PartOf would never return an unknown name, so the filter below would let no source through
    // and the run would measure silence.
    if (std::find(std::begin(parts), std::end(parts), o.part) == std::end(parts)) {
        err << "kart-sim mix: --part must be all, music, engines, countdown or effects, got " << o.part
            << '\n';
        return 2;
    }
    const content::RaceData* data = LoadRaceDataOrReport(err);
    if (!data) return 2;

    eng::Engine engine({.seed = o.seed});
    content::InstallServices(engine, {.headless = true, .dataDir = {}, .memoryStore = true});
    auto& audio = eng::AudioSystem::Install(
        engine, {.backend = eng::AudioBackendKind::Loopback, .loopbackSampleRate = kRate});
    // The backend in use is checked rather than assumed from the request, since the whole run
    // depends on pulling samples from the loopback device.
    if (audio.backendKind() != eng::AudioBackendKind::Loopback) {
        err << "kart-sim mix: OpenAL's loopback device is not available\n";
        return 1;
    }
    if (o.part != "all") {
        // The filter keeps its own copy of the name and so does not depend on the options staying
        // alive.
        const std::string part = o.part;
        audio.SetAudibleFilter([part](const eng::AudioSource& s) { return PartOf(s) == part; });
    }
    content::CreatePersistentObjects(engine);
    content::RegisterRaceScene(engine, {.autopilot = true, .presentation = true});
    for (const char* menu : {"MainMenu", "LevelSelection"})
        if (!engine.scenes().Has(menu)) engine.scenes().Register(menu, [](eng::Engine&) {});
    eng::HeadlessRunner run(engine);
    run.RunFrames(1);
    PlayerPrefsController& prefs = *PlayerPrefsController::instance(engine);

    // Null when no file was asked for. wavFile owns the writer; step only borrows this pointer.
    WavWriter* wav = nullptr;
    std::unique_ptr<WavWriter> wavFile;
    if (!o.wav.empty()) {
        wavFile = std::make_unique<WavWriter>(o.wav);
        if (!wavFile->ok()) {
            err << "kart-sim mix: --wav " << o.wav << ": cannot be written\n";
            return 2;
        }
        wav = wavFile.get();
    }

    eng::audio::LoudnessMeter meter(kRate, 2);
    double rendered = 0, owed = 0, limiterDbSum = 0;
    float limiterMinDb = 0;
    long frames = 0, framesDucked = 0;
    const double frame = run.frameTime();
    // One frame: the sound heard since the last one is rendered, then the game moves on.
    auto step = [&] {
        // Carries the fraction of a sample over to the next frame, so the sound does not drift
        // from game time. A frame worth 333.5 samples renders 333, keeps 0.5, and then renders
        // 334.
        owed += frame * kRate;
        const int n = static_cast<int>(owed);
        owed -= n;
        std::vector<float> block = audio.RenderSamples(n);
        meter.Add(block);
        if (wav) wav->Add(block);
        rendered += double(n) / kRate;
        run.RunFrames(1);
        // Read once the frame has run. The mean is taken over decibels, not gains, and the minimum
        // starts at 0 dB, so it stays 0 unless the gain drops below one.
        const float limiter = audio.headroomGain();
        limiterDbSum += eng::audio::GainToDb(limiter);
        limiterMinDb = std::min(limiterMinDb, eng::audio::GainToDb(limiter));
        if (limiter < 0.891f) ++framesDucked;  // more than 1 dB down
        ++frames;
    };
    // Counts the races started and picks the next one. With 11 levels, race 0 is level 1 in
    // environment 1 and race 11 is level 1 again in environment 2.
    int races = 0;
    while (rendered < o.seconds) {
        // Levels in turn, alternating the environment, the player's vehicle changing too.
        prefs.currentLevel = races % content::kLevelCount + 1;
        prefs.currentMode = 2;
        prefs.currentEnvironment = (races / content::kLevelCount) % 2 + 1;
        prefs.currentPlayer = races % static_cast<int>(data->vehicles.size()) + 1;
        prefs.currentAnimal = 1;
        ++races;
        // Loading goes through step as well, so its frames are rendered, measured and counted
        // towards the session.
        engine.scenes().Load("Gameplay");
        while (engine.scenes().loading()) step();
        const GameplayController* gc = GameplayController::instance(engine).get();
        if (!gc) {
            err << "kart-sim mix: the race scene did not load\n";
            return 1;
        }
        // resultAt stays at -1 until a panel shows, and the race then runs on for kAfterResult: a
        // panel at 95 s ends it at about 98 s. Without a panel, kMaxRaceSeconds keeps one race
        // from using up the session.
        double resultAt = -1, raceTime = 0;
        while (rendered < o.seconds && (resultAt < 0 || raceTime < resultAt + kAfterResult) &&
               raceTime < kMaxRaceSeconds) {
            step();
            raceTime += frame;
            if (resultAt < 0 && (gc->completePanel->activeSelf() || gc->failedPanel->activeSelf()))
                resultAt = raceTime;
        }
    }
    // Finish closes the file, so it comes after the last block and nothing may be added later.
    if (wav && !wav->Finish()) {
        err << "kart-sim mix: --wav " << o.wav << ": write failed\n";
        return 1;
    }
    Report(meter.Result(),
           {{"part", o.part},
            {"races", races},
            {"limiterMeanDb", frames ? limiterDbSum / double(frames) : 0.0},
            {"limiterMinDb", limiterMinDb},
            {"limiterOver1DbShare", frames ? double(framesDucked) / double(frames) : 0.0}},
           out);
    return 0;
}

}  // namespace kartsim
