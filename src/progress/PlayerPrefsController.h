#pragma once
// The player's progress: coins, unlocked levels, owned vehicles and animals, upgrades and the
// sound switches in the persistent settings store, with copies of the global values in fields
// that the screens read directly; plus the run-time choices carried from scene to scene.
// One instance for the whole run; copies in later scenes destroy themselves.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/render/Quality.h"
#include "platform/store/SettingsStore.h"
#include "progress/Difficulty.h"
#include "progress/Upgrades.h"

class PlayerPrefsController : public eng::Component {
public:
    // Coins stay within 0..2^31-1; a level list always has its first level.
    static constexpr int32_t kMaxCoins = eng::SettingsStore::kMax;
    static constexpr int32_t kFirstLevel = 1;
    static constexpr int32_t kTopUpgradeLevel = upgrades::kTopLevel;
    static constexpr int32_t kUpgradePriceStep = 1000;
    // A reward whose write failed is tried again this often (real seconds).
    static constexpr float kRetrySeconds = 2;

    enum class BuyResult { Bought, NotEnoughCoins, AlreadyHave, NotSaved };

    // Key names. Per-item keys append the item number: "Player" + 0 is the first vehicle.
    static inline const std::string totalCoins = "TotalCoins";
    static inline const std::string rateUs = "RateUs";
    static inline const std::string musicOn = "MusicOn";
    static inline const std::string soundOn = "SoundOn";
    static inline const std::string levelsUnlocked1 = "LevelUnlocked1";
    static inline const std::string levelsUnlocked2 = "LevelUnlocked2";
    static inline const std::string player = "Player";
    static inline const std::string animal = "Animal";
    static inline const std::string speedUpgrade = "PlayerSpeedUpgrade";
    static inline const std::string brakingUpgrade = "PlayerBrakingUpgrade";
    static inline const std::string handlingUpgrade = "PlayerHandlingUpgrade";
    // Settings beyond the switches: volumes 0..100, the language (kLanguageCodes), the first
    // race's tips (a flag: shown once).
    static inline const std::string soundVolume = "SoundVolume";
    static inline const std::string musicVolume = "MusicVolume";
    static inline const std::string language = "Language";
    static inline const std::string tipsShown = "TipsShown";
    // The computer drivers' difficulty, 1..3 (Difficulty.h); absent: normal.
    static inline const std::string difficultyKey = "Difficulty";
    // The picture's quality, 1 low .. 3 high (eng::Quality); absent or 0: the platform's own
    // choice (high on the desktop; in the browser by its frame rate). The light shake of the camera on
    // hits: 0 off; absent or 1 on.
    static inline const std::string qualityKey = "Quality";
    static inline const std::string cameraShakeKey = "CameraShake";
    static constexpr int32_t kMaxVolume = 100;
    static constexpr int32_t kDefaultVolume = 100;
    // How "Language" stores a language: 1 "zh", 2 "en". Absent: the system's language.
    static constexpr const char* kLanguageCodes[] = {"", "zh", "en"};

    // The engine's live progress store.
    static eng::Ref<PlayerPrefsController>& instance(eng::Engine& engine) {
        return engine.Local<eng::Ref<PlayerPrefsController>>();
    }

    // Copies of the stored values.
    bool isRateUs = false;
    bool isMusicOn = false;
    bool isSoundOn = false;
    int32_t totalCoinsValue = 0;
    int32_t totalLevelsUnlocked1 = 0;
    int32_t totalLevelsUnlocked2 = 0;
    int32_t speedUpgradeValue = 0;     // last CheckSpeedUpgrade result
    int32_t brakingUpgradeValue = 0;   // last CheckBrakingUpgrade result
    int32_t handlingUpgradeValue = 0;  // last CheckHandlingUpgrade result

    // Run-time choices, never stored.
    int32_t currentMode = 0;         // 1 = free mode, anything else level mode
    int32_t currentEnvironment = 0;  // 1 = first level list, anything else the second
    int32_t currentLevel = 0;
    int32_t currentPlayer = 0;  // vehicle, 1-based
    int32_t currentAnimal = 1;  // animal, 1-based
    bool showLevels = false;    // level selection opens straight on its level list
    int32_t soundVolumeValue = kDefaultVolume;
    int32_t musicVolumeValue = kDefaultVolume;
    bool isTipsShown = false;
    // The stored difficulty (read at start-up; SetDifficulty changes both).
    Difficulty difficulty = difficulty::kDefault;
    // The quality chosen in the settings (none: the platform's own choice), and the shake switch.
    std::optional<eng::Quality> quality;
    bool cameraShake = true;
    // The paint chosen in the garage, by 0-based vehicle index: it stays on the vehicle in the
    // garage, the menus and the race for the rest of the run.
    std::map<int32_t, eng::Color> vehicleColors;

