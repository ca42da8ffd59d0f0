// The progress store's settings: the two volumes, the language, the first race's tips and the
// difficulty.
#include <algorithm>
#include <iterator>

#include "platform/app/Locale.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TextTable.h"
#include "progress/PlayerPrefsController.h"

namespace {

// Gives the position of the language in kLanguageCodes, or 0 when it is not there. The search
// starts at entry 1, so 0 stays free to mean "unknown": "en" gives 2 and "fr" gives 0.
int32_t LanguageCode(std::string_view language) {
    const auto* codes = PlayerPrefsController::kLanguageCodes;
    const auto* end = codes + std::size(PlayerPrefsController::kLanguageCodes);
    const auto* it = std::find_if(codes + 1, end, [&](const char* c) { return language == c; });
    return it == end ? 0 : static_cast<int32_t>(it - codes);
}

}  // namespace

// Fills the members from the store and hands volumes, language and quality on to the engine. A
// missing or out-of-range number is replaced in memory by a default, and the bad number is not
// overwritten here.
void PlayerPrefsController::LoadSettings() {
    soundVolumeValue = ReadVolume(soundVolume);
    musicVolumeValue = ReadVolume(musicVolume);
    ApplyVolumes();

    std::string shown = eng::GameLanguageOf(eng::SystemLocale());
    if (store().HasKey(language)) {
        const int32_t code = store().GetInt(language);
        // Entry 0 is refused as well, since LanguageCode uses 0 for "unknown"; the upper bound
        // keeps the index inside the table.
        if (code > 0 && code < static_cast<int32_t>(std::size(kLanguageCodes)))
            shown = kLanguageCodes[code];
        else
            eng::Log::Warning("progress: 'Language' is stored as ", code, ", neither 1 (zh) nor 2 (en); ",
                              shown, ", the system's language, is shown");
    }
    engine().Local<eng::TextLanguage>().language = shown;
    isTipsShown = ReadFlag(tipsShown);
    difficulty = difficulty::kDefault;
    if (store().HasKey(difficultyKey)) {
        const int32_t stored = store().GetInt(difficultyKey);
        if (auto d = difficulty::FromNumber(stored))
            difficulty = *d;
        else
            eng::Log::Warning("progress: 'Difficulty' is stored as ", stored,
                              ", not 1 (easy), 2 (normal) or 3 (hard); normal is raced");
    }
    // Cleared first, so that loading again with no stored key does not keep an earlier choice.
    quality.reset();
    if (store().HasKey(qualityKey)) {
        const int32_t stored = store().GetInt(qualityKey);
        quality = eng::QualityFromNumber(stored);
        // 0 is what SetQuality stores for "no choice", so it passes without a warning.
        if (!quality && stored != 0)
            eng::Log::Warning("progress: 'Quality' is stored as ", stored,
                              ", not 1 (low), 2 (medium) or 3 (high); the platform's own choice is drawn");
    }
    // A missing key means the shake is on; once stored, 0 turns it off and any other number turns
    // it on.
    cameraShake = !store().HasKey(cameraShakeKey) || store().GetInt(cameraShakeKey) != 0;
    ApplyQuality();
}

void PlayerPrefsController::ApplyQuality() {
    auto* renderer = engine().TryService<eng::Renderer>();
    if (!renderer) return;
    // A quality being shown wins over the chosen one. With neither set, the platform decides.
    if (const auto q = shownQuality_ ? shownQuality_ : quality) {
        renderer->SetQuality(*q);
    } else {
        renderer->UsePlatformQuality();
    }
}

// Drops the quality set by ShowQuality before applying; otherwise ApplyQuality would go on
// preferring it to the new choice. An empty q is stored as 0.
void PlayerPrefsController::SetQuality(std::optional<eng::Quality> q) {
    quality = q;
    shownQuality_.reset();
    TryWrite("'Quality'", [&] { store().SetInt(qualityKey, q ? static_cast<int32_t>(*q) : 0); });
    ApplyQuality();
}

