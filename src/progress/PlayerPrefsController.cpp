#include "progress/PlayerPrefsController.h"

PlayerPrefsController::PlayerPrefsController() {
    using Self = PlayerPrefsController;
    ExposeMembers(this, {{"PlayerPrefRateUs", &Self::PlayerPrefRateUs},
                         {"PlayerPrefMusicOn", &Self::PlayerPrefMusicOn},
                         {"PlayerPrefSoundOn", &Self::PlayerPrefSoundOn},
                         {"PlayerPrefTotalCoin", &Self::PlayerPrefTotalCoin},
                         {"PlayerPrefTotalLevelsUnlocked1", &Self::PlayerPrefTotalLevelsUnlocked1},
                         {"PlayerPrefTotalLevelsUnlocked2", &Self::PlayerPrefTotalLevelsUnlocked2},
                         {"SetRateUs", &Self::SetRateUs},
                         {"UnSetRateUs", &Self::UnSetRateUs},
                         {"SetMusicOn", &Self::SetMusicOn},
                         {"SetMusicOff", &Self::SetMusicOff},
                         {"SetSoundOn", &Self::SetSoundOn},
                         {"SetSoundOff", &Self::SetSoundOff},
                         {"UnlockNextLevel1", &Self::UnlockNextLevel1},
                         {"UnlockNextLevel2", &Self::UnlockNextLevel2}});
    ExposeNumberMembers(this, {{"AddTotalCoins", &Self::AddTotalCoins},
                               {"SubtractTotalCoins", &Self::SubtractTotalCoins},
                               {"PlayerPrefPlayerData", &Self::PlayerPrefPlayerData},
                               {"PlayerPrefAnimalData", &Self::PlayerPrefAnimalData},
                               {"SetPlayerData", &Self::SetPlayerData},
                               {"SetAnimalData", &Self::SetAnimalData},
                               {"SetSpeedUpgrade", &Self::SetSpeedUpgrade},
                               {"SetBrakingUpgrade", &Self::SetBrakingUpgrade},
                               {"SetHandlingUpgrade", &Self::SetHandlingUpgrade}});
}

void PlayerPrefsController::OnCreate() {
    eng::Ref<PlayerPrefsController>& live = instance(engine());
    if (live && live.get() != this) {
        engine().Destroy(object());
    } else {
        live = this;
    }
    engine().DontDestroyOnLoad(object());
}

void PlayerPrefsController::OnStart() {
    // A first launch gets these; later launches keep what the player has.
    CreateIfAbsent(totalCoins, 0);
    CreateIfAbsent(rateUs, 0);
    CreateIfAbsent(musicOn, 1);
    CreateIfAbsent(soundOn, 1);
    CreateIfAbsent(levelsUnlocked1, 1);
    CreateIfAbsent(levelsUnlocked2, 1);
    CreateIfAbsent(speedUpgrade, 0);
    CreateIfAbsent(brakingUpgrade, 0);
    CreateIfAbsent(handlingUpgrade, 0);

    PlayerPrefRateUs();
    PlayerPrefMusicOn();
    PlayerPrefSoundOn();
    PlayerPrefTotalCoin();
    PlayerPrefTotalLevelsUnlocked1();
    PlayerPrefTotalLevelsUnlocked2();
}

eng::SettingsStore& PlayerPrefsController::store() const {
    if (eng::SettingsStore* s = engine().TryService<eng::SettingsStore>()) return *s;
    throw std::logic_error("PlayerPrefsController: no settings store is installed in the engine");
}

bool PlayerPrefsController::ReadFlag(std::string_view key) const {
    return store().GetInt(key) != 0;
}

void PlayerPrefsController::CreateIfAbsent(std::string_view key, int32_t value) {
    if (!store().HasKey(key)) store().SetInt(key, value);
}

std::string PlayerPrefsController::ItemKey(std::string_view base, int32_t number) {
    return std::string(base) + std::to_string(number);
}

int32_t PlayerPrefsController::AddToStored(std::string_view key, int32_t delta) {
    // Wraps like the 32-bit arithmetic of the stored format instead of overflowing.
    int32_t value =
        static_cast<int32_t>(static_cast<uint32_t>(store().GetInt(key)) + static_cast<uint32_t>(delta));
    store().SetInt(key, value);
    return value;
}