    int32_t temp = 0;  // counter of the per-item key creation

    // Raised when the coin copy changes: a reward paid after its screen was left (a video, a retry)
    // reaches the labels of the screen shown now.
    eng::Event<> coinsChanged;

    PlayerPrefsController();

    // Loads: one key into its copy.
    void PlayerPrefRateUs();
    void PlayerPrefMusicOn();
    void PlayerPrefSoundOn();
    void PlayerPrefTotalCoin();
    void PlayerPrefTotalLevelsUnlocked1();
    void PlayerPrefTotalLevelsUnlocked2();

    bool CheckRateUs() const { return isRateUs; }
    bool CheckMusicOn() const { return isMusicOn; }
    bool CheckSoundOn() const { return isSoundOn; }
    int32_t CheckTotalCoins() const { return totalCoinsValue; }
    int32_t CheckTotalLevelsUnlocked1() const { return totalLevelsUnlocked1; }
    int32_t CheckTotalLevelsUnlocked2() const { return totalLevelsUnlocked2; }

    // Switches: write the flag, then reload its copy.
    void SetRateUs() { WriteFlag(rateUs, true, &PlayerPrefsController::PlayerPrefRateUs); }
    void UnSetRateUs() { WriteFlag(rateUs, false, &PlayerPrefsController::PlayerPrefRateUs); }
    void SetMusicOn() { WriteFlag(musicOn, true, &PlayerPrefsController::PlayerPrefMusicOn); }
    void SetMusicOff() { WriteFlag(musicOn, false, &PlayerPrefsController::PlayerPrefMusicOn); }
    void SetSoundOn() { WriteFlag(soundOn, true, &PlayerPrefsController::PlayerPrefSoundOn); }
    void SetSoundOff() { WriteFlag(soundOn, false, &PlayerPrefsController::PlayerPrefSoundOn); }

    // Stored and applied to the audio mix at once; held to 0..kMaxVolume.
    void SetSoundVolume(int32_t value);
    void SetMusicVolume(int32_t value);
    // The language the screens show, "zh" or "en" (the engine's TextLanguage). SetLanguage stores
    // it; ShowLanguage changes it for this run only (the command line's choice).
    const std::string& currentLanguage() const;
    void SetLanguage(std::string_view code);
    void ShowLanguage(std::string_view code);
    void SetTipsShown();
    // Stores the choice; a race started afterwards races at it.
    void SetDifficulty(Difficulty d);
    // Stores the quality (none: the platform's own choice again) and draws at it from now on; the
    // scenery follows from the next race. ShowQuality draws at one for this run only (the command
    // line's or the page address's choice).
    void SetQuality(std::optional<eng::Quality> q);
    void ShowQuality(eng::Quality q);
    void SetCameraShake(bool on);

    // One change of the stored value (the coin store, or another copy of the game, may have
    // written it meanwhile); coins saturate at 0 and at the 32-bit limit. A reward (coins added, a
    // level unlocked) whose write fails is kept and written again every kRetrySeconds.
    void AddTotalCoins(int32_t value);
    void SubtractTotalCoins(int32_t value);
    void UnlockNextLevel1();
    void UnlockNextLevel2();
    // Coins that still wait to be written.
    int32_t PendingCoins() const;

    // Per-item keys for items 1..count (see the .cpp on why not 0..count-1).
    void PlayerPrefPlayerData(int32_t value);
    void PlayerPrefAnimalData(int32_t value);
    // Items by 0-based garage index.
    void SetPlayerData(int32_t value);
    void SetAnimalData(int32_t value);
    // True when the item is NOT owned.
    bool CheckPlayerData(int32_t value);
    bool CheckAnimalData(int32_t value);
    int32_t CheckSpeedUpgrade(int32_t playerNumber);
    int32_t CheckBrakingUpgrade(int32_t playerNumber);
    int32_t CheckHandlingUpgrade(int32_t playerNumber);
    // The three stored levels of a vehicle (0-based garage index), each counted within 0..3;
    // the Check copies above are left as they are.
    upgrades::Levels UpgradeLevels(int32_t playerNumber) const;
    // Stored level + 1, then the matching check.
    void SetSpeedUpgrade(int32_t n) {
        RaiseUpgrade(speedUpgrade, n, &PlayerPrefsController::CheckSpeedUpgrade);
    }
    void SetBrakingUpgrade(int32_t n) {
        RaiseUpgrade(brakingUpgrade, n, &PlayerPrefsController::CheckBrakingUpgrade);
    }
    void SetHandlingUpgrade(int32_t n) {
        RaiseUpgrade(handlingUpgrade, n, &PlayerPrefsController::CheckHandlingUpgrade);
    }