// Applies a quality without storing it or touching `quality`. It stays in force until SetQuality
// clears it.
void PlayerPrefsController::ShowQuality(eng::Quality q) {
    shownQuality_ = q;
    ApplyQuality();
}

void PlayerPrefsController::SetCameraShake(bool on) {
    cameraShake = on;
    TryWrite("'CameraShake'", [&] { store().SetInt(cameraShakeKey, on ? 1 : 0); });
}

// Gives kDefaultVolume for a missing key or a number outside 0..kMaxVolume; both ends of the range
// are accepted.
int32_t PlayerPrefsController::ReadVolume(std::string_view key) {
    if (!store().HasKey(key)) return kDefaultVolume;
    const int32_t stored = store().GetInt(key);
    if (stored >= 0 && stored <= kMaxVolume) return stored;
    eng::Log::Warning("progress: '", key, "' is stored as ", stored, ", outside 0..", kMaxVolume,
                      "; the default ", kDefaultVolume, " is used");
    return kDefaultVolume;
}

void PlayerPrefsController::ApplyVolumes() {
    auto* audio = engine().TryService<eng::AudioSystem>();
    if (!audio) return;
    // Turns the whole-number range 0..kMaxVolume into 0..1 for the audio groups, so kMaxVolume
    // itself plays at 1.0.
    const float scale = 1.0f / static_cast<float>(kMaxVolume);
    audio->SetGroupVolume(eng::AudioGroup::Effects, static_cast<float>(soundVolumeValue) * scale);
    audio->SetGroupVolume(eng::AudioGroup::Music, static_cast<float>(musicVolumeValue) * scale);
}

// Clamped before it is stored, so ReadVolume accepts the number on the next load: -5 becomes 0.
void PlayerPrefsController::SetSoundVolume(int32_t value) {
    soundVolumeValue = std::clamp(value, 0, kMaxVolume);
    TryWrite("'SoundVolume'", [&] { store().SetInt(soundVolume, soundVolumeValue); });
    ApplyVolumes();
}

void PlayerPrefsController::SetMusicVolume(int32_t value) {
    musicVolumeValue = std::clamp(value, 0, kMaxVolume);
    TryWrite("'MusicVolume'", [&] { store().SetInt(musicVolume, musicVolumeValue); });
    ApplyVolumes();
}

// The reference points at the engine's own text language, so its contents change when ShowLanguage
// assigns a new one.
const std::string& PlayerPrefsController::currentLanguage() const {
    return engine().Local<eng::TextLanguage>().language;
}

// An unknown code is refused before the write, leaving both the stored and the shown language as
// they were.
void PlayerPrefsController::SetLanguage(std::string_view code) {
    const int32_t stored = LanguageCode(code);
    if (stored == 0) {
        eng::Log::Error("progress: there is no language '", code, "' (zh or en)");
        return;
    }
    TryWrite("'Language'", [&] { store().SetInt(language, stored); });
    ShowLanguage(code);
}

// Switches the language on screen without storing it; the next LoadSettings goes back to the
// stored or system language.
void PlayerPrefsController::ShowLanguage(std::string_view code) {
    if (LanguageCode(code) == 0) {
        eng::Log::Error("progress: there is no language '", code, "' (zh or en)");
        return;
    }
    engine().Local<eng::TextLanguage>().language = std::string(code);
}

void PlayerPrefsController::SetTipsShown() {
    TryWrite("'TipsShown'", [&] { store().SetInt(tipsShown, 1); });
    isTipsShown = true;
}

void PlayerPrefsController::SetDifficulty(Difficulty d) {
    // Difficulty is an enum that can hold a number cast into it, so the value is sent through
    // FromNumber, the same test LoadSettings uses. A 7 is refused here and never reaches the
    // store.
    if (!difficulty::FromNumber(difficulty::Number(d))) {
        eng::Log::Error("progress: there is no difficulty ", difficulty::Number(d), " (1..3)");
        return;
    }
    difficulty = d;
    TryWrite("'Difficulty'", [&] { store().SetInt(difficultyKey, difficulty::Number(d)); });
}