// ---- loads ----

void PlayerPrefsController::PlayerPrefRateUs() {
    isRateUs = ReadFlag(rateUs);
}
void PlayerPrefsController::PlayerPrefMusicOn() {
    isMusicOn = ReadFlag(musicOn);
}
void PlayerPrefsController::PlayerPrefSoundOn() {
    isSoundOn = ReadFlag(soundOn);
}
void PlayerPrefsController::PlayerPrefTotalCoin() {
    totalCoinsValue = store().GetInt(totalCoins);
}
void PlayerPrefsController::PlayerPrefTotalLevelsUnlocked1() {
    totalLevelsUnlocked1 = store().GetInt(levelsUnlocked1);
}
void PlayerPrefsController::PlayerPrefTotalLevelsUnlocked2() {
    totalLevelsUnlocked2 = store().GetInt(levelsUnlocked2);
}

// ---- switches ----

void PlayerPrefsController::WriteFlag(std::string_view key, bool on,
                                      void (PlayerPrefsController::*reload)()) {
    store().SetInt(key, on ? 1 : 0);
    (this->*reload)();
}

// ---- coins and levels ----

void PlayerPrefsController::AddTotalCoins(int32_t value) {
    AddToStored(totalCoins, value);
    PlayerPrefTotalCoin();
}
void PlayerPrefsController::SubtractTotalCoins(int32_t value) {
    AddToStored(totalCoins, static_cast<int32_t>(0u - static_cast<uint32_t>(value)));
    PlayerPrefTotalCoin();
}
void PlayerPrefsController::UnlockNextLevel1() {
    AddToStored(levelsUnlocked1, 1);
    PlayerPrefTotalLevelsUnlocked1();
}
void PlayerPrefsController::UnlockNextLevel2() {
    AddToStored(levelsUnlocked2, 1);
    PlayerPrefTotalLevelsUnlocked2();
}

// ---- items ----

// The garage passes its list length and reads by 0-based index, so these create keys 1..count:
// key 0 is never created and key count is never read. Harmless, as an absent key reads 0 too.
void PlayerPrefsController::PlayerPrefPlayerData(int32_t value) {
    for (temp = 1; temp <= value; ++temp) {
        if (store().HasKey(ItemKey(player, temp))) continue;
        store().SetInt(ItemKey(player, temp), 0);
        store().SetInt(ItemKey(speedUpgrade, temp), 0);
        store().SetInt(ItemKey(brakingUpgrade, temp), 0);
        store().SetInt(ItemKey(handlingUpgrade, temp), 0);
    }
}

void PlayerPrefsController::PlayerPrefAnimalData(int32_t value) {
    for (temp = 1; temp <= value; ++temp) {
        if (store().HasKey(ItemKey(animal, temp))) continue;
        store().SetInt(ItemKey(animal, temp), 0);
    }
}

void PlayerPrefsController::SetPlayerData(int32_t value) {
    store().SetInt(ItemKey(player, value), 1);
}
void PlayerPrefsController::SetAnimalData(int32_t value) {
    store().SetInt(ItemKey(animal, value), 1);
}
bool PlayerPrefsController::CheckPlayerData(int32_t value) {
    return store().GetInt(ItemKey(player, value)) == 0;
}
bool PlayerPrefsController::CheckAnimalData(int32_t value) {
    return store().GetInt(ItemKey(animal, value)) == 0;
}

int32_t PlayerPrefsController::CheckSpeedUpgrade(int32_t playerNumber) {
    return speedUpgradeValue = store().GetInt(ItemKey(speedUpgrade, playerNumber));
}
int32_t PlayerPrefsController::CheckBrakingUpgrade(int32_t playerNumber) {
    return brakingUpgradeValue = store().GetInt(ItemKey(brakingUpgrade, playerNumber));
}
int32_t PlayerPrefsController::CheckHandlingUpgrade(int32_t playerNumber) {
    return handlingUpgradeValue = store().GetInt(ItemKey(handlingUpgrade, playerNumber));
}

void PlayerPrefsController::RaiseUpgrade(std::string_view base, int32_t playerNumber,
                                         int32_t (PlayerPrefsController::*check)(int32_t)) {
    AddToStored(ItemKey(base, playerNumber), 1);
    (this->*check)(playerNumber);
}