    // Purchases with coins: the price is taken only when the stored balance covers it, and only
    // together with what it buys (one transaction). The coin copy is reloaded whatever happens.
    BuyResult BuyPlayerData(int32_t value, int32_t price);
    BuyResult BuyAnimalData(int32_t value, int32_t price);
    // One level more, up to kTopUpgradeLevel, at the price of the level stored when the purchase
    // is made (another copy of the game may have bought one since a screen showed the price);
    // then the matching check.
    BuyResult BuySpeedUpgrade(int32_t n) {
        return BuyUpgrade(speedUpgrade, n, &PlayerPrefsController::CheckSpeedUpgrade);
    }
    BuyResult BuyBrakingUpgrade(int32_t n) {
        return BuyUpgrade(brakingUpgrade, n, &PlayerPrefsController::CheckBrakingUpgrade);
    }
    BuyResult BuyHandlingUpgrade(int32_t n) {
        return BuyUpgrade(handlingUpgrade, n, &PlayerPrefsController::CheckHandlingUpgrade);
    }
    // What the level after `level` costs: (level + 1) x 1000 up to the top level, 0 from there on.
    static int32_t UpgradePrice(int32_t level) {
        return level >= 0 && level < kTopUpgradeLevel ? (level + 1) * kUpgradePriceStep : 0;
    }

    // What the player should know about saving, one short line; empty while every write reaches
    // the device.
    std::string SaveStatus() const;
    // A change of a stored count that must not be lost (`key` += delta within lo..hi): written
    // now, or kept and retried. The coin store pays its rewards through this too.
    void AddReward(std::string_view key, int32_t delta, int32_t lo, int32_t hi);
    // A reward kept by a mark (a trophy, the day of a challenge): `markKey` rises to `mark` and
    // `coinsFor(stored mark)` is paid, in one write that the save itself refuses once the stored mark
    // is `mark` or more, so two copies of the game cannot both pay it. `damaged` marks count as
    // below. Throws eng::StoreError when the save refuses the write; then nothing is paid.
    eng::RaiseResult PayOnce(const std::string& markKey, int32_t mark,
                             std::function<int32_t(int32_t storedMark)> coinsFor,
                             std::function<bool(int32_t storedMark)> damaged);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    struct PendingChange {
        std::string key;
        int32_t delta, lo, hi;
    };

    eng::SettingsStore& store() const;
    bool ReadFlag(std::string_view key) const;
    // The stored value counted within lo..hi; one outside is logged once, and left in the store.
    int32_t ReadWithin(std::string_view key, int32_t lo, int32_t hi);
    // Runs a write; a store failure is logged (unless `quiet`) and answered with false.
    bool TryWrite(const std::string& what, const std::function<void()>& write, bool quiet = false);
    void CreateIfAbsent(std::string_view key, int32_t value);
    // "Base" + n.
    static std::string ItemKey(std::string_view base, int32_t number);
    void WriteFlag(std::string_view key, bool on, void (PlayerPrefsController::*reload)());
    void RaiseUpgrade(std::string_view base, int32_t playerNumber,
                      int32_t (PlayerPrefsController::*check)(int32_t));
    // With `priceOf`, the price follows the stored item value (read inside the purchase).
    BuyResult Buy(std::string itemKey, int32_t price, bool addLevel, int32_t limit,
                  int32_t (*priceOf)(int32_t) = nullptr);
    BuyResult BuyUpgrade(std::string_view base, int32_t n, int32_t (PlayerPrefsController::*check)(int32_t));
    void RetryPending();
    // The settings of PlayerPrefsSettings.cpp, read at start-up and applied.
    void LoadSettings();
    int32_t ReadVolume(std::string_view key);
    void ApplyVolumes();
    // The renderer's quality: `shown` (this run's), else the stored one, else the platform's.
    void ApplyQuality();
    std::optional<eng::Quality> shownQuality_;

    std::vector<PendingChange> pending_;
    uint64_t seenRevision_ = 0;
    float sinceRetry_ = 0;
    std::set<std::string, std::less<>> reported_;  // keys whose out-of-range values were logged
};
