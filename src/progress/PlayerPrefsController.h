#pragma once
// The player's progress: coins, unlocked levels, owned vehicles and animals, upgrades and the
// sound switches in the persistent settings store, with copies of the global values in fields
// that the screens read directly; plus the run-time choices carried from scene to scene.
// One instance for the whole run; copies in later scenes destroy themselves.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Engine.h"
#include "platform/store/SettingsStore.h"

class PlayerPrefsController : public eng::Component {
public:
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

    int32_t temp = 0;  // counter of the per-item key creation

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

    // Read-modify-write on the stored value (the coin store may have written it directly).
    void AddTotalCoins(int32_t value);
    void SubtractTotalCoins(int32_t value);
    void UnlockNextLevel1();
    void UnlockNextLevel2();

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

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    eng::SettingsStore& store() const;
    bool ReadFlag(std::string_view key) const;
    void CreateIfAbsent(std::string_view key, int32_t value);
    // "Base" + n.
    static std::string ItemKey(std::string_view base, int32_t number);
    int32_t AddToStored(std::string_view key, int32_t delta);
    void WriteFlag(std::string_view key, bool on, void (PlayerPrefsController::*reload)());
    void RaiseUpgrade(std::string_view base, int32_t playerNumber,
                      int32_t (PlayerPrefsController::*check)(int32_t));
};
